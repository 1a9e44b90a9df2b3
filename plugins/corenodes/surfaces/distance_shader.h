// The distance shader: colours the surface by its distance or depth from a camera, between a
// near and a far colour added as emission.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// Shade keeps no state between calls.
class DistanceShader : public nxSurfaceShader {
 public:
  DistanceShader();

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override { return true; }
  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // --- Parameters, in declaration order
  unsigned char applyFarColour = 1;
  nxManRgb farColour;
  unsigned char applyNearColour = 1;
  nxManRgb nearColour;
  double farDistance = 10000.0;
  double nearDistance = 0.0;
  int distanceMode = 0;  // 0 distance, 1 depth along the viewing direction
  nxCameraLink camera;
  int coordSpace = 0;  // 0 world, 1 texture, 2 undisplaced, 3 sticky world
  unsigned char clampFarColour = 1;
  unsigned char clampNearColour = 1;

 private:
  nxDoubleHint distanceHint_;  // far and near share it
  nxIntHint modeMenu_;
  nxIntHint spaceMenu_;
};

nxBase* DistanceShader_create();
void DistanceShader_destroy(nxBase* node);
