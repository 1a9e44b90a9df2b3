// The warp shaders: a linked shader, or the main input, evaluated at texture coordinates that
// a warper's displacement moves.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

// Places the point at Pt, lets the warper displace it there and takes where P went as the new
// Pt; P and N come back as they were. Without a warper Pt stays.
void nxWarpTextureSpace(nxShadingInterface& si, const nxShaderLink& warper);

// Runs its main input first, then "shader" at the warped coordinates.
class WarpShader : public nxSurfaceShader {
 public:
  WarpShader();
  bool Displace(nxShadingInterface& si) override { return Run(si, true); }
  bool Shade(nxShadingInterface& si) override { return Run(si, false); }
  bool HasDisplacement() override;
  bool HasShade() override;

  nxShaderLink warper;
  nxShaderLink shader;

 private:
  bool Run(nxShadingInterface& si, bool displace);
};

// Evaluates its main input at the warped coordinates.
class WarpInputShader : public nxSurfaceShader {
 public:
  WarpInputShader();
  bool Displace(nxShadingInterface& si) override { return Run(si, true); }
  bool Shade(nxShadingInterface& si) override { return Run(si, false); }
  bool HasDisplacement() override;
  bool HasShade() override;

  nxShaderLink warper;

 private:
  bool Run(nxShadingInterface& si, bool displace);
};

nxBase* WarpShader_create();
void WarpShader_destroy(nxBase* node);
nxBase* WarpInputShader_create();
void WarpInputShader_destroy(nxBase* node);
