// Tests of the parts shader: part lookup by material name, the last part winning, disabled,
// link changes, removed children, and shading from several threads during rebuilds.
#include "lvlib/builtinnodes/parts_shader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "lvlib/builtinnodes/object_part.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"

namespace {

using objtest::MakeNode;

// Shades by counting; answers its id from Displace.
class CountShader : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override {
    ++displaced;
    return true;
  }
  bool Shade(nxShadingInterface&) override {
    ++shaded;
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  std::atomic<int> displaced{0};
  std::atomic<int> shaded{0};
};

class PartsShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parts = MakeNode<PartsShader>("parts_shader", &root);
    wood = MakeNode<CountShader>("test_count_shader", &root);
    wood->SetName("Wood shader");
    metal = MakeNode<CountShader>("test_count_shader", &root);
    metal->SetName("Metal shader");
    state = std::make_unique<nxRenderState>(nullptr, nullptr);
    state->currentMaterial = &material;
  }
  apObjectPart* AddPart(const char* part, const char* shader) {
    auto* p = MakeNode<apObjectPart>("object_part", parts);
    p->SetParam("part", nxString(part), nullptr);
    p->SetParam("shader", nxString(shader), nullptr);
    return p;
  }
  nxShader* Find(const char* name) {
    material.name = name;
    return parts->FindPartShader(state.get());
  }

  nxBase root;
  PartsShader* parts = nullptr;
  CountShader* wood = nullptr;
  CountShader* metal = nullptr;
  nxMaterial material;
  std::unique_ptr<nxRenderState> state;
};

TEST_F(PartsShaderTest, MaterialNameFindsItsPart) {
  AddPart("Wood", "/Wood shader");
  AddPart("Metal", "/Metal shader");
  EXPECT_EQ(Find("Wood"), wood);
  EXPECT_EQ(Find("Metal"), metal);
  EXPECT_EQ(Find("Glass"), nullptr);
  EXPECT_EQ(Find(""), nullptr);
  EXPECT_FALSE(parts->CanUserDestroy());
}

TEST_F(PartsShaderTest, LaterPartOfTheSameNameWins) {
  AddPart("Wood", "/Wood shader");
  AddPart("Wood", "/Metal shader");
  EXPECT_EQ(Find("Wood"), metal);
}

TEST_F(PartsShaderTest, ChangedLinkTakesEffect) {
  apObjectPart* part = AddPart("Wood", "/Wood shader");
  EXPECT_EQ(Find("Wood"), wood);
  part->SetParam("shader", nxString("/Metal shader"), nullptr);
  EXPECT_EQ(Find("Wood"), metal);
  part->SetParam("shader", nxString(), nullptr);
  EXPECT_EQ(Find("Wood"), nullptr);
}

TEST_F(PartsShaderTest, RemovedChildOrShaderLeavesTheMap) {
  AddPart("Metal", "/Metal shader");
  AddPart("Wood", "/Wood shader");
  EXPECT_EQ(Find("Metal"), metal);
  ASSERT_TRUE(parts->DestroyChild(0, true));
  EXPECT_EQ(Find("Metal"), nullptr);
  EXPECT_EQ(Find("Wood"), wood);
  ASSERT_TRUE(root.DestroyChild(nxString("Wood shader"), true));
  wood = nullptr;
  EXPECT_EQ(Find("Wood"), nullptr);
}

TEST_F(PartsShaderTest, ShadingGoesToThePartAfterTheMainInput) {
  AddPart("Wood", "/Wood shader");
  parts->SetParam("input_node", nxString("/Metal shader"), nullptr);
  material.name = "Wood";
  nxShadingInterface& si = state->ShadingInterface();
  EXPECT_TRUE(parts->Shade(si));
  EXPECT_TRUE(parts->Displace(si));
  EXPECT_EQ(wood->shaded, 1);
  EXPECT_EQ(wood->displaced, 1);
  EXPECT_EQ(metal->shaded, 1);
  // Disabled or an unnamed material: only the main input.
  parts->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  parts->Shade(si);
  EXPECT_EQ(wood->shaded, 1);
  EXPECT_EQ(metal->shaded, 2);
  parts->SetParam("enable", static_cast<unsigned char>(1), nullptr, false);
  material.name = "";
  parts->Shade(si);
  EXPECT_EQ(wood->shaded, 1);
  EXPECT_EQ(metal->shaded, 3);
}

// Answers false from both operations, as a shader that cannot work at a point does.
class FailingShader : public CountShader {
 public:
  bool Displace(nxShadingInterface& si) override { return !CountShader::Displace(si); }
  bool Shade(nxShadingInterface& si) override { return !CountShader::Shade(si); }
};

TEST_F(PartsShaderTest, DisplacementGoesToThePartAndAnswersWithIt) {
  auto* failing = MakeNode<FailingShader>("test_failing_shader", &root);
  failing->SetName("Failing shader");
  AddPart("Wood", "/Failing shader");
  // A part named by the empty string is never asked: an unnamed material has no part.
  AddPart("", "/Wood shader");
  parts->SetParam("input_node", nxString("/Metal shader"), nullptr);
  nxShadingInterface& si = state->ShadingInterface();
  material.name = "Wood";
  EXPECT_FALSE(parts->Displace(si));
  EXPECT_FALSE(parts->Shade(si));
  EXPECT_EQ(failing->displaced, 1);
  EXPECT_EQ(metal->displaced, 1);
  material.name = "";
  EXPECT_TRUE(parts->Displace(si));
  EXPECT_EQ(wood->displaced, 0);
  EXPECT_EQ(metal->displaced, 2);
  // Disabled: only the main input displaces.
  material.name = "Wood";
  parts->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  EXPECT_TRUE(parts->Displace(si));
  EXPECT_EQ(failing->displaced, 1);
  EXPECT_EQ(metal->displaced, 3);
}

TEST_F(PartsShaderTest, SeveralThreadsShadeWhileTheMapIsRebuilt) {
  AddPart("Wood", "/Wood shader");
  apObjectPart* part = AddPart("Metal", "/Metal shader");
  material.name = "Wood";
  constexpr int kThreads = 4;
  constexpr int kCalls = 2000;
  std::vector<std::unique_ptr<nxRenderState>> states;
  for (int t = 0; t < kThreads; ++t) {
    states.push_back(std::make_unique<nxRenderState>(nullptr, nullptr));
    states.back()->currentMaterial = &material;
  }
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kCalls; ++i) parts->Shade(states[t]->ShadingInterface());
    });
  }
  // Renamed before the threads start: a parameter is not written while shading threads read it.
  // What they share is the map, marked out of date by every child change and rebuilt by
  // whichever thread looks a name up next, while the others look names up.
  part->SetParam("part", nxString("Steel"), nullptr);
  go = true;
  for (int i = 0; i < 200; ++i) parts->SetOutOfDate();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wood->shaded, kThreads * kCalls);
  EXPECT_EQ(metal->shaded, 0);
}

}  // namespace
