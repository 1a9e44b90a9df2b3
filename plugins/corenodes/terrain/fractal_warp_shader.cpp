// The fractal warp's parameters, seed draws and warp.
#include "plugins/corenodes/terrain/fractal_warp_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

// a + b wrapped as 32-bit two's complement: a typed seed near the int limit picks an offset
// instead of overflowing; every sum inside the range is unchanged.
int32_t WrappedSum(int32_t a, int32_t b) {
  // Unsigned addition wraps where signed overflow would be undefined: INT32_MAX + 1 gives
  // INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// 0 below 0, 1 above 1, the smooth step between.
double SmoothStep(double x) {
  if (x < 0.0) return 0.0;
  if (x > 1.0) return 1.0;
  return x * x * (3.0 - 2.0 * x);
}

}  // namespace

int FractalWarpShader_RandomiseButton::RandomSeed() {
  // The low 8 bits of the draw, which are also the low 8 of its 16-bit form.
  return nxRandomSeedGuiPushButton::RandomInt() & 0xff;
}

void FractalWarpShader_RandomiseButton::OnClick() {
  if (node_) node_->SetParam("seed", RandomSeed(), nxWhoUserIndirect, true);
}

FractalWarpShader::FractalWarpShader() {
  // warp_amount, variation and roughness all point at hintW_, so a limit set here applies to the
  // three together.
  hintW_.SetParam("max_value", 2.0, nxWhoSystem, true);
  hintG_.SetParam("min_value", 0.0, nxWhoSystem, true);
  hintG_.SetParam("max_value", 1000000.0, nxWhoSystem, true);
  hintG_.SetParam("focus_power", 4.0, nxWhoSystem, true);
  scaleFilter.SetNodeType(kNxNodeTypeShader);
  blendingShader.SetNodeType(kNxNodeTypeShader);

  Gui(kNxGuiBeginLabelGroup);
  Param(scale, "scale", 1000.0, &hintG_);
  Param(warpAmount, "warp_amount", 1.0, &hintW_);
  Param(variation, "variation", 1.5, &hintW_);
  Param(roughness, "roughness", 1.0, &hintW_);
  // A new node draws its seed in OnFirstCreate; a loaded one keeps its stored seed.
  Param(seed, "seed", 0);
  Gui(kNxGuiAlignRight);
  Gui(kNxGuiSameRow);
  PushButton(randomiseButton_, "randomise_button");
  Gui(kNxGuiAlignLeft);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(scaleFilter, "scale_filter", nxString());
  // NumParams() - 1 is the index of the parameter declared last, so this call must directly follow
  // its Param.
  SetParamDisplayName(NumParams() - 1, "Scale modulator (exponential)");
  Gui(kNxGuiHorizontalSpacer);
  Param(obeySmoothingFilter, "obey_smoothing_filter", 1);
  SetParamDisplayName(NumParams() - 1, "Obey downstream smoothing filters");
  Gui(kNxGuiSeparator);
  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          0, invertBlendShader);
}

FractalWarpShader::~FractalWarpShader() = default;

bool FractalWarpShader::OnFirstCreate() {
  SetParam("seed", FractalWarpShader_RandomiseButton::RandomSeed(), this, true);
  return true;
}

void FractalWarpShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

bool FractalWarpShader::HasDisplacement() {
  nxShader* input = InputShader();
  return input ? input->HasDisplacement() : false;
}

bool FractalWarpShader::HasShade() {
  nxShader* input = InputShader();
  return input ? input->HasShade() : false;
}

bool FractalWarpShader::Warp(nxShadingInterface& si, bool displace) {
  nxShader* input = InputShader();
  if (!input) return true;
  // The input's own return value is dropped; Warp answers true on every path.
  const auto call = [&] { displace ? input->Displace(si) : input->Shade(si); };
  // This path runs before Pt is saved, so whatever the input does to Pt stays.
  if (!IsEnabled()) {
    call();
    return true;
  }
  const nxVector saved = si.Pt();
  // The lambda lets each early return skip only the warping; the input is still called and Pt
  // still restored below.
  [&] {
    if (scale <= 1e-6 || std::fabs(warpAmount) <= 1e-6) return;
    const double k = 1.0 / scale;
    float m = 1.0f;
    if (blendByShader) {
      const nxVector fit = si.P() * k;
      if (!nxBlendShaderMask(si, blendingShader, fitBlendShaderToThis ? &fit : nullptr,
                             invertBlendShader, m)) {
        return;
      }
      if (std::fabs(m) <= 1e-6f) return;
    }
    double s = 0.0;
    const double* modulator = nullptr;
    if (auto* filter = dynamic_cast<nxShader*>(scaleFilter.LinkedNode(true))) {
      const double grey = nxShader::Grey(filter->FColValue(si));
      // Grey 1 gives 1, grey 0.5 gives 0.001 and grey 0 gives 1e-6, which the next line treats as
      // no warp.
      s = std::pow(1e-6, 1.0 - grey);
      if (s <= 1e-6) return;
      modulator = &s;
    }
    const double x0 = si.Pt().x * k, z0 = si.Pt().z * k;
    double x = x0, z = z0;
    WarpPosition(si, x0, z0, m, modulator, x, z);
    const double v = variation == 0.0 ? 2e-12 : variation;
    const double g = m * warpAmount / v * scale;
    si.Pt().x += (x - x0) * g;
    si.Pt().z += (z - z0) * g;
  }();
  call();
  si.Pt() = saved;
  return true;
}

