#!/usr/bin/env bash
# Prepares a game folder for tarvolen-update to install into, and a registry
# file that points at it:
#
#   make_demo_game.sh GAME_DIR REGISTRY_FILE
#
# GAME_DIR gets a Setup.exe stand-in: a shell script that records that it ran
# and with which arguments, one "[argument]" each, in the file named by
# $TARVOLEN_SETUP_LOG (default GAME_DIR/setup-ran.txt). REGISTRY_FILE gets
# INSTDIR = GAME_DIR under HKEY_CURRENT_USER\Software\Brackenfold\Tarvolen;
# run the installer with VORLANE_HKCU=REGISTRY_FILE.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 GAME_DIR REGISTRY_FILE" >&2; exit 2; }
mkdir -p "$1"
game=$(cd "$1" && pwd)
cat > "$game/Setup.exe" <<'SETUP'
#!/bin/sh
log=${TARVOLEN_SETUP_LOG:-$(dirname "$0")/setup-ran.txt}
{ printf 'Setup.exe ran with arguments:'; for a in "$@"; do printf ' [%s]' "$a"; done; echo; } > "$log"
SETUP
chmod +x "$game/Setup.exe"
escaped=${game//\\/\\\\}
escaped=${escaped//\"/\\\"}
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\n"INSTDIR"="%s"\n' "$escaped" > "$2"
