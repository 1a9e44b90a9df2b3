// The reflective shader's parameters, Fresnel weights, highlights, lobes, traced rays and volume.
#include "plugins/corenodes/surfaces/reflective_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/reflectance.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/registration/param_helpers.h"

namespace {

// Indices are held to [1, 1e3], the control's least and a thousand: 1e30 makes the reflectance
// and its reciprocals overflow, and an index below 1 (0, -1, 0.5) reaches roots of negative
// numbers in the traced refraction and the highlights; at 1e3 a surface already reflects all but
// a thousandth. No number counts as 1: no surface.
constexpr double kLeastIndex = 1.0, kMostIndex = 1e3;
double HeldIndex(double n) {
  // NaN is the one value that differs from itself. Ordinary values are clamped: 0.5 becomes 1 and
  // 5000 becomes 1000.
  if (!(n == n)) return 1.0;
  return std::min(kMostIndex, std::max(kLeastIndex, n));
}
constexpr double kMaxRoughness = 1e3;
// Soft reflections trace this many rays from every shaded point, with a table of as many per
// thread: a thousand take a 16 x 16 frame of a reflective sphere three seconds, ten thousand
// twenty, a hundred thousand none that ends.
constexpr double kMaxSamples = 1000.0;

constexpr double kPi = 3.14159265358979323846;
// Rays start this far off the surface, and light samples are taken this far off it.
constexpr double kOffset = 1e-6;
// The trace calls take a start and an end point rather than a direction; the end is put this far
// along the ray.
constexpr double kFar = 1e16;

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// An exact test, used to skip work that cannot contribute: a channel of 1e-20 still counts as
// something.
bool IsZero(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

nxFCol Grey3(float v) { return nxFCol(v, v, v); }

nxFCol OneMinus(const nxFCol& c) { return nxFCol(1.0f - c.r, 1.0f - c.g, 1.0f - c.b); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
nxFCol Clamp01(const nxFCol& c) { return nxFCol(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)); }

nxFCol Exp(const nxFCol& c) { return nxFCol(std::exp(c.r), std::exp(c.g), std::exp(c.b)); }

// A NaN channel comes out as 0 too, because std::max keeps its first argument unless that one
// compares less.
nxFCol Max0(const nxFCol& c) {
  return nxFCol(std::max(0.0f, c.r), std::max(0.0f, c.g), std::max(0.0f, c.b));
}

// 1/x, or +-big for |x| <= eps (zero counts as positive).
double Reciprocal(double x, double eps, double big) {
  // With eps 1e-6 and big 1e6, an x of 0.5 gives 2, 0 gives 1e6 and -1e-9 gives -1e6, so callers
  // get a finite factor for tiny divisors.
  if (std::fabs(x) > eps) return 1.0 / x;
  return x >= 0.0 ? big : -big;
}

nxVector Normalise(const nxVector& v) { return v * nxGuardedNormFactor(v.Length()); }

// Absorption per unit length of a volume of this decay tint before scattering is added: the
// inverse of each channel (1e6 at or below 1e-6).
nxFCol InverseTint(const nxManRgb& decayTint) {
  const nxFCol tint = decayTint.ToRender();
  nxFCol sigma;
  // A darker channel absorbs faster: 0.5 gives 2 and 0.25 gives 4. The floor keeps a black channel
  // from dividing by zero.
  for (int i = 0; i < 3; ++i) sigma[i] = tint[i] <= 1e-6f ? 1e6f : 1.0f / tint[i];
  return sigma;
}

// A path length from which the attenuation exp(-2 sigma D) of a volume without scattering is
// exactly zero in every channel (as ShadeSubsurface forms it, in single precision), or -1.
double OpaqueDistance(const nxFCol& sigma) {
  // The channel that absorbs least is the last to reach zero, so it alone sets the distance.
  const float least = std::min({sigma.r, sigma.g, sigma.b});
  // Written as a negated test so that NaN is turned away along with zero and negative values.
  if (!(least > 0.0f)) return -1.0;
  // exp underflows to zero below -104; from an exponent of -128 on with room to spare.
  const double D = 64.0 / static_cast<double>(least);
  if (!(D < 1e30)) return -1.0;
  // The distance is tried in the very expression it stands for before it is trusted. For sigma (1,
  // 2, 4), D is 64 and the exponents are -128, -256 and -512, all zero in single precision.
  return IsZero(Exp(sigma * (-2.0f * static_cast<float>(D)))) ? D : -1.0;
}

// 0.7071 times the per-axis extent of the current triangle's corners: the light footprint.
nxVector Footprint(const nxRenderState& rs) {
  const nxVector* c = rs.triCorners[0];
  nxVector f;
  for (int axis = 0; axis < 3; ++axis) {
    const double a = c[0][axis], b = c[1][axis], d = c[2][axis];
    // Corners at 0, 2 and 1 on an axis give 0.7071 * 2 = 1.4142. The extent is measured along each
    // axis separately, so it depends on how the triangle is turned.
    f[axis] = 0.7071 * (std::max({a, b, d}) - std::min({a, b, d}));
  }
  return f;
}

// The side flag of a terminator-fix record turned over.
void InvertSide(nxRenderSurfaceInfo& info) {
  // Needed together with negated normals wherever a light sample or a ray starts on the far side
  // of the surface.
  info.terminatorFix.backFace = info.terminatorFix.backFace ? 0 : 1;
}

// The position in this list is the menu value, and Shade's switch relies on the same numbers;
// reordering the names would change what saved values select.
const char* const kModelNames[] = {"Blinn", "Beckmann LV 2", "Beckmann LV 4.5", "GGX"};

// An unknown value becomes -1, which takes the default branch in Shade and so is shaded like model
// 2, Beckmann LV 4.5.
int ModelCodeOf(int model) { return model >= 0 && model <= 3 ? model : -1; }

}  // namespace

// Approximates (1 + erf(x)) / 2, a smooth step from 0 to 1. The polynomial p gives erf(z) as about
// 1 - 1/p^4 for z >= 0, and negative x uses the mirrored tail. At x = 0, p is 1 and the result is
// 0.5.
float ErrorFunctionSigmoid(float x) {
  const float z = std::fabs(x);
  const float p =
      1.0f + 0.278393f * z + 0.230389f * z * z + 0.000972f * z * z * z + 0.078108f * z * z * z * z;
  const float p2 = p * p;
  const float tail = 0.5f / (p2 * p2);
  return x >= 0.0f ? 1.0f - tail : tail;
}

// Brightness of a soft-edged disc of angular radius r, seen at an angle whose cosine is c. It is
// near 1 inside, half at the rim and fades to 0 outside, then is divided by roughly the squared
// radius so that a wider disc is dimmer. For r = w = 0.1, rp stays 0.1, wp is cut to 0.015 and b
// is 0.0285.
double DEV_SpecularApprox_Sub(double c, double r, double w) {
  const double rp = std::max(r, 0.5 * w);
  const double wp = std::min(w, 0.15 * rp);
  const double b = 1.9 * wp;
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  const double theta = std::acos(std::max(-1.0, std::min(1.0, c)));
  // The small addend keeps the divisor above zero when r and w are both 0.
  const double edge = (rp + b) * (rp + b) - rp * rp + 1e-6;
  const double s = ErrorFunctionSigmoid(static_cast<float>(-(theta * theta - rp * rp) / edge));
  // A disc of no size would divide by zero: the guarded divisor.
  return s / std::max(b * b + rp * rp, 1e-12);
}

// Blends three discs, narrow, middle and wide, into one highlight with a soft falloff. The weights
// 0.33q, 0.34 and 0.33(2 - q) sum to 1 for any q. With r = 0.1 and w = 0.05 the radii are 0.05,
// 0.1 and 0.15, q is 0.125, and the weights are about 0.041, 0.34 and 0.619.
double DEV_SpecularApprox(double c, double r, double w) {
  const double lo = std::max(0.5 * r, r - w);
  const double hi = std::min(0.4, r + w);
  const double mid = (lo + hi) / 2.0;
  const double h = 0.5 * w;
  const double ratio = lo * Reciprocal(mid, 1e-12, 1e12);
  const double q = ratio * ratio * ratio;
  return 0.33 * q * DEV_SpecularApprox_Sub(c, lo, h) + 0.34 * DEV_SpecularApprox_Sub(c, mid, h) +
         0.33 * (2.0 - q) * DEV_SpecularApprox_Sub(c, hi, h);
}

// Hints and menu are filled in before Param is handed their addresses. Their ranges describe the
// controls; Shade still holds the index and the roughness itself, since a value may arrive by
// another route.
ReflectiveShader::ReflectiveShader() {
  iorHint_.SetParam("min_value", 1.0, nxWhoSystem, true);
  iorHint_.SetParam("max_value", 10.0, nxWhoSystem, true);
  iorHint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  for (nxDoubleHint* hint : {&highlightIntensityHint_, &causticIntensityHint_}) {
    hint->SetParam("min_value", 0.0, nxWhoSystem, true);
    hint->SetParam("max_value", 4.0, nxWhoSystem, true);
    hint->SetParam("focus_power", 2.0, nxWhoSystem, true);
  }
  for (nxDoubleHint* hint : {&roughnessHint_, &softnessHint_}) {
    hint->SetParam("min_value", 0.0, nxWhoSystem, true);
    hint->SetParam("max_value", 1.0, nxWhoSystem, true);
    hint->SetParam("focus_power", 2.0, nxWhoSystem, true);
  }
  // Each item's value equals its index, which is what ModelCodeOf expects.
  for (int i = 0; i < 4; ++i) modelMenu_.SetMenuItemTextAndValue(i, kModelNames[i], i);
  samplesHint_.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  samplesHint_.SetParam("min_value", 0, nxWhoSystem, true);
  samplesHint_.SetParam("max_value", 32, nxWhoSystem, true);

  GuiTab("Main", "main_tab");
  Gui(G(27));
  Param(reflectivity, "reflectivity", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(reflectionTint, "reflection_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(indexOfRefraction, "index_of_refraction", 1.33, &iorHint_);
  Gui(G(28));
  Param(specularHighlights, "specular_highlights", 1);
  Gui(G(4));
  Gui(G(13));
  Param(highlightModel, "highlight_model", 3, &modelMenu_);
  Gui(G(27));
  Gui(G(0));
  Param(highlightIntensity, "highlight_intensity", 1.0, &highlightIntensityHint_);
  Param(causticIntensity, "caustic_intensity", 1.0, &causticIntensityHint_);
  Param(specularRoughness, "specular_roughness", 0.1, &roughnessHint_);
  Param(specularRoughnessFunction, "specular_roughness_function", nxString());
  // Addresses the parameter just added by its position, so this must directly follow its Param
  // call.
  SetParamDisplayName(NumParams() - 1, "Roughness function");
  Gui(G(14));
  Param(specularTweak, "specular_tweak", 0.5);
  Gui(G(15));
  Gui(G(1));
  Param(rayTracedReflections, "ray_traced_reflections", 1);
  Gui(G(0));
  Param(reflectionSoftness, "reflection_softness", 0.0, &softnessHint_);
  Gui(G(1));
  Gui(G(28));
  Gui(G(16));
  GuiTab("Quality", "quality_tab");
  Gui(G(27));
  Param(numberOfSamples, "number_of_samples", 4, &samplesHint_);
  // Fewer than two trace one ray: no lower bound is needed.
  SetParamReadLimits("number_of_samples", -HUGE_VAL, kMaxSamples);
  Gui(G(28));
  Gui(G(16));

  // One record per thread, all made up front, so the vector need not grow while threads are
  // shading.
  records_.resize(static_cast<size_t>(nxMaxThreads()));
  modelCode_ = ModelCodeOf(highlightModel);
}

ReflectiveShader::~ReflectiveShader() = default;

bool ReflectiveShader::OnFirstCreate() { return nxShader::OnFirstCreate(); }

void ReflectiveShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // The parameter is recognised by its address, not its index, so adding parameters before it does
  // no harm. The base class is told first.
  if (ParamPtr(index) == &highlightModel) modelCode_ = ModelCodeOf(highlightModel);
}

bool ReflectiveShader::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  // Text for this name is reported as handled but not stored. The null check must come first, as
  // strcmp needs a real string.
  if (name && std::strcmp(name, "transparency") == 0) return true;
  return nxBase::SetParamFromString(name, text, changer);
}

// The surface itself moves nothing, so the input runs whether or not this shader is enabled, and
// its result is not passed on.
bool ReflectiveShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

// Describes the inside of the object for the path tracer, starting at the current hit. A negative
// density counts as none, and a density function scales the number once, here at the entry point.
nxBsdfMedium ReflectiveShader::VolumeBlock(nxShadingInterface& si) const {
  const nxRenderState& rs = *si.RenderState();
  nxBsdfMedium m;
  m.enabled = true;
  m.scale = decayDistance;
  m.meanFreePath = decayTint.ToRender();
  m.mode = ptVolumeMethod;
  m.entryPoint = rs.P;
  m.entryNormal = rs.Nt;
  m.entryEye = rs.Eye;
  double density = std::max(0.0, volumeDensity);
  if (volumeDensityFunction)
    density *= static_cast<double>(Grey(Max0(volumeDensityFunction->FColValue(si))));
  m.density = density;
  // The density function is already folded into m.density above, so no shader is passed on to
  // apply it again.
  m.densityShader = nullptr;
  m.scatterColour = volumeColour.ToRender();
  if (volumeColourFunction && !colourIsVolumetric)
    m.scatterColour = m.scatterColour * volumeColourFunction->FColValue(si);
  // The colour function is used one way or the other: multiplied in above at the entry point, or
  // handed over here for use inside the volume. Doing both would tint twice.
  m.scatterShader = colourIsVolumetric ? volumeColourFunction : nullptr;
  return m;
}

// Makes this thread's random ray offsets, or keeps them while sample count and softness are
// unchanged. Shade calls it only for two or more samples, so the cast to size_t cannot wrap. On
// false, Shade falls back to one unjittered ray per direction.
bool ReflectiveShader::EnsureJitterTables(ReflectiveShaderThreadRecord& rec,
                                          nxShadingInterface& si) const {
  if (rec.tableCount == numberOfSamples && rec.tableSoftness == reflectionSoftness &&
      rec.reflectionJitter && rec.refractionJitter)
    return true;
  rec.reflectionJitter.reset();
  rec.refractionJitter.reset();
  rec.tableCount = numberOfSamples;
  rec.tableSoftness = reflectionSoftness;
  const size_t count = static_cast<size_t>(numberOfSamples);
  rec.reflectionJitter.reset(new (std::nothrow) nxVector[count]);
  rec.refractionJitter.reset(new (std::nothrow) nxVector[count]);
  if (!rec.reflectionJitter || !rec.refractionJitter) {
    // Both tables are dropped if either allocation fails. The test at the top needs both pointers,
    // so the next call tries again although count and softness already match.
    rec.reflectionJitter.reset();
    rec.refractionJitter.reset();
    return false;
  }
  // Centres and scales the draws: at softness 0.2, k is 0.4 and a draw of 0.75 gives an offset of
  // 0.1.
  const double k = 2.0 * reflectionSoftness;
  for (size_t i = 0; i < count; ++i) {
    // z, y, x: the order the offsets were always drawn in.
    for (nxVector* table : {rec.reflectionJitter.get(), rec.refractionJitter.get()}) {
      table[i].z = (si.RandDouble() - 0.5) * k;
      table[i].y = (si.RandDouble() - 0.5) * k;
      table[i].x = (si.RandDouble() - 0.5) * k;
    }
  }
  return true;
}

// The colour comes back without absorption along the way; TraceInternal is the counterpart for
// rays that stay in the volume.
nxFCol ReflectiveShader::TraceExternal(nxRenderState& state, const nxRenderSurfaceInfo& info,
                                       const nxVector& from, const nxVector& to,
                                       nxIntersection& hit) const {
  return state.TraceColor(from, to, info.terminatorFix, 0, 1, 1, 1, hit, 0, 1, nullptr, nullptr);
}

// The sign of decayDistance chooses the volume. Above 1e-6 the ray is traced and then absorbed by
// ShadeSubsurface, below zero the inside is clear and the colour is returned untouched, and from 0
// to 1e-6 the result is black without a trace. At the depth limit it is black as well.
nxFCol ReflectiveShader::TraceInternal(nxRenderState& state, const nxRenderSurfaceInfo& info,
                                       const nxVector& from, const nxVector& to,
                                       nxIntersection& hit) const {
  if (state.LightDepth == state.maxRayDepth) return nxFCol();
  if (decayDistance > 1e-6) {
    const float m = std::max({decayTint.r, decayTint.g, decayTint.b});
    if (m <= 1e-6f) return nxFCol();
    // Without scattering the traced colour comes back through exp(-2 sigma D) alone, which is
    // exactly zero for a ray that ends far inside (through a whole planet): such a ray's hit
    // is not shaded.
    struct Reach {
      // The limit sits in a per-thread slot that outlives this call. The destructor clears it on
      // leaving the block, so that later, unrelated rays are not cut short by it.
      nxRenderState& state;
      ~Reach() { state.ThreadSlot().colourReach.distance = -1.0; }
    } reach{state};
    // Scattering adds light along the path, so a distant hit then no longer means black, and the
    // shortcut is left off.
    if (volumeDensity <= 0.0 && decayDistance != 0.0) {
      const nxFCol sigma = InverseTint(decayTint) * static_cast<float>(1.0 / decayDistance);
      // Must be set before the trace below. A white tint with decayDistance 2 gives sigma 0.5 and
      // a reach of 128.
      state.ThreadSlot().colourReach = {state.P, OpaqueDistance(sigma)};
    }
    const nxFCol c =
        state.TraceColor(from, to, info.terminatorFix, 1, 1, 1, 1, hit, 0, 1, nullptr, nullptr);
    return ShadeSubsurface(state, c, state.P, hit, true);
  }
  if (decayDistance < 0.0)
    return state.TraceColor(from, to, info.terminatorFix, 1, 1, 1, 1, hit, 0, 1, nullptr, nullptr);
  return nxFCol();
}

// Absorbs colour over a straight path inside the volume and, if there is scattering, adds light
// gathered at a few points along it. The path runs from point to the hit, or from the eye to point
// when fromPoint is false.
nxFCol ReflectiveShader::ShadeSubsurface(nxRenderState& state, nxFCol colour, const nxVector& point,
                                         const nxIntersection& hit, bool fromPoint) const {
  const nxVector start = fromPoint ? point : state.Eye;
  const nxVector end = fromPoint ? hit.pos : point;
  const nxVector path = end - start;
  const double D = path.Length();
  const nxVector dir = path * nxGuardedNormFactor(D);

  nxFCol sigma = InverseTint(decayTint);

  nxFCol rho;
  if (volumeDensity > 0.0) {
    const float density = static_cast<float>(volumeDensity);
    rho = volumeDensityFunction
              ? Max0(volumeDensityFunction->FColValue(state.ShadingInterface())) * density
              : Grey3(density);
  }
  nxFCol col;
  if (!IsZero(rho)) {
    // Light scattered out of the ray is lost to it as well, so scattering adds to the absorption.
    sigma = sigma + rho;
    col = volumeColour.ToRender();
    if (volumeColourFunction) col = col * volumeColourFunction->FColValue(state.ShadingInterface());
  }
  nxFCol A;
  for (int i = 0; i < 3; ++i) {
    if (rho[i] == 0.0f || col[i] == 0.0f) continue;
    // The share of the loss that is scattering, times the colour. With a white tint, rho 1 and col
    // 0.5, sigma is 2 and A is 0.5. This uses sigma before it is divided by decayDistance, while
    // it and rho are in the same units.
    A[i] = 2.0f * col[i] * (sigma[i] != 0.0f ? rho[i] / sigma[i] : rho[i]);
  }
  if (decayDistance != 0.0) sigma = sigma * static_cast<float>(1.0 / decayDistance);

  const float d = static_cast<float>(D);
  // OpaqueDistance relies on this exact form; changing the factor 2 here means changing it there.
  if (IsZero(A)) return colour * Exp(sigma * (-2.0f * d));
  // Half of the absorption is applied here. The loop applies decay m times, which supplies the
  // other half when the steps span the whole path.
  colour = colour * Exp(sigma * -d);

  const int depth = state.LightDepth;
  const float w = state.rayQualityScale;
  // Four steps for what the camera sees directly, fewer for deeper rays. At depth 2 with w = 1, e
  // is 2/3, 4^e is about 2.52, and m becomes 3.
  int m = 4;
  if (depth > 1) {
    const double e = 1.0 / ((1.0 - w / 2.0) * (depth - 1) + 1.0);
    m = std::max(1, static_cast<int>(std::ceil(std::pow(4.0, e))));
  }
  float step = d / static_cast<float>(m);
  // Lowered only while the steps are lit, and put back before returning; a return added in between
  // would leave the state changed.
  state.rayQualityScale = w * std::sqrt(1.0f / static_cast<float>(m));
  nxFCol tau = sigma * step;
  const float average = (tau.r + tau.g + tau.b) / 3.0f;
  // In a dense volume the steps are shortened until the average absorption per step is 1, which
  // keeps the samples near the start of the path. An average of 4 quarters the step, and so the
  // stretch covered.
  if (average > 1.0f) {
    step /= average;
    tau = tau * (1.0f / average);
  }
  const nxFCol decay = Exp(tau * -1.0f);
  const nxVector f = Footprint(state);
  nxRenderThreadContext& ctx = *state.context;
  // Goes from the far end to the near one, so light added at a far step is dimmed by each step in
  // front of it.
  for (int i = m - 1; i >= 0; --i) {
    // Places the sample at random within its step, with the 32-bit draw scaled to 0..1.
    const double u = static_cast<double>(ctx.rand->genrand()) / 4294967295.0;
    const nxVector x = state.P + dir * ((static_cast<double>(i) + u) * step);
    nxFCol Ls;
    for (int j = 0; j < ctx.numLights; ++j) {
      nxLightState& light = ctx.lightStates[j];
      // Uses the normal at the surface, since points inside have none. Lights behind the surface
      // add nothing.
      const float cosine = static_cast<float>(state.Nt.Dot(light.Dir()));
      if (cosine <= 0.0f) continue;
      Ls += light.Intensity(x, f, &state.surface, 0.0) * cosine;
    }
    const nxFCol Sc = A * Ls * Exp(tau * -(0.368f + static_cast<float>(i)));
    // Moves colour towards the scattered light by 1 - decay. With colour 1, Sc 0.2 and decay 0.25
    // the result is 0.4.
    colour = Sc + (colour - Sc) * decay;
  }
  state.rayQualityScale = w;
  return colour;
}

// Works out the Fresnel split between reflection and transmission, adds highlights, dims the
// input's lobes and then adds its own part as path-tracer lobes, quick-traced light or traced
// rays. The input must shade first, because its BSDF is scaled here. The early returns leave the
// input's result unchanged.
bool ReflectiveShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  nxRenderState& rs = *si.RenderState();
  const int depth = si.LightDepth();
  if (depth <= 1 && rs.Setup().inPrePass) return true;
  if (!si.doCs() || !si.doCo()) return true;
  if (IsZero(si.Oo_surf()) || !rs.bsdf) return true;
  ReflectiveShaderThreadRecord* record = Record(si.Thread());
  if (!record) return true;
  ReflectiveShaderThreadRecord& rec = *record;

