#!/usr/bin/env bash
# Prints a project with its render node's crop region switched on and set to the given fractions
# of the frame.
#   crop_region.sh PROJECT LEFT RIGHT BOTTOM TOP
set -eu
[ $# -eq 5 ] || { echo "usage: crop_region.sh PROJECT LEFT RIGHT BOTTOM TOP" >&2; exit 2; }
grep -q 'do_crop_region = ' "$1" || { echo "crop_region.sh: $1 has no crop region" >&2; exit 2; }
sed -e "s/^\(\t*do_crop_region = \)\"[01]\"$/\1\"1\"/" \
  -e "s/^\(\t*crop_left = \)\"[0-9.e-]*\"$/\1\"$2\"/" \
  -e "s/^\(\t*crop_right = \)\"[0-9.e-]*\"$/\1\"$3\"/" \
  -e "s/^\(\t*crop_bottom = \)\"[0-9.e-]*\"$/\1\"$4\"/" \
  -e "s/^\(\t*crop_top = \)\"[0-9.e-]*\"$/\1\"$5\"/" "$1"
