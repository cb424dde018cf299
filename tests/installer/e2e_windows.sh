#!/usr/bin/env bash
# tarvolen-update.exe under Wine, in the Windows tree's test prefix: what the
# executable is, an unattended update into a folder with a space and Japanese
# characters (INSTDIR written to the real registry with reg add), checked
# from the Linux side byte for byte and time for time, the setup started as
# "<dir>Setup.exe" /s; the failure table's rows with their exit statuses and
# messages; then one run of the real window under Xvfb (screenshot before
# Yes, Alt+Y). The Japanese faces are mapped to IPA P Gothic in the prefix
# (cmake/wine.cmake).
#   e2e_windows.sh WINE_RUN PREFIX INSTALLER DEMO_DIR SETUP_STANDIN HOLD_FILE SCREENSHOT
WINE_RUN=$1 PREFIX=$2 INSTALLER=$3 DEMO_DIR=$4 STANDIN=$5 HOLD_FILE=$6 SCREENSHOT=$7
source "$(dirname "$0")/e2e_common.sh"
export LC_ALL=C.UTF-8  # the Japanese arguments of reg reach Wine as UTF-8
key='HKCU\Software\Brackenfold\Tarvolen'
windows_dir='C:\ゲーム\Tarvolen Game'
game="$PREFIX/drive_c/ゲーム/Tarvolen Game"

# --- The executable: a 32-bit window program needing only system DLLs, and
# the manifest that keeps Windows from asking for administrator rights.
[[ $(file -b "$INSTALLER") == "PE32 executable (GUI) Intel 80386"* ]] || fail "not a PE32 GUI program: $(file -b "$INSTALLER")"
for dll in $(i686-w64-mingw32-objdump -p "$INSTALLER" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case $dll in
        kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | comctl32.dll | msvcrt.dll) ;;
        *) fail "needs $dll beside it" ;;
    esac
done
grep -qa 'requestedExecutionLevel level="asInvoker"' "$INSTALLER" || fail "no asInvoker manifest"

# A fresh game, INSTDIR set to $1, the installer run with the other
# arguments: it must succeed, install every file and start the setup.
install_unattended() {  # install_unattended INSTDIR ARGS...
    new_windows_game
    set_instdir REG_SZ "$1"
    shift
    run_installer "$INSTALLER" "$@"
    expect 0 ""
    check_extracted
    setup_ran
}

