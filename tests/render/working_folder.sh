#!/usr/bin/env bash
# Renders frame 1 of a copy of a project from the project's folder, and again by a relative name
# from another folder that holds a different file under the name of each image the project
# names: both frames come out byte for byte the same, since the names a project gives are taken
# from its own folder, never from the working folder.
#   working_folder.sh LVRENDER PLUGINS PROJECT DECOY OUT
# DECOY is any image other than the project's. Status 0 when the frames are the same, 1 when
# they differ or a run fails.
set -u
[ $# -eq 5 ] || { echo "usage: working_folder.sh LVRENDER PLUGINS PROJECT DECOY OUT" >&2; exit 2; }
lvrender=$1 plugins=$2 project=$3 decoy=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out/proj" "$out/other" "$out/no-config" || exit 2
cp "$project" "$out/proj/t.lvd" && bash "$here/images_beside.sh" "$project" "$out/proj" || exit 2
names=$(cd "$out/proj" && ls | grep -v '^t\.lvd$')
[ -n "$names" ] || { echo "FAIL: $project names no image by a bare name"; exit 1; }
for name in $names; do
  cp "$decoy" "$out/other/$name" || exit 2
  ! cmp -s "$out/proj/$name" "$out/other/$name" || { echo "FAIL: the decoy is $name itself"; exit 1; }
done
# run FOLDER PROJECT NAME: frame 1 on two threads into OUT/NAME.exr, from FOLDER.
run() {
  (cd "$1" && LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$2" -r -f 1 -threads 2 -o "$out/$3.exr" >"$out/$3.stdout" 2>&1 </dev/null)
  local status=$?
  if [ "$status" -ne 0 ] || grep -q "ERROR: " "$out/$3.stdout" || [ ! -s "$out/$3.exr" ]; then
    echo "FAIL: the render from $1 ended with status $status"
    cat "$out/$3.stdout"
    exit 1
  fi
}
run "$out/proj" t.lvd beside
run "$out/other" ../proj/t.lvd elsewhere
cmp "$out/beside.exr" "$out/elsewhere.exr" || { echo "FAIL: the frame depends on the working folder"; exit 1; }
exit 0
