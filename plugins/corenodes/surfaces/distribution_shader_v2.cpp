// The deprecated distribution shader v2: parameters, first creation and its inline weight.
#include "plugins/corenodes/surfaces/distribution_shader_v2.h"

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"

namespace {

// Lays a flat colour over the input's shading with a weight worked out separately for each colour
// channel. The constructor declares the parameters, and OnFirstCreate adds a breakup fractal and
// links it to them. At a point, Shade lets the input shade first, joins the altitude and slope
// limits with coverage and the breakup, softens the result into a weight and mixes the colour in
// by it. Displacement is left to the input alone.
constexpr const char* kDeprecated =
    "Distribution shader v2 is a deprecated class which may not work in future versions of "
    "Lumivale.";

}  // namespace

DistributionShaderV2::DistributionShaderV2() {
  nxWarning(kDeprecated);
  SetLayerHint(hintAltitude_, -10000.0, 10000.0);
  SetLayerHint(hintAltitudeZone_, 0.0, 1000.0);
  SetLayerHint(hintDegrees_, 0.0, 90.0);

  Gui(kNxGuiSeparator);
  Param(diffuseColor, "diffuse_color", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Gui(kNxGuiSeparator);
  Param(coverage, "coverage", 1.0);
  Param(fractalBreakup, "fractal_breakup", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(breakupShader, "breakup_shader", nxString());
  // The later unindent by 4 takes back only part of this 5, so fractal_contrast still sits
  // indented, though less than invert_breakup.
  Gui(kNxGuiIndent, 5);
  Param(invertBreakup, "invert_breakup", 0);
  Gui(kNxGuiUnindent, 4);
  Param(fractalContrast, "fractal_contrast", 0.25);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  DeclareLayerLimit(
      this, limits,
      {LayerLimit::kMaximumAltitude, 0, 1000.0, 30.0, &hintAltitude_, &hintAltitudeZone_}, false);
  DeclareLayerLimit(
      this, limits,
      {LayerLimit::kMinimumAltitude, 0, 100.0, 30.0, &hintAltitude_, &hintAltitudeZone_}, false);
  Gui(kNxGuiSeparator);
  DeclareLayerLimit(this, limits,
                    {LayerLimit::kMaximumSlope, 1, 60.0, 20.0, &hintDegrees_, &hintDegrees_},
                    false);
  DeclareLayerLimit(this, limits,
                    {LayerLimit::kMinimumSlope, 0, 30.0, 20.0, &hintDegrees_, &hintDegrees_},
                    false);
  Gui(kNxGuiSeparator);
  Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 0.5);
  Param(limits.useYForAltitude, "use_Y_for_altitude", 0);
  Gui(kNxGuiIndent, 3);
  Gui(kNxGuiSameRow);
  Param(limits.useYForSlope, "use_Y_for_slope", 0);
  Gui(kNxGuiUnindent, 3);
}

DistributionShaderV2::~DistributionShaderV2() = default;

bool DistributionShaderV2::OnFirstCreate() {
  nxSurfaceShader::OnFirstCreate();
  // The fractal has to exist before the link is set, because breakup_shader is given its name.
  // Without one, none of the parameters below are touched.
  nxBase* fractal = CreateBundledBreakupFractal(this, "power_fractal_shader_v2", "Fractal breakup");
  if (!fractal) return false;
  SetParam("fractal_breakup", static_cast<unsigned char>(1), this, true);
  SetParam("breakup_shader", fractal->Name(), this);
  fractal->SetParam("clamp_high_color", static_cast<unsigned char>(0), this, true);
  fractal->SetParam("clamp_low_color", static_cast<unsigned char>(0), this, true);
  fractal->SetParam("noise_variation", 0.5, this, true);
  return true;
}

bool DistributionShaderV2::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool DistributionShaderV2::Shade(nxShadingInterface& si) {
  // The input goes first because the colour is mixed into what it leaves in Cutil; a disabled node
  // stops right after it.
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  // Every edge sits half a zone further out than the limit says.
  const double s = limits.Sum(si.P(), si.N(), si.Pg(), si.Ng(), false, false, 0.5);
  nxFCol noise;
  double f = 1.0;
  if (fractalBreakup) {
    auto* breakup = dynamic_cast<nxShader*>(breakupShader.LinkedNode(true));
    if (!breakup) return false;
    const nxFCol v = LayerBreakupValue(*breakup, si, invertBreakup != 0);
    const float t = static_cast<float>(fractalContrast);
    for (int i = 0; i < 3; ++i) noise[i] = (v[i] - 0.5f) * t;
    // Makes coverage outrun the noise. At contrast 0.25 the factor is 1.5, so coverage 1 with a
    // limit sum of 0 gives b = 0.75, while breakup values from 0 to 1 move that by at most 0.125
    // either way.
    f = 2.0 * t + 1.0;
  }
  const float b = static_cast<float>((s + coverage - 0.5) * f);
  nxFCol w;
  for (int i = 0; i < 3; ++i) {
    const float out = noise[i] + b + 0.5f;
    // Softness scales the distance from 0.5: an out of 0.6 goes into the smooth step as 0.7 at
    // softness 0.5, and as 0.6 at softness 1.
    w[i] = LayerSmoothStep(LayerGuardedDivide(out - 0.5, fuzzyZoneSoftness) + 0.5);
  }
  if (LayerWeightIsZero(w)) return true;
  const nxFCol c = diffuseColor.ToRender();
  si.Cutil() = si.Cutil() + (c - si.Cutil()) * w;
  // The Lambert blend gets the same shares as Cutil, 1 - w for what is there and w for the colour,
  // so the two agree.
  if (si.doCo() && si.RenderState()->bsdf)
    si.BlendShadingToLambert(nxFCol(1.0f - w.r, 1.0f - w.g, 1.0f - w.b), w, c);
  return true;
}

nxBase* DistributionShaderV2_create() { return CreateNode<DistributionShaderV2>(); }
void DistributionShaderV2_destroy(nxBase* node) { DestroyNode(node); }
