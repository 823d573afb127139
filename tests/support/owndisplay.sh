#!/bin/sh
# owndisplay.sh [--window-manager] COMMAND [ARGUMENT...]: runs a test on an X display of its own
# (Xvfb), with a window manager of its own when asked (openbox, through windowmanager.sh), so
# that tests running at the same time cannot take its focus, its keys or its pointer, nor put a
# window under it. Listing a test program's cases (--gtest_list_tests) needs no display of its own.
set -eu
window_manager=false
if [ "${1:-}" = "--window-manager" ]; then
  window_manager=true
  shift
fi
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

here=$(dirname "$0")
work=$(mktemp -d)
xvfb=""
cleanup() {
  $window_manager && sh "$here/windowmanager.sh" stop "$work/openbox.pid" || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Xvfb picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -gt 300 ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
unset XAUTHORITY
if $window_manager; then
  sh "$here/windowmanager.sh" start "$work/openbox.pid"
fi
status=0
"$@" || status=$?
exit "$status"
