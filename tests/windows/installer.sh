#!/usr/bin/env bash
# The Windows setup program under wine, in a fresh wine folder and home of its
# own: a silent install for the player alone, the program started through the
# Start-menu shortcut, and a silent uninstall that keeps the player's log and
# settings. Prints the setup program's and the installation's sizes, and
# leaves a screenshot of the first window beside the setup program.
# Usage: tests/windows/installer.sh build/windows/Zunkera-<version>-setup.exe
set -euo pipefail
setup=$(realpath "${1:?setup program}")
work=$(mktemp -d)
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Wine links the Windows desktop and menus to the home: a home of the test's own.
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME/Desktop"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine64

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")

"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w

users=$WINEPREFIX/drive_c/users/$(id -un)
local_data=$users/AppData/Local
installed=$local_data/Programs/Zunkera
player=$local_data/Zunkera
start_menu=$users/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zunkera'

started=$(date +%s%N)
"$wine" "$setup" /S || fail "the silent install failed"
/usr/lib/wine/wineserver -w
echo "Silent install: $((($(date +%s%N) - started) / 1000000)) ms"

[ -x "$installed/zunkera.exe" ] || [ -f "$installed/zunkera.exe" ] || fail "no program in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$start_menu/Zunkera.lnk" ] || fail "no Start-menu shortcut"
[ -f "$HOME/Desktop/Zunkera.lnk" ] || fail "no desktop shortcut"
"$wine" reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' ||
  fail "no uninstaller in the user's list"
"$wine" reg query "$key" /v QuietUninstallString 2>/dev/null | grep -q '/S' || fail "no quiet uninstall"
"$wine" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zunkera" >/dev/null 2>&1 &&
  fail "registered for every user"
echo "Setup program: $(stat -c %s "$setup") bytes; installed: $(du -sb "$installed" | cut -f1) bytes"

# Started as the Start menu starts it: through the shortcut. The program lays
# out the player's folder before its first window.
"$wine" start /unix "$start_menu/Zunkera.lnk" >/dev/null 2>&1 &
for _ in $(seq 120); do
  [ -f "$player/Wmiss.rtf" ] && [ -f "$player/kestoradaze.mdb" ] && break
  sleep 0.5
done
[ -f "$player/Wmiss.rtf" ] || fail "the program did not lay out $player"
cmp -s "$player/Wmiss.rtf" "$installed/Wmiss.rtf" || fail "the first log is not the installed empty one"
if command -v xdotool >/dev/null; then
  xdotool search --sync --onlyvisible --name 'ログイン' >/dev/null &
  finder=$!
  ( sleep 60; kill $finder 2>/dev/null ) &
  wait $finder || fail "the name dialog did not appear"
  sleep 1
  command -v import >/dev/null && import -window root "$(dirname "$setup")/installed-first-window.png"
fi
/usr/lib/wine/wineserver -k
/usr/lib/wine/wineserver -w

# A played game in the log, a remembered name in the settings.
printf '{\\rtf1 played}' >"$player/Wmiss.rtf"
log=$(cat "$player/Wmiss.rtf")
"$wine" reg add 'HKCU\Software\TheKestora\Startup' /v txtname /d player /f >/dev/null 2>&1

# The uninstaller runs from a copy of itself: wait for that to end too.
"$wine" "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
/usr/lib/wine/wineserver -w
[ -e "$installed" ] && fail "left behind: $(find "$installed" | head)"
[ -e "$start_menu/Zunkera.lnk" ] && fail "the Start-menu shortcut is left"
[ -e "$HOME/Desktop/Zunkera.lnk" ] && fail "the desktop shortcut is left"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "still in the user's uninstall list"
[ "$(cat "$player/Wmiss.rtf" 2>/dev/null)" = "$log" ] || fail "the uninstaller did not keep the results log"
"$wine" reg query 'HKCU\Software\TheKestora\Startup' /v txtname 2>/dev/null | grep -q player ||
  fail "the uninstaller did not keep the settings"
echo "Installer under wine: PASS"
