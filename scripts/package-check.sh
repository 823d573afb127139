#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a user would, checks what it installed
# and how the installed programs run, and removes it again, also when a check fails. Needs root
# (or sudo) and the packages of scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

fail() { echo "package check: $*" >&2; exit 1; }
icon_sizes=(16 22 24 32 48 64 128 256)
step() { echo "== $*"; }

# Under Xvfb (see below): start the installed vintrel as a desktop would, wait for its window,
# read its icon off the window system, close it as a user does (through the window manager) and
# wait for the program to end, which writes its files.
window_check() {
  local sandbox=$1 id caption sizes size status=0
  wm="" app=""
  openbox >"$sandbox/openbox.log" 2>&1 &
  wm=$!
  trap 'kill ${wm:+"$wm"} ${app:+"$app"} 2>/dev/null || true' EXIT
  timeout 60 bash -c 'until wmctrl -m >/dev/null 2>&1; do sleep 0.2; done' || fail "the window manager did not start"
  QTWEBENGINE_DISABLE_SANDBOX=1 \
  QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --disable-component-update" \
    vintrel >"$sandbox/vintrel.log" 2>&1 &
  app=$!
  # The program's visible top-level window, by its class (the caption follows the page).
  id=""
  for _ in $(seq 1 900); do
    id=$(xdotool search --onlyvisible --classname '^vintrel$' 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$id" ] || { cat "$sandbox/vintrel.log" >&2; fail "no vintrel window appeared within 180 s"; }
  caption=$(xdotool getwindowname "$id")
  [[ $caption == *Vintrel* ]] || fail "the window's caption \"$caption\" does not name Vintrel"
  echo "window $id appeared, captioned \"$caption\""
  sizes=$(xprop -len 16777216 -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u)
  for size in "${icon_sizes[@]}"; do
    grep -qF "Icon ($size x $size)" <<<"$sizes" || fail "the window's icon has no $size x $size picture: $sizes"
  done
  echo "its icon (_NET_WM_ICON) holds $(wc -l <<<"$sizes") sizes"
  wmctrl -i -c "$id"
  for _ in $(seq 1 600); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$app" 2>/dev/null && { cat "$sandbox/vintrel.log" >&2; fail "vintrel did not end within 120 s of closing its window"; }
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || { cat "$sandbox/vintrel.log" >&2; fail "vintrel ended with status $status"; }
  echo "closing the window ended vintrel with status 0"
}

if [ "${1:-}" = --window ]; then
  window_check "$2"
  exit 0
fi

if dpkg-query -W -f='${Status}' vintrel 2>/dev/null | grep -q "install ok installed"; then
  fail "vintrel is installed already; the check installs and removes its own build. Remove it first: apt-get remove vintrel"
fi

step "building the package"
scripts/package.sh >/dev/null
version=$(build/bin/vintrel-extract --version | awk '{print $2}')
deb="$root/build/vintrel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package at $deb"
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

sandbox=$(mktemp -d)
installed=""
cleanup() {
  status=$?
  if [ -n "$installed" ]; then
    step "removing the package"
    DEBIAN_FRONTEND=noninteractive timeout 300 $sudo apt-get remove -y -q vintrel >"$sandbox/remove.log" 2>&1 \
      || { cat "$sandbox/remove.log" >&2; status=1; }
    dpkg-query -W -f='${Status}' vintrel 2>/dev/null | grep -q "install ok installed" && status=1
  fi
  rm -rf "$sandbox"
  exit $status
}
trap cleanup EXIT

step "installing it with apt-get"
installed=yes
DEBIAN_FRONTEND=noninteractive timeout 600 $sudo apt-get install -y -q "$deb" >"$sandbox/install.log" 2>&1 \
  || { cat "$sandbox/install.log" >&2; fail "apt-get install failed"; }

step "what dpkg says the package holds"
listed=$(dpkg -L vintrel)
expected=(
  /usr/bin/vintrel
  /usr/bin/vintrel-extract
  /usr/share/applications/vintrel.desktop
  /usr/share/metainfo/io.github.vintrel.vintrel.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/vintrel.svg
  /usr/share/man/man1/vintrel.1.gz
  /usr/share/man/man1/vintrel-extract.1.gz
  /usr/share/doc/vintrel/copyright
  /usr/share/doc/vintrel/changelog.gz
)
for size in "${icon_sizes[@]}"; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/vintrel.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$listed" || fail "dpkg -L vintrel does not list $file"
  [ -s "$file" ] || fail "$file is not installed"
done
for size in "${icon_sizes[@]}"; do
  file -b "/usr/share/icons/hicolor/${size}x${size}/apps/vintrel.png" | grep -q "PNG image data, $size x $size," \
    || fail "the ${size}x${size} icon is not a $size x $size PNG"
done
echo "all ${#expected[@]} files listed and installed"
dpkg-deb --field "$deb" Depends | grep -q "libqt6webenginecore6" || fail "Depends lacks the Qt WebEngine library"
dpkg-deb --field "$deb" Recommends | grep -qx "fonts-noto-cjk" || fail "Recommends is not fonts-noto-cjk"

# Keep the programs' settings and output out of the user's home.
export HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache" \
       XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

step "the installed vintrel-extract"
[ "$(command -v vintrel-extract)" = /usr/bin/vintrel-extract ] || fail "vintrel-extract is not /usr/bin/vintrel-extract on PATH"
[ "$(timeout 60 vintrel-extract --version)" = "vintrel-extract $version" ] || fail "vintrel-extract --version does not print $version"
[ "$(timeout 60 vintrel --version)" = "vintrel $version" ] || fail "vintrel --version does not print $version"
(cd "$sandbox" && timeout 60 vintrel-extract -f "$root/tests/fixtures/cli/fields.txt" -o records.csv \
  "$root/tests/fixtures/cli/page.txt")
# 张三,男 CR LF 李四,女 CR LF in GB18030
printf '\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n' >"$sandbox/expected.csv"
cmp "$sandbox/expected.csv" "$sandbox/records.csv" || fail "the extraction's output differs from the expected records"
echo "vintrel-extract $version: records.csv as expected"

step "desktop entry, AppStream metadata, manual pages"
desktop-file-validate /usr/share/applications/vintrel.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.vintrel.vintrel.metainfo.xml
for page in vintrel vintrel-extract; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page(1)"
  # As lintian reads them: any warning fails.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 timeout 60 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "/usr/share/man/man1/$page.1.gz" | grep -q "^NAME" || fail "man $page shows no NAME"
done
echo "both manual pages format without warnings"

step "lintian"
timeout 600 lintian --fail-on error --display-info "$deb" | tee "$sandbox/lintian.log" \
  || fail "lintian reports errors"

step "the installed vintrel's window"
usr_bin_before=$(ls -A /usr/bin)
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/scripts/package-check.sh" --window "$sandbox"
[ "$(ls -A /usr/bin)" = "$usr_bin_before" ] || fail "something was written into /usr/bin: $(diff <(echo "$usr_bin_before") <(ls -A /usr/bin))"
for name in history.ini favorites.ini 新建记录.csv; do
  [ ! -e "/usr/bin/$name" ] || fail "/usr/bin/$name exists"
done
app_folder="$XDG_DATA_HOME/Vintrel"
[ -s "$app_folder/history.ini" ] && [ -s "$app_folder/favorites.ini" ] \
  || fail "history.ini and favorites.ini are not in $app_folder"
iconv -f GB18030 -t UTF-8 "$app_folder/history.ini" | grep -qF "$app_folder/新建记录.csv" \
  || fail "the default output file is not in $app_folder"
echo "nothing new in /usr/bin; history.ini, favorites.ini and the default output path are in $app_folder"
echo "package check passed"
