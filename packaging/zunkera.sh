#!/bin/sh
# Starts the game in the player's own program folder. The installed program
# folder is shared and read-only: the player's folder links to its files and
# holds the player's own results log, which nothing here ever overwrites.
set -u

say() {
    echo "zunkera: $*" >&2
}

# Found from the launcher's own place, so that an unpacked or relocated
# installation runs its own files. Every start passes here before the first
# window, so a usual start runs no program but readlink and the game.
launcher=$(readlink -f -- "$0") || launcher=$0
case $launcher in
*/*) bin=${launcher%/*} ;;
*) bin=. ;;
esac
case $bin in
*/*) prefix=${bin%/*} ;;
'') prefix= ;;
*) prefix=. ;;
esac
installed=$prefix/lib/zunkera
if [ ! -x "$installed/zunkera" ]; then
    say "the program is not installed in $installed"
    exit 1
fi

# An empty or relative XDG_DATA_HOME is to be ignored.
data=${XDG_DATA_HOME:-}
case $data in
/*) ;;
*)
    if [ -z "${HOME:-}" ]; then
        say "HOME is not set"
        exit 1
    fi
    data=$HOME/.local/share
    ;;
esac
folder=$data/zunkera
if [ ! -d "$folder" ] && ! mkdir -p -- "$folder"; then
    say "cannot make the program folder $folder"
    exit 1
fi

# Links follow the installed files across upgrades and moves. A real file in
# their place, or a link to anything but an installed copy of the same file,
# is the player's and stays.
for file in "$installed"/*; do
    name=${file##*/}
    link=$folder/$name
    [ "$name" = Wmiss.rtf ] && continue
    if [ -L "$link" ]; then
        [ "$link" -ef "$file" ] && continue
        target=$(readlink -- "$link")
        [ "$target" = "$file" ] && continue
        case $target in
        /*/lib/zunkera/"$name") ;;
        *) continue ;;
        esac
    elif [ -e "$link" ]; then
        continue
    fi
    ln -sfn -- "$file" "$link" || say "cannot link $link"
done

# Links left behind by files an upgrade removed.
for link in "$folder"/*; do
    if [ -L "$link" ] && [ ! -e "$link" ]; then
        case $(readlink -- "$link") in
        "$installed"/*) rm -f -- "$link" ;;
        esac
    fi
done

# The player's history: made once from the empty log, never replaced, even
# when it is unreadable, not RTF or a link of the player's.
log=$folder/Wmiss.rtf
if [ ! -e "$log" ] && [ ! -L "$log" ]; then
    cp -n -- "$installed/Wmiss.rtf" "$log" || say "cannot make the results log $log"
fi

cd -- "$folder" || exit 1
exec "$installed/zunkera" "$@"
