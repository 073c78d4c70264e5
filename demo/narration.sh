#!/bin/bash
# Speaks the narrated captions of the string table into data/sounds/effects/narrator/<key>.ogg (espeak-ng and sox
# from Debian). The files are kept in the source tree, so the build does not need either program; run this again
# after changing a caption's text.
set -euo pipefail
cd "$(dirname "$0")"
out=data/sounds/effects/narrator
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for key in Comics1.Caption1 Comics1.Caption2 Comics1.Caption3 Finale.Lantern Finale.Caption Finale.Thanks; do
    text=$(sed -n "s/^${key//./\\.} = \"\(.*\)\"\$/\1/p" strings/StringTable.txt)
    [ -n "$text" ] || { echo "no caption $key in strings/StringTable.txt" >&2; exit 1; }
    espeak-ng -v en-gb -s 150 -p 45 -w "$work/$key.wav" "$text"
    sox "$work/$key.wav" -r 11025 -c 1 -C -1 "$out/$key.ogg" gain -n -3
done
