#!/usr/bin/env bash
# Puts the program somewhere else, as an install or as a copy of build/bin/, renders frame 1 of a
# project from a folder of its own with nothing but the tree (no plug-in path, no configuration),
# compares the frame with its golden, and looks the shipped resources up beside the program.
#   elsewhere.sh PROJECT GOLDEN COMPARE OUT install CMAKE BUILD PROBE
#   elsewhere.sh PROJECT GOLDEN COMPARE OUT copy BIN
# install: `cmake --install BUILD --prefix OUT/prefix`, the tree is OUT/prefix/bin, and the
# resource probe (a test tool, not installed) is put into it. copy: BIN is copied to OUT/bin.
# Status 0 when the frame matches and the resources are found, 1 when not, 2 on a usage error.
set -u
usage() {
  echo "usage: elsewhere.sh PROJECT GOLDEN COMPARE OUT install CMAKE BUILD PROBE | copy BIN" >&2
  exit 2
}
[ $# -ge 6 ] || usage
project=$1 golden=$2 compare=$3 out=$4 how=$5
shift 5
fail() {
  echo "FAIL: $1"
  for f in "$out"/*.stdout "$out"/*.stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

rm -rf "$out" && mkdir -p "$out/work" "$out/no-config" || exit 2
case "$how" in
  install)
    [ $# -eq 3 ] || usage
    "$1" --install "$2" --prefix "$out/prefix" >"$out/install.stdout" 2>"$out/install.stderr" ||
      fail "cmake --install failed"
    tree=$out/prefix/bin
    cp "$3" "$tree/" || exit 2
    ;;
  copy)
    [ $# -eq 1 ] || usage
    # Hard links: a copy of the folder at no cost; the program's folder is the one it runs from.
    cp -al "$1" "$out/bin" || cp -a "$1" "$out/bin" || exit 2
    tree=$out/bin
    ;;
  *) usage ;;
esac

cp "$project" "$out/work/p.lvd" || exit 2
# The images the project names by a bare name go with it, as they would to another machine.
bash "$(dirname "$0")/images_beside.sh" "$project" "$out/work" || exit 2
(cd "$out/work" && env -u LUMIVALE_PLUGIN_PATH XDG_CONFIG_HOME="$out/no-config" \
  "$tree/lvrender" p.lvd -r -f 1 -threads 2 -o frame.exr \
  >"$out/render.stdout" 2>"$out/render.stderr" </dev/null) || fail "lvrender failed"
grep -qx "Loading plugins in: $tree/plugins/" "$out/render.stdout" &&
  grep -qx "Loaded a total of 4 plugin modules" "$out/render.stdout" ||
  fail "the plug-ins did not load from the tree"
[ -s "$out/work/frame.exr" ] || fail "no frame written beside the project"
"$compare" "$golden" "$out/work/frame.exr" --exact >"$out/compare.stdout" 2>&1 ||
  fail "the frame differs from its golden"

(cd "$out/work" && "$tree/lv_resource_probe" Preferences renderingPrefs stringKeyCompletionPopup \
  >"$out/probe.stdout" 2>"$out/probe.stderr") || fail "the resource probe found nothing"
grep -qx "description Preferences: $tree/Lumivale-4.ovr/Generic/Preferences.gui" "$out/probe.stdout" &&
  grep -qx "string renderingPrefs stringKeyCompletionPopup: What happens when a render completes." \
    "$out/probe.stdout" || fail "the resources were not found beside the program"
exit 0
