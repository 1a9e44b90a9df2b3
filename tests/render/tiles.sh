#!/usr/bin/env bash
# Renders frame 1 of a project whole, or as tiles, through lvrender's command line.
#   tiles.sh whole LVRENDER PLUGINS PROJECT OUT MAIN EXTRA
#   tiles.sh tiles LVRENDER PLUGINS PROJECT OUT MAIN EXTRA WHOLE COMPARE [--within GLOB D]... -- TILE...
# MAIN and EXTRA are the endings of the main image and of the render elements (-o f.0001.MAIN,
# -ox el.0001.EXTRA). "whole" renders into OUT. "tiles" renders each TILE, given as
# "A B C D X0 Y0 X1 Y1 OUTPUT" (the -tilex A B -tiley C D fractions, the pixels of the frame they
# should hold, and OUTPUT "cropped" for -cropoutput or "full" for frame-sized files), into OUT/N,
# then compares every file of the whole render in WHOLE with its tiles through COMPARE
# (lv_tile_compare): byte for byte, except that in the files whose relative names match GLOB no
# channel may differ by more than D.
# Status 0 when every file reassembles, 1 when one differs, 3 when a run fails or its files differ
# from the whole run's, 2 on a usage error.
set -u
usage() {
  echo "usage: tiles.sh whole|tiles LVRENDER PLUGINS PROJECT OUT MAIN EXTRA [WHOLE COMPARE [--within GLOB D]... -- TILE...]" >&2
  exit 2
}
[ $# -ge 7 ] || usage
mode=$1 lvrender=$2 plugins=$3 project=$4 out=$5 main=$6 extra=$7
shift 7

# render FOLDER [OPTION]...: frame 1 into FOLDER, which holds nothing else afterwards.
render() {
  local folder=$1
  shift
  rm -rf "$folder" && mkdir -p "$folder" || exit 2
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$folder.no-config \
    "$lvrender" "$project" -r -f 1 -threads 2 -o "$folder/f.%04d.$main" -ox "$folder/el.%04d.$extra" \
    "$@" >"$folder.stdout" 2>"$folder.stderr" </dev/null
  local status=$?
  if [ "$status" -ne 0 ] || grep -q "ERROR: " "$folder.stdout" "$folder.stderr"; then
    echo "FAIL: lvrender $* ended with status $status"
    cat "$folder.stdout" "$folder.stderr"
    exit 3
  fi
}
# The files of a render, one relative name a line.
files() { (cd "$1" && find . -type f | sort); }

if [ "$mode" = whole ]; then
  render "$out"
  [ -s "$out/f.0001.$main" ] || { echo "FAIL: no main image"; exit 3; }
  files "$out"
  exit 0
fi
[ "$mode" = tiles ] && [ $# -ge 3 ] || usage
whole=$1 compare=$2
shift 2
within=()
while [ "${1-}" = --within ] && [ $# -ge 3 ]; do within+=("$2" "$3"); shift 3; done
[ "$1" = -- ] || usage
shift
[ $# -ge 1 ] || usage

rm -rf "$out" && mkdir -p "$out" || exit 2
n=0
rects=()
for tile in "$@"; do
  read -r a b c d x0 y0 x1 y1 output <<<"$tile"
  case "$output" in
    cropped) crop=(-cropoutput) ;;
    full) crop=() ;;
    *) usage ;;
  esac
  render "$out/$n" -tilex "$a" "$b" -tiley "$c" "$d" ${crop[@]+"${crop[@]}"}
  if [ "$(files "$out/$n")" != "$(files "$whole")" ]; then
    echo "FAIL: tile $n wrote other files than the whole frame:"; files "$out/$n"; exit 3
  fi
  rects+=("$x0 $y0 $x1 $y1")
  n=$((n + 1))
done

status=0
for f in $(files "$whole"); do
  args=()
  for i in $(seq 0 $((n - 1))); do
    read -r x0 y0 x1 y1 <<<"${rects[$i]}"
    args+=("$out/$i/$f" "$x0" "$y0" "$x1" "$y1")
  done
  tolerance=()
  for ((k = 0; k < ${#within[@]}; k += 2)); do
    [[ ${f#./} == ${within[k]} ]] && tolerance=(--max-difference "${within[k + 1]}")
  done
  echo "== $f ${tolerance[*]-}"
  "$compare" ${tolerance[@]+"${tolerance[@]}"} "$whole/$f" "${args[@]}" | grep -v -e '^Constructing nxPrivateGlobals$' \
    -e '^Destroying nxPrivateGlobals$' -e '^nxImage attempting to read file'
  result=${PIPESTATUS[0]}
  [ "$result" -le "$status" ] || status=$result
done

exit "$status"
