# Rays the ray queries cannot take. A camera whose eye no ray can leave is an ERROR for its frame,
# which is not rendered, and the run ends with status 1; a point of an object beyond the queries'
# range leaves its triangles out with a warning, and the frame renders. Before, each ended the
# process in the ray-tracing library's ray check.
set(LV_CAMERA_NOT_PLACED "ERROR: The camera cannot be placed, so the frame is not rendered: ")
# The camera's position line of the 16 x 16 project becomes `param = "value"`.
function(lv_camera_not_placed name param value fault)
  set(out ${LV_RENDER_OUT}/camera_not_placed_${name})
  add_test(NAME Lvrender.RayRange.CameraThatCannotBePlacedIsAnErrorForItsFrame.${name}
    COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" &&
        sed 's|^\t\tposition = \"0 2 -10\"$|\t\t${param} = \"${value}\"|' \"$1\" >\"$0/p.lvd\" &&
        grep -q '${param} = \"${value}\"' \"$0/p.lvd\" && shift && \"$@\" &&
        test ! -e \"$0/img.0001.bmp\""
      ${out} ${LV_RENDER_PROJECT} ${LV_RUN_LVRENDER} --status 1 ${LV_RENDER_RUN}
      --err "${LV_CAMERA_NOT_PLACED}${fault}" --err "ERROR: Unable to start render!"
      -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 1 -o ${out}/img.%04d.bmp)
  set_tests_properties(Lvrender.RayRange.CameraThatCannotBePlacedIsAnErrorForItsFrame.${name}
    PROPERTIES TIMEOUT 60)
endfunction()
lv_camera_not_placed(Far position "1e30 12 -20" "its position 1e+30 12 -20 lies beyond 1.844e+18")
lv_camera_not_placed(Infinite position "inf 0 0" "its position inf 0 0 is no point within 1.844e+18")
lv_camera_not_placed(NotANumber position "nan 0 0"
  "its position nan 0 0 is no point within 1.844e+18")
lv_camera_not_placed(RotationNotANumber rotation "nan 0 0" "its rotation is not a number")

# An LWO square whose last point has one damaged word (x = -3.39e38): the triangle on it is left
# out, named in a warning, and the frame is written.
set(out ${LV_RENDER_OUT}/far_point_lwo)
add_test(NAME Lvrender.RayRange.ObjectPointBeyondTheRangeLeavesItsTrianglesOutWithAWarning
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cp \"$1\" \"$0/o.lwo\" &&
      sed 's|^\t<render$|\t<lwo_reader name = \"Lwo\" filename = \"$0/o.lwo\"></lwo_reader>\\n&|' \"$2\" >\"$0/p.lvd\" &&
      shift 2 && \"$@\" && test -s \"$0/img.0001.bmp\""
    ${out} ${LV_HOSTILE_DATA}/far_point.lwo ${LV_RENDER_PROJECT}
    ${LV_RUN_LVRENDER} --status 0 ${LV_RENDER_RUN}
    --has "Warning: nxEmbreeBuildScene: /Lwo: 1 point lies beyond the range of ray queries; the triangles with a corner there are left out."
    -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 1 -o ${out}/img.%04d.bmp)
set_tests_properties(Lvrender.RayRange.ObjectPointBeyondTheRangeLeavesItsTrianglesOutWithAWarning
  PROPERTIES TIMEOUT 60)
