#!/usr/bin/env bash
# Renders crops of a project whose cloud layer reads its 2D shadow map and its density voxels for
# every shadow ray, and the same crops with the layer marching those rays instead: no pixel of a
# pair may differ by more than WORST.
#   cloud_caches.sh LVRENDER COMPARE PLUGIN_FOLDER PROJECT OUT WORST REGION...
# Each REGION is a crop "LEFT RIGHT BOTTOM TOP" in fractions of the frame; frame 1 of each crop is
# rendered on two threads. The project's layer is the only one with these switches. Status 0 when
# all holds, 1 when it does not, 2 on a usage error.
set -u
[ $# -ge 7 ] || {
  echo "usage: cloud_caches.sh LVRENDER COMPARE PLUGINS PROJECT OUT WORST REGION..." >&2
  exit 2
}
lvrender=$1 compare=$2 plugins=$3 project=$4 out=$5 worst=$6
shift 6
crop=$(dirname "$0")/crop_region.sh

rm -rf "$out" && mkdir -p "$out/no-config" || exit 2
for name in use_2D_shadow_map use_voxels_for_shadows voxel_shadow_threshold; do
  [ "$(grep -c "^	*$name = " "$project")" = 1 ] || { echo "FAIL: $project has no one $name"; exit 1; }
done
switch() {  # MAP VOXELS THRESHOLD
  sed -e "s/^\(\t*use_2D_shadow_map = \)\"[01]\"\$/\1\"$1\"/" \
    -e "s/^\(\t*use_voxels_for_shadows = \)\"[01]\"\$/\1\"$2\"/" \
    -e "s/^\(\t*voxel_shadow_threshold = \)\"[^\"]*\"\$/\1\"$3\"/" "$project"
}
switch 1 1 0 >"$out/cached.lvd"
switch 0 0 0 >"$out/marched.lvd"

render() {  # KIND CROP REGION
  local name=crop$2_$1
  bash "$crop" "$out/$1.lvd" $3 >"$out/$name.lvd" || exit 2
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$out/$name.lvd" -r -f 1 -threads 2 -o "$out/$name.exr" \
    >"$out/$name.stdout" 2>&1 </dev/null ||
    { echo "FAIL: lvrender ended with status $? on $name"; cat "$out/$name.stdout"; exit 1; }
  if grep -q "ERROR: " "$out/$name.stdout"; then
    echo "FAIL: lvrender printed an error on $name"; cat "$out/$name.stdout"; exit 1
  fi
}

status=0 n=0
for region in "$@"; do
  n=$((n + 1))
  render cached $n "$region"
  render marched $n "$region"
  line=$("$compare" "$out/crop${n}_marched.exr" "$out/crop${n}_cached.exr" 2>/dev/null |
    grep ' pixels differ; worst ')
  [ -n "$line" ] || { echo "FAIL: cannot compare the crops of $region"; exit 1; }
  echo "crop $region: $line"
  w=$(echo "$line" | sed 's/.*; worst \([^ ]*\) at .*/\1/')
  if awk -v a="$w" -v b="$worst" 'BEGIN { exit !(a > b) }'; then
    echo "FAIL: the caches change the crop $region ($w above $worst)"
    status=1
  fi
done
[ $status = 0 ] && echo "the caches give every crop as the marched layer does"
exit $status
