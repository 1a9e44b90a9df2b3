#!/usr/bin/env bash
# Renders frame 1 of a project at a chosen size on a few worker counts and prints one table row
# per count: wall seconds, peak resident memory, micro-triangles, the time of each phase and the
# scaling efficiency against the first run. With BASE=<commit> the same frames are rendered by
# that commit's lvrender too (built in build-base/), and each row of this tree is followed by the
# base's row and the ratio of the wall times, so a speed-up is measured in one run.
#   render_scaling.sh [BUILD_FOLDER] [PROJECT]
#   SIZE=960x540 (the project's own size when SIZE=project)  THREADS="1 8"  BASE=<commit>  CEILING=1
#   REPEAT=3 (each row the median of three runs, this tree's and the base's in turn)
# The phases come from lvrender itself (LV_BENCH_STATS=1 prints one line on standard error at
# exit): start-up and scene build, the pre pass, the final pass, post effects and writing, all
# wall seconds; inside the final pass the workers' seconds by kind of work (thread wall time,
# summed over the workers: on a loaded machine it includes time the workers waited for a core),
# each second counted once, for the innermost kind: dicing and displacing, shading, tracing
# through displaced surfaces, a planet atmosphere's samples, a cloud's march and the lighting of
# its samples, voxel fills of the lighting caches, water shading with its reflections, tracing
# through populations; "other" is the buckets' CPU seconds in none of them. Peak memory is the process's own
# maximum resident set. A binary without that line (an older base) gets its peak from
# /usr/bin/time and no phases. Efficiency is t(first) x n(first) / (n x t(n)); 1.00 is perfect.
# The schedule of the final pass, from the buckets lvrender reports (LV_BENCH_STATS=buckets):
# fetch = worker seconds spent waiting for a finished bucket's pixels to be fetched, tail =
# worker seconds from running out of buckets to the end of the pass, and sched = the efficiency
# the run's own buckets give on n idle cores: their thread CPU seconds (and fetch waits) laid
# out on n workers in the order they were handed out, with the serial phases around the pass.
# On a loaded machine wall times and eff say little, while sched still shows what the bucket
# cut, the hand-out order and the serial parts cost.
# CEILING=1 adds the machine's own ceiling for the frame: after each run of the largest thread
# count, as many one-thread renders of this tree as that count, all at once. Nothing is shared
# between processes, so their efficiency (the one-thread time over their mean) is what the cores,
# their caches and the memory give this work; a threaded run's eff is read against it. Their row
# ("ceil", the mean of one of them) gives the worker seconds of each kind to read against the
# threaded row's, and the "of ceil" line each threaded run's eff over that of the ceiling
# measured right after it, and their median.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
project=$(cd "$(dirname "${2:-$root/examples/terrain.lvd}")" && pwd)/$(basename "${2:-$root/examples/terrain.lvd}")
cores=$(nproc)
size=${SIZE:-960x540}
base=${BASE:-}
repeat=${REPEAT:-1}
case $repeat in
[1-9] | [1-9][0-9]) ;;
*) echo "render_scaling.sh: REPEAT must be a count from 1 to 99, not $repeat" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project at the asked size: the image tests' small copies are made the same way.
if [ "$size" != project ]; then
  case $size in
  [0-9]*x[0-9]*) ;;
  *) echo "render_scaling.sh: SIZE must be WIDTHxHEIGHT or project, not $size" >&2; exit 2 ;;
  esac
  # The copy lies among links to the files beside the project, so that the images and data it
  # names by relative paths are found as they are beside the original.
  mkdir "$work/project"
  for f in "$(dirname "$project")"/*; do
    [ "$f" = "$project" ] || ln -s "$f" "$work/project/"
  done
  copy=$work/project/$(basename "$project")
  bash "$root/tests/render/small_project.sh" "$project" "${size%x*}" "${size#*x}" >"$copy"
  project=$copy
fi
setting() { sed -n "s/^[[:space:]]*$1 = \"\([0-9]*\)\"$/\1/p" "$project" | head -n 1; }
width=$(setting image_width)
height=$(setting image_height)
[ -n "$width" ] && [ -n "$height" ] ||
  { echo "render_scaling.sh: no image_width and image_height in $project" >&2; exit 2; }

# A count above the cores still runs (a frame cut for 16 workers is worth seeing on 8 cores);
# its row is marked oversubscribed, and its wall time and efficiency say little.
read -r -a counts <<<"${THREADS:-1 8}"
[ "${#counts[@]}" -gt 0 ] || counts=(1)

# The base commit's lvrender and plug-ins, built once from an export of that commit.
baseBuild=
if [ -n "$base" ]; then
  sha=$(git -C "$root" rev-parse --verify "$base^{commit}") ||
    { echo "render_scaling.sh: BASE=$base is no commit" >&2; exit 2; }
  short=${sha:0:12}
  src=$root/build-base/src-$short
  baseBuild=$root/build-base/build-$short
  if [ ! -f "$src/CMakeLists.txt" ]; then
    rm -rf "$src" && mkdir -p "$src"
    git -C "$root" archive "$sha" | tar -x -C "$src"
  fi
  echo "Building the base $short in $baseBuild"
  if [ ! -f "$baseBuild/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null &&
      launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$src" -B "$baseBuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLV_TESTS=OFF \
      -DLV_BENCH=OFF "${launcher[@]}" >"$work/base-cmake.log" 2>&1 ||
      { cat "$work/base-cmake.log"; exit 1; }
  fi
  targets=$(cmake --build "$baseBuild" --target help | sed -n 's/^\([a-z]*\.lvp\): .*/\1/p')
  # shellcheck disable=SC2086
  cmake --build "$baseBuild" -j "${JOBS:-4}" --target lvrender $targets >"$work/base-build.log" 2>&1 ||
    { tail -n 30 "$work/base-build.log"; exit 1; }
