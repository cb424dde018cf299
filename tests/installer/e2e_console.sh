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
grep -q '\[#*\] 100%' <<<"$out" || fail "the bar did not reach 100%: $out"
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

# A second update of a folder that is being updated fails at once.
new_game busy
flock "$game" sleep 30 &
locker=$!
cleanups+=("kill $locker 2>/dev/null")
for _ in $(seq 100); do flock -n "$game" true 2>/dev/null || break; sleep 0.05; done
run_installer "$reg" "" --yes
expect 1 "tarvolen-update: $game/: another update of this folder is running
$update_failed"
check_untouched
kill "$locker"

# --target, --no-setup and --log; a Setup.exe that cannot start is told, exit 0.
new_game registered
target="$work/elsewhere"
mkdir "$target"
run_installer "$reg" "" --yes --target "$target" --no-setup --log "$work/update.log"
expect 0 ""
game=$target check_extracted
[ ! -e "$target/setup-ran.txt" ] || fail "--no-setup started the setup"
[ "$(grep -c '^file .* ok$' "$work/update.log")" = 4 ] || fail "log: $(cat "$work/update.log")"
grep -q '^start ' "$work/update.log" && grep -q '^payload crc 0x[0-9A-F]\{4\}, 4 entries$' "$work/update.log" &&
    grep -q "^install folder $target/\$" "$work/update.log" && grep -q '^result done, exit 0$' "$work/update.log" ||
    fail "log: $(cat "$work/update.log")"
run_installer "$reg" "" --yes --target="$target"
expect 0 "tarvolen-update: $target/Setup.exe: the setup program could not be started"

# --list and --check read the carried pack and install nothing.
run_installer "$reg" "" --list
[ "$status" = 0 ] && [ "$(wc -l <<<"$out")" = 4 ] && grep -q '^ *13970  .*  Readme.txt$' <<<"$out" || fail "--list: $out"
run_installer "$reg" "" --check
[ "$status" = 0 ] && [ "$out" = "ok, 4 entries" ] || fail "--check: $out $err"

# Killed (kill -9) while staging, then --recover: the old game; killed while
# swapping, then --recover: the new one; nothing left over either way.
new_game killed
status=0
VORLANE_TEST_CRASH_AFTER=3 VORLANE_HKCU="$reg" sh -c '"$@" >/dev/null; exit $?' sh "$INSTALLER" --yes --no-setup 2>/dev/null || status=$?
[ "$status" = 137 ] || fail "the test hook did not kill the installer: $status"
run_installer "$reg" "" --recover
expect 0 ""
check_untouched
status=0
VORLANE_TEST_CRASH_AFTER=11 VORLANE_HKCU="$reg" sh -c '"$@" >/dev/null; exit $?' sh "$INSTALLER" --yes --no-setup 2>/dev/null || status=$?
[ "$status" = 137 ] && [ -e "$game/.tarvolen-update.journal" ] || fail "not killed while swapping: $status"
run_installer "$reg" "" --recover
expect 0 ""
grep -q 'the interrupted update was finished' <<<"$out" || fail "--recover said: $out"
check_extracted
[ ! -e "$game/.tarvolen-update.journal" ] || fail "the journal was left"

# --recover with nothing to do; with a damaged journal, refused and kept.
new_game recovering
run_installer "$reg" "" --recover
expect 0 ""
printf 'TVUPJRNL damaged' >"$game/.tarvolen-update.journal"
run_installer "$reg" "" --recover
[ "$status" = 1 ] && grep -q 'journal: not an update journal' <<<"$err" || fail "damaged journal: $status $err"
[ -e "$game/.tarvolen-update.journal" ] || fail "the damaged journal was removed"

# Command line.
run_installer "$reg" "" --help
[ "$status" = 0 ] && grep -q '^usage: tarvolen-update' <<<"$out" || fail "--help"
run_installer "$reg" "" --bogus
[ "$status" = 2 ] && grep -q 'unknown argument: --bogus' <<<"$err" || fail "bad argument"
status=0
env -u HOME -u WINEPREFIX "$INSTALLER" --wine-prefix --yes </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q '^tarvolen-update: no Wine prefix' "$work/err" || fail "no prefix to default to"
echo "console end-to-end: all passed"
