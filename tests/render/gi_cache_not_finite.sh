#!/usr/bin/env bash
# Renders frame 1 of a project with an atmosphere from GI cache files made from the one the
# project writes: one whose volume caches hold a single record over the whole scene, and the same
# with that record's colour NaN or infinite. A record that is not finite makes the file damaged:
# the run names the file, ends with status 1, and gives the frame of a file cut before its first
# record, bit for bit and without a NaN pixel (before, every pixel of it was NaN). The record
# changes the frame, so the frame does read the caches.
#   gi_cache_not_finite.sh LVRENDER COMPARE PLUGINS PROJECT OUT
# Status 0 when all holds, 1 when it does not, 2 on a usage error.
set -u
[ $# -eq 5 ] || { echo "usage: gi_cache_not_finite.sh LVRENDER COMPARE PLUGINS PROJECT OUT" >&2; exit 2; }
lvrender=$1 compare=$2 plugins=$3 project=$4 out=$5

rm -rf "$out" && mkdir -p "$out/gi" "$out/no-config" || exit 2
bash "$(dirname "$0")/images_beside.sh" "$project" "$out" || exit 2
# project WRITE READ FILE: the project at 32 x 18 writing or reading $out/gi/gicache_0001.gic.
project() {
  sed -e 's/^\(\t*no_GI_cache_file = \)"[01]"$/\1"0"/' \
    -e "s/^\(\t*write_to_GI_cache_file = \)\"[01]\"$/\1\"$1\"/" \
    -e "s/^\(\t*read_from_GI_cache_file = \)\"[01]\"$/\1\"$2\"/" \
    -e "s|^\(\t*GI_cache_filename_to_write = \)\".*\"$|\1\"$out/gi/gicache_%04d.gic\"|" \
    -e "s|^\(\t*GI_cache_filename_to_read = \)\".*\"$|\1\"$out/gi/gicache_%04d.gic\"|" \
    -e 's/^\(\t*GI_cache_blend_mode = \)"[0-9]*"$/\1"0"/' \
    -e 's/^\(\t*image_width = \)"[0-9]*"$/\1"32"/' -e 's/^\(\t*image_height = \)"[0-9]*"$/\1"18"/' \
    "$project" >"$out/$3"
  grep -q "read_from_GI_cache_file = \"$2\"" "$out/$3" && grep -q 'GI_cache_blend_mode = "0"' "$out/$3" ||
    { echo "FAIL: $project has no GI cache settings to set"; exit 1; }
}
# lvrender NAME PROJECT: frame 1 on two threads into NAME.exr, its output in NAME.stdout.
lvrender() {
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$out/$2" -r -f 1 -threads 2 -o "$out/$1.%04d.exr" >"$out/$1.stdout" 2>&1 </dev/null
}
# run NAME PROJECT: any failure fails the test.
run() {
  lvrender "$@" || { echo "FAIL: lvrender ended with status $? on $1"; cat "$out/$1.stdout"; exit 1; }
  if grep -q "ERROR: " "$out/$1.stdout"; then
    echo "FAIL: lvrender printed an error on $1"; cat "$out/$1.stdout"; exit 1
  fi
}
# damaged NAME PROJECT: the cache is refused as damaged, the run ends with 1, the frame is written.
damaged() {
  lvrender "$@"
  local status=$?
  [ $status -eq 1 ] || { echo "FAIL: lvrender ended with status $status on $1"; cat "$out/$1.stdout"; exit 1; }
  grep -qxF "ERROR: GI cache file is damaged: $cache" "$out/$1.stdout" &&
    grep -qxF "ERROR: Unable to read GI cache file(s)" "$out/$1.stdout" ||
    { echo "FAIL: no error naming the damaged file on $1"; cat "$out/$1.stdout"; exit 1; }
  if grep -q "Successfully read GI cache file" "$out/$1.stdout"; then
    echo "FAIL: the damaged file was read as a success on $1"; exit 1
  fi
  [ -s "$out/$1.0001.exr" ] || { echo "FAIL: no frame on $1"; exit 1; }
}
project 1 0 write.lvd
project 0 1 read.lvd
run written write.lvd
cache=$out/gi/gicache_0001.gic
cp "$cache" "$out/written.gic" || exit 1
# The writer's volume caches are empty here: their two blocks are replaced whole.
[ "$(head -c 56 "$out/written.gic" | tail -c 24 | od -An -c | tr -d ' \n')" = \
  'AFOR\0\0\0\0\0\0\0\0AREM\0\0\0\0\0\0\0\0' ] ||
  { echo "FAIL: the written cache's volume blocks are not the two empty ones"; exit 1; }

# One 104-byte record at the origin reaching 1e6 (R2 1e12, 1 / R 1e-6), weight 1, its value the
# twelve bytes given.
record() {
  head -c 48 /dev/zero
  printf '\0\0\0\0\0\0\200\077\0\0\0\0\0\0\0\0\0\0\200\077\0\0\0\0'
  printf '\245\324\150\123\275\067\206\065'
  printf "$1"
  printf '\0\0\200\077'
  head -c 8 /dev/zero
}
five='\0\0\240\100\0\0\240\100\0\0\240\100' nan='\0\0\300\177\0\0\300\177\0\0\300\177'
inf='\0\0\200\077\0\0\200\177\0\0\200\077'
# cache N VALUE...: the written cache with N records of those values in each volume block.
cache() {
  local n=$1
  shift
  head -c 32 "$out/written.gic"
  for tag in AFOR AREM; do
    printf '%s' "$tag"
    printf "\\$(printf '%03o' "$n")\\0\\0\\0\\0\\0\\0\\0"
    for v in "$@"; do record "$v"; done
  done
  tail -c +57 "$out/written.gic"
}

cache 1 "$five" >"$cache" && run one read.lvd
cp "$out/written.gic" "$cache" && run none read.lvd
# Cut after the first volume block's count: nothing of the file is read.
cache 1 "$five" | head -c 44 >"$cache" && damaged cut read.lvd
cache 1 "$nan" >"$cache" && damaged nan read.lvd
cache 1 "$inf" >"$cache" && damaged inf read.lvd

# same A B: frame B is frame A, bit for bit.
same() {
  local line
  line=$("$compare" "$out/$1.0001.exr" "$out/$2.0001.exr" 2>/dev/null | grep ' pixels differ; ')
  echo "$2 against $1: $line"
  case $line in
    "0 of "*) ;;
    *) echo "FAIL: frame $2 is not frame $1"; exit 1 ;;
  esac
}
same cut nan
same cut inf
# The damaged file's frame has no pixel that is not finite: against a whole file's it is at most
# a finite way off.
line=$("$compare" "$out/none.0001.exr" "$out/cut.0001.exr" 2>/dev/null | grep ' pixels differ; ')
echo "cut against none: $line"
case $line in
  "" | *"worst inf"* | *"worst nan"* | *"worst -nan"*) echo "FAIL: the damaged file's frame is not finite"; exit 1 ;;
esac
line=$("$compare" "$out/none.0001.exr" "$out/one.0001.exr" 2>/dev/null | grep ' pixels differ; ')
echo "one record against none: $line"
case $line in
  "0 of "*) echo "FAIL: the frame does not read the cache's record"; exit 1 ;;
  "") echo "FAIL: cannot compare the frames"; exit 1 ;;
esac
echo "a cache with records that are not finite is refused as damaged"
