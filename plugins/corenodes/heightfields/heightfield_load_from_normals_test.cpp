// Tests of load from normals: decoding, the Laplacians, downsampling of thin images, the solver
// on flat and sloped maps, the node's loading, warnings, statistics and unloading.
#include "plugins/corenodes/heightfields/heightfield_load_from_normals.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/heightfield_load.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "plugins/corenodes/heightfields/heightfield_test_util.h"
#include "plugins/corenodes/heightfields/load_from_normals_solver.h"
#include "tests/support/test_paths.h"

namespace {

namespace lfn = HfLoadFromNormals;

// One folder per test process, removed when it ends.
std::string TempDir() {
  struct Folder {
    // Declared before the constructor runs mkdtemp, which rewrites its argument in place: the
    // pattern therefore sits in a local, writable string, and the finished name is copied here
    // before that string goes.
    std::string path;
    Folder() {
      std::string patternText = lvtest::TemporaryPattern("load_from_normals_test_");
      char* pattern = patternText.data();
      path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
  };
  // Constructed by the first call, so a run that writes no image creates no folder; later calls
  // return the same path.
  static const Folder folder;
  return folder.path;
}

// A float RGB portable float map; rows are stored bottom up. pixel(c, r) gives r, g, b.
template <class F>
std::string WritePfm(const std::string& name, int w, int h, F pixel) {
  const std::string path = TempDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  // The negative scale in the header declares little-endian floats. They are written below in the
  // machine's own byte order, so the helper needs a little-endian host.
  std::fprintf(f, "PF\n%d %d\n-1.0\n", w, h);
  for (int r = h - 1; r >= 0; --r) {
    for (int c = 0; c < w; ++c) {
      // The callback has to return at least three values, because the write takes three floats
      // from the vector whatever its size.
      const std::vector<float> p = pixel(c, r);
      std::fwrite(p.data(), sizeof(float), 3, f);
    }
  }
  std::fclose(f);
  return path;
}

std::string WritePgm(const std::string& name, int w, int h, unsigned char value) {
  const std::string path = TempDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  // The header's 255 is the value of full white, so a byte of 128 stands for 128 / 255, about
  // 0.502.
  std::fprintf(f, "P5\n%d %d\n255\n", w, h);
  for (int i = 0; i < w * h; ++i) std::fputc(value, f);
  std::fclose(f);
  return path;
}

bool ResolveExisting(nxString& name) { return nxCheckFileExists(name); }

// A channel c means the component 2c - 1, so this is the normal (0, 0, 1), whose gradient is zero
// both ways.
std::vector<float> Flat(int, int) { return {0.5f, 0.5f, 1.0f}; }

// The gradient is the normal's -x / z and -y / z. The leaning case (0.75, 0.25, 1) is the normal
// (0.5, -0.5, 1) and gives (-0.5, 0.5).
TEST(HfLoadFromNormalsDecoding, NormalsBelowTheHorizonAndLongGradients) {
  struct Case {
    const char* what;
    float r, g, b;
    float gx, gy;
  };
  const Case kCases[] = {
      {"flat", 0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
      {"leaning", 0.75f, 0.25f, 1.0f, -0.5f, 0.5f},
      // nz 0.0008: below 0.001, k = 999.99994; the gradient of length ~2 stays.
      {"near the horizon", 0.501f, 0.5f, 0.5004f, -0.002f * 999.99994f, 0.0f},
      // nz 0.002: k = 500, gradient 0.8 * 500 = 400 > 100, shortened a hundredfold.
      {"long", 0.1f, 0.5f, 0.501f, 4.0f, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Starting at 99 makes a decoder that leaves an output unwritten fail.
    float gx = 99, gy = 99;
    lfn::DecodeNormal(c.r, c.g, c.b, gx, gy);
    // The relative part allows for digits lost when 2c - 1 cancels near c = 0.5; the absolute part
    // serves the expected zeros.
    EXPECT_NEAR(gx, c.gx, 2e-3 * std::fabs(c.gx) + 1e-6);
    EXPECT_NEAR(gy, c.gy, 2e-3 * std::fabs(c.gy) + 1e-6);
  }
  // Exactly: the horizon factor and the shortening.
  float gx = 0, gy = 0;
  lfn::DecodeNormal(0.25f, 0.5f, 0.5f, gx, gy);  // nz 0: 0.5 * 999.99994 = 500 -> 5
  EXPECT_FLOAT_EQ(gx, 0.5f * 999.99994f * 0.01f);
  EXPECT_EQ(gy, -0.0f);
}

TEST(HfLoadFromNormalsDecoding, AngleAndTanhDecodings) {
  float gx = 0, gy = 0;
  // 0.75 lies halfway from the neutral 0.5 to the end, which is 45 degrees with a tangent of 1.
  // The second component comes out negated.
  lfn::DecodeAngle(0.75f, 0.75f, gx, gy);
  EXPECT_NEAR(gx, 1.0f, 1e-6);
  EXPECT_NEAR(gy, -1.0f, 1e-6);
  // Within 0.001 of the ends: the limit, with the formula's sign.
  lfn::DecodeAngle(0.9995f, 0.0005f, gx, gy);
  // The inputs lie at opposite ends, yet both limits are positive: the low green value gives a
  // steep negative slope, which the negation of the second component turns round.
  EXPECT_FLOAT_EQ(gx, 318.32037f);
  EXPECT_FLOAT_EQ(gy, 318.32037f);
  lfn::DecodeTanh(1.0f, 0.5f, gx, gy);
  // atanh is infinite at 1, so the decoder stops at 0.99999, which gives about 6.1.
  EXPECT_FLOAT_EQ(gx, std::atanh(0.99999f));
  EXPECT_EQ(gy, 0.0f);
}

TEST(HfLoadFromNormalsSolver, LaplacianOfAConstantGradientLivesOnTheBorder) {
  lfn::GradientImage g;
  g.Resize(3, 2);
  for (float& x : g.gx) x = 1.0f;
  lfn::HeightGrid lg;
  lfn::LaplacianFromGradients(g, lg);
  // Heights sit on the pixel corners, so an image has one sample more than pixels each way. A
  // pixel to the right of a sample adds half its x gradient and one to the left subtracts half,
  // which cancels inside a constant image.
  ASSERT_EQ(lg.width, 4);
  ASSERT_EQ(lg.height, 3);
  EXPECT_EQ(lg.At(1, 1), 0.0f);
  EXPECT_EQ(lg.At(2, 1), 0.0f);
  EXPECT_EQ(lg.At(0, 1), 1.0f);   // two pixels to the right
  EXPECT_EQ(lg.At(3, 1), -1.0f);  // two pixels to the left
  EXPECT_EQ(lg.At(0, 0), 0.5f);
  // Heights: a single raised sample pulls its neighbours' Laplacians up.
  lfn::HeightGrid h;
  h.Resize(3, 3);
  h.At(1, 1) = 3.0f;
  lfn::HeightGrid lh;
  lfn::LaplacianFromHeights(h, lh);
  // Differences to the four axis neighbours weigh 1/3 and those to the four diagonal ones 1/6:
  // (-12 - 6) / 3 = -6.
  EXPECT_FLOAT_EQ(lh.At(1, 1), (1.0f / 3.0f) * (4 * -3.0f + 0.5f * 4 * -3.0f));
  EXPECT_FLOAT_EQ(lh.At(0, 1), 1.0f);  // one axis neighbour at 3
  EXPECT_FLOAT_EQ(lh.At(0, 0), 0.5f);  // one diagonal neighbour
}

TEST(HfLoadFromNormalsSolver, DownsamplingAOnePixelWideImageStaysInside) {
  lfn::GradientImage g;
  g.Resize(1, 6);
  for (int r = 0; r < 6; ++r) g.gy[r] = static_cast<float>(r);
  lfn::GradientImage coarse;
  // The width stays at 1 while the height halves, so a window two columns wide would leave the
  // image. Gradients are rises per pixel, and a coarse pixel spans two rows: the mean 2.5 of rows
  // 2 and 3 becomes 5.
  lfn::Downsample(g, 1, 3, coarse);
  ASSERT_EQ(coarse.width, 1);
  ASSERT_EQ(coarse.height, 3);
  // Rows 0-1, 2-3, 4-5 averaged, times sy = 2.
  EXPECT_FLOAT_EQ(coarse.gy[0], 1.0f);
  EXPECT_FLOAT_EQ(coarse.gy[1], 5.0f);
  EXPECT_FLOAT_EQ(coarse.gy[2], 9.0f);
}

TEST(HfLoadFromNormalsSolver, FlatGradientsGiveZerosAndASlopeRises) {
  lfn::GradientImage g;
  g.Resize(7, 5);
  lfn::HeightGrid h;
  // The test relies on Resize leaving the gradients zero. With heights starting at zero too, each
  // correction is exactly zero, which permits the exact comparison below.
  lfn::MultiResSolver::SolveHeightsFromGradientsRG(g, 10, h);
  ASSERT_EQ(h.width, 8);
  ASSERT_EQ(h.height, 6);
  for (float v : h.h) EXPECT_EQ(v, 0.0f);

  for (float& x : g.gx) x = 1.0f;
  lfn::MultiResSolver::SolveHeightsFromGradientsRG(g, 200, h);
  for (int r = 0; r < h.height; ++r)
    for (int c = 1; c < h.width; ++c) EXPECT_GT(h.At(c, r), h.At(c - 1, r)) << c << "," << r;
  // Without coarser levels a sweep carries a change only one sample further, so just the two ends
  // of one row are compared, after twice the sweeps.
  lfn::SingleResSolveHeightsFromGradientsRG(g, 400, h);
  EXPECT_GT(h.At(7, 2), h.At(0, 2));
}

TEST(HfLoadFromNormalsSolver, UpsamplingSpansTheCoarseGridShortOfItsFarEdge) {
  lfn::HeightGrid coarse;
  coarse.Resize(2, 2);
  coarse.h = {0, 1, 2, 3};
  lfn::HeightGrid fine;
  fine.Resize(4, 4);
  // The source is linear in x and y, so interpolation between its samples must reproduce x + 2y
  // and the expected value has a closed form.
  lfn::Upsample(coarse, fine);
  // Source position j * (2 - 1.1) / (4 - 0.9); the source is x + 2 y.
  const double step = 0.9 / 3.1;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(fine.At(j, i), j * step + 2 * i * step, 1e-6) << j << "," << i;
  // The last sample reads at 3 * 0.9 / 3.1 = 0.87097 on both axes, still below the last source
  // index 1, and gives 3 * 0.87097 rather than the corner's 3.
  EXPECT_NEAR(fine.At(3, 3), 2.6129032, 1e-6);
}

TEST(HfLoadFromNormalsSolver, DownsamplingAveragesTheColumnsEndingAtTheRoundedPosition) {
  lfn::GradientImage g;
  g.Resize(4, 2);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 4; ++c) {
      g.gx[static_cast<size_t>(r) * 4 + c] = static_cast<float>(c);
      // Tens tell the column and units the row, so a result reveals which pixels were averaged: (0
      // + 1 + 10 + 11) / 4 = 5.5, times 2 gives 11.
      g.gy[static_cast<size_t>(r) * 4 + c] = static_cast<float>(r + 10 * c);
    }
  }
  lfn::GradientImage coarse;
  lfn::Downsample(g, 2, 1, coarse);
  ASSERT_EQ(coarse.width, 2);
  ASSERT_EQ(coarse.height, 1);
  // Columns 0-1 and 2-3, both rows; x scaled by sx = 2, y by sy = 2.
  EXPECT_FLOAT_EQ(coarse.gx[0], 1.0f);
  EXPECT_FLOAT_EQ(coarse.gx[1], 5.0f);
  EXPECT_FLOAT_EQ(coarse.gy[0], 11.0f);
  EXPECT_FLOAT_EQ(coarse.gy[1], 51.0f);
}

TEST(HfLoadFromNormalsSolver, SweepsMoveAQuarterAndCoarserLevelsSweepTwiceAsOften) {
  // An independent copy of one solver step. Both Laplacians are taken before any height moves, so
  // each sample is updated from old values, and equal Laplacians change nothing. A lone peak of 3
  // with zero gradients has the Laplacian -6 and drops by 0.25 * 6 to 1.5.
  auto sweep = [](const lfn::GradientImage& g, lfn::HeightGrid& h) {
    lfn::HeightGrid lg, lh;
    lfn::LaplacianFromGradients(g, lg);
    lfn::LaplacianFromHeights(h, lh);
    for (size_t k = 0; k < h.h.size(); ++k) h.h[k] -= 0.25f * (lg.h[k] - lh.h[k]);
  };
  lfn::GradientImage g;
  g.Resize(3, 3);
  for (size_t k = 0; k < g.gx.size(); ++k) {
    g.gx[k] = static_cast<float>(k % 3) + 0.5f;
    g.gy[k] = static_cast<float>(k) * 0.25f;
  }
  // Two pixels each way: one level, one sweep from zero heights.
  lfn::GradientImage small;
  lfn::Downsample(g, 2, 2, small);
  lfn::HeightGrid got, want;
  lfn::MultiResSolver::SolveHeightsFromGradientsRG(small, 1, got);
  want.Resize(3, 3);
  sweep(small, want);
  for (size_t k = 0; k < want.h.size(); ++k) EXPECT_FLOAT_EQ(got.h[k], want.h[k]) << k;
  // Three pixels: the 1 x 1 level sweeps twice, is upsampled, then one sweep here.
  lfn::MultiResSolver::SolveHeightsFromGradientsRG(g, 1, got);
  lfn::GradientImage one;
  lfn::Downsample(g, 1, 1, one);
  lfn::HeightGrid coarse;
  coarse.Resize(2, 2);
  sweep(one, coarse);
  sweep(one, coarse);
  want.Resize(4, 4);
  // The upsampled heights need no factor: Downsample has already multiplied the gradients by the
  // size ratio, so coarse heights are in the units of the fine grid.
  lfn::Upsample(coarse, want);
  sweep(g, want);
  for (size_t k = 0; k < want.h.size(); ++k) EXPECT_FLOAT_EQ(got.h[k], want.h[k]) << k;
}

class HeightfieldLoadFromNormalsTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    // The callback is a global. TearDown clears it again, or it would stay installed for tests
    // that follow in the same process.
    nxCallBackLoadUserResource = ResolveExisting;
    node_ = Make<HeightfieldLoadFromNormals>("hftest_normals", "Normals");
  }
  void TearDown() override {
    nxCallBackLoadUserResource = nullptr;
    Chain::TearDown();
  }
  // Setting the name runs the node's change handler, which unloads an image already held; the
  // sloped-map test depends on that.
  void SetFile(const std::string& path) {
    nxtest::Capture([&] { node_->SetParam("filename", nxString(path.c_str()), nxWhoUser); });
  }
  HeightfieldLoadFromNormals* node_ = nullptr;
};

