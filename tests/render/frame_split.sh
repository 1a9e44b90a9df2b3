#!/usr/bin/env bash
# Renders frames 1 to 4 of a project in one lvrender run and again split over two runs (1-2 and
# 3-4), each time first writing a GI cache file per frame and then rendering the frames from those
# caches, blended over the sequence; then compares the two trees file by file.
#   frame_split.sh LVRENDER PLUGINS PROJECT OUT
# Status 0 when both trees hold the same files with the same bytes, 1 when they differ, 3 when a
# run fails, 2 on a usage error.
set -u
[ $# -eq 4 ] || { echo "usage: frame_split.sh LVRENDER PLUGINS PROJECT OUT" >&2; exit 2; }
lvrender=$1 plugins=$2 project=$3 out=$4

# The project with its GI settings switched to writing, or to reading blended caches. The cache
# names are relative, so each copy writes and reads in its own folder.
gi_project() {
  local file=$3
  sed -e "s/^\(\t*no_GI_cache_file = \)\"[01]\"$/\1\"0\"/" \
    -e "s/^\(\t*write_to_GI_cache_file = \)\"[01]\"$/\1\"$1\"/" \
    -e "s/^\(\t*read_from_GI_cache_file = \)\"[01]\"$/\1\"$2\"/" \
    -e "s/^\(\t*GI_cache_filename_to_write = \)\".*\"$/\1\"gi\/gicache_%04d.gic\"/" \
    -e "s/^\(\t*GI_cache_filename_to_read = \)\".*\"$/\1\"gi\/gicache_%04d.gic\"/" \
    "$project" >"$file"
  grep -q "write_to_GI_cache_file = \"$1\"" "$file" && grep -q 'gi/gicache_%04d.gic' "$file" ||
    { echo "FAIL: the project has no GI settings to switch"; exit 3; }
}

# run FOLDER LOG PROJECT FRAMES [OPTION]...
run() {
  local folder=$1 log=$2 file=$3 frames=$4
  shift 4
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$folder/$file" -r -f "$frames" -threads 2 "$@" \
    >"$out/$log.stdout" 2>"$out/$log.stderr" </dev/null
  local status=$?
  if [ "$status" -ne 0 ] || grep -q "ERROR: " "$out/$log.stdout" "$out/$log.stderr"; then
    echo "FAIL: lvrender $file -f $frames ended with status $status"
    cat "$out/$log.stdout" "$out/$log.stderr"
    exit 3
  fi
}

rm -rf "$out" && mkdir -p "$out" || exit 2
for tree in one split; do
  mkdir -p "$out/$tree"
  bash "$(dirname "$0")/images_beside.sh" "$project" "$out/$tree" || exit 2
  gi_project 1 0 "$out/$tree/write.lvd"
  gi_project 0 1 "$out/$tree/read.lvd"
done
# The 8-bit colour TIFF shows its dither; the elements (the alpha) are float EXRs.
images() { echo -o "$out/$1/img/f.%04d.tif" -ox "$out/$1/img/el.%04d.exr"; }
# A frame that writes its GI cache writes no image.
nothing() { echo -o "$out/$1/no-images/f.%04d.exr"; }
run "$out/one" one_write write.lvd 1-4 $(nothing one)
run "$out/one" one_read read.lvd 1-4 $(images one)
run "$out/split" split_write_a write.lvd 1-2 $(nothing split)
run "$out/split" split_write_b write.lvd 3-4 $(nothing split)
run "$out/split" split_read_a read.lvd 1-2 $(images split)
run "$out/split" split_read_b read.lvd 3-4 $(images split)

# The renders read the caches and blended them.
[ "$(ls "$out/one/gi" | wc -l)" = 4 ] || { echo "FAIL: expected four GI cache files"; exit 3; }
grep -q "^Discovered the following files:" "$out/one_read.stdout" &&
  grep -q "^Weight of first/last file: " "$out/one_read.stdout" ||
  { echo "FAIL: the frames were not rendered from blended GI caches"; exit 3; }
[ -s "$out/one/img/f.0004.tif" ] || { echo "FAIL: no image of frame 4"; exit 3; }

listing() { (cd "$out/$1" && find gi img -type f | sort); }
if [ "$(listing one)" != "$(listing split)" ]; then
  echo "FAIL: the runs wrote other files"
  diff <(listing one) <(listing split)
  exit 1
fi
status=0
for f in $(listing one); do
  cmp "$out/one/$f" "$out/split/$f" || status=1
done
[ "$status" -eq 0 ] && echo "$(listing one | wc -l) files, byte for byte the same"
exit "$status"
