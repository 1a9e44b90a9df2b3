# What ships: the resources beside the program, the install rules, and the target list of a
# render-only build.

# The resource manager looks for resources in <executable folder>/<application>.ovr/, so every
# resource file is copied beside bin/lvrender; a changed file is copied again on the next build.
set(lv_resource_root ${CMAKE_SOURCE_DIR}/resources)
file(GLOB_RECURSE lv_resource_files CONFIGURE_DEPENDS RELATIVE ${lv_resource_root}
  ${lv_resource_root}/*)
set(lv_resource_copies)
foreach(f ${lv_resource_files})
  add_custom_command(OUTPUT ${LV_BIN_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${lv_resource_root}/${f} ${LV_BIN_DIR}/${f}
    DEPENDS ${lv_resource_root}/${f} VERBATIM)
  list(APPEND lv_resource_copies ${LV_BIN_DIR}/${f})
endforeach()
# Test executables sit in tests/: the resources beside them are those of bin/.
if(LV_TESTS)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tests/Lumivale-4.ovr
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
    COMMAND ${CMAKE_COMMAND} -E create_symlink ../bin/Lumivale-4.ovr
      ${CMAKE_BINARY_DIR}/tests/Lumivale-4.ovr VERBATIM)
  list(APPEND lv_resource_copies ${CMAKE_BINARY_DIR}/tests/Lumivale-4.ovr)
endif()
add_custom_target(lv_resources ALL DEPENDS ${lv_resource_copies})
add_dependencies(lvrender lv_resources)

# `cmake --install build --prefix DIR` lays out DIR/bin as build/bin is: the program, its
# libraries in bin/lib, the plug-ins in bin/plugins and the resources beside the program.
set(LV_RENDER_PLUGINS corenodes functionnodes vdbwriter imagewriters)
install(TARGETS lvrender RUNTIME DESTINATION bin)
install(TARGETS OVMessengerLib nxlib lvlib LIBRARY DESTINATION bin/lib)
install(TARGETS ${LV_RENDER_PLUGINS} LIBRARY DESTINATION bin/plugins)
# What the plug-ins load themselves when first needed.
install(TARGETS vdbwriter_deferred LIBRARY DESTINATION bin/plugins)
install(DIRECTORY ${lv_resource_root}/ DESTINATION bin)

# `lv_render`, the target `make render` builds: the program, its libraries (through lvrender),
# the plug-ins and the resources; no test, benchmark or fuzz target.
add_custom_target(lv_render)
add_dependencies(lv_render lvrender lv_resources ${LV_RENDER_PLUGINS})
