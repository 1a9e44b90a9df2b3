# Counts and sizes a project stores past what a frame can get through: each is held, on reading,
# to the limit within which the node's work ends, with a warning naming the node and the value,
# and the 16 x 16 frame ends (before, none of these ended). The projects in testdata were made
# with lv_project_resave; each run writes its value in with sed.
set(LV_READ_LIMIT_DATA ${CMAKE_CURRENT_SOURCE_DIR}/hostile/testdata)
# `project` from testdata, `edit` the sed line that writes the value in (checked to change the
# project), `warning` the line the run prints; further checks for run_lvrender.sh may follow.
function(lv_read_limit name project edit warning)
  set(out ${LV_RENDER_OUT}/read_limit_${name})
  add_test(NAME Lvrender.ReadLimits.${name}
    COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && sed \"$2\" \"$1\" >\"$0/p.lvd\" &&
        ! cmp -s \"$1\" \"$0/p.lvd\" && echo \"$3\" >\"$0/hf.pgm\" && shift 3 && \"$@\" &&
        test -s \"$0/img.0001.bmp\""
      ${out} ${LV_READ_LIMIT_DATA}/${project} "${edit}" ${LV_HEIGHTFIELD_PGM}
      ${LV_RUN_LVRENDER} --status 0 ${LV_HEIGHTFIELD_RUN} --has "Warning: ${warning}"
      ${ARGN} -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 2 -o ${out}/img.%04d.bmp)
  set_tests_properties(Lvrender.ReadLimits.${name} PROPERTIES TIMEOUT 60)
endfunction()

lv_read_limit(PlanetSurfaceOctaves planet16.lvd
  "s|displacement_octaves = \"32\"|displacement_octaves = \"2147483647\"|"
  "PSS: displacement_octaves 2147483647 lies above its limit of 100, so 100 is used.")
lv_read_limit(PlanetSurfaceWarp planet16.lvd "s|warp_amount = \"1\"$|warp_amount = \"1e30\"|"
  "PSS: warp_amount 1e+30 lies outside its range of -10000 to 10000, so 10000 is used.")
lv_read_limit(PlanetDisplacementTolerance planet16.lvd
  "/name = \"Planet\"/,/<planet_atmosphere/s|displacement_tolerance = \"1\"|displacement_tolerance = \"1e30\"|"
  "Planet: displacement_tolerance 1e+30 lies outside its range of 0 to 10, so 10 is used.")
foreach(side columns rows)
  lv_read_limit(ShaderArray.${side} array_grass16.lvd
    "s|number_of_${side} = \"2\"|number_of_${side} = \"2147483647\"|"
    "Array: number_of_${side} 2147483647 lies above its limit of 100, so 100 is used.")
endforeach()
lv_read_limit(GrassClumpBlades array_grass16.lvd
  "s|number_of_blades = \"10000\"|number_of_blades = \"2147483647\"|"
  "Grass: number_of_blades 2147483647 lies above its limit of 500000, so 500000 is used.")
# The erosion operators: both values at once, so that each limit is what lets the run end.
foreach(version v2 v3 experiment)
  set(project erode_v2_16.lvd)
  set(class "")
  if(version STREQUAL "v3")
    set(project erode_v3_16.lvd)
  elseif(version STREQUAL "experiment")
    set(class "s|heightfield_erode_v2|heightfield_erode_experiment|; ")
  endif()
  foreach(value 2147483647 inf)
    lv_read_limit(Erosion.${version}.${value} ${project}
      "${class}s|duration = \"1\"|duration = \"${value}\"|; s|flow_distance = \"100\"|flow_distance = \"${value}\"|"
      "Erode: duration ${value} lies outside its range of 0 to 100, so 100 is used."
      --has "Warning: Erode: flow_distance ${value} lies outside its range of 0 to 1000, so 1000 is used.")
  endforeach()
endforeach()
