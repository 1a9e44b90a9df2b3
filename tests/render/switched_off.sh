# Sourced by the render tests that switch one of a project's render-node parameters off:
#   render_switched_off NAME WHAT LVRENDER PLUGINS PROJECT OUT
# writes PROJECT with NAME = "0" where it read "1" into OUT/p.lvd and renders its frame 1 on two
# threads into OUT/frame.exr; exits the test with FAIL (saying the project has no WHAT to switch
# off) where the project holds no such switch, where lvrender fails or prints an error.
render_switched_off() {
  local name=$1 what=$2 lvrender=$3 plugins=$4 project=$5 out=$6
  rm -rf "$out" && mkdir -p "$out/no-config" || exit 2
  sed -e "s/^\(\t*$name = \)\"1\"\$/\1\"0\"/" "$project" >"$out/p.lvd"
  bash "$(dirname "${BASH_SOURCE[0]}")/images_beside.sh" "$project" "$out" || exit 2
  grep -q "^	*$name = \"0\"\$" "$out/p.lvd" || { echo "FAIL: the project has no $what to switch off"; exit 1; }
  LUMIVALE_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$out/no-config \
    "$lvrender" "$out/p.lvd" -r -f 1 -threads 2 -o "$out/frame.exr" >"$out/stdout" 2>&1 </dev/null ||
    { echo "FAIL: lvrender ended with status $?"; cat "$out/stdout"; exit 1; }
  if grep -q "ERROR: " "$out/stdout"; then echo "FAIL: lvrender printed an error"; cat "$out/stdout"; exit 1; fi
}