  // 3. Effective reflectivity.
  const nxFCol Re = reflectivity.ToRender() * rec.reflectivityMultiplier + rec.reflectivityAddend;
  const nxFCol B = rec.baseColour;
  // No base colour, reflectivity or transparency leaves nothing to add.
  if (IsZero(B) && IsZero(Re) && IsZero(transparency.Rgb())) return true;

  // 4-6. Mode, tweak and roughness.
  const bool pt = rs.lightingDisabled || rs.context->pathTracing;
  // The highlight exponent is the inverse of the tweak: 0.5 gives 2, and 0 gives 1e6 rather than
  // infinity.
  const double k = Reciprocal(specularTweak, 1e-6, 1e6);
  double g = specularRoughness;
  if (nxShader* fn = Linked(specularRoughnessFunction))
    g *= static_cast<double>(Grey(fn->FColValue(si)));
  // Past kMaxRoughness every highlight is already flat, and its square no longer fits a float.
  const double r =
      std::min(kMaxRoughness, std::max(0.0, g * static_cast<double>(rec.roughnessMultiplier)));
  // Highlights and traced reflections share one roughness but have separate addends, so a thread
  // record can shift one without the other.
  const double rh = r + static_cast<double>(rec.highlightRoughnessAddend);
  double rr = r + static_cast<double>(rec.reflectionRoughnessAddend);

