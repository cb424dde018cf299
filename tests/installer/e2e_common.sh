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
