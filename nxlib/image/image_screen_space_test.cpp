// Tests of screen-space ambient occlusion and illumination on small position images.
#include "nxlib/image/image_screen_space.h"

#include <gtest/gtest.h>

#include "nxlib/render/view.h"

namespace {

struct Frame {
  nxView view;
  nxFImage pos, normal;
  explicit Frame(int n) {
    view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), n, n, 1.0, 1.0, false,
              kProjectionPerspective);
    pos.Init(0, 0, n, n);
    normal.Init(0, 0, n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        pos.Pixel(x, y) = nxFCol(x * 0.1f, y * 0.1f, 10.0f);
        normal.Pixel(x, y) = nxFCol(0, 0, -1);
      }
  }
};

float AO(Frame& f, float minRadius, float maxRadius, int x, int y) {
  nxFImage out;
  out.Init(0, 0, f.pos.Width(), f.pos.Height());
  nxImageGenerateAO op;
  op.SetSourcePos(f.pos);
  op.SetSourceNormal(f.normal);
  op.SetView(f.view, 1.0f);
  op.SetAOParams(1.0f, minRadius, maxRadius, false, 1);
  op.destination = &out;
  op.Render(0, 0, out.Width(), out.Height());
  return out.Pixel(x, y).r;
}

TEST(ImageGenerateAO, AFlatPlaneIsUnoccluded) {
  Frame f(6);
  EXPECT_FLOAT_EQ(AO(f, 0.0f, 4.0f, 3, 3), 1.0f);
}

TEST(ImageGenerateAO, ARaisedNeighbourOccludes) {
  Frame f(6);
  f.pos.Pixel(4, 4) = nxFCol(0.4f, 0.4f, 9.5f);  // towards the camera, above the plane
  EXPECT_LT(AO(f, 0.0f, 2.0f, 3, 3), 1.0f) << "diagonal neighbour sampled";
  EXPECT_FLOAT_EQ(AO(f, 2.0f, 2.0f, 3, 3), 1.0f) << "distance^2 2 is inside the minimum radius";
}

TEST(ImageSSGI, StrengthZeroLeavesTheDestination) {
  Frame f(6);
  f.pos.Pixel(4, 4) = nxFCol(0.4f, 0.4f, 9.5f);
  nxFImage beauty, indirect, albedo, out;
  for (nxFImage* im : {&beauty, &indirect, &albedo, &out}) {
    im->Init(0, 0, 6, 6);
    im->Fill(nxFCol(0.5f, 0.5f, 0.5f));
  }
  nxImageSSGI op;
  op.SetSourcePos(f.pos);
  op.SetSourceNormal(f.normal);
  op.SetSourceBeauty(beauty);
  op.SetSourceIndirectDiffuse(indirect);
  op.SetSourceAlbedo(albedo);
  op.SetView(f.view, 1.0f);
  op.SetGIParams(0.0f, 0.0f, 0.0f, 4.0f, false, 1);
  op.destination = &out;
  op.Render(0, 0, 6, 6);
  EXPECT_FLOAT_EQ(out.Pixel(3, 3).r, 0.5f);
  op.SetGIParams(1.0f, 1.0f, 0.0f, 4.0f, false, 1);
  op.Render(0, 0, 6, 6);
  EXPECT_LT(out.Pixel(3, 3).r, 0.5f);
}

}  // namespace