TEST_F(HeightfieldLoadFromNormalsTest, AFlatMapGivesZerosOneSampleLargerEachWay) {
  SetFile(WritePfm("flat.pfm", 5, 3, Flat));
  nxtest::Output out;
  ASSERT_EQ(Operate(node_, &out), 1) << out.out << out.err;
  EXPECT_TRUE(node_->IsLoaded());
  ASSERT_EQ(node_->HfXPnts(), 6);
  ASSERT_EQ(node_->HfYPnts(), 4);
  EXPECT_EQ(Samples(node_), std::vector<float>(24, 0.0f));
  EXPECT_FALSE(node_->HfIsScaleEnabled());
  EXPECT_EQ(node_->HfZScale(), 1.0);
  EXPECT_FALSE(node_->HfIsLatLongEnabled());
  // With scaling off the size counts intervals between samples, 6 - 1 and 4 - 1, which equals the
  // image's size in pixels.
  EXPECT_EQ(node_->xySize.x, 5.0);
  EXPECT_EQ(node_->xySize.y, 3.0);
  EXPECT_STREQ(node_->heightRange.Str(), apHeightRangeText(0, 0).Str());
  ASSERT_FALSE(root_.progress.empty());
  EXPECT_EQ(root_.progress.front().text, "Loading heightfield normals: " + TempDir() + "/flat.pfm");
  EXPECT_EQ(root_.progress.back().text, "Loading heightfield: " + TempDir() + "/flat.pfm");
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
}

