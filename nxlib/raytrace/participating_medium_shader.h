// nxParticipatingMediumShader and nxTranslucentShaderForSssExit: the two shaders the library
// defines for itself, shading points inside and at the exit of a participating medium.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"

// Turns a scattering point inside a medium into one lobe. Each thread slot owns one, so the
// members set at a scattering point never leak between threads.
class nxParticipatingMediumShader : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  bool IsFunction() const override { return false; }

  int mode = 1;  // 0 diffuse lobe, 1 cosine lobe about the normal, 2 isotropic; others: nothing
  nxFCol colourA{1.0f, 1.0f, 1.0f};  // the lobe's colours
  nxFCol colourB{0.0f, 0.0f, 0.0f};  // the emission
};

// Makes the boundary where a path leaves a subsurface medium a white diffuse transmitter.
class nxTranslucentShaderForSssExit : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  bool IsFunction() const override { return false; }
};
