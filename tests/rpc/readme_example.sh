#!/usr/bin/env bash
# Runs the remote-control example of the README as a user would, with this build's lvrender, on a
# small copy of the example, on the test's own loopback address and in a folder of its own.
#   readme_example.sh README LVRENDER PROJECT OUT
set -eu
[ $# -eq 4 ] || { echo "usage: readme_example.sh README LVRENDER PROJECT OUT" >&2; exit 2; }
readme=$1 lvrender=$2 project=$3 out=$4
root=$(cd "$(dirname "$readme")" && pwd)
rm -rf "$out" && mkdir -p "$out"
# The block after the marker, without its fences.
awk '/<!-- remote-control example -->/ { on = 1; next }
     on && /^```/ { if (++fences == 2) exit; next }
     on' "$readme" >"$out/example.sh"
grep -q 'remote_control.py' "$out/example.sh" || { echo "no example in $readme" >&2; exit 1; }
# The README's /tmp/ first, so that a build or project under /tmp keeps its own path.
sed -i -e "s|/tmp/|$out/|g" \
  -e "s|^export LUMIVALE_RPC_ADDRESS=.*|export LUMIVALE_RPC_ADDRESS=${LUMIVALE_RPC_ADDRESS:-127.0.0.1}|" \
  -e "s|build/bin/lvrender|$lvrender|" -e "s|examples/terrain.lvd|$project|" \
  "$out/example.sh"
# The small copy renders a frame in a fraction of a second on many cores, less than the client
# takes to start for its last request, which then finds the run ended; the example's own frames
# take a minute. On one worker the last frame outlasts the client's start many times over.
sed -i -e "s|$project -r -f 1-2 |$project -r -f 1-2 -threads 1 |" "$out/example.sh"
grep -q -- '-threads 1 ' "$out/example.sh" || { echo "no render line in $readme" >&2; exit 1; }
status=0
(cd "$root" && bash -e "$out/example.sh") >"$out/printed" 2>"$out/stderr" || status=$?
fail() { echo "FAILED: $1"; echo "--- printed:"; cat "$out/printed"; echo "--- stderr:"; cat "$out/stderr";
  echo "--- lvrender:"; tail -n 20 "$out/turn.log" 2>/dev/null; exit 1; }
[ $status -eq 0 ] || fail "the example ended with status $status"
[ "$(cat "$out/printed")" = "$(printf '"-60"\n""\ntrue')" ] || fail "the client printed something else"
[ -s "$out/turn.0001.tif" ] && [ -s "$out/turn.0002.tif" ] || fail "the two frames were not written"
grep -q 'heading = "-40"' "$out/turned.lvd" || fail "the saved project has not the new heading"
! grep -q 'ERROR: ' "$out/turn.log" "$out/stderr" || fail "an ERROR line"
echo "the README's remote-control example ran"
