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

# Counts that size a loop or an allocation, in a 16 x 16 terrain that holds a node of each class
# (testdata/counts16.lvd: render/testdata/terrain_64x36.lvd at 16 x 16, with strata and shape
# shaders on the terrain, a reflective sphere, a disc, a polygon sphere, a light source and a
# spotlight, every light with soft shadows). Each count is held with a warning and the frame ends,
# finite. Before, the strata's octaves, the soft shadows and the reflective samples never ended;
# the shape, the disc, the polygon sphere and the rock's variations ran out of memory ("ERROR:
# std::bad_alloc" or the geometry's own), status 1.
set(LV_COUNTS_PROJECT ${LV_READ_LIMIT_DATA}/counts16.lvd)
# `name` of the test, `node` and `param` as the project holds them, `value` the value stored there,
# `hostile` the value written in its place within the node, `limit` the limit the warning names;
# a lower end before it makes the warning name the range.
function(lv_count_limit name node param value hostile limit)
  set(held "lies above its limit of ${limit}, so ${limit} is used.")
  if(ARGN)
    set(used ${ARGN})
    if(hostile LESS limit)
      set(used ${limit})
    endif()
    set(held "lies outside its range of ${limit} to ${ARGN}, so ${used} is used.")
  endif()
  set(out ${LV_RENDER_OUT}/count_limit_${name})
  add_test(NAME Lvrender.ReadLimits.Counts.${name}
    COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && sed \"$2\" \"$1\" >\"$0/p.lvd\" &&
        ! cmp -s \"$1\" \"$0/p.lvd\" && cp \"$3\" \"$0/\" && shift 3 && \"$@\" &&
        test -s \"$0/img.0001.exr\""
      ${out} ${LV_COUNTS_PROJECT}
      "/name = \"${node}\"/,/^\t*<\\//s|${param} = \"${value}\"|${param} = \"${hostile}\"|"
      ${LV_RENDER_TESTS}/testdata/grass_blades.png
      ${LV_RUN_LVRENDER} --status 0 ${LV_HEIGHTFIELD_RUN}
      --has "Warning: ${node}: ${param} ${hostile} ${held}"
      --absent " pixels of the frame are infinite or not a number."
      -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 2 -o ${out}/img.%04d.exr)
  # A sanitized build takes several times as long for the soft shadows held to 100.
  set_tests_properties(Lvrender.ReadLimits.Counts.${name} PROPERTIES TIMEOUT 120)
endfunction()
lv_count_limit(StrataOctaves Strata num_octaves 8 2147483647 100)
lv_count_limit(ShapePolygonSides Shape polygon_sides 5 2147483647 100000)
# 2147483647 samples ask for tables the allocator refuses, so one ray is traced; a million it gives.
lv_count_limit(ReflectiveSamples Refl number_of_samples 4 1000000 1000)
lv_count_limit(DiscDivisions Disc divisions 64 2147483647 1000)
lv_count_limit(PolySphereAcross "Poly Sphere" divisions_x 60 2147483647 1000)
lv_count_limit(PolySphereDown "Poly Sphere" divisions_y 30 2147483647 1000)
lv_count_limit(RockVariations "Scatter Rock" unique_variations 100 2147483647 1000)
lv_count_limit(SunSoftShadowSamples "Sunlight 01" soft_shadow_samples 9 2147483647 100)
lv_count_limit(LightSourceSoftShadowSamples Lamp soft_shadow_samples 9 2147483647 100)
lv_count_limit(SpotlightSoftShadowSamples Spot soft_shadow_samples 9 2147483647 100)
# The path tracer's quality as the developer controls override it, in the path-traced terrain at
# 16 x 16 (testdata/path_traced16.lvd, with the controls added): its square counts the samples, so
# -1000 asks as many as 1000, and 2147483647 squares past the int range.
set(LV_COUNTS_PROJECT ${LV_READ_LIMIT_DATA}/path_traced16.lvd)
foreach(quality 1000 -1000)
  lv_count_limit(DeveloperPathTracerQuality.${quality} Dev _pt_rootMasterQuality 3 ${quality} -20 20)
endforeach()
set(LV_COUNTS_PROJECT ${LV_READ_LIMIT_DATA}/counts16.lvd)
# Octaves past the limit render the frame of 60, float for float: a hundred octaves add nothing a
# frame holds to sixty, and the octaves end where their bands leave the floats.
set(out ${LV_RENDER_OUT}/count_limit_strata_2000)
add_test(NAME Lvrender.ReadLimits.Counts.Strata2000OctavesRenderTheFrameOf60
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cp \"$2\" \"$0/\" &&
      for n in 60 2000; do
        sed \"/name = \\\"Strata\\\"/,/^\t*<\\\\//s|num_octaves = \\\"8\\\"|num_octaves = \\\"$n\\\"|\" \"$1\" >\"$0/p$n.lvd\" &&
        ! cmp -s \"$1\" \"$0/p$n.lvd\" &&
        \"$3\" \"$0/p$n.lvd\" -r -threads 2 -o \"$0/img$n.%04d.exr\" >\"$0/out$n\" 2>&1 || exit 1;
      done && grep -qx 'Warning: Strata: num_octaves 2000 lies above its limit of 100, so 100 is used.' \"$0/out2000\" &&
      cmp \"$0/img60.0001.exr\" \"$0/img2000.0001.exr\""
    ${out} ${LV_COUNTS_PROJECT} ${LV_RENDER_TESTS}/testdata/grass_blades.png $<TARGET_FILE:lvrender>)
set_tests_properties(Lvrender.ReadLimits.Counts.Strata2000OctavesRenderTheFrameOf60 PROPERTIES
  TIMEOUT 60 ENVIRONMENT "LUMIVALE_PLUGIN_PATH=$<TARGET_FILE_DIR:corenodes>:$<TARGET_FILE_DIR:imagewriters>;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/no-config")
