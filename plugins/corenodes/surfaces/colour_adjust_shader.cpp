// The colour adjust shader's levels, gamma and clamps, and its slider links.
#include "plugins/corenodes/surfaces/colour_adjust_shader.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/same_param_value.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Runs the input shader, then remaps the colour it left in the shading state: black point off,
// division by the range from black to white, gamma, and last the clamps. Each adjust slider holds
// the median channel of its colour, and OnParamChanged keeps the pair in step through nested
// SetParam calls. Shade reads gamma through inverseGamma_, which only the constructor and a gamma
// parameter change rebuild, so a value written straight to the field does not reach it.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

bool Equals(const nxManRgb& c, float v) { return c.r == v && c.g == v && c.b == v; }

// The middle of the three channels.
float Median(const nxManRgb& c) {
  // For (0.1, 0.3, 0.2) this is max(0.1, min(0.3, 0.2)) = 0.2. Comparisons with a NaN are false,
  // so a NaN in r comes out as the median.
  return std::max(std::min(c.r, c.g), std::min(std::max(c.r, c.g), c.b));
}

// The colour with d added to each channel, its tag kept.
nxManRgb Shifted(const nxManRgb& c, float d) {
  nxManRgb out = c;
  // Equal steps keep the channels' spacing and move the median by d: (0.1, 0.2, 0.3) with d = 0.1
  // becomes (0.2, 0.3, 0.4).
  out.r += d;
  out.g += d;
  out.b += d;
  return out;
}

}  // namespace

ColourAdjustShader::ColourAdjustShader() {
  levelsHint_.SetParam("min_value", -0.5, nxWhoSystem, true);
  levelsHint_.SetParam("max_value", 1.5, nxWhoSystem, true);
  gammaHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  gammaHint_.SetParam("max_value", 4.0, nxWhoSystem, true);
  gammaHint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  GuiTab("Input levels", "input_levels_tab");
  Param(blackPoint, "black_point", nxManRgb(0.0f, 0.0f, 0.0f, 1));
  Gui(G(13));
  Param(blackPointAdjust, "black_point_adjust", 0.0f, &levelsHint_);
  Param(whitePoint, "white_point", nxManRgb(1.0f, 1.0f, 1.0f, 1));
  Gui(G(13));
  Param(whitePointAdjust, "white_point_adjust", 1.0f, &levelsHint_);
  Gui(G(16));
  GuiTab("Gamma", "gamma_tab");
  Param(gamma, "gamma", nxManRgb(1.0f, 1.0f, 1.0f, 1));
  Gui(G(13));
  Param(gammaAdjust, "gamma_adjust", 1.0f, &gammaHint_);
  Gui(G(16));
  Param(clampBelowBlack, "clamp_below_black", 1);
  Gui(G(0), 4);
  Gui(G(4));
  Param(clampAboveWhite, "clamp_above_white", 1);
  Gui(G(1), 4);
  UpdateInverseGamma();
}

void ColourAdjustShader::UpdateInverseGamma() {
  const float g[3] = {gamma.r, gamma.g, gamma.b};
  for (int i = 0; i < 3; ++i)
    inverseGamma_[i] = std::fabs(g[i]) > 1e-6f ? 1.0f / g[i] : (g[i] >= 0.0f ? 1e6f : -1e6f);
}

void ColourAdjustShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const void* p = ParamPtr(index);
  // Each slider and its colour mirror each other; a NaN channel must not echo between them.
  if (p == &blackPoint || p == &whitePoint) {
    // Setting (0.1, 0.2, 0.3) moves the slider to 0.2; the nested change then finds the median
    // already at 0.2 and stops.
    if (!nxSameParamValue(Median(blackPoint), blackPointAdjust))
      SetParam("black_point_adjust", Median(blackPoint), this, true);
    if (!nxSameParamValue(Median(whitePoint), whitePointAdjust))
      SetParam("white_point_adjust", Median(whitePoint), this, true);
  } else if (p == &blackPointAdjust || p == &whitePointAdjust) {
    if (!nxSameParamValue(blackPointAdjust, Median(blackPoint)))
      SetParam("black_point", Shifted(blackPoint, blackPointAdjust - Median(blackPoint)), this,
               true);
    if (!nxSameParamValue(whitePointAdjust, Median(whitePoint)))
      SetParam("white_point", Shifted(whitePoint, whitePointAdjust - Median(whitePoint)), this,
               true);
  } else if (p == &gamma) {
    UpdateInverseGamma();
    if (!nxSameParamValue(Median(gamma), gammaAdjust))
      SetParam("gamma_adjust", Median(gamma), this, true);
  } else if (p == &gammaAdjust) {
    // The inverse is not rebuilt here: setting gamma re-enters this method, and the gamma branch
    // does it.
    if (!nxSameParamValue(gammaAdjust, Median(gamma)))
      SetParam("gamma", Shifted(gamma, gammaAdjust - Median(gamma)), this, true);
  }
}

bool ColourAdjustShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool ColourAdjustShader::Shade(nxShadingInterface& si) {
  // The input runs before the enable test, so a disabled node passes its result through.
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  nxFCol& c = si.Cutil();
  bool changed = false;
  const nxFCol black = blackPoint.Rgb(), white = whitePoint.Rgb();
  if (!Equals(blackPoint, 0.0f)) {
    c = c - black;
    changed = true;
  }
  const nxFCol range = white - black;
  if (range != nxFCol(1.0f, 1.0f, 1.0f)) {
    for (int i = 0; i < 3; ++i) {
      float r = range[i];
      // Equal black and white points give a range of 0, so 0.25 above black becomes 0.25 / 1e-6 =
      // 250000.
      if (std::fabs(r) <= 1e-6f) r = r >= 0.0f ? 1e-6f : -1e-6f;
      c[i] = c[i] / r;
    }
    changed = true;
  }
  if (!Equals(gamma, 1.0f)) {
    for (int i = 0; i < 3; ++i) {
      const float x = c[i], p = inverseGamma_[i];
      // With gamma 2, p is 0.5: 0.25 becomes 0.5 and 3 becomes 2. Both upper branches meet at 1,
      // and pow never gets a negative base.
      c[i] = x <= 0.0f ? 0.0f : (x >= 1.0f ? (x - 1.0f) * p + 1.0f : std::pow(x, p));
    }
    changed = true;
  }
  for (int i = 0; i < 3; ++i) {
    if (clampBelowBlack && c[i] < 0.0f) c[i] = 0.0f;
    if (clampAboveWhite && c[i] > 1.0f) c[i] = 1.0f;
  }
  // An active clamp replaces the BSDF even when it altered no channel; with both clamps off and
  // neutral levels and gamma the input's BSDF stays.
  if ((changed || clampBelowBlack || clampAboveWhite) && si.doCo() && si.RenderState()->bsdf)
    si.SetShadingToLambert(c);
  return true;
}

nxBase* ColourAdjustShader_create() { return CreateNode<ColourAdjustShader>(); }
void ColourAdjustShader_destroy(nxBase* node) { DestroyNode(node); }
