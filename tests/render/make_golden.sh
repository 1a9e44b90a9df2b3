#!/usr/bin/env bash
# Re-renders the golden images of the image tests after a deliberate change (`make golden`):
# rewrites the small copies of the example, renders each on one thread and replaces its golden.
#   make_golden.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 64x36 128x72; do
  project=$here/testdata/terrain_$size.lvd
  golden=$here/golden/terrain_$size.exr
  bash "$here/small_project.sh" "$root/examples/terrain.lvd" "${size%x*}" "${size#*x}" >"$project"
  # A render that fails leaves the old golden as it was.
  bash "$here/render_compare.sh" "$build/bin/lvrender" "$build/bin/lv_image_compare" \
    "$build/bin/plugins" "$project" 1 "$work/$size" "$work/none.exr" >"$work/$size.log" || true
  if [ ! -s "$work/$size/frame.exr" ] || grep -q '^FAIL: ' "$work/$size.log"; then
    cat "$work/$size.log"
    echo "make_golden.sh: the $size render failed; $golden is unchanged" >&2
    exit 1
  fi
  if [ -f "$golden" ]; then
    echo "$size against the old golden: $("$build/bin/lv_image_compare" "$golden" "$work/$size/frame.exr" 2>/dev/null | grep 'pixels differ' || true)"
  fi
  cp "$work/$size/frame.exr" "$golden"
  echo "wrote $golden (from $project)"
done
# Fixtures of their own, kept as they are: only their goldens are rendered again.
for name in populator_64x36 population_edits_64x36 clouds_64x36 terrain_fov170_96x54; do
  project=$here/testdata/$name.lvd
  golden=$here/golden/$name.exr
  bash "$here/render_compare.sh" "$build/bin/lvrender" "$build/bin/lv_image_compare" \
    "$build/bin/plugins" "$project" 1 "$work/$name" "$work/none.exr" >"$work/$name.log" || true
  if [ ! -s "$work/$name/frame.exr" ] || grep -q '^FAIL: ' "$work/$name.log"; then
    cat "$work/$name.log"
    echo "make_golden.sh: the $name render failed; $golden is unchanged" >&2
    exit 1
  fi
  if [ -f "$golden" ]; then
    echo "$name against the old golden: $("$build/bin/lv_image_compare" "$golden" "$work/$name/frame.exr" 2>/dev/null | grep 'pixels differ' || true)"
  fi
  cp "$work/$name/frame.exr" "$golden"
  echo "wrote $golden (from $project)"
done
echo "Look at the new goldens before committing them."
