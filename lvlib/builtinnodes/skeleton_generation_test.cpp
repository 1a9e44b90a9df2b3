// Tests of skeleton generation: sampling thresholds, messages, chains and unreachable samples.
#include "lvlib/builtinnodes/skeleton_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/skeleton.h"

namespace {

using apSkeletonDetail::Working;

// Points on a helix-like spread so that contraction has a shape to work on.
void FillPoints(nxScene& scene, int count) {
  scene.Init();
  for (int i = 0; i < count; ++i) {
    const float a = 0.37f * i;
    scene.AddPoint({std::cos(a), 0.05f * i, std::sin(a)});
  }
}

std::string CaptureInfo(nxSkeleton::Skeleton& skeleton, nxScene& scene, bool contraction,
                        nxBase* progress = nullptr) {
  testing::internal::CaptureStdout();
  if (contraction)
    apGenerateSkeletonByContraction(skeleton, scene, progress);
  else
    apGenerateSkeletonByShortestPaths(skeleton, scene, progress);
  return testing::internal::GetCapturedStdout();
}

TEST(SkeletonGeneration, ContractionNeedsElevenWorkingPoints) {
  nxSkeleton::Skeleton skeleton;
  nxScene few;
  FillPoints(few, 100);
  EXPECT_EQ(CaptureInfo(skeleton, few, true).find("JOINTS"), std::string::npos);
  EXPECT_EQ(skeleton.NumJoints(), 0);
  nxScene enough;
  FillPoints(enough, 101);
  const std::string out = CaptureInfo(skeleton, enough, true);
  // 11 joints before the stages and 11 after, plus those of any chains.
  EXPECT_GE(skeleton.NumJoints(), 22);
  EXPECT_NE(out.find("JOINTS = " + std::to_string(skeleton.NumJoints()) +
                     "\nBONES = " + std::to_string(skeleton.NumBones())),
            std::string::npos)
      << out;
}

TEST(SkeletonGeneration, ShortestPathsLeaveUnreachableSamplesAsRoots) {
  nxScene scene;
  scene.Init();
  for (int i = 0; i < 99; ++i) scene.AddPoint({0.1f * (i % 10), 0.1f * (i / 10 % 10), 0.01f * i});
  scene.AddPoint({100, 0, 0});  // beyond the neighbourhood radius of everything
  nxSkeleton::Skeleton skeleton;
  const std::string out = CaptureInfo(skeleton, scene, false);
  EXPECT_EQ(skeleton.NumJoints(), 100);
  EXPECT_EQ(skeleton.NumBones(), 98);
  for (int b = 1; b <= skeleton.NumBones(); ++b) {
    EXPECT_NE(skeleton.GetBone(b).joint1, 100u);
    EXPECT_NE(skeleton.GetBone(b).joint2, 100u);
  }
  const size_t edges = out.find("\nEDGES = ");
  ASSERT_NE(edges, std::string::npos) << out;
  EXPECT_EQ(out.find("JOINTS = 100\n"), 0u) << out;
  EXPECT_NE(out.find("\nGRAPH = 100\nBONES = 98"), std::string::npos) << out;
}

TEST(SkeletonGeneration, ShortestPathsNeedTwoSamples) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 0, 0});
  nxSkeleton::Skeleton skeleton;
  skeleton.AddJoint({});
  EXPECT_EQ(CaptureInfo(skeleton, scene, false), "");
  EXPECT_EQ(skeleton.NumJoints(), 0);
}

// Six points along +x, then four far behind them along +y.
std::vector<Working> LineAndStragglers() {
  std::vector<Working> x;
  for (int i = 0; i < 6; ++i) x.push_back({nxFVector(static_cast<float>(i), 0, 0), false});
  for (int i = 0; i < 4; ++i) x.push_back({nxFVector(-100, 10.0f * i, 0), false});
  return x;
}

