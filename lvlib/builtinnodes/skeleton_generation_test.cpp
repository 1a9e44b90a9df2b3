// Tests of skeleton generation: sampling thresholds, messages, chains and unreachable samples.
#include "lvlib/builtinnodes/skeleton_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

std::string CaptureInfo(nxSkeleton::Skeleton& skeleton, nxScene& scene, bool contraction) {
  testing::internal::CaptureStdout();
  if (contraction)
    apGenerateSkeletonByContraction(skeleton, scene, nullptr);
  else
    apGenerateSkeletonByShortestPaths(skeleton, scene, nullptr);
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

}  // namespace
