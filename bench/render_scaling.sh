#!/usr/bin/env bash
# Renders a project's frame 1 at its own size with 1, 2, 4 and 8 workers (none above the
# machine's cores) and prints one table row per run: wall seconds of the whole lvrender run,
# samples per second and the scaling efficiency against the one-worker run.
#   render_scaling.sh [BUILD_FOLDER] [PROJECT]       (THREADS="1 2 4" overrides the counts)
# lvrender reports no primary-ray count, so the rate is of camera samples: width x height x
# anti-aliasing squared over the wall time. Efficiency is t(1) / (n x t(n)), against the first
# run's count when THREADS leaves out 1; 1.00 is perfect. Wall time includes start-up and writing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
project=${2:-$root/examples/terrain.lvd}
cores=$(nproc)

# The render node's settings as the project file holds them.
setting() { sed -n "s/^[[:space:]]*$1 = \"\([0-9]*\)\"$/\1/p" "$project" | head -n 1; }
width=$(setting image_width)
height=$(setting image_height)
aa=$(setting anti-aliasing)
[ -n "$width" ] && [ -n "$height" ] && [ -n "$aa" ] ||
  { echo "render_scaling.sh: no image_width, image_height and anti-aliasing in $project" >&2; exit 2; }
samples=$((width * height * aa * aa))

counts=()
for n in ${THREADS:-1 2 4 8}; do [ "$n" -le "$cores" ] && counts+=("$n"); done
[ "${#counts[@]}" -gt 0 ] || counts=(1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/no-config"

echo "Render scaling: $project, ${width} x ${height}, anti-aliasing $aa, $cores cores"
echo "($samples camera samples a frame: width x height x anti-aliasing squared; lvrender reports no primary-ray count)"
printf '%8s %10s %16s %11s\n' threads "wall s" "samples/s" efficiency
first=
firstCount=
for n in "${counts[@]}"; do
  start=$(date +%s.%N)
  if ! LUMIVALE_PLUGIN_PATH=$build/bin/plugins XDG_CONFIG_HOME=$work/no-config \
    "$build/bin/lvrender" "$project" -r -f 1 -threads "$n" -o "$work/frame_$n.exr" \
    >"$work/run_$n.log" 2>&1 </dev/null; then
    cat "$work/run_$n.log"
    echo "render_scaling.sh: the render with $n threads failed" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  [ -n "$first" ] || { first=$seconds; firstCount=$n; }
  awk -v n="$n" -v s="$seconds" -v t1="$first" -v n1="$firstCount" -v k="$samples" \
    'BEGIN { printf "%8d %10.2f %16.0f %11.2f\n", n, s, k / s, n1 * t1 / (n * s) }'
done
