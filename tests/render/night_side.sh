#!/usr/bin/env bash
# Renders two crops of a project whose planet wears a cloud layer, each also with the planet's
# own atmosphere in the layer's place: on the night side no pixel of the clouded frame may differ
# from the bare one by more than WORST, and on the day side the clouds must show.
#   night_side.sh LVRENDER COMPARE PLUGIN_FOLDER PROJECT CLOUD ATMOSPHERE OUT WORST NIGHT DAY
# CLOUD and ATMOSPHERE are node names the planet's "atmosphere_shader" links to; NIGHT and DAY
# are crop regions, each "LEFT RIGHT BOTTOM TOP" in fractions of the frame, and frame 1 of each
# crop is rendered on two threads. Status 0 when all holds, 1 when it does not, 2 on a usage error.
set -u
[ $# -eq 10 ] || {
  echo "usage: night_side.sh LVRENDER COMPARE PLUGINS PROJECT CLOUD ATMOSPHERE OUT WORST NIGHT DAY" >&2
  exit 2
}
lvrender=$1 compare=$2 plugins=$3 project=$4 cloud=$5 atmosphere=$6 out=$7 worst=$8
night=$9 day=${10}
crop=$(dirname "$0")/crop_region.sh

rm -rf "$out" && mkdir -p "$out/no-config" || exit 2
link="atmosphere_shader = \"$cloud\""
[ "$(grep -c "^	*$link\$" "$project")" = 1 ] || { echo "FAIL: no planet of $project wears $cloud"; exit 1; }
sed -e "s/^\(\t*atmosphere_shader = \)\"$cloud\"\$/\1\"$atmosphere\"/" "$project" >"$out/bare.lvd"
cp "$project" "$out/clouds.lvd"

render() {  # KIND SIDE REGION
  local name=$2_$1
  bash "$crop" "$out/$1.lvd" $3 >"$out/$name.lvd" || exit 2
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$out/$name.lvd" -r -f 1 -threads 2 -o "$out/$name.exr" \
    >"$out/$name.stdout" 2>&1 </dev/null ||
    { echo "FAIL: lvrender ended with status $? on $name"; cat "$out/$name.stdout"; exit 1; }
  if grep -q "ERROR: " "$out/$name.stdout"; then
    echo "FAIL: lvrender printed an error on $name"; cat "$out/$name.stdout"; exit 1
  fi
}
# The largest difference between two frames, after printing the comparison.
largest() {
  local line
  line=$("$compare" "$1" "$2" 2>/dev/null | grep ' pixels differ; worst ')
  echo "$3: $line" >&2
  [ -n "$line" ] || { echo "FAIL: cannot compare $1 with $2" >&2; exit 1; }
  echo "$line" | sed 's/.*; worst \([^ ]*\) at .*/\1/'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

for kind in clouds bare; do
  render $kind night "$night"
  render $kind day "$day"
done

w=$(largest "$out/night_bare.exr" "$out/night_clouds.exr" "night side") || exit 1
above "$w" "$worst" && { echo "FAIL: the clouds are lit on the night side ($w above $worst)"; exit 1; }
w=$(largest "$out/day_bare.exr" "$out/day_clouds.exr" "day side") || exit 1
above "$w" "$worst" || { echo "FAIL: no clouds show on the day side"; exit 1; }
echo "the night side is dark where it is dark without the clouds"
