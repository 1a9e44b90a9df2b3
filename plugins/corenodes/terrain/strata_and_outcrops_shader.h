// The strata and outcrops shader: cuts the terrain its input built into hard sedimentary
// layers with outcrop faces and plateaus, over octaves of halving size.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class StrataAndOutcropsShaderV2 : public nxSurfaceShader {
 public:
  StrataAndOutcropsShaderV2();
  ~StrataAndOutcropsShaderV2() override;

  bool OnCreate() override { return true; }
  // New nodes read the tilt direction in degrees; files without the switch keep radians.
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  // False when the mask is on but its link resolves to no shader.
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  // --- Parameters, in declaration order
  double hardLayerAltitude = 0.0;
  double hardLayerDepth = 50.0;
  double hardLayerSteepness = 1.0;
  double plateauBuildup = 0.5;
  double hardLayerSpacing = 200.0;
  int numOctaves = 8;
  unsigned char degreeFix = 0;
  double strataTiltDirection = 90.0;
  double strataTiltAngle = 0.0;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 1;
  unsigned char invertBlendShader = 0;

  // --- Derived from the tilt on every change
  double tiltSlope = 0.0;
  nxVector tiltDirection{0, 0, 1};

 protected:
  // The first version builds plateaus by another rule; it has no class name of its own.
  explicit StrataAndOutcropsShaderV2(bool firstVersion);

 private:
  void UpdateTilt();

  bool firstVersion_ = false;
  nxDoubleHint altitudeHint_, depthHint_, steepnessHint_, spacingHint_, directionHint_, angleHint_;
};

// The first version: the same node but for the plateau, which the mask scales.
class StrataAndOutcropsShader : public StrataAndOutcropsShaderV2 {
 public:
  StrataAndOutcropsShader() : StrataAndOutcropsShaderV2(true) {}
};

nxBase* StrataAndOutcropsShaderV2_create();
void StrataAndOutcropsShaderV2_destroy(nxBase* node);
