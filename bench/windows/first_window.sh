#!/usr/bin/env bash
# The game's start under wine against a bare Qt dialog with the same controls
# (bench/bench_text_dialog.cpp) built the same way: milliseconds from the
# start until the window titled ログイン is mapped (bench/first_window, a host
# program that sees the map as it happens). Both start from one copy of the
# program folder, so they load the same Qt; the runs are interleaved, so that
# the machine's changing load falls on both alike. Prints the medians.
# Usage: bench/windows/first_window.sh [--system-font] [RUNS]   (after scripts/windows game)
#   --system-font: the game's face installed in the wine system's fonts, as it
#   is on Linux, so that the dialog finds the face it asks for.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
system_font=
[ "${1:-}" = --system-font ] && system_font=1 && shift
runs=${1:-21}
. packaging/windows/qt.sh
scripts/windows has-qt || { echo "No cached Windows Qt: run scripts/windows first." >&2; exit 1; }
qt=${XDG_CACHE_HOME:-$HOME/.cache}/zunkera/windows-qt-$qt_version/qt
[ -f build/windows/program/zunkera.exe ] || { echo "No Windows game: run scripts/windows game first." >&2; exit 1; }

build=build/windows/bench
if [ ! -f "$build/CMakeCache.txt" ]; then
  ZUNKERA_WINDOWS_ROOTS="$qt" "$qt/bin/qt-cmake" -G Ninja -S bench/windows -B "$build" -Wno-dev \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ZUNKERA_WINDOWS_ROOTS="$qt" cmake --build "$build" >/dev/null

work=$(mktemp -d)
cleanup() {
  WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
g++ -O2 -o "$work/first_window" bench/first_window.cpp -lxcb
cp -r build/windows/program "$work/program"
cp "$build/bench_text_dialog.exe" "$work/program/"

export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine64
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$work/display")
"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
# Without it a fresh wine has no Japanese face: the game loads the one it
# ships, and the dialog falls back from the face it asks for.
[ -n "$system_font" ] && cp build/windows/program/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# One wine server for all runs, as a running Windows has its services up.
/usr/lib/wine/wineserver -p

cd "$work/program"
time_start() { "$work/first_window" ログイン "$wine" "$1" 2>/dev/null; }
# The game's first start lays out the player's folder: not part of the figure.
time_start zunkera.exe >/dev/null || true
time_start bench_text_dialog.exe >/dev/null || true
game=() dialog=()
for _ in $(seq "$runs"); do
  t=$(time_start zunkera.exe) && game+=("$t")
  t=$(time_start bench_text_dialog.exe) && dialog+=("$t")
  sleep 0.3
done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
g=$(printf '%s\n' "${game[@]}" | median)
d=$(printf '%s\n' "${dialog[@]}" | median)
ratio=$(awk -v g="$g" -v d="$d" 'BEGIN {printf "%.2f", g / d}')
printf '%-48s %10s %-6s %-10s %s\n' "figure (under wine${system_font:+, face installed})" "value" "unit" "target" ""
printf '%-48s %10s %-6s\n' "start to first window, game (median of ${#game[@]})" "$g" "ms"
printf '%-48s %10s %-6s\n' "start to first window, Qt dialog (median of ${#dialog[@]})" "$d" "ms"
printf '%-48s %10s %-6s %-10s %s\n' "start-up ratio game / dialog, same controls" "$ratio" "x" "<= 1.05" \
  "$(awk -v r="$ratio" 'BEGIN {print (r <= 1.05) ? "met" : "NOT MET"}')"
