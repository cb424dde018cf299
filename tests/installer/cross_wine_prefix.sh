#!/usr/bin/env bash
# The Linux installer's --wine-prefix update against the Windows installer
# running in the prefix: the same game folder in two copies of the Windows
# tree's test prefix, one updated by `wine tarvolen-update.exe /yes`, the
# other by the native `tarvolen-update --wine-prefix`, must end up the same:
# names, bytes and last-write times to the nanosecond, and the same setup
# program started with "/s". The second copy holds what the native installer
# reads of a prefix (user.reg, dosdevices/c:, the game folder under drive_c).
#   cross_wine_prefix.sh WINE_RUN PREFIX WINDOWS_INSTALLER NATIVE_INSTALLER SETUP_STANDIN
WINE_RUN=$1 PREFIX=$2 WINDOWS_INSTALLER=$3 NATIVE_INSTALLER=$4 STANDIN=$5
source "$(dirname "$0")/e2e_common.sh"
export LC_ALL=C.UTF-8
windows_dir='C:\クロス\Tarvolen Game'
relative='drive_c/クロス/Tarvolen Game'

# Both installers must carry the same payload for the comparison to mean
# anything.
windows_list=$("$WINE_RUN" "$WINDOWS_INSTALLER" --list) || fail "tarvolen-update.exe --list failed"
native_list=$("$NATIVE_INSTALLER" --list) || fail "tarvolen-update --list failed"
[ "$windows_list" = "$native_list" ] || fail "the installers carry different payloads:
$windows_list
---
$native_list"

# The game as the player has it: an older Readme.txt, a file of their own,
# the setup program.
game_a="$PREFIX/$relative"
rm -rf "$game_a"
mkdir -p "$game_a"
cp "$STANDIN" "$game_a/Setup.exe"
echo "old readme" >"$game_a/Readme.txt"
touch -d '2001-02-03 04:05:06.123456789' "$game_a/Readme.txt"
echo "a save" >"$game_a/Save.dat"
"$WINE_RUN" reg add 'HKCU\Software\Brackenfold\Tarvolen' /v INSTDIR /t REG_SZ /d "$windows_dir" /f >/dev/null 2>&1 ||
    fail "reg add"
WINEPREFIX=$PREFIX wineserver -w  # user.reg written

prefix_b="$work/prefix-b"
mkdir -p "$prefix_b/dosdevices" "$(dirname "$prefix_b/$relative")"
cp "$PREFIX/user.reg" "$prefix_b/"
ln -s ../drive_c "$prefix_b/dosdevices/c:"
cp -a "$game_a" "$prefix_b/$relative"

# A stand-in wine for the native run records how the setup would start.
mkdir -p "$work/bin"
cat >"$work/bin/wine" <<'WINE'
#!/bin/sh
printf '%s\n' "$*" >"$(dirname "$0")/../wine-ran.txt"
WINE
chmod +x "$work/bin/wine"

status=0
"$NATIVE_INSTALLER" --wine-prefix "$prefix_b" --wine "$work/bin/wine" --yes </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "tarvolen-update --wine-prefix: exit status $status ($(cat "$work/err"))"
TARVOLEN_SETUP_LOG='C:\setup-ran.txt' "$WINE_RUN" "$WINDOWS_INSTALLER" /yes </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "tarvolen-update.exe /yes: exit status $status ($(cat "$work/err"))"

# name, size and last-write time of every entry, then every file's bytes.
tree() { (cd "$1" && find . -mindepth 1 -printf '%P %y %s %T@\n' | LC_ALL=C sort); }
diff <(tree "$game_a") <(tree "$prefix_b/$relative") >"$work/diff" || fail "the trees differ:
$(cat "$work/diff")"
while IFS= read -r -d '' name; do
    cmp -s "$game_a/$name" "$prefix_b/$relative/$name" || fail "$name differs"
done < <(cd "$game_a" && find . -type f -printf '%P\0')
grep -q "Readme.txt f 13970 " <(tree "$game_a") || fail "Readme.txt was not updated"

for _ in $(seq 100); do [ -s "$PREFIX/drive_c/setup-ran.txt" ] && break; sleep 0.1; done
[ "$(cat "$PREFIX/drive_c/setup-ran.txt")" = "\"$windows_dir\\Setup.exe\" /s" ] ||
    fail "the Windows installer started: $(cat "$PREFIX/drive_c/setup-ran.txt")"
[ "$(cat "$work/wine-ran.txt")" = "$windows_dir\\Setup.exe /s" ] || fail "the native installer started: $(cat "$work/wine-ran.txt")"
rm -rf "$game_a" "$PREFIX/drive_c/setup-ran.txt"
echo "cross-check of the Wine prefix update: the same trees"
