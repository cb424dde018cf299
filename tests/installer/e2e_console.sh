#!/usr/bin/env bash
# The installer on the terminal: success, No, and the failure rows that a
# registry file and an install directory can cause, with the exact lines on
# standard error and the exit status.
#   e2e_console.sh INSTALLER DEMO_DIR MAKE_GAME
INSTALLER=$1 DEMO_DIR=$2 MAKE_GAME=$3
source "$(dirname "$0")/e2e_common.sh"
unset DISPLAY

# run_installer REG INPUT ARGS...: runs it; sets status, out, err.
run_installer() {
    local reg_file=$1 input=$2
    shift 2
    status=0
    printf '%s' "$input" | VORLANE_HKCU="$reg_file" "$INSTALLER" "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

expect() {  # expect STATUS STDERR
    [ "$status" = "$1" ] || fail "exit status $status, expected $1 (stderr: $err)"
    [ "$err" = "$2" ] || fail "standard error was: $err"
}

update_failed='[Update] アップデートに失敗しました。'

# Yes on the terminal: every file, then the setup program with "/s".
new_game "Game With Spaces"
run_installer "$reg" $'y\n' --console
expect 0 ""
grep -q 'インストールします。' <<<"$out" || fail "the question was not shown: $out"
grep -q '\[#*-*\]  75%' <<<"$out" || fail "no progress line: $out"
check_extracted
# The setup stand-in was not waited for; its log shows up when it is done.
for _ in $(seq 100); do [ -s "$game/setup-ran.txt" ] && break; sleep 0.1; done
[ "$(cat "$game/setup-ran.txt")" = "Setup.exe ran with arguments: [/s]" ] || fail "setup: $(cat "$game/setup-ran.txt")"

# --yes asks nothing; a second run replaces the files with the same result.
touch -d '2001-01-01' "$game/Readme.txt"
run_installer "$reg" "" --yes
expect 0 ""
check_extracted

# No: nothing is read or written.
new_game declined
run_installer "$reg" $'n\n' --console
expect 0 ""
check_untouched

# No registry file, and INSTDIR of the wrong type: no install directory.
new_game noreg
for registry in "$work/missing.reg" "$work/dword.reg"; do
    printf 'REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\n"INSTDIR"=dword:00000001\n' >"$work/dword.reg"
    run_installer "$registry" "" --yes
    expect 1 "[Tarvolen Viziveg] インストール先が見つかりません。.
$update_failed"
done
check_untouched

# An install directory that does not exist: nothing is opened, nothing created.
new_game gone
rm -rf "$game"
run_installer "$reg" "" --yes
expect 1 "[Tarvolen Viziveg] インストール先が見つかりません。.
$update_failed"
[ ! -e "$game" ] || fail "the install directory was created"

# INSTDIR with a NUL byte: cut at the NUL it would name the file "victim" beside
# the game; refused before anything is opened, as any text that is not an
# existing folder's name.
new_game nul
printf 'REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\n"INSTDIR"="%s/victim\0/../nul"\n' "$work" >"$reg"
run_installer "$reg" "" --yes
expect 1 "[Tarvolen Viziveg] インストール先が見つかりません。.
$update_failed"
[ ! -e "$work/victim" ] || fail "a file was written outside the install directory"
check_untouched

# Endless input without a line end is no answer: ends as No, at once.
new_game endless
status=0
VORLANE_HKCU="$reg" timeout 60 "$INSTALLER" --console </dev/zero >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "on endless input: exit status $status"
check_untouched

# Command line.
run_installer "$reg" "" --help
[ "$status" = 0 ] && grep -q '^usage: tarvolen-update' <<<"$out" || fail "--help"
run_installer "$reg" "" --bogus
[ "$status" = 2 ] && grep -q 'unknown argument: --bogus' <<<"$err" || fail "bad argument"
status=0
env -u HOME -u WINEPREFIX "$INSTALLER" --wine-prefix --yes </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q '^tarvolen-update: no Wine prefix' "$work/err" || fail "no prefix to default to"
echo "console end-to-end: all passed"
