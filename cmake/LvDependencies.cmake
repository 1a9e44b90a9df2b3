# Finds every outside library; each becomes an imported target lv::<name>.
# A missing one stops the configuration naming the Debian package that brings it.
find_package(PkgConfig REQUIRED)

macro(lv_missing what package)
  message(FATAL_ERROR "${what} not found: install the Debian package '${package}' (or run scripts/install-deps)")
endmacro()

# Imported target from a header and a library found by name.
function(lv_find_plain target header library package)
  find_path(${target}_INCLUDE ${header})
  find_library(${target}_LIBRARY ${library})
  if(NOT ${target}_INCLUDE OR NOT ${target}_LIBRARY)
    lv_missing(${target} ${package})
  endif()
  add_library(lv::${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(lv::${target} INTERFACE ${${target}_INCLUDE})
  target_link_libraries(lv::${target} INTERFACE ${${target}_LIBRARY})
endfunction()

function(lv_find_pkg target module package)
  pkg_check_modules(PC_${target} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT PC_${target}_FOUND)
    lv_missing(${target} ${package})
  endif()
  add_library(lv::${target} ALIAS PkgConfig::PC_${target})
endfunction()

find_package(Threads REQUIRED)

find_package(embree 3 CONFIG QUIET)
if(NOT embree_FOUND)
  lv_missing(embree3 libembree-dev)
endif()
add_library(lv::embree INTERFACE IMPORTED GLOBAL)
target_link_libraries(lv::embree INTERFACE embree TBB::tbb)

lv_find_pkg(ocio OpenColorIO libopencolorio-dev)

find_package(EXPAT QUIET)
if(NOT EXPAT_FOUND)
  lv_missing(expat libexpat1-dev)
endif()
add_library(lv::expat ALIAS EXPAT::EXPAT)

find_package(ZLIB QUIET)
if(NOT ZLIB_FOUND)
  lv_missing(zlib zlib1g-dev)
endif()
add_library(lv::zlib ALIAS ZLIB::ZLIB)

find_package(GDAL QUIET)
if(NOT GDAL_FOUND)
  lv_missing(GDAL libgdal-dev)
endif()
add_library(lv::gdal ALIAS GDAL::GDAL)
# The geo door opens GDAL when a raster first needs it, by the library's soname (the file the
# build would link names it).
if(GDAL_LIBRARY)
  set(lv_gdal_file "${GDAL_LIBRARY}")
else()
  get_target_property(lv_gdal_file GDAL::GDAL LOCATION)
endif()
get_filename_component(lv_gdal_file "${lv_gdal_file}" REALPATH)
execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${lv_gdal_file}" OUTPUT_VARIABLE lv_gdal_dump
  ERROR_QUIET)
if(lv_gdal_dump MATCHES "SONAME +([^ \n]+)")
  set(LV_GDAL_SONAME "${CMAKE_MATCH_1}")
else()
  get_filename_component(LV_GDAL_SONAME "${lv_gdal_file}" NAME)
endif()

find_package(Boost 1.74 QUIET COMPONENTS filesystem thread system date_time)
if(NOT Boost_FOUND)
  lv_missing("boost 1.74 (filesystem thread system date_time)"
    "libboost1.74-dev libboost-filesystem1.74-dev libboost-thread1.74-dev libboost-system1.74-dev libboost-date-time1.74-dev")
endif()
add_library(lv::boost INTERFACE IMPORTED GLOBAL)
target_link_libraries(lv::boost INTERFACE Boost::headers Boost::filesystem Boost::thread Boost::system Boost::date_time)

find_package(SQLite3 QUIET)
if(NOT SQLite3_FOUND)
  lv_missing(SQLite3 libsqlite3-dev)
endif()
add_library(lv::sqlite ALIAS SQLite::SQLite3)

lv_find_plain(modpb64 modp_b64.h modpbase64 libmodpbase64-dev)

find_path(PICOJSON_INCLUDE picojson.h)
if(NOT PICOJSON_INCLUDE)
  lv_missing(picojson picojson-dev)
endif()
add_library(lv::picojson INTERFACE IMPORTED GLOBAL)
target_include_directories(lv::picojson INTERFACE ${PICOJSON_INCLUDE})

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL QUIET COMPONENTS OpenGL)
if(NOT OpenGL_FOUND OR NOT OPENGL_GLU_FOUND)
  lv_missing("OpenGL/GLU" "libgl-dev libglu1-mesa-dev")
endif()
add_library(lv::gl INTERFACE IMPORTED GLOBAL)
target_link_libraries(lv::gl INTERFACE OpenGL::GL OpenGL::GLU)

lv_find_pkg(ftgl ftgl libftgl-dev)

find_package(TBB QUIET CONFIG)
if(NOT TBB_FOUND)
  lv_missing(TBB libtbb-dev)
endif()
list(APPEND CMAKE_MODULE_PATH /usr/lib/x86_64-linux-gnu/cmake/OpenVDB)
find_package(OpenVDB QUIET)
if(NOT OpenVDB_FOUND)
  lv_missing(OpenVDB libopenvdb-dev)
endif()
add_library(lv::openvdb INTERFACE IMPORTED GLOBAL)
target_link_libraries(lv::openvdb INTERFACE OpenVDB::openvdb TBB::tbb)

find_package(OpenEXR 3 QUIET CONFIG)
find_package(Imath 3 QUIET CONFIG)
if(NOT OpenEXR_FOUND OR NOT Imath_FOUND)
  lv_missing("OpenEXR 3 / Imath" "libopenexr-dev libimath-dev")
endif()
add_library(lv::openexr INTERFACE IMPORTED GLOBAL)
target_link_libraries(lv::openexr INTERFACE OpenEXR::OpenEXR Imath::Imath)

find_package(TIFF QUIET)
if(NOT TIFF_FOUND)
  lv_missing(libtiff libtiff-dev)
endif()
add_library(lv::tiff ALIAS TIFF::TIFF)

lv_find_plain(freeimage FreeImage.h freeimage libfreeimage-dev)
