// A preview frame's kept state: names released for this context only, the default and the
// sun's light, and the frame time that changes every fifth frame.
#include "lvlib/view3d/preview_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lvlib/preview/gl_renderer_manager.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/nodes/base.h"

namespace {

TEST(PreviewFrame, ReleasedNamesOfAnotherContextAreNotQueued) {
  apGLDeletionQueue queue;
  apGLReleaseRecord mine{{4, 5}, 2};
  apGLReleaseRecord other{{9}, 3};
  queue.OnRendererRemoved(mine, 2);
  queue.OnTexturedRendererRemoved(other, 2);
  queue.OnTexturedRendererRemoved(apGLReleaseRecord{{7}, 2}, 2);
  EXPECT_EQ(queue.DisplayLists(), (std::vector<uint32_t>{4, 5}));
  EXPECT_EQ(queue.Textures(), (std::vector<uint32_t>{7}));

  apTestGL::Recorder recorder;
  // Without a current context the names stay queued.
  queue.DeleteQueued(false);
  EXPECT_TRUE(apTestGL::Calls().empty());
  queue.DeleteQueued(true);
  EXPECT_EQ(apTestGL::Calls(),
            (std::vector<std::string>{"deleteLists 4 1", "deleteLists 5 1", "deleteTexture 7"}));
  EXPECT_TRUE(queue.DisplayLists().empty() && queue.Textures().empty());
}

TEST(PreviewFrame, WithoutASunTheLightComesFromHeading300Elevation25) {
  nxBase root;
  const apPreviewSceneLight light = apPreviewSceneLight::FromTree(&root);
  EXPECT_FALSE(light.fromSun);
  EXPECT_EQ(light.heading, 300.0);
  EXPECT_EQ(light.elevation, 25.0);
  const std::array<float, 4> p = light.Position();
  const double el = 25.0 * M_PI / 180.0, hd = 300.0 * M_PI / 180.0;
  EXPECT_NEAR(p[0], 20000.0 * std::cos(el) * std::sin(hd), 0.01);  // west of north: x < 0
  EXPECT_LT(p[0], 0.0f);
  EXPECT_NEAR(p[1], 20000.0 * std::sin(el), 0.01);
  EXPECT_NEAR(p[2], -20000.0 * std::cos(el) * std::cos(hd), 0.01);
  EXPECT_EQ(p[3], 0.0f);
  // Straight overhead at heading 0: all height.
  apPreviewSceneLight up;
  up.heading = 0.0;
  up.elevation = 90.0;
  EXPECT_NEAR(up.Position()[1], 20000.0f, 1e-3);
  EXPECT_NEAR(up.Position()[2], 0.0f, 1e-2);
}

TEST(PreviewFrame, TheFrameTimeChangesOnlyEveryFifthFrame) {
  apPreviewFrameTimes times;
  const int durations[] = {10, 20, 30, 40, 51, 100, 100};
  std::vector<int> shown;
  for (unsigned int frame = 0; frame < 7; ++frame) {
    times.Store(frame, durations[frame]);
    times.Update(frame);
    shown.push_back(times.Average());
  }
  // Frame 0 averages the ring with one entry; frame 5 the five entries 100, 20, 30, 40, 51.
  EXPECT_EQ(shown, (std::vector<int>{2, 2, 2, 2, 2, 48, 48}));
}

}  // namespace
