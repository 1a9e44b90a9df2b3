// The visualisation shaders: the shading normal and the texture-space position shown as colour.
#pragma once

#include "nxlib/scene/shader.h"

// Shows the shading normal, each component mapped from [-1, 1] to [0, 1].
class VisualiseNormal : public nxSurfaceShader {
 public:
  VisualiseNormal();
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return diffuse || luminous; }

  unsigned char diffuse = 0;
  unsigned char luminous = 1;
  unsigned char flipX = 0;
  unsigned char flipY = 0;
  unsigned char flipZ = 1;
};

// Shows the texture-space position, optionally repeated every unit.
class VisualiseTexCoords : public nxSurfaceShader {
 public:
  VisualiseTexCoords();
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return diffuse || luminous; }

  unsigned char diffuse = 0;
  unsigned char luminous = 1;
  unsigned char repeat = 1;
};

nxBase* VisualiseNormal_create();
void VisualiseNormal_destroy(nxBase* node);
nxBase* VisualiseTexCoords_create();
void VisualiseTexCoords_destroy(nxBase* node);
