// Test helpers of the version-3 populator: an object maker with variations, shaders that set
// the colour or move the point, and a root that records progress reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/objects/populator3.h"

namespace poptest {

// Each variation: one group holding a unit quad in the x-z plane (two triangles), lifted by the
// variation number so variations can be told apart.
class QuadMaker : public nxSceneMaker {
 public:
  QuadMaker() {
    Param(populationMode, "population_mode", 0);
    Param(showWireframe, "show_wireframe", 1);
  }
  bool Make(nxScene& scene, Context context) override {
    ++makes;
    contexts.push_back(context);
    variationsSeen.push_back(CurrentVariation());
    if (fail) return false;
    const int32_t group = scene.BeginGroup(nxString("quad"));
    const uint32_t material = scene.AddMaterial(nxMaterial());
    const double lift = CurrentVariation();
    const double c = 1.0 / gridCells;
    for (int i = 0; i < gridCells; ++i)
      for (int j = 0; j < gridCells; ++j)
        scene.AddPolyPlane(nxVector(-0.5 + i * c, lift, -0.5 + j * c), nxVector(c, 0, 0),
                           nxVector(0, 0, c), material);
    scene.EndGroup();
    if (group != 0) {
      nxScene& child = *scene.GetPGroup(group)->scene;
      child.SetCastsShadows(castShadows);
      child.SetAllowsTriSubdivision(false);
    }
    return true;
  }
  bool SupportsVariations() override { return variations > 0; }
  int NumVariations() override { return variations; }

  int variations = 0;
  bool fail = false;
  bool castShadows = true;
  int gridCells = 1;
  int populationMode = 0;
  unsigned char showWireframe = 1;  // the quad is split into gridCells x gridCells squares
  int makes = 0;
  std::vector<int> contexts;
  std::vector<int> variationsSeen;
};

// Shades a constant colour: a density shader.
class ColourShader : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    si.Cutil() = colour;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol colour{1.0f, 1.0f, 1.0f};
};

// Sets the normal after displacement to a fixed direction; the point stays.
class NormalShader : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.N() = normal;
    ++calls;
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  nxVector normal{0, 1, 0};
  int calls = 0;
};

// The project root: frames, and the progress reports of its descendants, answering stop from
// report number `stopAt` (0-based) on.
class ProgressRoot : public objtest::FrameRoot {
 public:
  struct Report {
    std::string text;
    float fraction;
  };
  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float fraction, float,
                       unsigned char) override {
    reports.push_back({text.Str(), fraction});
    return stopAt < 0 || static_cast<int>(reports.size()) <= stopAt;
  }
  std::vector<Report> reports;
  int stopAt = -1;
};

// A populator under a root, with a quad maker as its object; no terrain.
class PopulatorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pop = objtest::MakeNode<Populator3>("populator_v3_test", &root);
    pop->SetName("Pop");
    maker = objtest::MakeNode<QuadMaker>("populator_v3_test_quad", pop);
    maker->SetName("Quad");
    Set("object_maker", nxString("Quad"));
    Set("sit_on_terrain", static_cast<unsigned char>(0));
  }
  template <class T>
  void Set(const char* name, const T& value) {
    nxtest::Capture([&] { pop->SetParam(name, value, nullptr, true); });
  }
  void Set(const char* name, const nxString& text) {
    nxtest::Capture([&] { pop->SetParam(name, text, nullptr); });
  }
  // Populates and returns what it printed.
  nxtest::Output Populate(bool* result = nullptr) {
    bool ok = false;
    const nxtest::Output out = nxtest::Capture([&] { ok = pop->PopulateIfNecessary(); });
    if (result) *result = ok;
    return out;
  }
  const PopulatorParticle3& Rec(int k) const { return *pop->ParticleData(k); }
  // Sits the populator on `terrain`, named "Terrain" here, over one cell whose point stays at
  // (-5, 0, -5).
  void SitOnOneCellOf(nxBase* terrain) {
    terrain->SetName("Terrain");
    Set("sit_on_terrain", static_cast<unsigned char>(1));
    Set("terrain_shader", nxString("Terrain"));
    Set("area_size_xz", nx2Vector(10, 10));
    Set("randomness_xz", nx2Vector(0, 0));
  }

  ProgressRoot root;
  Populator3* pop = nullptr;   // owned by root
  QuadMaker* maker = nullptr;  // owned by pop
};

}  // namespace poptest
