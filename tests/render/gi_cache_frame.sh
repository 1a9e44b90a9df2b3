#!/usr/bin/env bash
# Renders frame 1 of a small cloud project three ways: without a GI cache, writing one, and
# reading it back; the frame read from the cache must be the frame rendered without it, pixel for
# pixel, and the cache must carry the cloud layer's voxels and the environment light's records of
# the surfaces. The cache is written twice, on 1 and on 8 workers: the same file byte for byte.
#   gi_cache_frame.sh LVRENDER COMPARE PLUGINS PROJECT OUT
# The project is the sunlit-clouds fixture made a version-3 layer (which keeps lighting voxels)
# under an environment light, cut to 32 x 18, its pre pass tracing every pixel ("GI_cache_detail"
# 40), so that the light's tree gathers the terrain's indirect light.
# Status 0 when the frames agree, 1 when they differ, 3 when a run fails, 2 on a usage error.
set -u
[ $# -eq 5 ] || { echo "usage: gi_cache_frame.sh LVRENDER COMPARE PLUGINS PROJECT OUT" >&2; exit 2; }
lvrender=$1 compare=$2 plugins=$3 project=$4 out=$5

# project WRITE READ FILE
project() {
  sed -e 's/^\t<cloud_layer_v2$/\t<cloud_layer_v3/' -e 's/^\t<\/cloud_layer_v2>$/\t<\/cloud_layer_v3>/' \
    -e 's/^\(\t*image_width = \)"[0-9]*"$/\1"32"/' -e 's/^\(\t*image_height = \)"[0-9]*"$/\1"18"/' \
    -e 's/^\(\t*no_GI_cache_file = \)"[01]"$/\1"0"/' \
    -e "s/^\(\t*write_to_GI_cache_file = \)\"[01]\"$/\1\"$1\"/" \
    -e "s/^\(\t*read_from_GI_cache_file = \)\"[01]\"$/\1\"$2\"/" \
    -e 's/^\(\t*GI_cache_filename_to_write = \)".*"$/\1"gi\/gicache_%04d.gic"/' \
    -e 's/^\(\t*GI_cache_filename_to_read = \)".*"$/\1"gi\/gicache_%04d.gic"/' \
    -e 's/^\(\t*\)number_of_samples = "16"$/&\n\1voxel_buffer_resolution = "12 4 12"/' \
    -e 's/^\(\t*cloud_GI_quality_preset = \)"[0-9]*"$/\1"0"/' \
    -e 's/^\(\t*GI_cache_detail = \)"[0-9]*"$/\1"40"/' \
    -e 's/^\t<render$/\t<enviro_light\n\t\tname = "Enviro light 01"\n\t\t>\n\t<\/enviro_light>\n&/' \
    "$project" >"$out/$3"
  grep -qx "$(printf '\t')<cloud_layer_v3" "$out/$3" && grep -qx "$(printf '\t')<enviro_light" "$out/$3" &&
    grep -q "write_to_GI_cache_file = \"$1\"" "$out/$3" && grep -q 'image_width = "32"' "$out/$3" &&
    grep -q 'voxel_buffer_resolution = "12 4 12"' "$out/$3" && grep -q 'GI_cache_detail = "40"' "$out/$3" ||
    { echo "FAIL: $project is not the fixture this test expects"; exit 3; }
}

# run NAME PROJECT THREADS [OPTION]...
run() {
  local name=$1 file=$2 threads=$3
  shift 3
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$out/$file" -r -f 1 -threads "$threads" "$@" \
    >"$out/$name.stdout" 2>"$out/$name.stderr" </dev/null
  local status=$?
  if [ "$status" -ne 0 ] || grep -q "ERROR: " "$out/$name.stdout" "$out/$name.stderr"; then
    echo "FAIL: the $name run ended with status $status"
    cat "$out/$name.stdout" "$out/$name.stderr"
    exit 3
  fi
}

# u64 FILE OFFSET: the little-endian 64-bit count at OFFSET.
u64() { od -An -t u8 -j "$2" -N 8 "$1" | tr -d ' '; }

# records FILE: the irradiance records of each volume and light block of a cache file, read by
# the layout of the file (not by the renderer's reader), one count a line; status 1 when the
# blocks do not fit the file.
records() {
  local file=$1 size at n tag
  size=$(stat -c %s "$file") at=32
  while [ "$at" -lt "$size" ]; do
    tag=$(dd if="$file" bs=1 skip="$at" count=4 2>/dev/null)
    case "$tag" in
      AFOR | AREM) at=$((at + 4)) ;;
      LITE) at=$((at + 4 + 12 + 12 + 24 + 4)) ;;  # two colours, a direction, the GI mode
      *) break ;;                                 # the voxel chunks follow
    esac
    n=$(u64 "$file" "$at")
    [ -n "$n" ] && [ $((at + 8 + n * 104)) -le "$size" ] || return 1
    echo "$tag $n"
    at=$((at + 8 + n * 104))
  done
}

rm -rf "$out" && mkdir -p "$out/gi" "$out/no-config" || exit 2
project 0 0 plain.lvd
project 1 0 write.lvd
project 0 1 read.lvd
run plain plain.lvd 2 -o "$out/plain.exr"
# Other worker counts for the writer: what it caches does not depend on who computed it, and the
# file does not depend on the order the workers handed in their records.
run write write.lvd 8 -o "$out/none.exr"
mv "$out/gi/gicache_0001.gic" "$out/eight.gic" || exit 3
run write write.lvd 1 -o "$out/none.exr"
cmp "$out/eight.gic" "$out/gi/gicache_0001.gic" ||
  { echo "FAIL: the cache written on 8 workers is not the one written on 1"; exit 1; }
blocks=$(records "$out/gi/gicache_0001.gic") ||
  { echo "FAIL: the cache's blocks do not fit its file"; exit 3; }
echo "$blocks" | grep -q '^LITE [1-9]' ||
  { echo "FAIL: the cache holds no records of the surfaces:"; echo "$blocks"; exit 3; }
run read read.lvd 2 -o "$out/read.exr"
grep -qx "Writing indirect lighting voxels for Cloud layer 01" "$out/write.stdout" &&
  grep -qx "Found a cloud layer with the name /Cloud layer 01" "$out/read.stdout" ||
  { echo "FAIL: the cache did not carry the cloud layer's voxels"; cat "$out/write.stdout" "$out/read.stdout"; exit 3; }
[ -s "$out/plain.exr" ] && [ -s "$out/read.exr" ] && [ ! -e "$out/none.exr" ] ||
  { echo "FAIL: expected the plain and the read frame, and no frame from the writer"; exit 3; }
"$compare" "$out/plain.exr" "$out/read.exr" --exact 2>/dev/null |
  grep -v -e '^Constructing nxPrivateGlobals$' -e '^Destroying nxPrivateGlobals$' -e '^nxImage attempting to read file'
exit "${PIPESTATUS[0]}"