// x and z must come in equal to x0 and z0: a return without octaves leaves them alone, and the
// caller then adds a zero offset.
void FractalWarpShader::WarpPosition(nxShadingInterface& si, double x0, double z0, double mask,
                                     const double* s, double& x, double& z) const {
  const double k = 1.0 / scale;
  const double sigma = obeySmoothingFilter ? (si.SmoothSize() - 1e-6) * k : 0.0;
  // The weight ratio between octaves: roughness 1 gives 0.5, roughness 2 about 0.71. With 0,
  // pow(0, 0) = 1 keeps octave 0 alone.
  const double rho = roughness > 1e-12 ? std::pow(2.0, -1.0 / roughness) : 0.0;
  const double v = variation == 0.0 ? 2e-12 : variation;

  // No octave finer than the filter footprint, nor than double precision resolves this far out.
  const double inf = std::numeric_limits<double>::infinity();
  // At distance 1 the cap is 29, at 1024 it is 19. At the origin log2(0) is minus infinity, so the
  // cap is infinite and the limit of 31 below applies.
  const double o = 29.0 - std::log2(std::sqrt(x0 * x0 + z0 * z0));
  // A sigma of 0.05 gives about 5.18. A sigma that is 0, negative or not a number fails the
  // comparison and sets no limit.
  const double s2 = sigma > 0.0 ? -std::log2(0.55 * sigma) : inf;
  const double t = std::min(o, s2);
  int top;
  double phi;
  if (t > 31.0) {
    top = 31;
    phi = 1.0 / 3.0;
  } else if (!(t > -1.0)) {
    // A footprint wider than the scale (or not a number) leaves no octave.
    return;
  } else {
    top = static_cast<int>(std::ceil(t));
    // phi runs from just above 0 to 1/3, so octaves enter smoothly. At t = 5 octave 5 is the
    // finest, with fade SmoothStep(1/3), about 0.26. Just above 5, octave 6 enters at nearly 0 and
    // octave 5, now second, still has about 0.26.
    phi = (1.0 - (top - t)) / 3.0;
  }
  const double fade[3] = {SmoothStep(phi), SmoothStep(phi + 1.0 / 3.0),
                          SmoothStep(phi + 2.0 / 3.0)};

  double f = std::ldexp(1.0, top);
  // Octaves run from fine to coarse, and each samples the noise at the position the finer ones
  // have already moved, so the order affects the result.
  for (int n = top, i = 0; n >= 0; --n, ++i) {
    double c = 1.0;
    if (s) {
      const double u = f * 1.1 * *s - 0.1;
      // u shrinks with f, so once it reaches 0 the coarser octaves would fail too. With *s =
      // 0.001, f = 128 gives 0.041 and f = 64 gives -0.03, which ends the loop.
      if (u <= 0.0) break;
      c = std::min(1.0, u * f);
    }
    const double a = warpAmount * f * 0.5 * mask;
    // For small a the weight is close to rho^n * v * c; for large positive a it approaches 1 / a,
    // which bounds the octave's step.
    double w = (1.0 - std::exp(-std::pow(rho, n) * v * c * a)) * nxGuardedReciprocal(a);
    if (i < 3) w *= fade[i];
    if (std::fabs(w) > 1e-12) {
      // Offsets n and n + 5 give x and z different noise: seed 42 at octave 3 uses 45 and 50.
      const nxVector o1 = nxNoff3(WrappedSum(seed, n)), o2 = nxNoff3(WrappedSum(seed, n + 5));
      const double q1[3] = {x * f + o1.x, z * f + o1.y, o1.z};
      const double q2[3] = {x * f + o2.x, z * f + o2.y, o2.z};
      double n1, n2;
      if (sigma > 1e-6) {
        const double smooth[2] = {2.0 * sigma * f, 2.0 * sigma * f};
        n1 = nxLerpNoise3_SmoothXY(q1, smooth);
        n2 = nxLerpNoise3_SmoothXY(q2, smooth);
      } else {
        n1 = nxLerpNoise3(q1);
        n2 = nxLerpNoise3(q2);
      }
      // Both noises are taken before x changes, so the z step does not see this octave's x step.
      x += n1 * w;
      z += n2 * w;
    }
    f *= 0.5;
  }
}

nxBase* FractalWarpShader_create() { return CreateNode<FractalWarpShader>(); }
void FractalWarpShader_destroy(nxBase* node) { DestroyNode(node); }
