// Tests of the preview drawing's GL door with the GL libraries loaded as the application loads
// them, but no context current.
#include "plugins/corenodes/surfaces/preview_gl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool LoadGlLibraries() {
  for (const char* name : {"libGL.so.1", "libGLU.so.1"})
    if (!dlopen(name, RTLD_NOW | RTLD_GLOBAL)) return false;
  return true;
}

// The markers need nothing beyond GL and GLU, and drawing them needs no other set-up.
TEST(PreviewGlDeathTest, TheSolidMarkersDrawWithGlAlone) {
  if (!LoadGlLibraries()) GTEST_SKIP() << "the GL libraries are not installed";
  // The entry points are looked up once; a test before this one in the process may have done
  // it without the libraries.
  if (!PreviewGl::SolidsAvailable()) GTEST_SKIP() << "looked up before the libraries were loaded";
  // The markers draw in a process of their own started afresh: a child forked after the other
  // tests have started their threads and used the libraries is not the process the application
  // draws in, and crashed in a repeated run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (bool wire : {false, true}) {
          PreviewGl::Cube(1.0, wire);
          PreviewGl::Sphere(0.5, 8, 8, wire);
          PreviewGl::Torus(0.25, 0.5, 8, 8, wire);
          PreviewGl::Octahedron(wire);
          PreviewGl::Teapot(1.0, wire);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
