// The strata shader's parameters, tilt, mask weight and the layered remap of heights.
#include "plugins/corenodes/terrain/strata_and_outcrops_shader.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

constexpr double kDegrees = 0.017453292519943278;
// Each octave halves the band: past a hundred (a band of the default depth is then 4e-29 m) none
// adds anything a frame could show, and millions only take their time.
constexpr double kMaxOctaves = 100.0;

void Range(nxDoubleHint& hint, double low, double high) {
  hint.SetParam("min_value", low, nxWhoSystem, true);
  hint.SetParam("max_value", high, nxWhoSystem, true);
}

}  // namespace

StrataAndOutcropsShaderV2::StrataAndOutcropsShaderV2() : StrataAndOutcropsShaderV2(false) {}

StrataAndOutcropsShaderV2::StrataAndOutcropsShaderV2(bool firstVersion)
    : firstVersion_(firstVersion) {
  Range(altitudeHint_, -1000.0, 1000.0);
  Range(depthHint_, 0.0, 1000.0);
  Range(steepnessHint_, 0.0, 4.0);
  Range(spacingHint_, 0.0, 1000.0);
  Range(directionHint_, 0.0, 360.0);
  Range(angleHint_, -90.0, 90.0);
  blendingShader.SetNodeType(kNxNodeTypeShader);

  Gui(kNxGuiBeginLabelGroup);
  Param(hardLayerAltitude, "hard_layer_altitude", 0.0, &altitudeHint_);
  Param(hardLayerDepth, "hard_layer_depth", 50.0, &depthHint_);
  Param(hardLayerSteepness, "hard_layer_steepness", 1.0, &steepnessHint_);
  Param(plateauBuildup, "plateau_buildup", 0.5);
  Param(hardLayerSpacing, "hard_layer_spacing", 200.0, &spacingHint_);
  Param(numOctaves, "num_octaves", 8);
  // One octave or fewer make one pass: no lower bound is needed.
  SetParamReadLimits("num_octaves", -HUGE_VAL, kMaxOctaves);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiBeginHidden);
  Param(degreeFix, "degree_fix", 0);
  Gui(kNxGuiEndHidden);
  Param(strataTiltDirection, "strata_tilt_direction", 90.0, &directionHint_);
  Param(strataTiltAngle, "strata_tilt_angle", 0.0, &angleHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          1, invertBlendShader);
  UpdateTilt();
}

StrataAndOutcropsShaderV2::~StrataAndOutcropsShaderV2() = default;

bool StrataAndOutcropsShaderV2::OnFirstCreate() {
  SetParam("degree_fix", static_cast<unsigned char>(1), this, true);
  return true;
}

void StrataAndOutcropsShaderV2::UpdateTilt() {
  // The arctangent of the angle, as stored files were shaped by it; upright layers do not tilt.
  tiltSlope = 0.0;
  if (std::fabs(strataTiltAngle) < 90.0) tiltSlope = std::atan(strataTiltAngle * kDegrees);
  const double d = degreeFix ? strataTiltDirection * kDegrees : strataTiltDirection;
  tiltDirection = nxVector(std::sin(d), 0.0, std::cos(d));
}

void StrataAndOutcropsShaderV2::OnParamChanged(int index, nxBase* changer) {
  UpdateTilt();
  nxShader::OnParamChanged(index, changer);
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

bool StrataAndOutcropsShaderV2::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

bool StrataAndOutcropsShaderV2::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;

  float w = 1.0001f;  // the three weights as they sum, without a mask
  if (blendByShader) {
    auto* mask = dynamic_cast<nxShader*>(blendingShader.LinkedNode(true));
    if (!mask) return false;
    nxFCol c = mask->FColValue(si);
    if (invertBlendShader) c = nxFCol(1.0f - c.r, 1.0f - c.g, 1.0f - c.b);
    // Single precision, each product and sum; components not above 0 give nothing.
    const float r = c.r > 0.0f ? c.r : 0.0f, g = c.g > 0.0f ? c.g : 0.0f,
                b = c.b > 0.0f ? c.b : 0.0f;
    const float rg = 0.2125f * r + 0.7152f * g;
    w = rg + 0.0724f * b;
  }
  if (w == 0.0f) return true;

  double h = std::min(hardLayerDepth, hardLayerSpacing);
  if (h <= 0.0) return true;
  const double e = firstVersion_ ? std::min(plateauBuildup * w, 1.0 - h / hardLayerSpacing)
                                 : std::min(plateauBuildup, (hardLayerSpacing - h) / h);

  const double y0 = (si.P() - si.Pg()).Dot(si.Ng());
  double F = hardLayerAltitude + tiltSlope * si.P().Dot(tiltDirection);
  double E = hardLayerSpacing;
  double y = y0;
  const double S = 1.0 + w * hardLayerSteepness;
  const int octaves = std::max(1, numOctaves);
  for (int o = 0; o < octaves; ++o) {
    // An octave moves y within its band, h to (e + 1) h high. Once that is below the smallest
    // float the rest add nothing a frame holds, and further halving would leave h 0 to divide by.
    if (static_cast<float>(h * std::max(1.0, e + 1.0)) == 0.0f) break;
    const double G = std::ceil((y - (e * h + F)) / E);
    double H = (y - (G * E + F)) / h + 1.0;
    if (H > 0.0 && H < e + 1.0) {
      if (firstVersion_) {
        const double I = std::min(1.0, H * S);
        H = I + e * I * H / (e + 1.0);
      } else if (H * S > 1.0) {
        const double u = (H - 1.0 / S) / ((e + 1.0) - 1.0 / S);
        H = u * (e + 1.0) + (1.0 - u);
      } else {
        H = H * S;
      }
    }
    y = G * E + F + (H - 1.0) * h;
    h *= 0.5;
    F += 0.25 * E;
    E *= 0.5;
  }
  si.P() = si.P() + si.Ng() * (y - y0);
  return true;
}

nxBase* StrataAndOutcropsShaderV2_create() { return CreateNode<StrataAndOutcropsShaderV2>(); }
void StrataAndOutcropsShaderV2_destroy(nxBase* node) { DestroyNode(node); }
