#!/usr/bin/env bash
# Renders frame 1 of a project through lvrender's command line into a fresh folder and compares
# the one image it writes with a golden; the golden is only read.
#   render_compare.sh LVRENDER COMPARE PLUGIN_FOLDER PROJECT THREADS OUT_FOLDER GOLDEN [COMPARE_OPTION]...
# Status 3 when lvrender ends with a status other than 0, prints an "ERROR: " line or writes
# anything but the one image; else the status of COMPARE (lv_image_compare: 0 same, 1 differ as
# asked, 2 unreadable).
set -u
[ $# -ge 7 ] || { echo "usage: render_compare.sh LVRENDER COMPARE PLUGINS PROJECT THREADS OUT GOLDEN [OPTION]..." >&2; exit 2; }
lvrender=$1 compare=$2 plugins=$3 project=$4 threads=$5 out=$6 golden=$7
shift 7

rm -rf "$out" && mkdir -p "$out/no-config" || exit 2
LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
  "$lvrender" "$project" -r -f 1 -threads "$threads" -o "$out/frame.exr" \
  >"$out/stdout" 2>"$out/stderr" </dev/null
status=$?
fail() {
  echo "FAIL: $1"
  echo "--- standard output:"; cat "$out/stdout"
  echo "--- standard error:"; cat "$out/stderr"
  exit 3
}
[ "$status" -eq 0 ] || fail "lvrender ended with status $status"
if grep -q "ERROR: " "$out/stdout" "$out/stderr"; then fail "lvrender printed an error"; fi
[ -s "$out/frame.exr" ] || fail "no image at $out/frame.exr"
written=$(find "$out" -mindepth 1 -not -path "$out/no-config*" -not -name stdout -not -name stderr -not -name frame.exr)
[ -z "$written" ] || fail "files beside the image: $written"
grep -qx "Using $threads threads due to -threads argument" "$out/stdout" ||
  fail "lvrender did not take -threads $threads"

echo "golden $golden"
"$compare" "$golden" "$out/frame.exr" "$@" 2>/dev/null | grep -v -e '^Constructing nxPrivateGlobals$' \
  -e '^Destroying nxPrivateGlobals$' -e '^nxImage attempting to read file'
exit "${PIPESTATUS[0]}"