TEST(SkeletonGeneration, ChainCases) {
  struct Case {
    const char* name;
    int frozenPoint;  // -1 for none
    int joints, bones;
  };
  const Case kCases[] = {{"six straight points", -1, 6, 5}, {"second point frozen", 1, 2, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Working> x = LineAndStragglers();
    if (c.frozenPoint >= 0) x[static_cast<size_t>(c.frozenPoint)].frozen = true;
    nxSkeleton::Skeleton skeleton;
    apSkeletonDetail::ExtractBranches(x, skeleton);
    EXPECT_EQ(skeleton.NumJoints(), c.joints);
    EXPECT_EQ(skeleton.NumBones(), c.bones);
    EXPECT_TRUE(x[0].frozen);
    EXPECT_FALSE(x[9].frozen);
  }
}

TEST(SkeletonGeneration, ShortRunsAndTooFewPointsMakeNothing) {
  std::vector<Working> x = LineAndStragglers();
  x.resize(9);
  nxSkeleton::Skeleton skeleton;
  apSkeletonDetail::ExtractBranches(x, skeleton);
  EXPECT_EQ(skeleton.NumJoints(), 0);
  // A straight run of five is too short: removed, nothing frozen.
  std::vector<Working> shortRun = LineAndStragglers();
  shortRun.erase(shortRun.begin() + 5);
  shortRun.push_back({nxFVector(-100, -50, 0), false});
  apSkeletonDetail::ExtractBranches(shortRun, skeleton);
  EXPECT_EQ(skeleton.NumJoints(), 0);
  EXPECT_FALSE(shortRun[0].frozen);
}

TEST(SkeletonGeneration, FastExponentialIsCloseAndCutsOff) {
  EXPECT_EQ(apSkeletonDetail::FastExp(-20.5f), 0.0f);
  for (float x : {0.0f, -0.5f, -3.0f, -19.0f}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(apSkeletonDetail::FastExp(x) / std::exp(x), 1.0, 0.07);
  }
}

// Asks to stop at the first report.
class StopNode : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float, float,
                       unsigned char) override {
    ++reports;
    lastText = text;
    return false;
  }
  int reports = 0;
  nxString lastText;
};

TEST(SkeletonGeneration, StopEndsWithoutAMessage) {
  nxScene scene;
  FillPoints(scene, 101);
  StopNode node;
  nxSkeleton::Skeleton skeleton;
  testing::internal::CaptureStdout();
  apGenerateSkeletonByContraction(skeleton, scene, &node);
  apGenerateSkeletonByShortestPaths(skeleton, scene, &node);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(node.reports, 2);
  EXPECT_EQ(node.lastText, nxString("Generating skeleton"));
}

TEST(SkeletonGeneration, FastExponentialIsSchraudolphsBitPattern) {
  // The double whose upper word is trunc(1512775.3951951822 x + 1072632447), lower word 0.
  EXPECT_EQ(apSkeletonDetail::FastExp(0.0f), static_cast<float>(0.9710078239440918));
  EXPECT_EQ(apSkeletonDetail::FastExp(-1.0f), static_cast<float>(0.3748300075531006));
  EXPECT_EQ(apSkeletonDetail::FastExp(-10.0f), static_cast<float>(4.623612039722502e-05));
  EXPECT_EQ(apSkeletonDetail::FastExp(-20.0f), static_cast<float>(2.026771639407343e-09));
}

// Answers every report and keeps the fractions.
class CountingNode : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString&, float fraction, float,
                       unsigned char) override {
    fractions.push_back(fraction);
    return true;
  }
  std::vector<float> fractions;
};

// Points on a sphere of the given radius along a golden-angle spiral: no run of them is straight.
void FillSphere(nxScene& scene, int count, float radius) {
  scene.Init();
  for (int i = 0; i < count; ++i) {
    const float y = 1.0f - 2.0f * (i + 0.5f) / count;
    const float r = std::sqrt(1.0f - y * y);
    const float a = 2.39996323f * i;
    scene.AddPoint({radius * r * std::cos(a), radius * y, radius * r * std::sin(a)});
  }
}