  // 7-9. View, bent normal and facing.
  const nxVector P = si.P();
  const nxVector eye = si.Eye();
  const nxVector V = Normalise(eye - P);
  const nxVector N = si.N();
  nxVector Nb = N;
  // Rough surfaces bend the normal towards the halfway vector, by more as roughness grows: rr 0.5
  // at rate 2 gives w = 1 - exp(-1), about 0.63. For a view from behind, N - V keeps the halfway
  // vector on N's side.
  if (rec.normalBendRate > 0.0 && rr > 0.0) {
    const nxVector H = N.Dot(V) >= 0.0 ? Normalise(N + V) : Normalise(N - V);
    const double w = 1.0 - std::exp(-rr * rec.normalBendRate);
    Nb = Normalise(N * (1.0 - w) + H * w);
  }
  const bool backFacing = (P - eye).Dot(N) > 0.0;
  const nxVector Nf = backFacing ? -N : N;
  const nxVector Nbf = backFacing ? -Nb : Nb;
  // A double-sided surface is treated as a thin sheet with a front on both sides, so its normal is
  // turned to the viewer's side.
  if (doubleSided) Nb = Nbf;

  // 10. Roughness floors.
  double v = static_cast<double>(rs.pathRoughness);
  double hf, af;
  // Deep rays of low quality are blurred to a roughness of at least 0.5, with fixed floors.
  // Otherwise the floors follow the path: a path roughness of 0.2 gives hf 0.02 and af 0.12.
  if (depth > 2 && rs.rayQualityScale < 0.5f && v <= 0.5) {
    v = 0.5;
    hf = 0.05;
    af = 0.3;
  } else {
    hf = 0.1 * v;
    af = 0.6 * v;
  }
  // Three separate uses: rhv for highlights on the front, rhc with its much lower floor for those
  // through the surface, and rr for the path tracer's lobes.
  const double rhv = std::max(rh, v);
  const double rhc = std::max(rh, hf);
  rr = std::max(rr, v);
  af = std::max(0.0, af);

