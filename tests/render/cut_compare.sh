#!/usr/bin/env bash
# Renders frame 1 of a project on two threads in buckets of two sizes (no automatic reduction)
# and compares the two images bit for bit.
#   cut_compare.sh LVRENDER COMPARE PLUGINS PROJECT OUT WIDTH_A HEIGHT_A WIDTH_B HEIGHT_B
# Status 0 when the frames are the same, 1 when they differ, 3 when a run fails.
set -u
[ $# -eq 9 ] || { echo "usage: cut_compare.sh LVRENDER COMPARE PLUGINS PROJECT OUT WA HA WB HB" >&2; exit 2; }
lvrender=$1 compare=$2 plugins=$3 project=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out" || exit 2
bash "$here/images_beside.sh" "$project" "$out" || exit 3
for cut in "$6 $7" "$8 $9"; do
  name=${cut// /x}
  mkdir -p "$out/$name/no-config" || exit 2
  # shellcheck disable=SC2086
  bash "$here/bucket_cut.sh" "$project" $cut >"$out/$name.lvd" || exit 3
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/$name/no-config \
    "$lvrender" "$out/$name.lvd" -r -f 1 -threads 2 -o "$out/$name/frame.exr" \
    >"$out/$name/stdout" 2>&1 </dev/null
  status=$?
  if [ "$status" -ne 0 ] || grep -q "ERROR: " "$out/$name/stdout" || [ ! -s "$out/$name/frame.exr" ]; then
    echo "FAIL: the render in buckets of $cut ended with status $status"
    cat "$out/$name/stdout"
    exit 3
  fi
done
"$compare" "$out/${6}x${7}/frame.exr" "$out/${8}x${9}/frame.exr" --exact --list