// The stages of the contraction, by its kernel sizes in single precision: h0 = 2 d / cbrt(n)
// over the working points (scene points 1, 11, ...), then h0 + 0.4 h0 ... while h <= 3 h0.
int ContractionStages(const nxScene& scene) {
  nxFVector lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
  int n = 0;
  for (uint32_t i = 1; i <= scene.NumPts(); i += 10, ++n) {
    const nxPoint& p = *scene.GetPPoint(i);
    lo = nxFVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = nxFVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  const nxFVector e = hi - lo;
  const float d = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
  const float h0 = static_cast<float>(2.0 * d / std::cbrt(static_cast<double>(n)));
  int stages = 0;
  for (float h = h0; h <= 3.0f * h0; h = h + 0.4f * h0) ++stages;
  return stages;
}

TEST(SkeletonGeneration, ContractionRunsThirtyTwoStepsPerStageUpToThreeKernelSizes) {
  // Five or six stages, by how the single-precision sum of the sizes falls; both are met here.
  for (int expected : {5, 6}) {
    SCOPED_TRACE(expected);
    nxScene scene;
    float radius = 1.0f;
    for (; radius < 3.0f; radius += 0.05f) {
      FillSphere(scene, 101, radius);
      if (ContractionStages(scene) == expected) break;
    }
    ASSERT_EQ(ContractionStages(scene), expected);
    CountingNode node;
    nxSkeleton::Skeleton skeleton;
    CaptureInfo(skeleton, scene, true, &node);
    ASSERT_EQ(node.fractions.size(), static_cast<size_t>(32 * expected + 1));
    // Nothing is frozen before the first stage; a fraction is the share of frozen points.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(node.fractions[i], 0.0f) << i;
    for (size_t i = 0; i + 1 < node.fractions.size(); ++i) {
      const float unfrozen = (1.0f - node.fractions[i]) * 11.0f;
      EXPECT_NEAR(unfrozen, std::round(unfrozen), 1e-4) << i;
      EXPECT_LT(node.fractions[i], 1.0f) << i;
    }
    EXPECT_EQ(node.fractions.back(), 1.0f);
  }
}

// Answers reports until it has had many, then asks to stop, so that a loop that never ends
// still does.
class PatientNode : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString&, float, float,
                       unsigned char) override {
    return ++reports < 100000;
  }
  int reports = 0;
};

TEST(SkeletonGeneration, ContractionOfPointsAllAtOnePlaceEndsAtOnceWithNoSkeleton) {
  nxScene scene;
  scene.Init();
  for (int i = 0; i < 200; ++i) scene.AddPoint({1.5f, -2.0f, 0.25f});
  PatientNode node;
  nxSkeleton::Skeleton skeleton;
  EXPECT_EQ(CaptureInfo(skeleton, scene, true, &node), "");
  EXPECT_EQ(node.reports, 0);
  EXPECT_EQ(skeleton.NumJoints(), 0);
  EXPECT_EQ(skeleton.NumBones(), 0);
}

TEST(SkeletonGeneration, ShortestPathsReportTheirSteps) {
  nxScene scene;
  FillPoints(scene, 40);
  CountingNode node;
  nxSkeleton::Skeleton skeleton;
  CaptureInfo(skeleton, scene, false, &node);
  const std::vector<float>& f = node.fractions;
  ASSERT_GT(f.size(), 3u + 1280u + 40u + 2u);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 0.1f);
  EXPECT_EQ(f[2], 0.3f);
  // 640 sweeps of the directions, then 640 of the positions.
  for (int s = 0; s < 640; ++s) {
    EXPECT_EQ(f[3 + s], 0.3f + s / 6400.0f) << s;
    EXPECT_EQ(f[3 + 640 + s], 0.4f + s / 6400.0f) << s;
  }
  // The first re-weighting reports each of the 40 samples (stride 1).
  for (int v = 0; v < 40; ++v) EXPECT_EQ(f[1283 + v], 0.5f + 0.1f * v / 40.0f) << v;
  EXPECT_EQ(f[f.size() - 2], 0.7f);
  EXPECT_EQ(f.back(), 1.0f);
  // Each further pass adds its sweeps and, before the third, its re-weighting.
  const size_t rest = f.size() - (3 + 1280 + 40 + 2);
  EXPECT_TRUE(rest == 0 || rest == 1280 + 40 || rest == 2 * 1280 + 40) << rest;
}

TEST(SkeletonGeneration, ABendOfThirtyDegreesEndsTheRun) {
  // Four points along +x, then three more turned by 30 degrees: the run stops at the bend, the
  // five points up to it are too few for bones, and so is what is left.
  std::vector<Working> x;
  for (int i = 0; i < 4; ++i) x.push_back({nxFVector(static_cast<float>(i), 0, 0), false});
  const float c = std::cos(0.5235987755982988f), s = std::sin(0.5235987755982988f);
  for (int i = 1; i <= 3; ++i) x.push_back({nxFVector(3 + c * i, s * i, 0), false});
  for (int i = 0; i < 3; ++i) x.push_back({nxFVector(-100, 10.0f * i, 0), false});
  nxSkeleton::Skeleton skeleton;
  apSkeletonDetail::ExtractBranches(x, skeleton);
  EXPECT_EQ(skeleton.NumJoints(), 0);
  for (const Working& w : x) EXPECT_FALSE(w.frozen);
}

