#!/usr/bin/env bash
# Runs a program and checks its exit status, the first lines of its standard output and all of
# its standard error, each stream on its own.
#   run_lvrender.sh [--status N] [--out LINE]... [--err LINE]... [--absent TEXT]... -- PROGRAM ARGS...
# --out: standard output begins with these whole lines, in order.
# --err: standard error is exactly these lines (none given: standard error is empty).
# --absent: standard output does not contain this text anywhere.
set -u

status=0
out_lines=()
err_lines=()
absent=()
while [ $# -gt 0 ]; do
  case "$1" in
    --status) status=$2; shift 2 ;;
    --out) out_lines+=("$2"); shift 2 ;;
    --err) err_lines+=("$2"); shift 2 ;;
    --absent) absent+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "run_lvrender.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "run_lvrender.sh: no program given" >&2; exit 2; }

work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

"$@" >"$work/out" 2>"$work/err" </dev/null
got=$?

failed=0
report() {
  echo "FAIL: $1"
  failed=1
}

[ "$got" -eq "$status" ] || report "exit status $got, expected $status"

: >"$work/want_out"
for line in ${out_lines[@]+"${out_lines[@]}"}; do printf '%s\n' "$line" >>"$work/want_out"; done
want_bytes=$(wc -c <"$work/want_out")
head -c "$want_bytes" "$work/out" >"$work/got_out"
cmp -s "$work/want_out" "$work/got_out" || report "standard output does not begin with the expected lines"

: >"$work/want_err"
for line in ${err_lines[@]+"${err_lines[@]}"}; do printf '%s\n' "$line" >>"$work/want_err"; done
cmp -s "$work/want_err" "$work/err" || report "standard error differs from the expected lines"

for text in ${absent[@]+"${absent[@]}"}; do
  if grep -qF -- "$text" "$work/out"; then report "standard output contains \"$text\""; fi
done

if [ "$failed" -ne 0 ]; then
  echo "--- expected standard output to begin with:"; cat "$work/want_out"
  echo "--- standard output:"; cat "$work/out"
  echo "--- expected standard error:"; cat "$work/want_err"
  echo "--- standard error:"; cat "$work/err"
  exit 1
fi
exit 0