  // 11-12. Fresnel and refraction.
  const double n = HeldIndex(indexOfRefraction);
  // The amplitude at normal incidence, not its square: 1.33 gives about 0.142. As n is at least 1,
  // the divisor is at least 2.
  const double r0 = (n - 1.0) * Reciprocal(n + 1.0, 1e-6, 1e6);
  const double c = Nb.Dot(V);
  // These starting values stand when refraction is impossible: everything is reflected. T also
  // stays straight ahead for a double-sided sheet, which does not bend light.
  double F = 1.0;
  nxVector T = -V;
  double idx = n;
  bool reflectedInVolume = false, transmittedInVolume = false;
  const nxFCol t = transparency.ToRender();
  const nxFCol tint = reflectionTint.ToRender();
  nxFCol Tw, Rt;
  if (doubleSided || c >= 0.0) {
    const double e = Reciprocal(n, 1e-12, 1e12);
    // Squared sine of the refracted angle by Snell's law. With c = 0.6 and n = 1.33 it is about
    // 0.36, so the cosine s is about 0.80.
    const double q = (1.0 - c * c) * e * e;
    if (q <= 1.0) {
      const double s = std::sqrt(1.0 - q);
      if (!doubleSided) T = Nb * -s - (V - Nb * c) * e;
      F = nxFresnel(n, c, s);
    }
    if (!doubleSided) transmittedInVolume = decayDistance >= 0.0;
    Tw = OneMinus(Re * static_cast<float>(F)) * t;
    Rt = Re * tint;
  } else {
    double e;
    // One bounce before the limit the index is taken as 1, so q cannot exceed 1 and the ray leaves
    // straight ahead instead of being totally reflected into black. The path tracer is exempt.
    if (depth == rs.maxRayDepth - 1 && !pt) {
      e = 1.0;
      idx = 1.0;
    } else {
      e = n;
      idx = Reciprocal(n, 1e-12, 1e12);
    }
    // Leaving the denser side, this can pass 1: n = 1.5 and c = -0.6 give 1.44, total internal
    // reflection. F then stays 1 and Tw below becomes zero.
    const double q = (1.0 - c * c) * e * e;
    if (q <= 1.0) {
      const double s = std::sqrt(1.0 - q);
      T = Nb * s - (V - Nb * c) * e;
      F = nxFresnel(e, s, -c);
    }
    reflectedInVolume = decayDistance >= 0.0;
    Tw = Grey3(static_cast<float>(1.0 - F)) * t;
    Rt = t;
  }
  const float Ff = static_cast<float>(F);

