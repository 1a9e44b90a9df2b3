# Helpers that turn a folder of sources into a library, a plug-in or a test executable.
# Sources are globbed so a new file needs no edit here; *_test.cpp files and testdata/ go to tests.

function(lv_collect_sources out_sources out_tests)
  set(sources)
  set(tests)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    foreach(f ${found})
      if(f MATCHES "/testdata/")
        continue()
      elseif(f MATCHES "_test\\.cpp$")
        list(APPEND tests ${f})
      else()
        list(APPEND sources ${f})
      endif()
    endforeach()
  endforeach()
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()

# Where tests find the source tree's fixtures and the build's shipped files
# (tests/support/test_paths.h), and the folder of its own each test process runs in
# (tests/support/run_folder.cpp); every test executable links it.
if(LV_TESTS)
  add_library(lv_test_paths OBJECT ${CMAKE_SOURCE_DIR}/tests/support/test_paths.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/run_folder.cpp)
  target_include_directories(lv_test_paths PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(lv_test_paths PRIVATE LV_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LV_TEST_BIN_DIR="${LV_BIN_DIR}")
endif()

# A test executable from the given test sources; every TEST is one CTest test. Each runs in the
# build folder, and passes the same when started there by hand.
function(lv_add_test_executable name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT LV_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  # A test's own code does little at run time, the code under test sits in the libraries, but
  # gtest's macros make it slow to compile: in the optimised build it takes -O1 and line tables,
  # which halves its compile time (three quarters of a full build's compile time).
  foreach(src ${T_SOURCES})
    if(src MATCHES "_test\\.cpp$")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS
        "$<$<CONFIG:RelWithDebInfo>:-O1>" "$<$<CONFIG:RelWithDebInfo>:-g1>")
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${T_LIBS} lv_test_paths GTest::gtest GTest::gmock
    GTest::gtest_main)
  # The shipped resources the tests read are the copies beside the program.
  add_dependencies(${name} lv_resources)
  # Tests sit in build/tests and find the libraries of the runnable install in build/bin/lib.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    INSTALL_RPATH "$ORIGIN/../bin/lib")
  if(LV_TEST_WHOLE_EXECUTABLES)
    math(EXPR last "${LV_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(${name}.shard${shard} PROPERTIES ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${LV_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
    # And once whole in one process, in an order drawn afresh at every run, so that no test
    # relies on what another left behind. The seed is printed at the top of the output; rerun
    # with --gtest_shuffle --gtest_random_seed=SEED to replay an order. `make test` runs these
    # in a pass of their own; the longest start first.
    add_test(NAME ${name}.Shuffled COMMAND ${name} --gtest_shuffle
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name}.Shuffled PROPERTIES LABELS shuffled COST 10000)
  endif()
endfunction()

# A plug-in module: a shared module named <name>.lvp in bin/plugins. DEFERRED names sources
# (relative to the folder) that go into <name>_deferred.so beside it instead, with DEFERRED_LIBS
# as well: the module loads that library itself when first needed, so that a library costly to
# load (OpenVDB) is not loaded at every start. The tests link both halves.
function(lv_add_plugin name)
  cmake_parse_arguments(P "" "" "LIBS;DEFERRED;DEFERRED_LIBS" ${ARGN})
  lv_collect_sources(sources tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(deferred_objects)
  if(P_DEFERRED)
    list(TRANSFORM P_DEFERRED PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${P_DEFERRED})
    add_library(${name}_deferred_objects OBJECT ${P_DEFERRED})
    target_link_libraries(${name}_deferred_objects PUBLIC ${P_LIBS} ${P_DEFERRED_LIBS})
    add_library(${name}_deferred MODULE $<TARGET_OBJECTS:${name}_deferred_objects>)
    target_link_libraries(${name}_deferred PRIVATE ${P_LIBS} ${P_DEFERRED_LIBS})
    set_target_properties(${name}_deferred PROPERTIES PREFIX "" SUFFIX ".so"
      LIBRARY_OUTPUT_DIRECTORY ${LV_PLUGIN_DIR}
      INSTALL_RPATH "$ORIGIN/../lib")
    set(deferred_objects $<TARGET_OBJECTS:${name}_deferred_objects>)
  endif()
  # A module without its start-up function would only make the loader report an error at every
  # run, so a plug-in folder that is still empty builds nothing.
  if(NOT sources)
    return()
  endif()
  # The sources compile once: the module and the plug-in's tests both take these objects.
  add_library(${name}_objects OBJECT ${sources})
  target_link_libraries(${name}_objects PUBLIC ${P_LIBS})
  add_library(${name} MODULE $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".lvp"
    LIBRARY_OUTPUT_DIRECTORY ${LV_PLUGIN_DIR}
    INSTALL_RPATH "$ORIGIN/../lib")
  if(P_DEFERRED)
    add_dependencies(${name} ${name}_deferred)
  endif()
  # The tests link the plug-in's sources directly: a module cannot be linked against.
  if(tests)
    lv_add_test_executable(${name}_tests SOURCES ${tests} $<TARGET_OBJECTS:${name}_objects>
      ${deferred_objects} LIBS ${P_LIBS} ${P_DEFERRED_LIBS})
  endif()
endfunction()

# A library target needs one source; a folder that is still empty gets this one.
set(LV_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/lv_empty.cpp)
file(WRITE ${LV_EMPTY_SOURCE} "// No sources yet.\n")
