// nxBsdf and nxBsdfComponent: the scattering result that surface shaders fill and combine.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/bsdf_medium.h"

// Lobe kinds.
enum : int {
  kNxLobeColour0 = 0,  // further colour lobes, merged like the diffuse kinds
  kNxLobeColour1 = 1,
  kNxLobeDiffuseRefl = 2,   // Lambert
  kNxLobeDiffuseTrans = 3,  // translucency
  kNxLobeSpecularRefl = 4,
  kNxLobeSpecularTrans = 5,
  kNxLobeAddedLight = 1000,  // third colour added to the indirect diffuse reflection
};

// One lobe. The defaults are those every producer starts from.
struct nxBsdfComponent {
  nxFCol colour1;                       // colour at Fresnel 0 for specular lobes
  nxFCol colour2;                       // colour at Fresnel 1 for specular lobes
  nxFCol weightColour;                  // the colour the lighting reads
  nxFCol tracedTint{1.0f, 1.0f, 1.0f};  // multiplies the light traced for the lobe
  float broadWeight = 0.0f;
  float tintMix = 0.0f;
  nxBsdfMedium medium;
  int kind = kNxLobeDiffuseRefl;
  int modelIndex = -1;  // reflectance model of specular lobes; -1 none
  float roughness = 0.0f;
  float exponent = 1.0f;
  float lobeParameter = 1.0f;
  float refractiveIndex = 1.0f;
  bool flag = false;

  nxBsdfComponent() = default;
  // A default lobe whose three colours are colour.
  nxBsdfComponent(int kind_, const nxFCol& colour)
      : colour1(colour), colour2(colour), weightColour(colour), kind(kind_) {}

  void ScaleColours(const nxFCol& w) {
    colour1 = colour1 * w;
    colour2 = colour2 * w;
    weightColour = weightColour * w;
  }
};

class nxBsdf {
 public:
  nxFCol emission;
  std::vector<nxBsdfComponent> lobes;

  nxBsdf() = default;
  nxBsdf(const nxFCol& emission_) : emission(emission_) {}

  // Emission black, no lobes; the lobes' storage is kept.
  void Clear() {
    emission = nxFCol();
    lobes.clear();
  }
  // Null when there is no lobe of that kind.
  const nxBsdfComponent* FirstLobeOfKind(int kind) const {
    for (const nxBsdfComponent& lobe : lobes)
      if (lobe.kind == kind) return &lobe;
    return nullptr;
  }
  nxBsdfComponent* FirstLobeOfKind(int kind) {
    for (nxBsdfComponent& lobe : lobes)
      if (lobe.kind == kind) return &lobe;
    return nullptr;
  }

  // This scaled by wThis plus other scaled by wOther: the first lobe of each kind 0 to 3 of
  // other merges into this one's by its first colour; every other lobe is appended.
  void Blend(const nxFCol& wThis, const nxFCol& wOther, const nxBsdf& other);
  nxBsdf operator+=(const nxBsdf& other);
  // target = target scaled by wTarget blended with this scaled by wThis.
  void WeightedCopyTo(nxBsdf& target, const nxFCol& wThis, const nxFCol& wTarget) const;
};
