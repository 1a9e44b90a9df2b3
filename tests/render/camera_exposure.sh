#!/usr/bin/env bash
# Renders a project with its camera's "light_exposure" raised from 1 to 2 and compares the frame
# with the golden of the project as it stands:
#   camera_exposure.sh LVRENDER ROWS PLUGINS PROJECT GOLDEN OUT
# ROWS is lv_image_rows. The exposure scales the float image, so the mean of each channel over
# the frame doubles; within half a percent, as the adaptive sampling measures the exposed colour
# and so takes its samples a little differently.
set -u
[ $# -eq 6 ] || { echo "usage: camera_exposure.sh LVRENDER ROWS PLUGINS PROJECT GOLDEN OUT" >&2; exit 2; }
lvrender=$1 rows=$2 plugins=$3 project=$4 golden=$5 out=$6

rm -rf "$out" && mkdir -p "$out/no-config" || exit 2
sed -e 's/^\(\t*light_exposure = \)"1"$/\1"2"/' "$project" >"$out/p.lvd"
bash "$(dirname "$0")/images_beside.sh" "$project" "$out" || exit 2
[ "$(grep -c '^	*light_exposure = "2"$' "$out/p.lvd")" = 1 ] ||
  { echo "FAIL: the project has no one camera of exposure 1"; exit 1; }
LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
  "$lvrender" "$out/p.lvd" -r -f 1 -threads 2 -o "$out/frame.exr" >"$out/stdout" 2>&1 </dev/null ||
  { echo "FAIL: lvrender ended with status $?"; cat "$out/stdout"; exit 1; }
if grep -q "ERROR: " "$out/stdout"; then echo "FAIL: lvrender printed an error"; cat "$out/stdout"; exit 1; fi

"$rows" "$golden" | grep -E '^[0-9]+ ' >"$out/golden.rows" || exit 1
"$rows" "$out/frame.exr" | grep -E '^[0-9]+ ' >"$out/exposed.rows" || exit 1
paste "$out/golden.rows" "$out/exposed.rows" | awk '
  NF == 8 && $1 == $5 { rows++; for (c = 2; c <= 4; c++) { g[c] += $c; e[c] += $(c + 4) } }
  END {
    if (!rows) { print "FAIL: no rows to compare"; exit 1 }
    for (c = 2; c <= 4; c++) {
      if (!(g[c] > 0)) { print "FAIL: the golden is black"; exit 1 }
      printf "channel %d: %.6g at exposure 1, %.6g at exposure 2, ratio %.6f\n", c - 1, g[c], e[c], e[c] / g[c]
      if (e[c] / g[c] < 1.99 || e[c] / g[c] > 2.01) { print "FAIL: the frame is not twice as bright"; bad = 1 }
    }
    exit bad
  }'
