#!/usr/bin/env bash
# Writes a 32 x 32 program icon (one 32-bit image: a light ring on a dark square) to $1, for
# builds that lack the generated program icon.
set -euo pipefail
out="$1"
size=32
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
pixels=$((size * size * 4))
mask=$((size * 4))
image=$((40 + pixels + mask))
{
  le16 0; le16 1; le16 1                                 # icon file, one image
  printf "\\x$(printf %02x $size)\\x$(printf %02x $size)\\x00\\x00"; le16 1; le16 32; le32 $image; le32 22
  le32 40; le32 $size; le32 $((size * 2)); le16 1; le16 32; le32 0; le32 $pixels; le32 0; le32 0; le32 0; le32 0
  for ((y = 0; y < size; y++)); do
    row=""
    for ((x = 0; x < size; x++)); do
      dx=$((2 * x - size + 1)); dy=$((2 * y - size + 1)); d=$((dx * dx + dy * dy))
      if ((d > 400 && d < 784)); then row+='\xe0\xc8\x6e\xff'; else row+='\x28\x18\x10\xff'; fi
    done
    printf "$row"
  done
  for ((i = 0; i < mask; i++)); do printf '\x00'; done
} > "$out"
