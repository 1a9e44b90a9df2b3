// Tests of the object preview generator: the camera for a box and the missing target.
#include "lvlib/preview/gl_object_preview_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/scene/scene.h"

namespace {

using apTestGL::Recorder;

// Checks FramingFor by its numbers, then SetupProjectionFromBBox by the exact GL calls it records,
// in order.
TEST(GLObjectPreviewGenerator, FramesTheBoundingSphere) {
  Recorder gl;
  nxBoundingBox box(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  const apGLObjectPreviewGenerator::Framing f = apGLObjectPreviewGenerator::FramingFor(box);
  // Half the diagonal of a cube of side 2: sqrt(1 + 1 + 1).
  const double r = std::sqrt(3.0);
  EXPECT_DOUBLE_EQ(f.radius, r);
  // The sine constant lies slightly below 0.5, so the distance is about 3e-15 more than 2 r. That
  // exceeds the four units in the last place EXPECT_DOUBLE_EQ allows, hence the explicit
  // tolerance.
  EXPECT_NEAR(f.distance, 2 * r, 1e-12);
  EXPECT_DOUBLE_EQ(f.nearPlane, (f.distance - r) / 2);
  EXPECT_DOUBLE_EQ(f.farPlane, 2 * r + f.distance);

  apGLObjectPreviewGenerator generator;
  // The centre is (2, 3, 4) and the half extents are again 1, which gives the final "translated -2
  // -3 4".
  nxBoundingBox shifted(nxVector(1, 2, 3), nxVector(3, 4, 5));
  generator.SetupProjectionFromBBox(shifted);
  const std::vector<std::string> calls = apTestGL::Calls();
  // An ASSERT, since the indexing below needs all eleven calls to be there.
  ASSERT_EQ(calls.size(), 11u);
  EXPECT_EQ(calls[0], "matrixMode 5889");
  EXPECT_EQ(calls[1], "pushMatrix");
  // The shifted box's sphere has the same radius: the camera stands d = r / sin 30 deg back,
  // near (d - r) / 2 and far 2 r + d.
  const double d = r / 0.49999999999999956;
  std::ostringstream perspective, camera;
  perspective.precision(17);
  perspective << "perspective 60 1 " << (d - r) / 2 << " " << 2 * r + d;
  camera << "translated 0 0 " << static_cast<float>(-d);
  EXPECT_EQ(calls[2], "loadIdentity");
  EXPECT_EQ(calls[3], perspective.str());
  EXPECT_EQ(calls[4], "matrixMode 5888");
  EXPECT_EQ(calls[5], "loadIdentity");
  EXPECT_EQ(calls[6], camera.str());
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 7, calls.end()),
            (std::vector<std::string>{"rotated 17.5 1 0 0", "rotated 90 0 1 0", "rotated -45 0 1 0",
                                      "translated -2 -3 4"}))
      << "the camera turns; the centre's z is not negated";
}

TEST(GLObjectPreviewGenerator, WithoutATargetRendersNothing) {
  Recorder gl;
  apGLObjectPreviewGenerator generator;
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  nxBoundingBox box(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  EXPECT_FALSE(generator.DoRender(scene, box, nxMatrix4x4<double>(), nullptr));
  // No matrix call may be recorded either: SetupProjectionFromBBox leaves a pushed projection
  // matrix, which nothing would pop on this path.
  EXPECT_TRUE(apTestGL::Calls().empty());
}

}  // namespace