fi

# measure LABEL BUILD THREADS: renders once and adds the run's figures (wall seconds first) to
# $work/rows_LABEL_THREADS. Each label has its own empty configuration folder, so that runs at
# the same time share no files.
declare -A first firstCount
measure() {
  local label=$1 from=$2 n=$3 log=$work/run_$1_$3
  local start end
  mkdir -p "$work/no-config-$label"
  start=$(date +%s.%N)
  if ! LV_BENCH_STATS=buckets LUMIVALE_PLUGIN_PATH=$from/bin/plugins \
    XDG_CONFIG_HOME=$work/no-config-$label \
    /usr/bin/time -f "TIME maxrss_kb=%M" "$from/bin/lvrender" "$project" -r -f 1 -threads "$n" \
    -o "$work/frame_${label}_$n.exr" >"$log.out" 2>"$log.err" </dev/null; then
    cat "$log.out" "$log.err"
    echo "render_scaling.sh: the $label render with $n threads failed" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  local tris stats peak
  tris=$(sed -n 's/.*, \([0-9]*\) micro-triangles$/\1/p' "$log.out" | tail -n 1)
  stats=$(grep '^BENCH ' "$log.err" | tail -n 1 || true)
  peak=$(sed -n 's/.*peak_mb=\([0-9.]*\).*/\1/p' <<<"$stats")
  [ -n "$peak" ] || peak=$(sed -n 's/^TIME maxrss_kb=\([0-9]*\)$/\1/p' "$log.err" | awk '{ printf "%.1f", $1 / 1024 }')
  field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$stats"; }
  # List scheduling of the buckets in hand-out order: each goes to the worker free first.
  local sched
  sched=$({ grep '^BUCKET ' "$log.err" || true; } | sort -t= -k4 -g | awk -v n="$n" \
    -v serial="$(awk -v a="$(field scene)" -v b="$(field write)" 'BEGIN { print a + b }')" '
    { for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      best = 0; for (w = 1; w < n; ++w) if (free[w] < free[best]) best = w
      free[best] += v["cpu"] + v["released"] - v["rendered"]
      cpu += v["cpu"]; ++count }
    END {
      if (count == 0) exit
      end = 0; for (w = 0; w < n; ++w) if (free[w] > end) end = free[w]
      printf "%.2f", cpu / (n * (end + serial))
    }')
  local v
  # The buckets' CPU seconds that no kind took (only from a binary that reports every kind).
  other() {
    awk -v s="$1" 'BEGIN {
      n = split(s, w, " "); for (i = 1; i <= n; ++i) if (split(w[i], kv, "=") == 2) v[kv[1]] = kv[2]
      if (!("population_cpu" in v)) { print "-"; exit }
      rest = v["bucket_cpu"]
      split("dice shade trace atmos cloud_march cloud_light voxel_fill water population", k, " ")
      for (i in k) rest -= v[k[i] "_cpu"]
      printf "%.3f", rest
    }'
  }
  for v in "$seconds" "${peak:-0}" "${tris:-0}" "$(field scene)" "$(field prepass)" "$(field final)" \
    "$(field write)" "$(field dice_cpu)" "$(field shade_cpu)" "$(field trace_cpu)" \
    "$(field fetch_wait)" "$(field tail)" "$sched" "$(field atmos_cpu)" "$(field cloud_march_cpu)" \
    "$(field cloud_light_cpu)" "$(field voxel_fill_cpu)" "$(field water_cpu)" \
    "$(field population_cpu)" "$(other "$stats")" "$(field multi_worker_share)" \
    "$(field remade_share)" "$(field held_elsewhere_share)" "$(field refine_hit)"; do
    printf '%s ' "${v:--}"
  done >>"$work/rows_${label}_$n"
  echo >>"$work/rows_${label}_$n"
}