set_instdir() {  # set_instdir TYPE DATA, or nothing to delete the value
    if [ $# -eq 0 ]; then
        "$WINE_RUN" reg delete "$key" /v INSTDIR /f >/dev/null 2>&1 || true
    else
        "$WINE_RUN" reg add "$key" /v INSTDIR /t "$1" /d "$2" /f >/dev/null 2>&1 || fail "reg add $2"
    fi
}
# A game folder holding the Setup.exe stand-in and an older Readme.txt.
new_windows_game() {
    rm -rf "$game"
    mkdir -p "$game"
    cp "$STANDIN" "$game/Setup.exe"
    echo "old readme" >"$game/Readme.txt"
    touch -d '2001-02-03 04:05:06' "$game/Readme.txt"
}
run_installer() {  # run_installer EXE ARGS...: sets status, err
    status=0
    "$WINE_RUN" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    err=$(cat "$work/err")
}
expect() {  # expect STATUS STDERR
    [ "$status" = "$1" ] || fail "exit status $status, expected $1 (stderr: $err)"
    [ "$err" = "$2" ] || fail "standard error was: $err"
}
setup_ran() {  # setup_ran: the stand-in's record of its command line
    for _ in $(seq 100); do [ -s "$game/setup-ran.txt" ] && break; sleep 0.1; done
    local line
    line=$(cat "$game/setup-ran.txt" 2>/dev/null)
    # The program's path is quoted where it holds a space, so that Windows
    # never tries C:\ゲーム\Tarvolen.exe first.
    local program="$windows_dir\\Setup.exe"
    [[ $program != *" "* ]] || program="\"$program\""
    [ "$line" = "$program /s" ] || fail "setup ran with: $line"
    rm -f "$game/setup-ran.txt"
}
# The old Readme.txt, nothing else written, no setup started.
check_unchanged() {
    sleep 0.5
    [ "$(cat "$game/Readme.txt")" = "old readme" ] || fail "Readme.txt was changed"
    local left
    left=$(ls -A "$game" | grep -v -x -e Setup.exe -e Readme.txt || true)
    [ -z "$left" ] || fail "files were written: $left"
    [ ! -e "$game/setup-ran.txt" ] || fail "the setup was started"
}
# A copy of the installer with the byte at offset (from the start of the
# carried pack, or of its resource name with "name") set to value.
patched() {  # patched NAME OFFSET VALUE [name]: prints the copy's path
    local pattern at copy=$work/$1.exe
    if [ "${4:-}" = name ]; then
        pattern='T\x00A\x00R\x00V\x00O\x00L\x00E\x00N\x00N\x00E\x00T\x00P\x00A\x00C\x00K\x00'
    else
        pattern='VoPack\x00\x03'
    fi
    at=$(LC_ALL=C grep -obUaP "$pattern" "$INSTALLER" | head -n 1 | cut -d: -f1)
    [ -n "$at" ] || fail "no pack in $INSTALLER"
    cp "$INSTALLER" "$copy"
    printf "\\x$3" | dd of="$copy" bs=1 seek=$((at + $2)) conv=notrunc status=none
    echo "$copy"
}
update_failed='[Update] アップデートに失敗しました。'

# --- Unattended, into C:\ゲーム\Tarvolen Game: every file with the payload's
# bytes and times, the old Readme.txt replaced, the setup started quoted.
install_unattended "$windows_dir" /yes
# Also with the value ending in "\" and the Linux spelling of the switch,
# and a log under a Japanese name.
rm -f "$PREFIX/drive_c/ゲーム/更新.log"
install_unattended "$windows_dir\\" --yes --log 'C:\ゲーム\更新.log'
grep -qx "result done, exit 0" "$PREFIX/drive_c/ゲーム/更新.log" || fail "no log at C:\ゲーム\更新.log"

# --- The failure table, each row with its messages and exit status 1.
no_install_dir="[Tarvolen Viziveg] インストール先が見つかりません。.
$update_failed"
new_windows_game
for change in "" "REG_DWORD 1" "REG_SZ C:\\Missing"; do
    # shellcheck disable=SC2086
    set_instdir $change
    run_installer "$INSTALLER" /yes
    expect 1 "$no_install_dir"
    check_unchanged
done
set_instdir REG_SZ "$windows_dir"

run_installer "$(patched missing-resource 28 58 name)" /yes  # TARVOLENNETPACX
expect 1 "[Tarvolen Viziveg] Resource TARVOLENNETPACK not found.
$update_failed"
check_unchanged

run_installer "$(patched damaged 100 5a)" /yes
expect 1 "[CRCｴﾗｰ] Packﾌｧｲﾙが壊れています。
[Tarvolen Viziveg] 解凍パックリソースが開けません。.
$update_failed"
check_unchanged

run_installer "$(patched version 7 09)" /yes  # version 0x0900
expect 1 "[Tarvolen Viziveg] 解凍パックリソースが開けません。.
$update_failed"
check_unchanged

# An output file that cannot be made (a folder in its place): the Update box
# and the cause; no file changed.
mkdir "$game/Stages.ini"
run_installer "$INSTALLER" /yes
[ "$status" = 1 ] || fail "a folder in the way: exit status $status"
[[ $err == *"$update_failed" ]] || fail "a folder in the way: $err"
[[ $err == *"Stages.ini"* ]] || fail "the cause does not name Stages.ini: $err"
rmdir "$game/Stages.ini"
check_unchanged

# A read-only target (Wine shows a file without write permission as
# read-only): MoveFileExW refuses to replace it, the old file stays.
chmod a-w "$game/Readme.txt"
run_installer "$INSTALLER" /yes
chmod u+w "$game/Readme.txt"
[ "$status" = 1 ] || fail "a read-only Readme.txt: exit status $status ($err)"
[[ $err == *"$update_failed" ]] || fail "a read-only Readme.txt: $err"
check_unchanged

# A target in use (held open without delete sharing, as a running game
# holds it): it cannot be moved aside, the update is undone.
"$WINE_RUN" "$HOLD_FILE" "$windows_dir\\Readme.txt" &
holder=$!
cleanups+=("touch \"$game/Readme.txt.release\"; wait $holder")
for _ in $(seq 100); do [ -e "$game/Readme.txt.held" ] && break; sleep 0.1; done
[ -e "$game/Readme.txt.held" ] || fail "the file holder did not start"
run_installer "$INSTALLER" /yes
touch "$game/Readme.txt.release"
wait "$holder"
rm -f "$game/Readme.txt.held" "$game/Readme.txt.release"
[ "$status" = 1 ] || fail "a Readme.txt in use: exit status $status ($err)"
[[ $err == *"$update_failed" ]] || fail "a Readme.txt in use: $err"
check_unchanged

# An install folder whose last character's second Shift-JIS byte is 0x5C
# (表 is 0x95 0x5C): a backslash is still appended.
windows_dir='C:\ゲーム\表'
game="$PREFIX/drive_c/ゲーム/表"
install_unattended "$windows_dir" /yes
windows_dir='C:\ゲーム\Tarvolen Game'
game="$PREFIX/drive_c/ゲーム/Tarvolen Game"
set_instdir REG_SZ "$windows_dir"

# /? without a console: Wine hands the program this script's streams.
run_installer "$INSTALLER" /?
[ "$status" = 0 ] && grep -q '^usage: tarvolen-update' "$work/out" || fail "/? printed: $(cat "$work/out")"

# --- The window under Xvfb: screenshot, Alt+Y, the files and the setup.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "Windows end-to-end: passed without the window (Xvfb, xdotool or import missing)"
    exit 0
fi
start_xvfb
# Wine's desktop process keeps the display of the session it was started
# in: the sessions of the runs above had none, so they must end first.
WINEPREFIX=$PREFIX wineserver -w
new_windows_game
"$WINE_RUN" "$INSTALLER" </dev/null >"$work/out" 2>"$work/err" &
installer=$!
cleanups+=("kill $installer 2>/dev/null")
find_form_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 291 ] && [ "$HEIGHT" = 168 ] || fail "the client area is ${WIDTH}x$HEIGHT"
sleep 1  # the first paint
import -window "$window" "$SCREENSHOT"
# A window that painted nothing is one or two colours.
[ "$(identify -format %k "$SCREENSHOT")" -ge 4 ] || fail "the screenshot is blank"
press_yes
status=0
wait "$installer" || status=$?
[ "$status" = 0 ] || fail "the window's update: exit status $status ($(cat "$work/err"))"
check_extracted
setup_ran

