#!/usr/bin/env bash
# The installer's window under Xvfb: it shows, a screenshot is saved, Alt+Y
# presses Yes, the files arrive with their bytes and times, and the setup
# program runs with "/s". Then a failed update: its two message boxes come up
# as dialogs with their captions, one after the other. Exits 77 (skipped)
# where Xvfb, xdotool or ImageMagick's import is missing.
#   e2e_window.sh INSTALLER DEMO_DIR MAKE_GAME SCREENSHOT
INSTALLER=$1 DEMO_DIR=$2 MAKE_GAME=$3 SCREENSHOT=$4
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/e2e_common.sh"

start_xvfb

new_game "Window Game"
mkfifo "$work/setup.fifo"
TARVOLEN_SETUP_LOG="$work/setup.fifo" VORLANE_HKCU="$reg" "$INSTALLER" &
installer=$!
cleanups+=("kill $installer 2>/dev/null")

find_form_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 291 ] && [ "$HEIGHT" = 168 ] || fail "window is ${WIDTH}x$HEIGHT"
[ "$X" = $(((1024 - 291) / 2)) ] && [ "$Y" = $(((768 - 168) / 2)) ] || fail "window at $X,$Y is not centred"
import -window "$window" "$SCREENSHOT"

press_yes
setup=$(timeout 30 cat "$work/setup.fifo") || fail "setup program did not run"
[ "$setup" = "Setup.exe ran with arguments: [/s]" ] || fail "setup: $setup"
status=0
wait "$installer" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
check_extracted

# No install directory: the exception display, then the Update box. Each
# dialog is closed with Enter once it has the keyboard.
new_game "No Registry"
VORLANE_HKCU="$work/missing.reg" "$INSTALLER" &
installer=$!
cleanups+=("kill $installer 2>/dev/null")
find_form_window
press_yes
for caption in "Tarvolen Viziveg" "Update"; do
    dialog=$(timeout 30 xdotool search --sync --name "^$caption\$" | head -n 1)
    [ -n "$dialog" ] || fail "no \"$caption\" dialog"
    [ "$caption" = Update ] || import -window "$dialog" "${SCREENSHOT%.png}-error.png"
    xdotool windowfocus --sync "$dialog" key Return
    timeout 30 bash -c "while xdotool search --name '^$caption\$' >/dev/null; do sleep 0.1; done" || fail "\"$caption\" stayed"
done
status=0
wait "$installer" || status=$?
[ "$status" = 1 ] || fail "exit status $status after a failed update"
check_untouched
echo "window end-to-end: passed; screenshots $SCREENSHOT, ${SCREENSHOT%.png}-error.png"