# row LABEL THREADS: prints the row of the run with the median wall time (the lower of the two
# middle ones for an even count); leaves its wall seconds in $seconds. The first row of a label
# is the one the others' efficiency is measured against.
row() {
  local label=$1 n=$2 median
  median=$(sort -n -k1,1 "$work/rows_${label}_$n" |
    awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }')
  seconds=${median%% *}
  [ -n "${first[$label]:-}" ] || { first[$label]=$seconds; firstCount[$label]=$n; }
  awk -v l="$label" -v n="$n" -v t1="${first[$label]}" -v n1="${firstCount[$label]}" '
    function f(x) { return x == "-" ? "-" : sprintf("%.2f", x) }
    {
      printf "%-5s %7d %8.2f %8.0f %9d %7s %7s %7s %7s %8s %8s %8s %6s %6s %6.2f %6s", l, n, $1,
        $2, $3, f($4), f($5), f($6), f($7), f($8), f($9), f($10), f($11), f($12),
        n1 * t1 / (n * $1), $13
      printf " %7s %7s %7s %7s %7s %7s %7s", f($14), f($15), f($16), f($17), f($18), f($19), f($20)
      printf " %6s %6s %6s %6s\n", f($21), f($22), f($23), f($24)
    }' <<<"$median"
}

echo "Render scaling: $(basename "${2:-$root/examples/terrain.lvd}") at ${width} x ${height}, $cores cores${base:+, base $base}"
echo "(wall phases in s: scene = start-up and scene build, pre, final, write = post effects and writing;"
echo " worker s in the final pass: dice = dicing and displacement, shade, trace = displaced surfaces,"
echo " fetch = waits for a finished bucket's fetch, tail = idle once no bucket is left to take;"
echo " sched = the efficiency of this run's buckets laid out on n idle cores;"
echo " atmos = atmosphere samples, march and light = a cloud's march and sample lighting,"
echo " vfill = voxel fills, water = water with its reflections, pop = populations,"
echo " other = bucket CPU in none of these;"
echo " multi = share of the distinct triangles of the workers' own subdivision caches made by more"
echo " than one worker, remade = share of the triangles those caches made that were made before,"
echo " held = share of them made while another worker's own cache held the triangle (what one"
echo " cache the workers shared would not have made again),"
echo " hit = how often a walk found the split it wanted made already)"
[ "$repeat" = 1 ] ||
  echo "(each row: the run with the median wall of $repeat, this tree's and the base's in turn)"
printf '%-5s %7s %8s %8s %9s %7s %7s %7s %7s %8s %8s %8s %6s %6s %6s %6s %7s %7s %7s %7s %7s %7s %7s %6s %6s %6s %6s\n' \
  build threads "wall s" "peak MB" micro-tris scene pre final write dice shade trace fetch tail eff \
  sched atmos march light vfill water pop other multi remade held hit
