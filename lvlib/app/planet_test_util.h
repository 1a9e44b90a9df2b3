// Stand-ins for the planet, terrain-set and shader-set classes and a plain chain shader, for the
// tests of clip placement and planet queries.
#pragma once

#include "lvlib/app/class_registration_test_util.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace planettest {

// The class name under which RegisterStandIns registers the plain StandInShader; pass it to Make
// for a shader with no special role.
inline constexpr char kShaderClass[] = "planet_test_shader";

class StandInPlanet : public nxBase {
 public:
  StandInPlanet() {
    // Param ties each member to a parameter name, so tests can set the planet up by name as well
    // as through the public members.
    Param(centre, "centre", nxVector(0, 0, 0));
    Param(radius, "radius", 1.0);
    Param(surface, "surface_shader", nxString());
    Param(atmosphere, "atmosphere_shader", nxString());
  }
  nxVector centre;
  double radius = 1.0;
  nxNodeLink surface;
  nxNodeLink atmosphere;
};

// A chain shader with one extra link; its displacement lifts the point along the normal.
class StandInShader : public nxShader {
 public:
  StandInShader() {
    Param(other, "other", nxString());
    // A lift of 0 leaves displaced points where they are.
    Param(lift, "lift", 0.0);
  }
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  nxNodeLink other;
  double lift = 0.0;
  // The material of the last displacement, and its geometry displacer while it lived.
  static inline nxMaterial seen;
  static inline nxString seenGeometryClass;
  static inline nxVector seenCentre;
  static inline double seenRadius = 0;
};

// Deriving from StandInShader gives it the same recording displacement and lets Make return it as
// the default type.
class StandInTerrainSet : public StandInShader {
 public:
  StandInTerrainSet() { Param(terrain, "terrain_shader", nxString()); }
  nxNodeLink terrain;
};

class StandInShaderSet : public StandInShader {
 public:
  StandInShaderSet() { Param(surface, "surface_shader", nxString()); }
  nxNodeLink surface;
};

// Marked inline because the body stands outside the class in a header that several test files may
// include.
inline bool StandInShader::Displace(nxShadingInterface& si) {
  if (const nxMaterial* material = si.RenderState()->currentMaterial) {
    seen = *material;
    // Cleared first, so a name from an earlier displacement does not linger when this material has
    // no geometry displacer; seenCentre and seenRadius are not cleared and then keep their former
    // values.
    seenGeometryClass = nxString();
    if (nxShader* sphere = material->geometryDisplacer) {
      seenGeometryClass = sphere->RegisteredClassName();
      sphere->GetParam("centre", seenCentre, nullptr);
      sphere->GetParam("radius", seenRadius, nullptr);
    }
  }
  // With P (1, 2, 3), N (0, 1, 0) and lift 5, the point moves to (1, 7, 3).
  si.P() = si.P() + si.N() * lift;
  return true;
}

template <class T>
void Register(const char* className) {
  lvapptest::RegisterTestClass<T>(className, "test");
}

// Call this before Make, which creates nodes by these class names. StandInShader is registered
// under two names.
inline void RegisterStandIns() {
  Register<StandInPlanet>("planet");
  Register<StandInTerrainSet>("terrain_set");
  Register<StandInShaderSet>("shader_set");
  Register<StandInShader>("compute_terrain");
  Register<StandInShader>(kShaderClass);
}

template <class T = StandInShader>
T* Make(nxBase& parent, const char* className, const char* name) {
  nxBase* node = nxCreateObjectLean(nxString(className), &parent, 1);
  node->SetName(name);
  // The cast is unchecked: T must be the class registered under className or a base of it. The
  // default suits all names but "planet", which needs Make<StandInPlanet>.
  return static_cast<T*>(node);
}

}  // namespace planettest
