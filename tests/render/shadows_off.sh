#!/usr/bin/env bash
# Renders a project with its render node's "do_ray_traced_shadows" switched off and compares the
# frame, row by row, with the golden of the same project rendered with it on:
#   shadows_off.sh LVRENDER ROWS PLUGINS PROJECT GOLDEN OUT SKY MIN_GAIN
# ROWS is lv_image_rows. The top SKY rows, which only the sky covers, must be the same to the bit:
# the sky casts no surface shadows either way. Without the shadows that surfaces cast no row is
# darker (within 0.5 percent, for draws that shadow rays no longer take), and the frame below the
# sky is brighter by at least MIN_GAIN percent.
set -u
[ $# -eq 8 ] || { echo "usage: shadows_off.sh LVRENDER ROWS PLUGINS PROJECT GOLDEN OUT SKY MIN_GAIN" >&2; exit 2; }
lvrender=$1 rows=$2 plugins=$3 project=$4 golden=$5 out=$6 sky=$7 gain=$8

. "$(dirname "$0")/switched_off.sh"
render_switched_off do_ray_traced_shadows "ray-traced shadows" "$lvrender" "$plugins" "$project" "$out"

"$rows" "$golden" | grep -E '^[0-9]+ ' >"$out/shadowed.rows" || exit 1
"$rows" "$out/frame.exr" | grep -E '^[0-9]+ ' >"$out/unshadowed.rows" || exit 1
paste "$out/shadowed.rows" "$out/unshadowed.rows"
cmp -s <(head -n "$sky" "$out/shadowed.rows") <(head -n "$sky" "$out/unshadowed.rows") ||
  { echo "FAIL: the sky differs"; exit 1; }
paste "$out/shadowed.rows" "$out/unshadowed.rows" | awk -v sky="$sky" -v gain="$gain" '
  NF == 8 && $1 == $5 {
    rows++
    for (c = 2; c <= 4; c++) if ($(c + 4) < 0.995 * $c) { print "FAIL: row " $1 " is darker"; bad = 1 }
    if ($1 >= sky) { before += $2 + $3 + $4; after += $6 + $7 + $8 }
  }
  END {
    if (!rows || bad) exit 1
    printf "below the sky: %.6g shadowed, %.6g without\n", before, after
    if (!(after >= before * (1 + gain / 100))) { print "FAIL: no brighter without the shadows"; exit 1 }
  }'