TEST_F(HeightfieldLoadFromNormalsTest, ASlopedMapRisesAndAOnePixelWideImageLoads) {
  // Normals leaning to -x: the ground rises along +x.
  SetFile(WritePfm("slope.pfm", 8, 8, [](int, int) {
    // The normal's x is 2 * 0.3 - 1 = -0.4 with z = 1, so each pixel rises by 0.4.
    return std::vector<float>{0.5f - 0.2f, 0.5f, 1.0f};
  }));
  ASSERT_EQ(Operate(node_), 1);
  EXPECT_GT(node_->Pixel(8, 4), node_->Pixel(0, 4));
  EXPECT_GT(node_->HfMaxZ(), node_->HfMinZ());

  SetFile(WritePfm("thin.pfm", 1, 9, [](int, int r) {
    return std::vector<float>{0.5f, r < 4 ? 0.4f : 0.6f, 1.0f};
  }));
  // The new name alone has dropped the old heights, before any evaluation.
  EXPECT_FALSE(node_->IsLoaded());
  ASSERT_EQ(Operate(node_), 1);
  ASSERT_EQ(node_->HfXPnts(), 2);
  ASSERT_EQ(node_->HfYPnts(), 10);
  // The thin map slopes one way in its first four rows and the other way below; the check is that
  // no sample became infinite or NaN.
  for (float v : Samples(node_)) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(HeightfieldLoadFromNormalsTest, AOneChannelImageWarnsAndLoads) {
  SetFile(WritePgm("grey.pgm", 4, 4, 128));
  nxtest::Output out;
  ASSERT_EQ(Operate(node_, &out), 1);
  // The warning goes to standard output and the evaluation still returns 1, so the channel count
  // is no error.
  EXPECT_NE(out.out.find("Normal maps are expected to have 2 or 3 channels, but only 1 was found. "
                         "Results may be incorrect."),
            std::string::npos)
      << out.out;
  EXPECT_EQ(node_->HfXPnts(), 5);
}

TEST_F(HeightfieldLoadFromNormalsTest, AFileThatCannotBeFoundFailsEveryTime) {
  SetFile(TempDir() + "/missing.pfm");
  nxtest::Output out;
  EXPECT_EQ(Operate(node_, &out), 0);
  EXPECT_NE(out.err.find("ERROR: Normals : Cannot locate file " + TempDir() + "/missing.pfm"),
            std::string::npos)
      << out.err;
  // No stale success at the next request.
  EXPECT_EQ(Operate(node_), 0);
  // A failed load leaves the node invalid, which is what makes the next request try the file again
  // instead of returning early.
  EXPECT_FALSE(node_->HfIsValid());
  // An empty name fails without a message.
  SetFile("");
  EXPECT_EQ(Operate(node_, &out), 0);
  // The same capture object held the missing-file error before, so this also needs Operate to
  // replace its contents.
  EXPECT_EQ(out.err, "");
  // Reading switched off: nothing to load, the node is valid and empty.
  SetFlag(node_, "read_from_file", false);
  EXPECT_EQ(Operate(node_), 1);
}

TEST_F(HeightfieldLoadFromNormalsTest, ChangingTheIterationsOrSwitchingOffUnloads) {
  SetFile(WritePfm("flat2.pfm", 2, 2, Flat));
  ASSERT_EQ(Operate(node_), 1);
  ASSERT_TRUE(node_->IsLoaded());
  Set(node_, "solver_iterations", 3);
  EXPECT_FALSE(node_->IsLoaded());
  // The samples go as soon as the parameter changes, not at the next evaluation, which then reads
  // the same file again with three iterations.
  EXPECT_FALSE(node_->HasPixels());
  EXPECT_FALSE(node_->HfIsValid());
  ASSERT_EQ(Operate(node_), 1);
  EXPECT_TRUE(node_->IsLoaded());
  SetFlag(node_, "read_from_file", false);
  EXPECT_FALSE(node_->IsLoaded());
  EXPECT_FALSE(node_->HasPixels());
  // The statistics are not saved.
  int index = 0;
  ASSERT_TRUE(node_->FindParam(index, "xy_size"));
  EXPECT_FALSE(node_->GetParamShouldBeSaved(index));
}

}  // namespace