TEST(SkeletonGeneration, NeighboursLieWithinTheGraphRadius) {
  // Sixteen points a unit apart on a line: d = 15 and R = 1.5 d / 16^0.25 = 11.25, so the pairs
  // up to 11 apart are edges: 15 + 14 + ... + 5 = 110.
  nxScene scene;
  scene.Init();
  for (int i = 0; i < 16; ++i) scene.AddPoint({static_cast<float>(i), 0, 0});
  nxSkeleton::Skeleton skeleton;
  const std::string out = CaptureInfo(skeleton, scene, false);
  EXPECT_EQ(out, "JOINTS = 16\nEDGES = 110\nGRAPH = 16\nBONES = 15\n");
}

TEST(SkeletonGeneration, RelaxationStraightensABentTree) {
  // Samples bent along a chain, each the tree's parent of the next: the relaxed directions pull
  // each edge towards its parent's and keep its length, the midpoints pull back. The expected
  // joints come from an independent double-precision reading of the steps
  // (scripts/make-skeleton-relaxation-case.py).
  struct Case {
    const char* name;
    std::vector<nxFVector> samples, joints;
    const char* message;
  };
  const Case kCases[] = {
      {"three, bent at the middle",
       {{0, 0, 0}, {1, 0, 0}, {2, 0.5f, 0}},
       {{0, 0, 0}, {1, 0, 0}, {2.11302949f, 0.0425105568f, 0}},
       "JOINTS = 3\nEDGES = 3\nGRAPH = 3\nBONES = 2\n"},
      {"four in a zigzag",
       {{0, 0, 0}, {1, 0, 0}, {2, 0.5f, 0}, {3, 0.5f, 0}},
       {{0, 0, 0}, {1, 0, 0}, {2.077187f, 0.261276189f, 0}, {3.03481122f, 0.54036175f, 0}},
       "JOINTS = 4\nEDGES = 6\nGRAPH = 4\nBONES = 3\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    for (const nxFVector& p : c.samples) scene.AddPoint({p.x, p.y, p.z});
    nxSkeleton::Skeleton skeleton;
    EXPECT_EQ(CaptureInfo(skeleton, scene, false), c.message);
    ASSERT_EQ(skeleton.NumJoints(), static_cast<int>(c.joints.size()));
    for (size_t j = 0; j < c.joints.size(); ++j) {
      SCOPED_TRACE(j);
      const nxSkeleton::SkJoint& joint = skeleton.GetJoint(j + 1);
      EXPECT_NEAR(joint.v[0], c.joints[j].x, 1e-4);
      EXPECT_NEAR(joint.v[1], c.joints[j].y, 1e-4);
      EXPECT_EQ(joint.v[2], 0.0f);
    }
    // Each sample's bone joins it to the one before.
    ASSERT_EQ(skeleton.NumBones(), static_cast<int>(c.joints.size()) - 1);
    for (int b = 1; b <= skeleton.NumBones(); ++b) {
      EXPECT_EQ(skeleton.GetBone(b).joint1, static_cast<unsigned long>(b + 1));
      EXPECT_EQ(skeleton.GetBone(b).joint2, static_cast<unsigned long>(b));
    }
  }
}

TEST(SkeletonGeneration, TheTreeHoldsWhenTheReweightingMeasuresFromThePassStart) {
  // Each tree edge is scaled by how the relaxed edge's direction compares, both taken from the
  // positions the pass started with; the tree then holds and the passes end after one
  // re-weighting. Measured from the relaxed positions, a second tree would differ. Expected
  // values from scripts/make-skeleton-relaxation-case.py.
  const std::vector<nxFVector> samples = {
      {0, 0, 0}, {3, 2.5f, 0}, {0.5f, 2, 0}, {3, 1.5f, 0}, {3.5f, 1.5f, 0}};
  const std::vector<nxFVector> joints = {{0, 0, 0},
                                         {1.28616557f, 4.36875568f, 0},
                                         {0.5f, 2, 0},
                                         {1.71016013f, 4.02434487f, 0},
                                         {2.21220275f, 4.06294781f, 0}};
  const unsigned long kParents[] = {3, 1, 3, 4};  // joints of samples 2 ... 5
  nxScene scene;
  scene.Init();
  for (const nxFVector& p : samples) scene.AddPoint({p.x, p.y, p.z});
  CountingNode node;
  nxSkeleton::Skeleton skeleton;
  EXPECT_EQ(CaptureInfo(skeleton, scene, false, &node),
            "JOINTS = 5\nEDGES = 10\nGRAPH = 5\nBONES = 4\n");
  // One pass: three reports before it, its 1280 sweeps, one re-weighting of five, two after.
  EXPECT_EQ(node.fractions.size(), 3u + 1280u + 5u + 2u);
  ASSERT_EQ(skeleton.NumJoints(), 5);
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(skeleton.GetJoint(j + 1).v[0], joints[j].x, 1e-4);
    EXPECT_NEAR(skeleton.GetJoint(j + 1).v[1], joints[j].y, 1e-4);
  }
  ASSERT_EQ(skeleton.NumBones(), 4);
  for (int b = 1; b <= 4; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(skeleton.GetBone(b).joint1, static_cast<unsigned long>(b + 1));
    EXPECT_EQ(skeleton.GetBone(b).joint2, kParents[b - 1]);
  }
}

