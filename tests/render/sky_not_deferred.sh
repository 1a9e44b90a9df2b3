#!/usr/bin/env bash
# Renders a project with its render node's "ray_trace_atmosphere" switched off, so that the
# rasterised pass shades the atmosphere in front of what it draws, and compares the frame with the
# golden of the same project rendered with the switch on (the atmosphere deferred to the
# ray-traced pass):
#   sky_not_deferred.sh LVRENDER ROWS COMPARE PLUGINS PROJECT GOLDEN OUT SKY SAME MIN_PSNR
# ROWS is lv_image_rows, COMPARE lv_image_compare. In both frames the top SKY rows, mostly sky,
# must be lit in every channel and bluer than red taken together. The top SAME rows, which only the
# sky covers, must be the same to the bit: rays that meet nothing drawn are traced alike on both
# paths. Where a surface is drawn the atmosphere in front of it is shaded once per micropolygon
# instead of once per camera sample, so over the whole frame they agree only to MIN_PSNR dB.
set -u
[ $# -eq 10 ] || { echo "usage: sky_not_deferred.sh LVRENDER ROWS COMPARE PLUGINS PROJECT GOLDEN OUT SKY SAME MIN_PSNR" >&2; exit 2; }
lvrender=$1 rows=$2 compare=$3 plugins=$4 project=$5 golden=$6 out=$7 sky=$8 same=$9 psnr=${10}

. "$(dirname "$0")/switched_off.sh"
render_switched_off ray_trace_atmosphere "deferred atmosphere" "$lvrender" "$plugins" "$project" "$out"

# "ROW R G B" lines of each frame's top rows.
"$rows" "$golden" | grep -E '^[0-9]+ ' | head -n "$sky" >"$out/deferred.rows" || exit 1
"$rows" "$out/frame.exr" | grep -E '^[0-9]+ ' | head -n "$sky" >"$out/not_deferred.rows" || exit 1
for f in deferred not_deferred; do
  echo "$f, top rows:"; cat "$out/$f.rows"
  awk -v n="$sky" 'NF == 4 && $2 > 0.05 && $3 > 0.05 && $4 > 0.05 { lit++ } { r += $2; b += $4 }
    END { exit !(NR == n && lit == n && b > r) }' "$out/$f.rows" ||
    { echo "FAIL: the $f frame's sky is not lit and blue"; exit 1; }
done
cmp -s <(head -n "$same" "$out/deferred.rows") <(head -n "$same" "$out/not_deferred.rows") ||
  { echo "FAIL: the sky differs between the two paths"; exit 1; }
"$compare" "$golden" "$out/frame.exr" --min-psnr "$psnr" 2>/dev/null | grep -v -e '^Constructing nxPrivateGlobals$' \
  -e '^Destroying nxPrivateGlobals$' -e '^nxImage attempting to read file'
exit "${PIPESTATUS[0]}"