  // 13. Highlight intensity.
  const double a = std::min(1.0, v / 0.01);
  // Blends from the highlight to the caustic intensity as the path roughness goes from 0 to 0.01;
  // at 0.0025 a quarter is caustic.
  const float I = static_cast<float>(causticIntensity * a + highlightIntensity * (1.0 - a));
  const nxFCol BI = B * I;
  nxFCol tI = t * I;
  // Behind an object that casts no shadows the light arrives unblocked anyway, so on secondary
  // rays no extra highlight is sent through it.
  if (depth > 1 && rs.geomGroup) {
    const nxScene* scene = rs.geomGroup->scene.get();
    if ((scene && !scene->CastsShadows()) || !rs.geomGroup->MayCastShadows()) tI = nxFCol();
  }

  // 14. Direct highlights, and those seen through the surface.
  nxFCol spec;
  const float rhvf = static_cast<float>(rhv), kf = static_cast<float>(k);
  if (specularHighlights && !rs.lightingDisabled) {
    const nxFCol hl = Rt * I;
    if (!IsZero(hl + BI)) {
      const nxRenderSurfaceInfo& surface = rs.surface;
      // Lifted slightly to the viewer's side, so that the light sample does not start inside the
      // surface.
      const nxVector p = surface.position + Nbf * kOffset;
      const nxVector f = Footprint(rs);
      const float nf = static_cast<float>(n);
      const nxFCol n3(nf, nf, nf), rhv3(rhvf, rhvf, rhvf), k3(kf, kf, kf);
      const float rhv2 = rhvf * rhvf, r0f = static_cast<float>(r0);
      nxRenderThreadContext& ctx = *rs.context;
      const bool soften = surface.shadowBumps && surface.bumpAngle > 1e-4f;
      for (int j = 0; j < ctx.numLights; ++j) {
        nxLightState& light = ctx.lightStates[j];
        if (!light.DoSpecularHighlights()) continue;
        const nxVector L = light.Dir();
        double NL = Nf.Dot(L);
        if (NL <= 0.0) continue;
        const nxFCol Lc = light.Intensity(p, f, &surface, 0.0);
        if (soften) {
          const double s = static_cast<double>(surface.bumpAngle);
          // Largest when the light is behind the viewer and 0 when it lies straight beyond the
          // surface, in which case gs stays 0 and the full bump angle is taken off below.
          const double x = (kPi - std::acos(std::max(-1.0, std::min(1.0, L.Dot(V))))) * 6.0;
          double gs = 0.0;
          if (x != 0.0) {
            const double d = 0.95 * surface.facingNi.Dot(L) + 0.05;
            gs = (d < 0.0 ? -1.0 : 1.0) * (1.0 - std::pow(1.0 - std::fabs(d), x));
          }
          // Softens the shading edge that bumps cause: with a bump angle of 0.2 and gs 0.5, NL
          // drops by 0.1. It can turn negative, hence the clamp that follows.
          NL -= s * (1.0 - gs);
        }
        NL = std::max(0.0, NL);
        nxFCol h;
        switch (modelCode_) {
          case 0:
            h = nxBlinnModified(BI, hl, n3, Nf, L, V, rhv3);
            break;
          case 1:
            h = nxSpecularBeckmannLV2(BI, hl, n3, Nf, L, V, rhv3, k3);
            break;
          case 3:
            h = nxSpecularGGX(BI, hl, n3, Nf, L, V, rhvf, kf, rhv2, r0f);
            break;
          default:
            h = nxSpecularBeckmannLV45(BI, hl, n3, Nf, L, V, rhvf, kf, rhv2, r0f);
            break;
        }
        spec += Lc * static_cast<float>(NL) * h;
      }
      if (!IsZero(tI)) {
        const nxVector pBack = surface.position - Nbf * kOffset;
        // A copy, because the surface record is still needed unchanged for the traced rays further
        // down.
        nxRenderSurfaceInfo behind = surface;
        behind.facingNi = -surface.facingNi;
        InvertSide(behind);
        for (int j = 0; j < ctx.numLights; ++j) {
          nxLightState& light = ctx.lightStates[j];
          if (!light.DoSpecularHighlights()) continue;
          const nxVector L = light.Dir();
          // Takes just the lights the first loop passed over, so no light counts on both sides.
          if (Nf.Dot(L) >= 0.0) continue;
          const nxFCol Lc = light.Intensity(pBack, f, &behind, 0.0);
          // A light narrower than the floor is widened to it, which keeps the highlight through
          // the surface from shrinking to a point.
          const double ang = std::max(light.SoftShadowAngularRadiusInRadians(), af);
          const float h = static_cast<float>(DEV_SpecularApprox(T.Dot(L), ang, rhc));
          spec += tI * (1.0f - Ff) * Lc * h;
        }
      }
    }
  }

