# Populations whose grid the 32-bit identifiers cannot number: 2^32 metres at a spacing of 1 gives
# 65536 tiles a side, whose cell count squared in 64 bits wrapped to 0. Generated, it placed
# nothing with status 0; from an instance cache it died dividing by the wrapped tile size. Both
# are refused with the population's error; the frame renders without it, and the run ends with 1.
set(LV_WRAPPED_POPULATION "<populator_v4 name = \"Grass\" area_length_a = \"4294967296\" area_length_b = \"4294967296\" object_spacing_xz = \"1 1\"")
set(LV_WRAPPED_REFUSED
  "ERROR: Grass has an object spacing that is too small for its area. Population will not take place.")
set(out ${LV_RENDER_OUT}/population_wrapped_grid)
lv_hostile_run(PopulationGridPastTheIdentifiersIsRefused
  "sed 's|^\t<render$|\t${LV_WRAPPED_POPULATION}></populator_v4>\\n&|' ${LV_RENDER_PROJECT}" "" "true"
  --err-has "${LV_WRAPPED_REFUSED}")
set(out ${LV_RENDER_OUT}/population_wrapped_grid_cache)
lv_hostile_run(PopulationGridPastTheIdentifiersIsRefusedWithAnInstanceCache
  "sed 's|^\t<render$|\t${LV_WRAPPED_POPULATION} use_instance_cache = \"1\" instance_cache_filename_to_read = \"@INPUT@\"></populator_v4>\\n&|' ${LV_RENDER_PROJECT}"
  ${out}/c.popxml
  "printf '<instances version = \"2\" numInstances = \"1\"\\t>\\n<instance id = \"5\" variant = \"0\" matrix = \"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\" />\\n</instances>\\n' >c.popxml"
  --err-has "${LV_WRAPPED_REFUSED}")