# The ceiling: n one-thread renders at once, each measured as the rows are, for the largest count
# the cores hold. A set runs after each run of that count, so that each threaded run has a ceiling
# measured beside it: on a shared machine the speed drifts by more than the figures compare.
last=1
for n in "${counts[@]}"; do [ "$n" -gt "$cores" ] || [ "$n" -le "$last" ] || last=$n; done
ceilingSets=0
ceiling_set() {
  local pids=() i
  ceilingSets=$((ceilingSets + 1))
  for i in $(seq 1 "$last"); do
    measure "ceiling${ceilingSets}x$i" "$build" 1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" ||
      { echo "render_scaling.sh: a one-thread render of the ceiling failed" >&2; exit 1; }
  done
  # The set's mean wall beside the threaded run just before it.
  local threaded
  threaded=$(tail -n 1 "$work/rows_this_$last" | cut -d' ' -f1)
  cat "$work"/rows_ceiling"${ceilingSets}"x*_1 | awk -v t="$threaded" '{ sum += $1 }
    END { printf "%.4f %s\n", sum / NR, t }' >>"$work/ceiling_pairs"
}
for n in "${counts[@]}"; do
  for _ in $(seq 1 "$repeat"); do
    measure this "$build" "$n"
    if [ "${CEILING:-0}" = 1 ] && [ "${firstCount[this]:-}" = 1 ] && [ "$last" -gt 1 ] &&
      [ "$n" = "$last" ]; then
      ceiling_set
    fi
    [ -z "$baseBuild" ] || measure base "$baseBuild" "$n"
  done
  row this "$n"
  mine=$seconds
  [ "$n" -le "$cores" ] || echo "(oversubscribed: $n threads on $cores cores)"
  if [ -n "$baseBuild" ]; then
    row base "$n"
    awk -v a="$mine" -v b="$seconds" -v n="$n" \
      'BEGIN { printf "ratio %7d %8.2fx faster than the base\n", n, b / a }'
  fi
done

if [ "$ceilingSets" -gt 0 ]; then
  # As a row of the table, each figure the mean of one render: the worker seconds of each kind
  # are one frame's, as the threaded row's are, and a kind that costs more there loses to the
  # threads, not to the machine. Its eff is the ceiling's own.
  cat "$work"/rows_ceiling*_1 | awk '
    { for (i = 1; i <= 23; ++i) if ($i == "-") dash[i] = 1; else v[i] += $i }
    END {
      # The schedule (field 13) is that of one render alone.
      for (i = 1; i <= 23; ++i) printf "%s ", dash[i] || i == 13 ? "-" : v[i] / NR
      print ""
    }' >"$work/rows_ceil_$last"
  first[ceil]=${first[this]}
  firstCount[ceil]=$last
  row ceil "$last"
  cat "$work"/rows_ceiling*_1 | awk -v n="$last" -v sets="$ceilingSets" -v t1="${first[this]}" '
    { sum += $1; if ($1 > worst) worst = $1 }
    END {
      printf "ceiling %5d %8.2f  mean wall of %d one-thread renders at once, %d times (slowest %.2f s): ",
        n, sum / NR, n, sets, worst
      printf "this machine gives the frame an efficiency of %.2f with nothing shared\n",
        t1 * NR / sum
    }'
  # Each threaded run against the set measured beside it: the ceiling's mean wall over n times
  # the run's wall, its eff over the ceiling's (the one-thread time cancels).
  awk -v n="$last" '{ r[NR] = $1 / (n * $2) }
    END {
      for (i = 1; i <= NR; ++i) for (j = i + 1; j <= NR; ++j) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
      printf "of ceil %5d %8.2f  the %d-thread run over the ceiling measured beside it (", n,
        r[int((NR + 1) / 2)], n
      for (i = 1; i <= NR; ++i) printf "%s%.2f", (i > 1 ? " " : ""), r[i]
      print "; median)"
    }' "$work/ceiling_pairs"
fi
