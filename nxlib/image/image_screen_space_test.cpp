// Tests of screen-space ambient occlusion and illumination on small position images.
#include "nxlib/image/image_screen_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

float AO(Frame& f, float minRadius, float maxRadius, int x, int y, int step = 1,
         bool falloff = false, float strength = 1.0f) {
  nxFImage out;
  out.Init(0, 0, f.pos.Width(), f.pos.Height());
  nxImageGenerateAO op;
  op.SetSourcePos(f.pos);
  op.SetSourceNormal(f.normal);
  op.SetView(f.view, 1.0f);
  op.SetAOParams(strength, minRadius, maxRadius, falloff, step);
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

// The five images of one frame for the illumination, filled with one value each.
struct GIFrame : Frame {
  nxFImage beauty, indirect, albedo, out;
  explicit GIFrame(int n) : Frame(n) {
    for (nxFImage* im : {&beauty, &indirect, &albedo, &out}) {
      im->Init(0, 0, n, n);
      im->Fill(nxFCol(0.5f, 0.5f, 0.5f));
    }
  }
  void Render(float strength, float bounce, float minRadius, float maxRadius, nxFImage* dest,
              int threads = -1) {
    nxImageSSGI op;
    op.SetSourcePos(pos);
    op.SetSourceNormal(normal);
    op.SetSourceBeauty(beauty);
    op.SetSourceIndirectDiffuse(indirect);
    op.SetSourceAlbedo(albedo);
    op.SetView(view, 1.0f);
    op.SetGIParams(strength, bounce, minRadius, maxRadius, false, 1);
    op.destination = dest;
    if (threads < 0)
      op.Render(0, 0, dest->Width(), dest->Height());
    else
      op.OperateThreaded(threads, false, true, true, 0, 0, dest->Width(), dest->Height());
  }
};

TEST(ImageGenerateAO, StepStrengthAndFalloff) {
  Frame f(9);
  f.pos.Pixel(6, 6) = nxFCol(0.6f, 0.6f, 9.0f);  // offset (2, 2) from the pixel (4, 4)
  const float a1 = AO(f, 0, 4, 4, 4);
  ASSERT_LT(a1, 1.0f);
  // The one occluding sample lies on even offsets: step 2 takes it and scales its sum by 4.
  EXPECT_NEAR(AO(f, 0, 4, 4, 4, 2), std::pow(a1, 4.0f), 1e-5f);
  EXPECT_FLOAT_EQ(AO(f, 0, 4, 5, 4, 2), 1.0f) << "offset (1, 2) is not sampled with step 2";
  EXPECT_FLOAT_EQ(AO(f, 0, 4, 4, 4, 1, false, 0.0f), 1.0f);
  // Falloff shrinks the sample's weight by (4 - sqrt 8) / 4.
  const float w = -std::log(a1), wf = -std::log(AO(f, 0, 4, 4, 4, 1, true));
  EXPECT_NEAR(wf / w, (4.0f - std::sqrt(8.0f)) / 4.0f, 1e-4f);
  // Equal radii: only samples at exactly that distance, and those weigh 0 with falloff.
  Frame g(12);
  g.pos.Pixel(7, 8) = nxFCol(0.7f, 0.8f, 9.0f);  // offset (3, 4) from (4, 4), distance 5
  EXPECT_LT(AO(g, 5, 5, 4, 4), 1.0f);
  EXPECT_FLOAT_EQ(AO(g, 5, 5, 4, 4, 1, true), 1.0f);
}

TEST(ImageSSGI, RadiusTwoAtMinimumTwoChangesNothing) {
  GIFrame f(6);
  f.pos.Pixel(4, 4) = nxFCol(0.4f, 0.4f, 9.5f);
  f.beauty.Fill(nxFCol(3, 3, 3));
  f.Render(1, 1, 2, 2, &f.out);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(f.out.Pixel(x, y), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(AO(f, 2, 2, 3, 3), 1.0f);
}

// The occluder at (4, 4) faces back toward the pixel (3, 3); albedo 1 in red and blue, 0 in
// green, so it occludes green only, and bounces where beauty differs from indirect.
TEST(ImageSSGI, BrightAlbedoBouncesWithoutOccluding) {
  GIFrame f(7);
  f.pos.Pixel(4, 4) = nxFCol(0.4f, 0.4f, 9.6f);
  f.normal.Pixel(4, 4) = nxFCol(-0.7071f, -0.7071f, 0);
  f.albedo.Fill(nxFCol(1, 0, 1));
  f.Render(1, 1, 0, 2, &f.out);
  EXPECT_FLOAT_EQ(f.out.Pixel(3, 3).r, 0.5f) << "beauty equals indirect: nothing bounces";
  EXPECT_LT(f.out.Pixel(3, 3).g, 0.5f);
  f.out.Fill(nxFCol(0.5f, 0.5f, 0.5f));
  f.beauty.Pixel(4, 4) = nxFCol(2, 2, 1.5f);
  f.Render(1, 1, 0, 2, &f.out);
  EXPECT_GT(f.out.Pixel(3, 3).r, 0.5f);
  EXPECT_GT(f.out.Pixel(3, 3).r, f.out.Pixel(3, 3).b) << "more light from a brighter beauty";
  EXPECT_LT(f.out.Pixel(3, 3).g, 0.5f) << "albedo 0 at the pixel: green gets no bounce";
}

// In place on the indirect-diffuse image, through the operator's own copy (direct Render) or
// the protected copy of the threaded run, equals a separate copy.
TEST(ImageSSGI, InPlaceEqualsSeparate) {
  GIFrame f(10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      f.pos.Pixel(x, y).b = 10.0f - 0.3f * std::sin(x * 1.3f) * std::cos(y * 0.7f);
      f.beauty.Pixel(x, y) = nxFCol(1.0f + 0.1f * x, 0.8f, 0.6f + 0.05f * y);
      // Tilted normals, so that samples bounce and the indirect image is read around each pixel.
      const nxVector n(std::sin(x * 2.1f), std::cos(y * 1.7f), -1.0);
      const nxVector u = n * (1.0 / n.Length());
      f.normal.Pixel(x, y) =
          nxFCol(static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z));
      f.indirect.Pixel(x, y) = nxFCol(0.2f, 0.1f * y, 0.3f);
    }
  nxFImage separate = f.indirect;
  f.Render(1, 0.5f, 0, 4, &separate);
  for (int threads : {-1, 1, 4, 13}) {
    SCOPED_TRACE(std::to_string(threads));
    GIFrame g = f;
    g.Render(1, 0.5f, 0, 4, &g.indirect, threads);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(g.indirect.Pixel(x, y), separate.Pixel(x, y));
  }
}

}  // namespace