  // 15-17. Lobe weights, the input's BSDF scaled, the reflection colour.
  const bool tracingAllowed = pt || depth < rs.maxRayDepth;
  // Defaults for when tracing is not allowed: scale stays 1, so the input keeps its full strength
  // where no reflection will replace it.
  nxFCol Lb = B, w = Grey3(Ff), scale(1.0f, 1.0f, 1.0f);
  if (tracingAllowed) {
    if (modelCode_ != 0 && modelCode_ != 1) {
      float aw = rhvf * rhvf;
      if (modelCode_ == 3) aw *= 1.4f;
      const float q = 1.0f / (1.0f + aw);
      const float r0f = static_cast<float>(r0);
      // Roughness flattens the Fresnel effect. At roughness 0, aw is 0 and w is plain Ff; GGX at
      // 0.5 gives aw 0.35 and q about 0.74, pulling w towards the tinted normal-incidence value.
      w = (Clamp01(Rt * r0f) * aw + Grey3(1.0f)) * (Ff * q);
      Lb = (Clamp01((Rt - B) * r0f + B) * aw + Grey3(1.0f)) * B * q;
    }
    // What is left for the layers beneath: with Re 1, w 0.04 and t 0.5 it is 0.96 * 0.5 = 0.48.
    scale = OneMinus(Re * w) * OneMinus(t);
  }
  nxBsdf& bsdf = *rs.bsdf;
  bsdf.emission = bsdf.emission * scale;
  // Must run before this shader adds its own lobes below, or they would be dimmed as well.
  for (nxBsdfComponent& lobe : bsdf.lobes) lobe.ScaleColours(scale);
  // Runs from the base colour at w = 0 to the full reflection tint at w = 1.
  const nxFCol Rc = Lb + (Rt - Lb) * w;
  rs.directSpec += spec;

