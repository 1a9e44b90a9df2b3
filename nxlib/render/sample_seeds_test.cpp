// Tests of the camera samples' seeds.
#include "nxlib/render/sample_seeds.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace {

// Over frames of several sizes, origins, margins and sub-pixel counts, every final-pass
// sub-pixel over the frame and its margin and every pre-pass pixel gets a generator seed (its
// low 32 bits) of its own: no two samples of a pixel, of neighbouring pixels or of the two passes
// draw alike.
TEST(SampleSeeds, NoTwoSamplesOfAFrameOrOfItsTwoPassesShareASeed) {
  struct Case {
    nxRenderWindow frame;
    int margin, aa;
  };
  const Case kCases[] = {
      {{0, 0, 6, 4}, 0, 1},  {{0, 0, 6, 4}, 2, 1},     {{0, 0, 6, 4}, 0, 2},
      {{-3, 5, 4, 9}, 1, 3}, {{10, 20, 17, 23}, 3, 4}, {{0, 0, 1, 1}, 1, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "frame " << c.frame.x0 << "," << c.frame.y0 << " - " << c.frame.x1 << ","
                 << c.frame.y1 << " margin " << c.margin << " aa " << c.aa);
    const nxRenderWindow& f = c.frame;
    const int m = c.margin, aa = c.aa;
    std::unordered_map<uint32_t, int> owners;  // seed -> how many samples drew from it
    for (int sy = aa * (f.y0 - m); sy < aa * (f.y1 + m); ++sy)
      for (int sx = aa * (f.x0 - m); sx < aa * (f.x1 + m); ++sx)
        ++owners[static_cast<uint32_t>(nxSubPixelSeed(f, m, aa, sx, sy))];
    for (int py = f.y0 - m; py < f.y1 + m; ++py)
      for (int px = f.x0 - m; px < f.x1 + m; ++px)
        ++owners[static_cast<uint32_t>(nxPrePassPixelSeed(f, m, px, py))];
    int shared = 0;
    for (const auto& o : owners) shared += o.second > 1;
    EXPECT_EQ(shared, 0);
  }
}

}  // namespace
