#!/usr/bin/env bash
# Prints a project with its render node's bucket controls set to one bucket size and no automatic
# reduction, so that the frame is cut into buckets of that size on any number of threads.
#   bucket_cut.sh PROJECT WIDTH HEIGHT
set -eu
[ $# -eq 3 ] || { echo "usage: bucket_cut.sh PROJECT WIDTH HEIGHT" >&2; exit 2; }
grep -q 'max_bucket_size = ' "$1" || { echo "bucket_cut.sh: $1 has no bucket controls" >&2; exit 2; }
sed -e "s/^\(\t*max_bucket_size = \)\"[0-9. ]*\"$/\1\"$2 $3\"/" \
  -e "s/^\(\t*allow_auto_reduction = \)\"[01]\"$/\1\"0\"/" "$1"
