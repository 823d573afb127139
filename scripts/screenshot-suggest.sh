#!/usr/bin/env bash
# screenshot-suggest.sh [BUILD_DIR]: takes the picture docs/images/suggest-dialog.png of the
# dialog of "从本页推荐字段". The built vintrel (BUILD_DIR/bin/vintrel, build/ by default) runs on
# an X display of its own (Xvfb) under openbox, in a temporary folder and home; the listing page
# of the tests is typed into the address box, the field list's menu opened by a right click and
# the item chosen by its key, as a user does; then the window with the dialog over it is saved.
# Needs what scripts/setup.sh installs (Xvfb, openbox, xdotool, ImageMagick, fonts-noto-cjk).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/bin/vintrel
page=$root/tests/fixtures/fields/listing.htm
out=$root/docs/images/suggest-dialog.png
patience=60

fail() {
  echo "screenshot-suggest.sh: $*" >&2
  exit 1
}
[ -x "$program" ] || fail "no program at $program (build it first: scripts/build.sh)"
for tool in Xvfb openbox xdotool wmctrl import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
xvfb="" vintrel=""
cleanup() {
  [ -n "$vintrel" ] && kill "$vintrel" 2>/dev/null && wait "$vintrel" 2>/dev/null
  [ -n "$xvfb" ] && { sh "$root/tests/support/windowmanager.sh" stop "$work/openbox.pid" || true; }
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Keep the program out of the user's home, settings and files: it writes history.ini and
# favorites.ini beside itself, so a copy runs in the temporary folder.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
       XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --disable-component-update"
mkdir "$work/program"
ln "$program" "$work/program/vintrel" 2>/dev/null || cp "$program" "$work/program/vintrel"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
unset XAUTHORITY
sh "$root/tests/support/windowmanager.sh" start "$work/openbox.pid"

# Waits until a command succeeds, for at most the patience; fails with the message.
wait_for() {
  local message=$1
  shift
  for _ in $(seq $((patience * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$vintrel" 2>/dev/null || fail "vintrel ended: $message"
    sleep 0.1
  done
  fail "$message"
}
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }

"$work/program/vintrel" 2>"$work/vintrel.log" &
vintrel=$!
wait_for "no window of vintrel appeared" xdotool search --onlyvisible --pid "$vintrel" --name "Vintrel"
window=$(xdotool search --onlyvisible --pid "$vintrel" --name "Vintrel" | head -n 1)
xdotool windowactivate --sync "$window"

xdotool key --clearmodifiers alt+d ctrl+a
xdotool type --delay 5 "file://$page"
xdotool key Return
wait_for "the listing page did not load" title_is " Vintrel - 商品列表"

# The field list stands at the left of the lower pane, whose height the window keeps when it
# grows: a point 60 pixels in and 170 above the window's bottom edge lies on it.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 60 $((HEIGHT - 170)) click 3
sleep 0.5
xdotool key r
wait_for "the dialog did not open" xdotool search --onlyvisible --pid "$vintrel" --name "^从本页推荐字段$"
sleep 1  # its first paint

# The window with the dialog over it, its title bar included: the screen, cut to what is not
# the empty (black) desktop around the window.
mkdir -p "$(dirname "$out")"
import -window root -trim +repage "$out"
xdotool key Escape
echo "screenshot-suggest.sh: wrote $out"
