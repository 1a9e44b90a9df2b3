// Compute normal and compute terrain: the normal of three displaced samples around the point,
// and for compute terrain the texture position moved onto the displaced surface.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// The sampling both nodes share; terrain also sets Pt from the displaced samples.
bool nxComputeNormalDisplace(nxShader& node, nxShadingInterface& si, double patchSize,
                             bool smoothSurface, bool terrain);

class ComputeNormal : public nxSurfaceShader {
 public:
  ComputeNormal();
  bool Displace(nxShadingInterface& si) override {
    return nxComputeNormalDisplace(*this, si, patchSize, smoothSurface != 0, false);
  }
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  double patchSize = 1.0;
  unsigned char smoothSurface = 0;
};

class ComputeTerrain : public nxSurfaceShader {
 public:
  ComputeTerrain();
  bool Displace(nxShadingInterface& si) override {
    return nxComputeNormalDisplace(*this, si, gradientPatchSize, smoothSurface != 0, true);
  }
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  double gradientPatchSize = 20.0;
  unsigned char smoothSurface = 0;

 private:
  nxDoubleHint hint_;
};

nxBase* ComputeNormal_create();
void ComputeNormal_destroy(nxBase* node);
nxBase* ComputeTerrain_create();
void ComputeTerrain_destroy(nxBase* node);
