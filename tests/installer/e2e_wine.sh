#!/usr/bin/env bash
# The installer updating the Windows game inside a real Wine prefix, made once
# for this run: INSTDIR set by "wine reg add" (so user.reg is Wine's own), the
# folders under drive_c and another drive, and a stand-in wine that records how
# the setup would have been started. Exits 77 (skipped) without Wine.
#   e2e_wine.sh INSTALLER DEMO_DIR MAKE_GAME PREFIX_DIR
INSTALLER=$1 DEMO_DIR=$2 MAKE_GAME=$3 PREFIX_DIR=$4
for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/e2e_common.sh"
unset DISPLAY
export WINEPREFIX=$PREFIX_DIR WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
key='HKCU\Software\Brackenfold\Tarvolen'

rm -rf "$PREFIX_DIR"
mkdir -p "$PREFIX_DIR"
# A fresh prefix takes some 600 MB: it goes when the test is done.
cleanups+=('wineserver -k 2>/dev/null; wineserver -w; rm -rf "$PREFIX_DIR"')
wineboot -i >/dev/null 2>&1 || fail "wineboot -i failed"

# set_instdir TYPE DATA, or "set_instdir" alone to delete the value; returns
# once the wineserver has written user.reg.
set_instdir() {
    if [ $# -eq 0 ]; then
        wine reg delete "$key" /v INSTDIR /f >/dev/null 2>&1 || true
    else
        wine reg add "$key" /v INSTDIR /t "$1" /d "$2" /f >/dev/null 2>&1 || fail "reg add $2"
    fi
    wineserver -w
}

# The stand-in wine, first in PATH for the installer's runs.
mkdir -p "$work/bin"
cat >"$work/bin/wine" <<'WINE'
#!/bin/sh
log=$(dirname "$0")/../wine-ran.txt
{ printf '[%s]' "$@"; printf ' WINEPREFIX=%s\n' "$WINEPREFIX"; } >"$log.tmp" && mv "$log.tmp" "$log"
WINE
chmod +x "$work/bin/wine"

run_installer() {  # run_installer ARGS...: sets status, err
    status=0
    rm -f "$work/wine-ran.txt"
    PATH="$work/bin:$PATH" "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    err=$(cat "$work/err")
}
expect() {  # expect STATUS STDERR
    [ "$status" = "$1" ] || fail "exit status $status, expected $1 (stderr: $err)"
    [ "$err" = "$2" ] || fail "standard error was: $err"
}
wine_ran() {  # wine_ran EXPECTED: what the stand-in recorded
    for _ in $(seq 100); do [ -s "$work/wine-ran.txt" ] && break; sleep 0.1; done
    [ "$(cat "$work/wine-ran.txt" 2>/dev/null)" = "$1" ] || fail "wine ran as: $(cat "$work/wine-ran.txt" 2>/dev/null)"
}
no_install_dir='[Tarvolen Viziveg] インストール先が見つかりません。.
[Update] アップデートに失敗しました。'

# A folder with spaces and Japanese characters on C:; wine from PATH.
game="$PREFIX_DIR/drive_c/ゲーム/Tarvolen Game"
"$MAKE_GAME" "$game" "$work/unused.reg"
set_instdir REG_SZ 'C:\ゲーム\Tarvolen Game'
grep -q '^"INSTDIR"="C:\\\\\\x30b2\\x30fc\\x30e0\\\\Tarvolen Game"$' "$PREFIX_DIR/user.reg" || fail "user.reg: $(grep INSTDIR "$PREFIX_DIR/user.reg")"
run_installer --wine-prefix "$PREFIX_DIR" --yes
expect 0 ""
check_extracted
wine_ran "[C:\\ゲーム\\Tarvolen Game\\Setup.exe][/s] WINEPREFIX=$PREFIX_DIR"

# A running wineserver: a warning, and the update all the same.
wineserver -p
run_installer --wine-prefix "$PREFIX_DIR" --yes
[ "$status" = 0 ] || fail "with a wineserver running: exit status $status ($err)"
grep -q "^tarvolen-update: warning: Wine is running in $PREFIX_DIR" <<<"$err" || fail "no warning: $err"
wineserver -k
wineserver -w

# Case that differs from the folders on disk; the prefix from $WINEPREFIX and
# a wine program named on the command line.
game="$PREFIX_DIR/drive_c/Games/Tarvolen"
"$MAKE_GAME" "$game" "$work/unused.reg"
set_instdir REG_SZ 'c:\GAMES\tarvolen\'
run_installer --wine-prefix --wine "$work/bin/wine" --yes
expect 0 ""
check_extracted
wine_ran "[c:\\GAMES\\tarvolen\\Setup.exe][/s] WINEPREFIX=$PREFIX_DIR"

# A drive other than C:, and no setup.
game="$work/d-drive/Tarvolen"
"$MAKE_GAME" "$game" "$work/unused.reg"
ln -s "$work/d-drive" "$PREFIX_DIR/dosdevices/d:"
set_instdir REG_SZ 'D:\Tarvolen'
run_installer --wine-prefix "$PREFIX_DIR" --yes --no-setup
expect 0 ""
check_extracted
sleep 0.5
[ ! -e "$work/wine-ran.txt" ] || fail "--no-setup started wine"

# No install directory: the value missing, not a string, or not a folder.
game="$PREFIX_DIR/drive_c/ゲーム/Tarvolen Game"
for change in "" "REG_DWORD 1" "REG_SZ C:\\Missing" "REG_SZ E:\\Tarvolen"; do
    # shellcheck disable=SC2086
    set_instdir $change
    run_installer --wine-prefix "$PREFIX_DIR" --yes
    expect 1 "$no_install_dir"
    [ ! -e "$work/wine-ran.txt" ] || fail "wine was started without an install directory"
done
run_installer --wine-prefix "$work/no-prefix" --yes
expect 1 "$no_install_dir"
echo "Wine prefix end-to-end: all passed"
