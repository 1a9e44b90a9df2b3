#!/usr/bin/env bash
# Prints the bits per sample of the first image in a TIFF file, little- or big-endian.
#   tiff_bits_per_sample.sh FILE
set -eu
file=$1

order=$(od -An -c -N2 "$file" | tr -d ' ')
# The unsigned integer of $2 bytes at offset $1, in the file's byte order.
uint() {
  local value=0 byte
  local -a bytes
  read -r -a bytes <<<"$(od -An -tu1 -j "$1" -N "$2" "$file")"
  [ "${#bytes[@]}" -eq "$2" ] || { echo "tiff_bits_per_sample.sh: $file is truncated" >&2; exit 2; }
  if [ "$order" = II ]; then
    for ((i = $2 - 1; i >= 0; i--)); do value=$((value * 256 + bytes[i])); done
  else
    for byte in "${bytes[@]}"; do value=$((value * 256 + byte)); done
  fi
  echo "$value"
}

case "$order" in II | MM) ;; *) echo "tiff_bits_per_sample.sh: $file is no TIFF" >&2; exit 2 ;; esac
[ "$(uint 2 2)" -eq 42 ] || { echo "tiff_bits_per_sample.sh: $file is no TIFF" >&2; exit 2; }
ifd=$(uint 4 4)
entries=$(uint "$ifd" 2)
for ((e = 0; e < entries; e++)); do
  entry=$((ifd + 2 + 12 * e))
  [ "$(uint "$entry" 2)" -eq 258 ] || continue  # BitsPerSample, SHORT values
  count=$(uint $((entry + 4)) 4)
  if [ "$count" -le 2 ]; then at=$((entry + 8)); else at=$(uint $((entry + 8)) 4); fi
  uint "$at" 2
  exit 0
done
echo 1  # the tag's default
