#!/usr/bin/env bash
# Prints an OpenEXR image of one pixel, its three channels 32-bit floats, uncompressed.
#   exr_pixel.sh R G B
# Each of R, G and B is one of: 0, 1, nan, inf.
set -eu
[ $# -eq 3 ] || { echo "usage: exr_pixel.sh R G B" >&2; exit 2; }
float() {
  case $1 in
    0) printf '\0\0\0\0' ;;
    1) printf '\0\0\200\077' ;;
    nan) printf '\0\0\300\177' ;;
    inf) printf '\0\0\200\177' ;;
    *) echo "exr_pixel.sh: $1 is not 0, 1, nan or inf" >&2; exit 2 ;;
  esac
}
# name, type, size (one byte, the rest zero), value: an attribute of the header.
attribute() { printf '%s\0%s\0' "$1" "$2"; printf "\\$(printf '%03o' "$3")\\0\\0\\0"; }
header() {
  printf 'v/1\001\002\0\0\0'
  attribute channels chlist 55
  for c in B G R; do printf '%s\0\002\0\0\0\0\0\0\0\001\0\0\0\001\0\0\0' "$c"; done
  printf '\0'
  attribute compression compression 1; printf '\0'
  attribute dataWindow box2i 16; head -c 16 /dev/zero
  attribute displayWindow box2i 16; head -c 16 /dev/zero
  attribute lineOrder lineOrder 1; printf '\0'
  attribute pixelAspectRatio float 4; float 1
  attribute screenWindowCenter v2f 8; head -c 8 /dev/zero
  attribute screenWindowWidth float 4; float 1
  printf '\0'
}
size=$(header | wc -c)
header
# The one line's offset, just past this table of one entry.
printf "\\$(printf '%03o' $(((size + 8) % 256)))\\$(printf '%03o' $(((size + 8) / 256)))\\0\\0\\0\\0\\0\\0"
# Line 0, 12 bytes: the channels in the order of their names.
printf '\0\0\0\0\014\0\0\0'
float "$3"
float "$2"
float "$1"
