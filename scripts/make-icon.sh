#!/usr/bin/env bash
# Draws the program icon (a driver seen from the front on the dark page
# colour) and packs it into src/app/Korvan.ico as PNG images, plus the PNG
# that the desktop entry uses. Needs ImageMagick and python3; the result is
# committed, so a normal build does not run this.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

draw() { # size output
  local s=$1 out=$2
  local r=$((s * 3 / 16)) # corner radius of the tile
  convert -size "${s}x${s}" xc:none \
    -fill '#0E1116' -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \
    -fill none -stroke '#D97706' -strokewidth "$(echo "$s / 14" | bc -l)" \
    -draw "circle $((s / 2)),$((s / 2)) $((s / 2)),$((s * 2 / 16))" \
    -stroke '#F59E0B' -strokewidth "$(echo "$s / 24" | bc -l)" \
    -draw "circle $((s / 2)),$((s / 2)) $((s / 2)),$((s * 5 / 16))" \
    -stroke none -fill '#F5C887' \
    -draw "circle $((s / 2)),$((s / 2)) $((s / 2)),$((s * 7 / 16))" \
    "PNG32:$out"
}

for s in 16 32 48 256; do draw "$s" "$tmp/$s.png"; done
cp "$tmp/256.png" resources/korvan.png

python3 - "$tmp" src/app/Korvan.ico <<'PY'
import struct, sys
tmp, out = sys.argv[1], sys.argv[2]
sizes = [16, 32, 48, 256]
images = [open(f"{tmp}/{s}.png", "rb").read() for s in sizes]
header = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
entries = b""
for s, data in zip(sizes, images):
    dim = 0 if s == 256 else s  # 0 stands for 256 in the directory
    entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(out, "wb").write(header + entries + b"".join(images))
PY
echo "wrote src/app/Korvan.ico and resources/korvan.png"
