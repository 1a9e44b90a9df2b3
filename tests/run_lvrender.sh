#!/usr/bin/env bash
# Runs a program and checks its exit status, the first lines of its standard output and all of
# its standard error, each stream on its own.
#   run_lvrender.sh [--status N] [--out LINE | --out-re REGEX]... [--has LINE]... [--err LINE]...
#                   [--has-re REGEX]... [--err-has LINE]... [--any-err] [--absent TEXT]...
#                   [--err-absent TEXT]...
#                   [--env NAME=VALUE]...
#                   -- PROGRAM ARGS...
# --out: the next line of standard output is exactly LINE; --out-re: it matches the extended
#   regular expression REGEX as a whole. Together they say how standard output begins.
# --has: standard output holds this whole line somewhere; --has-re: a line that matches the
#   extended regular expression REGEX as a whole.
# --err: standard error is exactly these lines (none given: standard error is empty), unless
#   --any-err lets it be anything or --err-has names lines it must hold (then it may hold more).
# --absent: standard output does not contain this text anywhere; --err-absent: nor standard
#   error (which may then hold anything else).
# --env: the program runs with this variable set.
set -u

status=0
out_kinds=()
out_lines=()
has_lines=()
has_res=()
err_lines=()
err_has=()
any_err=0
absent=()
err_absent=()
envs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --status) status=$2; shift 2 ;;
    --out) out_kinds+=(line); out_lines+=("$2"); shift 2 ;;
    --out-re) out_kinds+=(re); out_lines+=("$2"); shift 2 ;;
    --has) has_lines+=("$2"); shift 2 ;;
    --has-re) has_res+=("$2"); shift 2 ;;
    --err) err_lines+=("$2"); shift 2 ;;
    --err-has) err_has+=("$2"); any_err=1; shift 2 ;;
    --any-err) any_err=1; shift ;;
    --absent) absent+=("$2"); shift 2 ;;
    --err-absent) err_absent+=("$2"); any_err=1; shift 2 ;;
    --env) envs+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "run_lvrender.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "run_lvrender.sh: no program given" >&2; exit 2; }

work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

env ${envs[@]+"${envs[@]}"} "$@" >"$work/out" 2>"$work/err" </dev/null
got=$?

failed=0
report() {
  echo "FAIL: $1"
  failed=1
}

[ "$got" -eq "$status" ] || report "exit status $got, expected $status"

: >"$work/want_out"
i=0
while [ "$i" -lt "${#out_lines[@]}" ]; do
  want=${out_lines[$i]}
  kind=${out_kinds[$i]}
  i=$((i + 1))
  line=$(sed -n "${i}p" "$work/out")
  if [ "$kind" = line ]; then
    printf '%s\n' "$want" >>"$work/want_out"
    [ "$(wc -l <"$work/out")" -ge "$i" ] && [ "$line" = "$want" ] ||
      report "line $i of standard output is \"$line\", expected \"$want\""
  else
    printf '(regex) %s\n' "$want" >>"$work/want_out"
    printf '%s\n' "$line" | grep -Eqx -- "$want" ||
      report "line $i of standard output \"$line\" does not match \"$want\""
  fi
done

for line in ${has_lines[@]+"${has_lines[@]}"}; do
  grep -qxF -- "$line" "$work/out" || report "standard output lacks the line \"$line\""
done
for re in ${has_res[@]+"${has_res[@]}"}; do
  grep -qxE -- "$re" "$work/out" || report "standard output lacks a line matching \"$re\""
done

: >"$work/want_err"
for line in ${err_lines[@]+"${err_lines[@]}"}; do printf '%s\n' "$line" >>"$work/want_err"; done
if [ "$any_err" -eq 0 ]; then
  cmp -s "$work/want_err" "$work/err" || report "standard error differs from the expected lines"
fi

for line in ${err_has[@]+"${err_has[@]}"}; do
  grep -qxF -- "$line" "$work/err" || report "standard error lacks the line \"$line\""
done

for text in ${absent[@]+"${absent[@]}"}; do
  if grep -qF -- "$text" "$work/out"; then report "standard output contains \"$text\""; fi
done
for text in ${err_absent[@]+"${err_absent[@]}"}; do
  if grep -qF -- "$text" "$work/err"; then report "standard error contains \"$text\""; fi
done

if [ "$failed" -ne 0 ]; then
  echo "--- expected standard output to begin with:"; cat "$work/want_out"
  echo "--- standard output:"; cat "$work/out"
  echo "--- expected standard error:"; cat "$work/want_err"
  echo "--- standard error:"; cat "$work/err"
  exit 1
fi
exit 0
