# Sourced by scripts/windows:
#   make_installer PROGRAM_FOLDER OUTPUT_FOLDER VERSION EMPTY_LOG
# makes OUTPUT_FOLDER/Zunkera-VERSION-setup.exe from the program folder with
# Debian's NSIS (its 64-bit Unicode stubs), and prints its path. The same
# program gives the same bytes.

make_installer() {
  local build=$1 out=$2 version=$3 empty_log=$4
  local here work program setup
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  work=$out/installer
  rm -rf "$work"
  mkdir -p "$work"
  # makensis takes relative paths from the script's folder.
  work=$(realpath "$work")
  program=$work/program
  setup=$(realpath "$out")/Zunkera-$version-setup.exe

  # The build's folder, less what playing and testing there left: every
  # player starts from the empty log. Programs and libraries without their
  # symbols, which only a debugger reads.
  cp -a "$build" "$program"
  rm -f "$program"/Wmiss.rtf*
  cp "$empty_log" "$program/Wmiss.rtf"
  # strip dates each of them anew: at the last commit, not now.
  local epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
  find "$program" -type f \( -iname '*.exe' -o -iname '*.dll' \) \
    -exec env SOURCE_DATE_EPOCH="$epoch" x86_64-w64-mingw32-strip --strip-unneeded {} +

  # The licence page: the project's licence and its credits, as the
  # installer's text box reads them (UTF-8 marked by its byte-order mark, CRLF).
  {
    printf '\xef\xbb\xbf'
    sed -n '/^## Licence/,$p' "$here/../../README.md" | sed 's/^## //; s/`//g'
    printf '\n\n'
    cat "$here/../../LICENSE"
  } | sed 's/\r*$/\r/' >"$work/licence.txt"

  # Every file named in one order, not in the order the file system lists
  # them, so that the setup program does not depend on the folder it was made in.
  (
    cd "$program"
    LC_ALL=C find . -type f | LC_ALL=C sort | sed 's|^\./||' | awk -v root="$program" '{
      folder = $0; sub(/\/?[^\/]*$/, "", folder)
      if (NR == 1 || folder != last) {
        windows = folder; gsub(/\//, "\\", windows)
        print "    SetOutPath \"$INSTDIR" (folder == "" ? "" : "\\" windows) "\""
        last = folder
      }
      print "    File \"" root "/" $0 "\""
    }'
  ) >"$work/install.nsh"

  # The uninstaller removes only what was installed, files first, deepest
  # folders before their parents.
  (
    cd "$program"
    LC_ALL=C find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    LC_ALL=C find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
  ) >"$work/uninstall.nsh"

  local parts=(${version//./ } 0 0 0 0)
  makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DVERSION4=${parts[0]}.${parts[1]}.${parts[2]}.${parts[3]}" \
    "-DLICENCE=$work/licence.txt" \
    "-DINSTALL=$work/install.nsh" "-DUNINSTALL=$work/uninstall.nsh" "-DOUTFILE=$setup" \
    "$here/zunkera.nsi" >&2 || return 1
  echo "$setup"
}
