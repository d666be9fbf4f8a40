#!/usr/bin/env bash
# Builds the Debian package from a copy of the checkout whose files are group-writable, under
# umask 002 (as a user with a group of their own builds it), installs it, checks the installed
# files, and lets an ordinary user (nobody) start the installed `lorvan` under Xvfb: the first
# start seeds the user's data folder, and a practice run typed through with xdotool is recorded
# there. Removes the package again at the end. Needs root (to install). JOBS sets the build's
# parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: SKIPPED (installing a package needs root)"
  exit 0
fi

work=$(mktemp -d)
xvfb_pid=""
lorvan_pid=""
cleanup() {
  [ -n "$lorvan_pid" ] && kill "$lorvan_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' lorvan 2>/dev/null | grep -q 'install ok installed'; then
    dpkg -r lorvan >/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: FAILED: $*" >&2; exit 1; }

# ---- Build and inspect the package ----------------------------------------------------------
# The checkout's files as git knows them, made group-writable: the installed modes must be the
# build's own all the same.
src="$work/lorvan"
mkdir -p "$src"
git ls-files -co --exclude-standard -z | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$src"
chmod -R g+w "$src"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # The copy's build finds what a build of the checkout at the same depth left in the cache.
  export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
fi
(
  umask 002
  cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVAN_TESTS=OFF \
    -DLORVAN_BENCH=OFF "${launcher[@]}" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
  cmake --build "$src/build" -j"${JOBS:-$(nproc)}" >"$work/build.log" 2>&1 ||
    { tail -50 "$work/build.log"; exit 1; }
  cd "$src/build" && cpack -G DEB -B "$work/out" >/dev/null
) || fail "the package could not be built"
deb=$(ls "$work"/out/lorvan_*.deb)
echo "package test: built $(basename "$deb") from a group-writable copy under umask 002"
grep -q "qt6-wayland" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks qt6-wayland"
# Folders and programs 0755, every other file 0644, links as links.
odd_modes=$(dpkg-deb -c "$deb" | awk '
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
  $1 ~ /^-/ && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" && $6 ~ /\/(Lorvan|SetLorvan)$/) { print }')
[ -z "$odd_modes" ] || fail "files with modes other than 0644/0755 in the package:
$odd_modes"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic qt6-translations-l10n libcanberra0 \
           libcanberra-pulse sound-theme-freedesktop; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# ---- Debian's own checks: no error and no warning ----------------------------------------------
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/setup.sh installs it)"
fi
lintian_status=0
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  lintian_status=$?
sed 's/^/package test: lintian: /' "$work/lintian.txt"
if [ "$lintian_status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.txt"; then
  fail "lintian reports errors or warnings (exit $lintian_status)"
fi

# ---- Install it -------------------------------------------------------------------------------
if dpkg-query -W -f='${Status}' lorvan 2>/dev/null | grep -q 'install ok installed'; then
  fail "a lorvan package is installed already; not touching it"
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null
for f in /usr/bin/lorvan /usr/lib/lorvan/Lorvan /usr/lib/lorvan/SetLorvan \
         /usr/lib/lorvan/Env/QList.dat /usr/lib/lorvan/Env/Lorvan.ini /usr/lib/lorvan/Help.html \
         /usr/lib/lorvan/Help.en.html \
         /usr/lib/lorvan/lorvan.png /usr/share/applications/io.github.lorvan.Lorvan.desktop \
         /usr/share/metainfo/io.github.lorvan.Lorvan.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/lorvan.svg \
         /usr/share/icons/hicolor/48x48/apps/lorvan.png /usr/share/doc/lorvan/copyright \
         /usr/share/doc/lorvan/changelog.gz /usr/share/man/man1/lorvan.1.gz; do
  [ -e "$f" ] || fail "$f is not installed"
done
grep -q "^Path=/usr/lib/lorvan/" /usr/lib/lorvan/Env/Lorvan.ini || fail "settings record another folder"
grep -aq "	/usr/lib/lorvan/Quest/" /usr/lib/lorvan/Env/QList.dat || fail "list names another folder"
desktop-file-validate /usr/share/applications/io.github.lorvan.Lorvan.desktop
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net /usr/share/metainfo/io.github.lorvan.Lorvan.metainfo.xml >/dev/null
fi
grep -aq "1.3.0.0" /usr/lib/lorvan/Lorvan || fail "the stripped program lost its version text"
grep -q '^License: Expat' /usr/share/doc/lorvan/copyright || fail "the copyright file lacks the licence"
MANWIDTH=80 man -l /usr/share/man/man1/lorvan.1.gz 2>&1 | grep -q 'touch-typing trainer' ||
  fail "the manual page does not show"

# ---- An ordinary user starts it -------------------------------------------------------------
user=nobody
home="$work/home"
mkdir -p "$home/run"
chmod 0755 "$work"
chmod 0700 "$home/run"
chown -R "$user:" "$home"
# Replaces the calling (background) shell, so that $! is the program itself.
as_user() {
  exec setpriv --reuid="$(id -u $user)" --regid="$(id -g $user)" --clear-groups -- \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY="$DISPLAY" \
    LANG=C.UTF-8 "$@"
}
data="$home/.local/share/Lorvan"

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1024x768x24 -ac -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

start_lorvan() {
  as_user lorvan >"$work/lorvan.log" 2>&1 &
  lorvan_pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^Lorvan' >/dev/null ||
    { cat "$work/lorvan.log"; fail "the installed lorvan shows no window"; }
}
stop_lorvan() { kill "$lorvan_pid"; wait "$lorvan_pid" 2>/dev/null || true; lorvan_pid=""; }

# First start: the data folder is seeded from the shipped Env and names the shipped questions.
start_lorvan
stop_lorvan
[ -f "$data/Env/Lorvan.ini" ] || fail "no per-user settings after the first start"
grep -q "^Path=/usr/lib/lorvan/" "$data/Env/Lorvan.ini" || fail "per-user settings record another folder"
cmp -s "$data/Env/QList.dat" /usr/lib/lorvan/Env/QList.dat || fail "per-user list differs from the shipped one"

# The user turns records on and puts a short question of their own (saved as UTF-8) first.
printf 'あい\r\n' >"$home/short.txt"
if grep -q '^Record=' "$data/Env/Lorvan.ini"; then
  sed -i 's/^Record=.*/Record=1\r/' "$data/Env/Lorvan.ini"
else
  printf '[Env]\r\nRecord=1\r\n' >>"$data/Env/Lorvan.ini"
fi
{ printf 'short\t%s\r\n' "$home/short.txt"; cat "$data/Env/QList.dat"; } >"$work/list"
cp "$work/list" "$data/Env/QList.dat"
chown -R "$user:" "$home"

start_lorvan
window=$(xdotool search --onlyvisible --name '^Lorvan' | head -1)
# A loaded machine may drop the first keys while the window is still settling: up to three tries,
# each stopped with Esc when no record appeared.
for attempt in 1 2 3; do
  xdotool windowfocus --sync "$window"
  sleep 1
  xdotool key F5
  sleep 0.5
  xdotool type --delay 50 ai
  for _ in $(seq 50); do [ -f "$data/Lorvan.csv" ] && break; sleep 0.1; done
  [ -f "$data/Lorvan.csv" ] && break
  echo "package test: no record after try $attempt"
  xdotool key Escape
done
stop_lorvan
[ -f "$data/Lorvan.csv" ] || { cat "$work/lorvan.log"; fail "no record log in $data"; }
[ "$(wc -l <"$data/Lorvan.csv")" -eq 2 ] || fail "the record log does not hold the header and one run"
grep -aq "	short	" "$data/Lorvan.csv" || fail "the run recorded is not the short question"
[ "$(stat -c %U "$data/Lorvan.csv")" = "$user" ] || fail "the record log is not the user's"
find /usr/lib/lorvan -newer "$deb" -type f | grep . && fail "something under /usr/lib/lorvan changed"

echo "package test: passed"
