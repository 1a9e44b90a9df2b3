# Values a project stores that no control would let through: each run holds them to what the
# node can do, says so where a value is changed, and renders its frame.
# A warning is no error: each run ends with status 0.
set(LV_HOSTILE_STATUS 0)

# The sky light's sample quality past the top of its range, 6: 10000 made the lights' separation
# search run for minutes, 1e9 and inf a light count past what an int holds.
foreach(quality 10000 1e9 inf)
  set(shown ${quality})
  if(quality STREQUAL "1e9")
    set(shown "1e+09")
  endif()
  set(out ${LV_RENDER_OUT}/stored_sky_quality_${quality})
  lv_hostile_run(SkyLightQuality.${quality}.IsHeldToTheTopOfItsRange
    "sed 's|^\t<render$|\t<enviro_light name = \"Sky\"></enviro_light>\\n&|; s|^\t\timage_width = \"16\"$|&\\n\t\tGI_sample_quality = \"${quality}\"|' ${LV_RENDER_PROJECT}"
    "" "true"
    --has "Warning: Sky: GI_sample_quality ${shown} lies outside its range of 0 to 6, so the environment light uses 6.")
endforeach()

# Populations each of which makes its instances of the next: read before the node they name
# exists, the links escape the cycle test, and the makers went round until the stack overflowed.
# The link that closes the loop (resolved in order, that of the one before last) is refused as a
# link to itself is when the links are resolved after the read, and its text goes with it.
set(LV_POPULATION "<populator_v4 name = \"P@N@\" object_maker = \"P@NEXT@\" area_length_a = \"4\" area_length_b = \"4\"></populator_v4>")
foreach(count 2 3)
  set(populations "")
  math(EXPR last "${count} - 1")
  math(EXPR closing "${count} - 2")
  foreach(n RANGE ${last})
    math(EXPR next "(${n} + 1) % ${count}")
    string(REPLACE "@N@" "${n}" p "${LV_POPULATION}")
    string(REPLACE "@NEXT@" "${next}" p "${p}")
    string(APPEND populations "\t${p}\\n")
  endforeach()
  set(out ${LV_RENDER_OUT}/stored_population_loop_${count})
  lv_hostile_run(LoopOf${count}PopulationsIsRefusedAsALinkToItselfIs
    "sed 's|^\t<render$|${populations}&|' ${LV_RENDER_PROJECT}" "" "true"
    --has "Node cycles!"
    --has "P${last} couldn't be connected to the Object maker input of P${closing} because this would cause a circular path in the node network.")
endforeach()
set(LV_HOSTILE_STATUS 1)