// One occluder beside a flat patch seen off-axis: P = (0, 6, 8), 8 along the view direction
// (0, 0, 1) and 10 from the camera; screen scale sqrt(32) on both axes, so Z = 8. The occluder
// at offset (1, 1) lies (0.3, 0, -0.4) from P; the flat pixels give c = 0 and are not taken.
struct OffAxisFrame {
  nxView view;
  nxFImage pos, normal, beauty, indirect, albedo, out;
  explicit OffAxisFrame(nxProjectionMode mode) {
    view.position = nxVector(0, 0, 0);
    view.viewDirection = nxVector(0, 0, 1);
    view.focalPixelsX = view.focalPixelsY = std::sqrt(32.0);
    view.projectionMode = mode;
    for (nxFImage* im : {&pos, &normal, &beauty, &indirect, &albedo, &out}) im->Init(0, 0, 5, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        pos.Pixel(x, y) = nxFCol(0.1f * (x - 2), 6.0f + 0.1f * (y - 2), 8.0f);
        normal.Pixel(x, y) = nxFCol(0, 0, -1);
      }
    pos.Pixel(3, 3) = nxFCol(0.3f, 6.0f, 7.6f);
    normal.Pixel(3, 3) = nxFCol(-1, 0, 0);  // faces back along the sample: it bounces
    beauty.Fill(nxFCol(1.5f, 2.5f, 3.5f));
    indirect.Fill(nxFCol(0.5f, 0.5f, 0.5f));
    albedo.Fill(nxFCol(0.5f, 0.25f, 1.0f));
    albedo.Pixel(3, 3) = nxFCol(0.2f, 0.5f, 1.5f);  // above 1: occludes nothing, not less
    out.Fill(nxFCol(0.5f, 0.5f, 0.5f));
  }
};