# No install directory: the exception display (stop icon), then the Update
# box (exclamation), each a dialog of its own closed with Enter.
new_windows_game
set_instdir
"$WINE_RUN" "$INSTALLER" </dev/null >"$work/out" 2>"$work/err" &
installer=$!
cleanups+=("kill $installer 2>/dev/null")
find_form_window
press_yes
for caption in "Tarvolen Viziveg" "Update"; do
    # The task bar's hidden window bears the title too: the dialog is the
    # one with a size.
    dialog=""
    for _ in $(seq 100); do
        for candidate in $(xdotool search --name "^$caption\$" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$candidate")"
            [ "$WIDTH" -gt 50 ] && dialog=$candidate
        done
        [ -n "$dialog" ] && break
        sleep 0.2
    done
    [ -n "$dialog" ] || fail "no \"$caption\" dialog"
    [ "$caption" = Update ] || import -window "$dialog" "${SCREENSHOT%.png}-error.png"
    xdotool windowfocus --sync "$dialog" key Return
    timeout 30 bash -c "while xdotool search --name '^$caption\$' getwindowgeometry %@ 2>/dev/null | grep -q 'Geometry: [0-9][0-9][0-9]*x'; do sleep 0.2; done" ||
        fail "\"$caption\" stayed"
done
status=0
wait "$installer" || status=$?
[ "$status" = 1 ] || fail "exit status $status after a failed update with the window"
check_unchanged
echo "Windows end-to-end: all passed; screenshots $SCREENSHOT, ${SCREENSHOT%.png}-error.png"
