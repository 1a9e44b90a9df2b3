#!/usr/bin/env bash
# Renders the painted shader's projects (scripts/make-painted-shader-projects.py) and checks the
# frames: the paint shows the red input's colour in the middle and the unpainted colour in the
# corner; the older and longer forms render the same as the packed one; version "2" and a
# mismatched count render unpainted. Every run ends with status 0 and no "ERROR: " line.
#   painted_shader_render.sh LVRENDER PLUGIN_FOLDER PROJECT_FOLDER OUT_FOLDER
set -u
[ $# -eq 4 ] || { echo "usage: painted_shader_render.sh LVRENDER PLUGINS PROJECTS OUT" >&2; exit 2; }
lvrender=$1 plugins=$2 projects=$3 out=$4
rm -rf "$out" && mkdir -p "$out/no-config" || exit 2
fail=0
for p in painted older version2 mismatched unpainted red_input; do
  LUMIVALE_PLUGIN_PATH="$plugins" XDG_CONFIG_HOME="$out/no-config" \
    "$lvrender" "$projects/$p.lvd" -r -threads 2 -o "$out/$p.%04d.bmp" >"$out/$p.log" 2>&1
  status=$?
  [ $status -eq 0 ] || { echo "$p: status $status"; fail=1; }
  if grep -q "ERROR: " "$out/$p.log"; then echo "$p: an ERROR line"; fail=1; fi
  [ -s "$out/$p.0001.bmp" ] || { echo "$p: no image"; fail=1; }
done
[ $fail -eq 0 ] || exit 1
# A pixel's three bytes (blue first) of a 16 x 16 BMP: rows bottom up after the 54-byte header.
pixel() { od -An -tu1 -j $((54 + $3 * 48 + $2 * 3)) -N 3 "$out/$1.0001.bmp" | tr -s ' '; }
check() { [ "$1" = "$2" ] || { echo "$3: '$1' != '$2'"; fail=1; }; }
check "$(pixel painted 8 8)" "$(pixel red_input 8 8)" "the middle shows the paint"
check "$(pixel painted 0 0)" "$(pixel unpainted 0 0)" "the corner shows the input"
[ "$(pixel painted 8 8)" != "$(pixel unpainted 8 8)" ] || { echo "the paint is not seen"; fail=1; }
cmp -s "$out/painted.0001.bmp" "$out/older.0001.bmp" || { echo "the older forms differ"; fail=1; }
for p in version2 mismatched; do
  cmp -s "$out/unpainted.0001.bmp" "$out/$p.0001.bmp" || { echo "$p is painted"; fail=1; }
done
exit $fail
