// The fractal warp: evaluates its input at texture positions moved sideways by a multi-octave
// value-noise warp.
#pragma once

#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// Draws a fresh 8-bit seed into its node's "seed".
class FractalWarpShader_RandomiseButton : public nxGuiPushButton {
 public:
  FractalWarpShader_RandomiseButton() { text_ = "Random Seed"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
  // 0 to 255, drawn as the other seed buttons draw.
  static int RandomSeed();
};

class FractalWarpShader : public nxSurfaceShader {
 public:
  FractalWarpShader();
  ~FractalWarpShader() override;

  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override { return Warp(si, true); }
  bool Shade(nxShadingInterface& si) override { return Warp(si, false); }
  bool HasDisplacement() override;
  bool HasShade() override;

  // --- Parameters, in declaration order
  double scale = 1000.0;
  double warpAmount = 1.0;
  double variation = 1.5;
  double roughness = 1.0;
  int seed = 0;
  nxShaderLink scaleFilter;
  unsigned char obeySmoothingFilter = 1;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 0;
  unsigned char invertBlendShader = 0;

 private:
  // Moves Pt.x and Pt.z, runs the input's Displace or Shade there and puts Pt back.
  bool Warp(nxShadingInterface& si, bool displace);
  // The warped (x, z) in units of the scale, from the unwarped (x0, z0).
  void WarpPosition(nxShadingInterface& si, double x0, double z0, double mask, const double* s,
                    double& x, double& z) const;

  FractalWarpShader_RandomiseButton randomiseButton_;
  nxDoubleHint hintW_, hintG_;
};

nxBase* FractalWarpShader_create();
void FractalWarpShader_destroy(nxBase* node);
