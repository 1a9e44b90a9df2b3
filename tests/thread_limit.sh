#!/usr/bin/env bash
# Runs a program as a user of its own that may have only TASKS tasks (processes and threads) at
# once, the system's limit on threads that root is not held to. The folder is given to that user,
# whose temporary folder is FOLDER.tmp beside it. The user may read and search any folder (and
# nothing more), so that the build and its fixtures need not be open to others: a checkout under a
# private folder (a home folder, mktemp -d) is as good as one under /tmp. That right lifts no limit
# on tasks, which only the rights to administer or to exceed resources do.
#   thread_limit.sh TASKS FOLDER PROGRAM ARGS...
# Needs root to become that user; the callers skip their test otherwise.
set -eu
[ $# -ge 3 ] || { echo "usage: thread_limit.sh TASKS FOLDER PROGRAM ARGS..." >&2; exit 2; }
tasks=$1 folder=$2
shift 2
# No other task may count against the limit: a user no one else is during this run.
user=$((100000 + $$ % 100000))
mkdir -p "$folder" "$folder.tmp"
chown -R "$user:$user" "$folder" "$folder.tmp"
exec setpriv --reuid="$user" --regid="$user" --clear-groups \
  --inh-caps=+dac_read_search --ambient-caps=+dac_read_search env TMPDIR="$folder.tmp" \
  prlimit --nproc="$tasks" -- "$@"
