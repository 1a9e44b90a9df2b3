// Test helpers of the population node: a project-like root that records (and may refuse)
// progress, colour and terrain shaders, a maker with variations, a reference MT19937 and a
// worker-count override.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/population/populator4.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace poptest {

using lvapptest::CreateNode;
using lvapptest::DestroyNode;

inline void Register(const char* className, nxBase* (*create)(), void (*destroy)(nxBase*)) {
  lvapptest::RegisterClassOnce("hidden", className, create, destroy);
}

// A node of class T made through the class pool under parent, without first creation.
template <class T>
T* MakeNode(const char* className, nxBase* parent, const char* name = nullptr) {
  Register(className, CreateNode<T>, DestroyNode);
  auto* node = static_cast<T*>(nxClasses.CreateObjectLean(nxString(className), parent, 1));
  if (node && name) node->SetName(nxString(name));
  return node;
}

inline Populator4* MakePopulation(nxBase* parent, const char* name = "Population") {
  return MakeNode<Populator4>(Populator4::kClassName, parent, name);
}

// Records the progress texts it sees; answers false from the given count of reports on.
class ProgressRoot : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int& id, const nxString& text, float fraction, float,
                       unsigned char) override {
    if (id == 0) id = 7;
    texts.push_back(text.Str());
    fractions.push_back(fraction);
    ++reports;
    return refuseFrom < 0 || reports < refuseFrom;
  }
  bool Contains(const std::string& text) const {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> texts;
  std::vector<float> fractions;
  int reports = 0;
  int refuseFrom = -1;
};

// A constant colour from Shade; Displace leaves the point alone.
class ColourShader : public nxShader {
 public:
  ColourShader() { DeclareTrue("is_shader"); }
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    si.Cutil() = colour;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol colour{1.0f, 1.0f, 1.0f};
};

// Puts the point on the plane y = height with the given normal.
class PlaneTerrainShader : public nxShader {
 public:
  PlaneTerrainShader() { DeclareTrue("is_shader"); }
  bool Displace(nxShadingInterface& si) override {
    si.P().y = height;
    si.N() = si.Ng() = si.Nt() = normal;
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  double height = 0.0;
  nxVector normal{0.0, 1.0, 0.0};
};

// A scene maker with a number of variations; each variation is one triangle of its own size.
class VariationMaker : public nxSceneMaker {
 public:
  VariationMaker() { DeclareTrue("is_scene_maker"); }
  bool SupportsVariations() override { return variations > 1; }
  int NumVariations() override { return variations; }
  bool Make(nxScene& scene, Context context) override {
    contexts.push_back(context);
    made.push_back(CurrentVariation());
    if (fail) return false;
    const float size = 1.0f + static_cast<float>(CurrentVariation());
    const uint32_t m = scene.AddMaterial(nxMaterial());
    const uint32_t a = scene.AddPoint({-size, 0.0f, -size});
    const uint32_t b = scene.AddPoint({size, 2.0f * size, -size});
    const uint32_t c = scene.AddPoint({size, 0.0f, size});
    nxTri tri{};
    tri.points[0] = a;
    tri.points[1] = b;
    tri.points[2] = c;
    tri.material = m;
    tri.lastRayStamp = -1;
    scene.AddTri(tri);
    return true;
  }
  int variations = 1;
  bool fail = false;
  std::vector<int> contexts;
  std::vector<int> made;
};

// MT19937 with the 1998 reference seeding (sgenrand), written apart from the library's.
class ReferenceMT {
 public:
  // Each word takes the upper halves of two steps of the LCG x -> 69069 x + 1.
  explicit ReferenceMT(uint32_t seed) {
    for (int i = 0; i < 624; ++i) {
      mt_[i] = seed & 0xffff0000u;
      seed = 69069u * seed + 1u;
      mt_[i] |= (seed & 0xffff0000u) >> 16;
      seed = 69069u * seed + 1u;
    }
  }
  uint32_t Next() {
    if (index_ >= 624) {
      for (int k = 0; k < 624; ++k) {
        const uint32_t y = (mt_[k] & 0x80000000u) | (mt_[(k + 1) % 624] & 0x7fffffffu);
        mt_[k] = mt_[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
      }
      index_ = 0;
    }
    uint32_t y = mt_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }
  double Draw() { return static_cast<double>(Next()) / 4294967295.0; }

 private:
  uint32_t mt_[624];
  int index_ = 624;
};

// Sets the final worker count for the life of the object.
class CoresOverride {
 public:
  explicit CoresOverride(int cores) { nxSetFinalOverrideNumCores(true, cores); }
  ~CoresOverride() { nxSetFinalOverrideNumCores(false, 0); }
};

// Every accepted instance of a population, in slot order.
inline std::vector<Populator4Instance> AllInstances(const Populator4& node) {
  std::vector<Populator4Instance> out;
  for (int32_t s = 0; s < node.NumInstances(); ++s) out.push_back(*node.InstanceAtSlot(s));
  return out;
}

}  // namespace poptest