TEST(SkeletonGeneration, OneContractionStepMovesTheUnfrozenPoints) {
  // Five points, the last frozen, contracted once with h = 1.5 over themselves as samples. The
  // expected positions come from an independent double-precision reading of the step
  // (scripts/make-skeleton-contraction-step.py).
  std::vector<Working> x = {{nxFVector(0, 0, 0), false},
                            {nxFVector(1, 0, 0), false},
                            {nxFVector(0, 1.5f, 0), false},
                            {nxFVector(0, 0, 0.7f), false},
                            {nxFVector(0.8f, 0.6f, 0.9f), true}};
  std::vector<nxFVector> q;
  for (const Working& w : x) q.push_back(w.p);
  apSkeletonDetail::ContractionStep(x, q, 1.5f);
  const nxFVector kExpected[] = {{0.250652715f, 0.0464962428f, 0.572652869f},
                                 {0.24141006f, 0.196420697f, 0.40366594f},
                                 {0.368948117f, 0.242291845f, 0.454515213f},
                                 {0.20972757f, 0.106300098f, 0.0786337643f},
                                 {0.8f, 0.6f, 0.9f}};
  for (size_t i = 0; i < x.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(x[i].p.x, kExpected[i].x, 1e-5);
    EXPECT_NEAR(x[i].p.y, kExpected[i].y, 1e-5);
    EXPECT_NEAR(x[i].p.z, kExpected[i].z, 1e-5);
  }
  // Without samples, or with no radius, nothing moves.
  const std::vector<Working> before = x;
  apSkeletonDetail::ContractionStep(x, {}, 1.5f);
  apSkeletonDetail::ContractionStep(x, q, 0.0f);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i].p, before[i].p) << i;
}

// Counts the re-weighting reports of the first pass, one per sample, then asks to stop.
class SampleCountingNode : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString&, float fraction, float,
                       unsigned char) override {
    const bool reweighting = fraction >= 0.5f && fraction < 0.6f;
    if (reweighting) ++samples;
    if (samples > 0 && !reweighting) return false;
    return true;
  }
  int samples = 0;
};

TEST(SkeletonGeneration, LargeMeshesAreSampledWithAStrideGrowingWithTheirSize) {
  // 12,000 points: the stride is the largest of trunc(sqrt(12000 / 3000)) = 2, 12000 / 20000 = 0
  // and 1, so every second point is a sample.
  nxScene scene;
  scene.Init();
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 12000; ++i) scene.AddPoint({next(), next(), next()});
  SampleCountingNode node;
  nxSkeleton::Skeleton skeleton;
  EXPECT_EQ(CaptureInfo(skeleton, scene, false, &node), "");
  EXPECT_EQ(node.samples, 6000);
}

}  // namespace