// The weight w = 0.075 c / s (1 - g) + c / R2 g of that one sample, with S = offset x F,
// R2 = |S|^2 + 0.1, s = sqrt R2, u = S / s, c = N.u, g = |u.V|, and the occlusion exp(-w x
// strength), for each way of finding F and V.
TEST(ImageGenerateAO, OneSampleWeightPerProjection) {
  struct Case {
    nxProjectionMode mode;
    const char* why;
    float strength1, strength05;
  };
  const Case cases[] = {
      // F = Z / depth x scale = 8 / 8 x 2 = 2, V the view direction: w = 0.54186543.
      {kProjectionPerspective, "perspective", 0.58166219f, 0.76266781f},
      // F = Z x scale = 16, V the view direction: w = 0.01147116.
      {kProjectionOrthographic, "orthographic", 0.98859439f, 0.99428084f},
      // F = Z / |P - camera| x scale = 1.6, V = (0, 0.6, 0.8): w = 0.62465107.
      {kProjectionSpherical, "other projection", 0.53544823f, 0.73174328f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OffAxisFrame f(c.mode);
    for (float strength : {1.0f, 0.5f, -1.0f}) {
      nxImageGenerateAO op;
      op.SetSourcePos(f.pos);
      op.SetSourceNormal(f.normal);
      op.SetView(f.view, 2.0f);
      op.SetAOParams(strength, 0.0f, 2.0f, false, 1);
      op.destination = &f.out;
      op.Render(0, 0, 5, 5);
      // A negative strength gives a negative exponent: no occlusion at all.
      const float want = strength == 1.0f ? c.strength1 : strength > 0.0f ? c.strength05 : 1.0f;
      EXPECT_NEAR(f.out.Pixel(2, 2).r, want, 2e-6f);
      EXPECT_EQ(f.out.Pixel(2, 2).g, f.out.Pixel(2, 2).r);
      EXPECT_EQ(f.out.Pixel(2, 2).b, f.out.Pixel(2, 2).r);
    }
  }
}

// A pixel on the camera's own plane, or at the camera, keeps a finite factor: the depth or
// distance is held at 1e-6 with its sign, F = 8 / 1e-6 x 2, and a view direction shorter than
// 1e-6 is scaled by 1e6. Behind the plane F turns negative and the occluder faces away.
TEST(ImageGenerateAO, DepthAndDistanceAtTheCameraAreGuarded) {
  struct Case {
    nxProjectionMode mode;
    nxVector camera;
    const char* why;
    float want;
  };
  const Case cases[] = {
      // depth 0 -> +1e-6, V = (0, 0, 1): g = 0.8, w = 1.5000094e-9.
      {kProjectionPerspective, nxVector(0, 0, 8), "on the plane", 0.63762635f},
      // depth -1e-7 -> -1e-6: c < 0, nothing taken.
      {kProjectionPerspective, nxVector(0, 0, 8 + 1e-7), "just behind the plane", 1.0f},
      // distance 1e-7 -> 1e-6, V = (0, 0, 1e-7) x 1e6: g = 0.08, w = 6.9000003e-9.
      {kProjectionSpherical, nxVector(0, 6, 8 - 1e-7), "at the camera", 0.12618577f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OffAxisFrame f(c.mode);
    f.view.position = c.camera;
    nxImageGenerateAO op;
    op.SetSourcePos(f.pos);
    op.SetSourceNormal(f.normal);
    op.SetView(f.view, 2.0f);
    op.SetAOParams(3e8f, 0.0f, 2.0f, false, 1);
    op.destination = &f.out;
    op.Render(0, 0, 5, 5);
    EXPECT_NEAR(f.out.Pixel(2, 2).r, c.want, 2e-6f);
  }
}

// The illumination of that sample, with V = (P - camera) / |P - camera| = (0, 0.6, 0.8) for
// every projection (so g = 0.64 / s). Per channel: O = 1 - exp(-max((1 - albedo(Q)) w, 0)
// strength), B = 4 t' w (beauty(Q) - indirect(Q)) bounce / L (1 - exp(-L)) with t' = 0.6 / s and
// L = w strength, and D = (1 - O) 0.5 + albedo(P) B.
TEST(ImageSSGI, OneSampleOcclusionAndBounce) {
  struct Case {
    nxProjectionMode mode;
    float strength, bounce;
    nxFCol want;
  };
  const Case cases[] = {
      // F = 2: w = 0.44440144.
      {kProjectionPerspective, 1.0f, 1.0f, nxFCol(0.76091780f, 0.81089105f, 2.96308244f)},
      {kProjectionPerspective, 0.5f, 2.0f, nxFCol(1.33044189f, 1.35929494f, 5.97122282f)},
      // F = 16: w = 0.01067459, a total small enough to show the 1e-12 threshold.
      {kProjectionOrthographic, 1.0f, 1.0f, nxFCol(0.50847978f, 0.51006990f, 0.57638861f)},
      {kProjectionOrthographic, 0.5f, 2.0f, nxFCol(0.52340046f, 0.52419828f, 0.65318493f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.strength));
    OffAxisFrame f(c.mode);
    nxImageSSGI op;
    op.SetSourcePos(f.pos);
    op.SetSourceNormal(f.normal);
    op.SetSourceBeauty(f.beauty);
    op.SetSourceIndirectDiffuse(f.indirect);
    op.SetSourceAlbedo(f.albedo);
    op.SetView(f.view, 2.0f);
    op.SetGIParams(c.strength, c.bounce, 0.0f, 2.0f, false, 1);
    op.destination = &f.out;
    op.Render(0, 0, 5, 5);
    const nxFCol d = f.out.Pixel(2, 2);
    EXPECT_NEAR(d.r, c.want.r, 5e-6f);
    EXPECT_NEAR(d.g, c.want.g, 5e-6f);
    EXPECT_NEAR(d.b, c.want.b, 2e-5f);
  }
}

// The same occluder on the pixel's own row or column is never sampled.
TEST(ImageGenerateAO, OwnRowAndColumnAreNotSampled) {
  for (int at : {0, 1}) {
    OffAxisFrame f(kProjectionPerspective);
    const nxFCol occluder = f.pos.Pixel(3, 3);
    f.pos.Pixel(3, 3) = nxFCol(0.1f, 6.1f, 8.0f);
    if (at == 0)
      f.pos.Pixel(3, 2) = occluder;
    else
      f.pos.Pixel(2, 3) = occluder;
    nxImageGenerateAO op;
    op.SetSourcePos(f.pos);
    op.SetSourceNormal(f.normal);
    op.SetView(f.view, 2.0f);
    op.SetAOParams(1.0f, 0.0f, 3.0f, false, 1);
    op.destination = &f.out;
    op.Render(0, 0, 5, 5);
    EXPECT_EQ(f.out.Pixel(2, 2).r, 1.0f) << (at == 0 ? "own row" : "own column");
  }
}

// Written into its own position image, the occlusion is computed from the unchanged positions.
TEST(ImageGenerateAO, InPlaceEqualsSeparate) {
  Frame f(8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      f.pos.Pixel(x, y).b = 10.0f - 0.4f * std::sin(x * 1.1f) * std::cos(y * 0.9f);
  nxFImage separate;
  separate.Init(0, 0, 8, 8);
  nxImageGenerateAO op;
  op.SetSourcePos(f.pos);
  op.SetSourceNormal(f.normal);
  op.SetView(f.view, 1.0f);
  op.SetAOParams(1.0f, 0.0f, 3.0f, false, 1);
  op.destination = &separate;
  op.Render(0, 0, 8, 8);
  op.destination = &f.pos;
  op.Render(0, 0, 8, 8);
  bool occluded = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(f.pos.Pixel(x, y), separate.Pixel(x, y)) << x << "," << y;
      occluded = occluded || separate.Pixel(x, y).r < 1.0f;
    }
  EXPECT_TRUE(occluded);
}
