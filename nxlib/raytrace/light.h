// nxLight: the scene light record that light nodes fill and the lighting code reads.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/vector.h"

class nxShader;
class nxView;

// Scenes store copies and never read the fields; the field order is the one the lighting code
// and the light makers share.
struct nxLight {
  nxFCol surfaceColour{0, 0, 0};     // colour x strength for surfaces; black: lights no surface
  nxFCol atmosphereColour{0, 0, 0};  // likewise for atmospheres
  double maxDistance = 1e12;         // 1e12 is unlimited range
  double radius = 0;
  double angularRadius = 0.017453292519943295;  // radians, for directional lights: one degree
  double softShadowRadius = 0;
  double softShadowAngularRadius = 0;
  double areaJitter = 1.0;  // 1 = full-cell jitter
  int32_t softShadowSamples = 9;
  nxVector position{0, 0, 0};
  nxVector direction{0, 0, 1};  // unit, towards the light
  // The maker's view of the light; shared so that a scene made earlier keeps its view alive
  // while the maker makes new ones.
  std::shared_ptr<const nxView> view;
  nxShader* colourShader = nullptr;  // optional, not owned
  bool isDirectional = false;
  bool castShadows = false;
  bool shadowsOfSurfaces = false;
  bool shadowsOfAtmosphere = false;
  bool softShadows = false;
  bool glowInAtmosphere = false;
  bool specularHighlights = false;
  bool enviroGIMode = false;
  bool enviroShadowsOfSurfaces = false;
  bool enviroShadowsOfAtmosphere = false;
  bool isEnviroLight = false;
  bool enviroLocalShadowsOfSurfaces = false;
  bool enviroLocalShadowsOfAtmosphere = false;
};
