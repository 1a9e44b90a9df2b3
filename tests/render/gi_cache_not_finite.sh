#!/usr/bin/env bash
# Renders frame 1 of a project with an atmosphere from two GI cache files made from the one the
# project writes: one whose volume caches hold a single record over the whole scene, and the same
# with records whose values are not finite beside it. The second is read with a warning counting
# the records left out, and gives the first one's frame, bit for bit (before, every pixel of it
# was NaN). The record changes the frame, so the frame does read the caches.
#   gi_cache_not_finite.sh LVRENDER COMPARE PLUGINS PROJECT OUT
# Status 0 when all holds, 1 when it does not, 2 on a usage error.
set -u
[ $# -eq 5 ] || { echo "usage: gi_cache_not_finite.sh LVRENDER COMPARE PLUGINS PROJECT OUT" >&2; exit 2; }
lvrender=$1 compare=$2 plugins=$3 project=$4 out=$5

rm -rf "$out" && mkdir -p "$out/gi" "$out/no-config" || exit 2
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
# run NAME PROJECT: frame 1 on two threads into NAME.exr; any failure fails the test.
run() {
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$out/$2" -r -f 1 -threads 2 -o "$out/$1.%04d.exr" >"$out/$1.stdout" 2>&1 </dev/null ||
    { echo "FAIL: lvrender ended with status $? on $1"; cat "$out/$1.stdout"; exit 1; }
  if grep -q "ERROR: " "$out/$1.stdout"; then
    echo "FAIL: lvrender printed an error on $1"; cat "$out/$1.stdout"; exit 1
  fi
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
cache 3 "$five" "$nan" "$inf" >"$cache" && run poisoned read.lvd
cp "$out/written.gic" "$cache" && run none read.lvd

warning="Warning: Left out 4 GI cache records with a value that is not finite or a radius that is not positive, of $cache"
grep -qxF "$warning" "$out/poisoned.stdout" ||
  { echo "FAIL: no warning counting the records left out"; cat "$out/poisoned.stdout"; exit 1; }
grep -A1 -xF "$warning" "$out/poisoned.stdout" | grep -qx 'Successfully read GI cache file' ||
  { echo "FAIL: the cache was not read after the warning"; exit 1; }
if grep -q 'Left out' "$out/one.stdout" "$out/none.stdout"; then
  echo "FAIL: a whole cache was read with records left out"; exit 1
fi
line=$("$compare" "$out/one.0001.exr" "$out/poisoned.0001.exr" 2>/dev/null | grep ' pixels differ; ')
echo "poisoned against one record: $line"
case $line in
  "0 of "*) ;;
  *) echo "FAIL: the records left out changed the frame"; exit 1 ;;
esac
line=$("$compare" "$out/none.0001.exr" "$out/one.0001.exr" 2>/dev/null | grep ' pixels differ; ')
echo "one record against none: $line"
case $line in
  "0 of "*) echo "FAIL: the frame does not read the cache's record"; exit 1 ;;
  "") echo "FAIL: cannot compare the frames"; exit 1 ;;
esac
echo "the records that are not finite are left out with a warning"
