#!/usr/bin/env bash
# Runs a test program as from a user's shell, with HOME set to a fresh folder that holds a
# configuration of its own and no XDG_* variables: afterwards the home folder holds exactly what it
# held before, the program's run folder is gone, the folder a killed run left (its lock held by
# nobody) is cleared, and that of a run still going (its lock held) stays.
#   run_folders.sh FOLDER PROGRAM ARGS...
set -u
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder/home/.config/other" "$folder/tmp"
echo kept >"$folder/home/.config/other/settings"
runs="$folder/tmp/lumivale-tests-$(id -u)"
mkdir -m 700 -p "$runs/run-1-killed/TMPDIR" "$runs/run-2-going"
touch "$runs/run-1-killed/run.lock" "$runs/run-1-killed/TMPDIR/scratch" "$runs/run-2-going/run.lock"
# This script holds the running one's lock, as its run would.
exec 9<>"$runs/run-2-going/run.lock"
flock -n 9 || { echo "FAILED: no lock on $runs/run-2-going/run.lock"; exit 1; }
before=$(cd "$folder/home" && find . | sort)
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u TEST_TMPDIR \
  HOME="$folder/home" TMPDIR="$folder/tmp" "$@" >"$folder/log" 2>&1 9>&- ||
  { echo "FAILED: the program ended with status $?"; tail -n 20 "$folder/log"; exit 1; }
after=$(cd "$folder/home" && find . | sort)
status=0
if [ "$before" != "$after" ]; then
  echo "FAILED: the run changed the home folder:"
  diff <(echo "$before") <(echo "$after")
  status=1
fi
left=$(ls "$runs")
if [ "$left" != "run-2-going" ]; then
  echo "FAILED: the run folders left are not the running one's alone: $left"
  status=1
fi
exit $status
