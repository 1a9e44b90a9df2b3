// The contour shader's lines, their smoothed edges and the spacing link between its intervals.
#include "plugins/corenodes/surfaces/contour_shader.h"

#include <cmath>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Lays contour lines over the input's shading. Shade runs the input, measures an altitude and
// passes it to DoEffect, which finds the line there and an edge weight; that weight is the share
// of the input's shading kept under the line colour. The number of intermediates and their spacing
// are tied through the main interval, and OnParamChanged recomputes one when the other is set.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Keeps a divisor at least 1e-12 away from zero with its sign: -1e-15 becomes -1e-12.
double Guarded(double d) {
  if (std::fabs(d) > 1e-12) return d;
  return d >= 0.0 ? 1e-12 : -1e-12;
}

// a / b when both are positive, else 0.
double Ratio(double a, double b) { return a > 0.0 && b > 0.0 ? a / Guarded(b) : 0.0; }

}  // namespace

ContourShader::ContourShader() {
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  // Labels the parameter declared last, so each call must directly follow its Param.
  auto name = [this](const char* shown) { SetParamDisplayName(NumParams() - 1, shown); };
  Param(mainSeparator, "main_separator", nxString("Main Contour"), &separatorHint_);
  Gui(G(27));
  Param(mainInterval, "main_interval", 100.0);
  name("Spacing");
  Param(mainThickness, "main_thickness", 2.0);
  name("Thickness");
  Param(mainColour, "main_colour", nxManRgb(1.0f, 0.0f, 0.0f, 100));
  name("Colour");
  Param(intermediateSeparator, "intermediate_separator", nxString("Intermediate Contours"),
        &separatorHint_);
  Param(numberOfIntermediates, "number_of_intermediates", 5.0);
  Param(intermediateInterval, "intermediate_interval", 20.0);
  name("Spacing");
  Param(intermediateThickness, "intermediate_thickness", 2.0);
  name("Thickness");
  Param(intermediateColour, "intermediate_colour", nxManRgb(1.0f, 1.0f, 0.0f, 100));
  name("Colour");
  Gui(G(6));
  Param(smoothEdges, "smooth_edges", 1);
  Gui(G(0));
  Param(smoothingDistance, "smoothing_distance", 0.25);
  Gui(G(1));
  Gui(G(6));
  Param(baseAltitude, "base_altitude", 0.0);
  Param(useYForAltitude, "use_Y_for_altitude", 0);
  Gui(G(28));
}

void ContourShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // The SetParam below comes back here with the other parameter. Without this stop a count of -3
  // would set the spacing to 0, and that would overwrite the count with 0.
  if (reentered_) return;
  const void* p = ParamPtr(index);
  const char* target = nullptr;
  double value = 0.0;
  if (p == &numberOfIntermediates) {
    target = "intermediate_interval";
    value = Ratio(mainInterval, numberOfIntermediates);
  } else if (p == &intermediateInterval) {
    target = "number_of_intermediates";
    value = Ratio(mainInterval, intermediateInterval);
  }
  if (!target) return;
  reentered_ = true;
  SetParam(target, value, nxWhoSystem, true);
  reentered_ = false;
}

bool ContourShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

double ContourShader::GuardedSmoothing() const { return Guarded(smoothingDistance); }

// Smooth from 0 to 1 with flat ends: 0.25 gives 0.0625 * 2.5 = 0.15625.
double ContourShader::SmoothStep(double x) const {
  if (x < 1e-12) return 0.0;
  if (x >= 0.999999999999) return 1.0;
  return x * x * (3.0 - 2.0 * x);
}

double ContourShader::SmoothHighEdge(double value, double edge, double) const {
  if (!(value > edge)) return 0.0;
  return SmoothStep((value - edge) / GuardedSmoothing());
}

// Mirror of the high edge, falling towards 0 as value goes deeper into the line: edge 99, value
// 99.0625 and smoothing 0.25 give SmoothStep(0.75) = 0.84375.
double ContourShader::SmoothLowEdge(double value, double edge, double) const {
  if (!(value > edge)) return 0.0;
  return SmoothStep(1.0 - (value - edge) / GuardedSmoothing());
}

double ContourShader::DoEffect(double altitude, bool& onMainLine, bool& onAnyLine) const {
  onMainLine = onAnyLine = false;
  const bool smoothing = smoothEdges && smoothingDistance > 0.0;
  double edge = 0.0;
  // Lines are centred on multiples of the interval, so interval 100 and thickness 2 cover
  // remainders in [0, 1) and [99, 100). The altitude should not be negative: fmod keeps its sign,
  // and the remainder would then pass the first test; Shade passes an absolute value.
  const double m = std::fmod(altitude, mainInterval), h = 0.5 * mainThickness;
  if (m < h) {
    onMainLine = onAnyLine = true;
    if (smoothing) edge = SmoothHighEdge(m, h - smoothingDistance, h);
  } else if (m >= mainInterval - h) {
    onMainLine = onAnyLine = true;
    if (smoothing) edge = SmoothLowEdge(m, mainInterval - h, h);
  }
  // A main line hides an intermediate one at the same altitude, such as at 100 with spacing 20.
  if (onMainLine || numberOfIntermediates <= 0.0) return edge;
  const double k = std::fmod(altitude, intermediateInterval), j = 0.5 * intermediateThickness;
  if (k < j) {
    if (smoothing) edge = SmoothHighEdge(k, j - smoothingDistance, j);
  } else if (k >= intermediateInterval - j) {
    if (smoothing) edge = SmoothLowEdge(k, intermediateInterval - j, j);
  } else {
    return edge;
  }
  onAnyLine = true;
  return edge;
}

bool ContourShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  // Keeps a zero interval out of fmod. The input has already been shaded when this fails.
  if (mainInterval <= 0.0 || mainThickness <= 0.0) return false;
  double altitude;
  if (useYForAltitude) {
    altitude = std::fabs(si.P().y + baseAltitude);
  } else {
    const nxVector Ng = si.Ng();
    // The altitude is the distance from the plane through Pg across Ng, so Ng must have unit
    // length or the spacing would scale with it.
    const nxVector n = Ng * nxGuardedNormFactor(Ng.Length());
    altitude = std::fabs((si.P() - si.Pg()).Dot(n));
  }
  bool onMain = false, onAny = false;
  const double edge = DoEffect(altitude, onMain, onAny);
  if (!onAny) return true;
  const nxFCol c = onMain ? mainColour.ToRender() : intermediateColour.ToRender();
  const float w = static_cast<float>(edge);
  // w = 0 leaves only the line and w = 1 only the input. The BSDF and Cutil are blended with the
  // same weights so that they agree.
  if (si.RenderState()->bsdf)
    si.BlendShadingToLambertAndEmissive(nxFCol(w, w, w), nxFCol(1.0f - w, 1.0f - w, 1.0f - w), c,
                                        nxFCol());
  si.Cutil() = si.Cutil() + (c - si.Cutil()) * (1.0f - w);
  return true;
}

nxBase* ContourShader_create() { return CreateNode<ContourShader>(); }
void ContourShader_destroy(nxBase* node) { DestroyNode(node); }