  // 18. Path-traced: two lobes for the path tracer, nothing traced.
  if (pt) {
    const float idxf = static_cast<float>(idx);
    // The index is folded to 1 or above, whichever way the light crosses: 1/1.5 becomes 1.5. The
    // unfolded value goes along as lobeParameter.
    const float folded = idx >= 1.0 ? idxf : static_cast<float>(Reciprocal(idx, 1e-6, 1e6));
    const nxBsdfMedium empty;
    nxBsdfComponent refl(kNxLobeSpecularRefl, Rc);
    refl.colour1 = B;
    refl.colour2 = Rt;
    refl.broadWeight = rhvf * rhvf;
    refl.tintMix = static_cast<float>(r0);
    // A volume is attached only to the lobe whose ray stays inside: the reflection when hit from
    // within, the transmission when entering.
    refl.medium = reflectedInVolume ? VolumeBlock(si) : empty;
    refl.modelIndex = modelCode_;
    refl.roughness = static_cast<float>(rr);
    refl.exponent = kf;
    refl.lobeParameter = idxf;
    refl.refractiveIndex = folded;
    nxBsdfComponent trans(kNxLobeSpecularTrans, Tw);
    trans.colour1 = t;
    trans.colour2 = t;
    trans.medium = transmittedInVolume ? VolumeBlock(si) : empty;
    trans.roughness = static_cast<float>(rr);
    trans.exponent = kf;
    trans.lobeParameter = idxf;
    trans.refractiveIndex = folded;
    trans.flag = doubleSided;
    bsdf.lobes.push_back(refl);
    bsdf.lobes.push_back(trans);
    return true;
  }

