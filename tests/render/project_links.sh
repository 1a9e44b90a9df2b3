#!/usr/bin/env bash
# Opens every project under tests/, bench/ and examples/ of a source folder and fails on a node
# link whose text names no node.
#   project_links.sh CHECK SOURCE PLUGINS [SKIP]...
# CHECK is lv_project_links; each SKIP is a project (a path from SOURCE) about such a link, left
# out. Status 0 when every link of every other project names a node, 1 when one does not or a
# project cannot be opened, 2 on a usage error.
set -u
[ $# -ge 3 ] || { echo "usage: project_links.sh CHECK SOURCE PLUGINS [SKIP]..." >&2; exit 2; }
check=$1 source=$2 plugins=$3
shift 3
cd "$source" || exit 2
status=0 count=0
while IFS= read -r f; do
  for skip in "$@"; do [ "$f" = "$skip" ] && continue 2; done
  count=$((count + 1))
  if ! out=$("$check" "$f" "$plugins" 2>&1); then
    echo "FAIL: $f"
    echo "$out" | grep -e 'names no node' -e '^ERROR: lv_project_links'
    status=1
  fi
done < <(find tests bench examples -name '*.lvd' | sort)
echo "$count projects"
[ "$count" -gt 0 ] || exit 1
exit "$status"
