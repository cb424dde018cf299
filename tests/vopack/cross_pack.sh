#!/bin/sh
# vopack on Linux and vopack.exe under Wine make byte-identical packs from
# the same files with the same last-write times, and each extracts the
# other's packs exactly (bytes and times).
# Usage: cross_pack.sh NATIVE_VOPACK WINE_RUN WINDOWS_VOPACK
set -eu
native=$1 wine_run=$2 windows=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir files from-native from-windows

# A text entry (compressed), an incompressible one (stored), an empty one and
# a Japanese name whose code page 932 form has 0x5C as a trail byte.
i=0
while [ $i -lt 400 ]; do echo "line $i of the readme, repeated so that it compresses"; i=$((i + 1)); done > files/readme.txt
head -c 3000 /dev/urandom > files/noise.bin
: > files/empty.dat
printf 'hyouji\r\n' > files/表示.txt
touch -d @1000000000.1234567 files/readme.txt
touch -d @1300000000.5 files/noise.bin
touch -d @946684800 files/empty.dat
touch -d @1700000000.9999999 files/表示.txt

names="readme.txt noise.bin empty.dat 表示.txt"
(cd files && "$native" -q create ../native.vopack $names)
(cd files && "$wine_run" "$windows" -q create ../windows.vopack $names)
cmp native.vopack windows.vopack

"$native" -q extract -C from-windows windows.vopack
"$wine_run" "$windows" -q extract -C from-native native.vopack
for name in $names; do
  for dir in from-native from-windows; do
    cmp "files/$name" "$dir/$name"
    [ "$(stat -c %y "files/$name")" = "$(stat -c %y "$dir/$name")" ] || {
      echo "$dir/$name: last-write time $(stat -c %y "$dir/$name"), expected $(stat -c %y "files/$name")" >&2
      exit 1
    }
  done
done
echo "packs identical, each extracted by the other tool"