  // 19. Traced or quick-traced reflection and transmission.
  const bool wantR = !IsZero(Rc) && tracingAllowed;
  const bool wantT = !IsZero(Tw) && tracingAllowed;
  // The view direction mirrored about the bent normal.
  const nxVector R = Nb * (2.0 * c) - V;
  const nxRenderSurfaceInfo& surface = rs.surface;
  const nxVector oR = surface.position + surface.facingN * kOffset;
  const nxVector oT = surface.position - surface.facingN * kOffset;

  // The cheap way, also taken at the depth limit when rays are on. Its light joins the BSDF as
  // lobes instead of the indirect sums.
  if (!rayTracedReflections || depth >= rs.maxRayDepth) {
    if (wantR) {
      const nxFCol q = rs.QuickTraceColor(oR, oR + R * kFar, Nf);
      bsdf.lobes.emplace_back(kNxLobeAddedLight, Rc * q);
    }
    if (wantT) {
      const nxFCol q = rs.QuickTraceColor(oT, oT + T * kFar, Nf);
      bsdf.lobes.emplace_back(kNxLobeAddedLight, Tw * q);
    }
    return true;
  }
  if (!wantR && !wantT) return true;

  const nxRenderSurfaceInfo reflInfo = surface;
  // Rays through the surface start on its other side, so both normals and the side flag are turned
  // together.
  nxRenderSurfaceInfo transInfo = surface;
  transInfo.facingN = -surface.facingN;
  transInfo.facingNi = -surface.facingNi;
  InvertSide(transInfo);
  const bool outside = c >= 0.0;
  // Reflection stays inside only when a solid is hit from within, and transmission goes inside
  // only when a solid is entered; a sheet has no inside.
  const bool reflectExternal = outside || doubleSided;
  const bool transmitInternal = !doubleSided && outside;
  auto traceReflection = [&](const nxVector& d) {
    nxIntersection hit;
    return reflectExternal ? TraceExternal(rs, reflInfo, oR, oR + d * kFar, hit)
                           : TraceInternal(rs, reflInfo, oR, oR + d * kFar, hit);
  };
  auto traceTransmission = [&](const nxVector& d) {
    nxIntersection hit;
    return transmitInternal ? TraceInternal(rs, transInfo, oT, oT + d * kFar, hit)
                            : TraceExternal(rs, transInfo, oT, oT + d * kFar, hit);
  };

  // Only the first hit spreads into many rays. With 16 samples that is up to 32 rays, and
  // repeating it at each bounce would multiply them.
  const bool single = numberOfSamples < 2 || std::fabs(reflectionSoftness) < 1e-12 || depth > 1;
  if (single || !EnsureJitterTables(rec, si)) {
    if (wantR) rs.indirectSpecRefl += traceReflection(R) * Rc;
    if (wantT) rs.indirectSpecTrans += traceTransmission(T) * Tw;
    return true;
  }
  // The count the tables were built with, so the index stays within them.
  const int count = rec.tableCount;
  const float perRay = 1.0f / static_cast<float>(count);
  if (wantR) {
    for (int i = 0; i < count; ++i) {
      nxVector d = R + rec.reflectionJitter[static_cast<size_t>(i)];
      const double nd = Nb.Dot(d);
      if (nd < 0.0) d = d - Nb * (2.0 * nd);
      // The offset changes the direction's length, so it is normalised again. Each ray carries an
      // equal share, which makes the sum an average.
      rs.indirectSpecRefl += traceReflection(Normalise(d)) * Rc * perRay;
    }
  }
  if (wantT) {
    for (int i = 0; i < count; ++i) {
      nxVector d = T + rec.refractionJitter[static_cast<size_t>(i)];
      const double nd = Nb.Dot(d);
      if (nd > 0.0) d = d - Nb * (2.0 * nd);
      rs.indirectSpecTrans += traceTransmission(Normalise(d)) * Tw * perRay;
    }
  }
  return true;
}

nxBase* ReflectiveShader_create() { return CreateNode<ReflectiveShader>(); }
void ReflectiveShader_destroy(nxBase* node) { DestroyNode(node); }
