# Shared by the end-to-end scripts: a scratch folder, a demo game folder with
# a registry file, and checks of what the installer left there.
#   INSTALLER  the tarvolen-update executable
#   DEMO_DIR   the folder the demo payload was packed from
#   MAKE_GAME  installer/make_demo_game.sh
set -euo pipefail

work=$(mktemp -d)
cleanups=()
trap 'for c in "${cleanups[@]}"; do eval "$c" || true; done; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# new_game NAME: a game folder "$work/NAME" and registry "$work/NAME.reg";
# sets game and reg.
new_game() {
    game="$work/$1"
    reg="$work/$1.reg"
    "$MAKE_GAME" "$game" "$reg"
}

# The payload files, each the same bytes as in DEMO_DIR and with its
# last-write time (whole seconds), and no temporary file left behind.
check_extracted() {
    local f name
    for f in "$DEMO_DIR"/*; do
        name=$(basename "$f")
        [ -f "$game/$name" ] || fail "$name was not extracted"
        cmp -s "$f" "$game/$name" || fail "$name differs from the payload"
        [ "$(stat -c %Y "$f")" = "$(stat -c %Y "$game/$name")" ] || fail "$name has not the payload's time"
    done
    ! ls -A "$game" | grep -q '^\.tarvolen-update-' || fail "a temporary file was left"
}

# Only Setup.exe (and the setup log, when given) are in the game folder.
check_untouched() {
    local left
    left=$(ls -A "$game" | grep -v -x -e Setup.exe -e setup-ran.txt || true)
    [ -z "$left" ] || fail "files were written: $left"
}

# Starts a virtual X server of 1024x768 and points DISPLAY at it; it is
# stopped with the other cleanups. Xvfb picks a free display number and
# writes it to fd 3.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    cleanups+=("kill $!")
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
}

# Waits for the installer's window, titled "Tarvolen"; sets window.
find_form_window() {
    window=$(timeout 60 xdotool search --sync --name '^Tarvolen$' | head -n 1) || true
    [ -n "$window" ] || fail "no window"
}

# Presses Yes with Alt+Y. Without a window manager the keyboard follows the
# pointer, so the pointer goes onto the window first.
press_yes() {
    xdotool mousemove --window "$window" 20 20
    xdotool key alt+y
}
