// nxLightState: binding, area-sample grids and discs, falloff and the shadowed intensity with
// explicit quality control and environment-light caching.
#include "nxlib/raytrace/light_state.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/gi_cache_fill.h"
#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/sphere_directions.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/private_globals.h"

namespace {

// Serves three tests: the smallest light or soft-shadow radius, the shortest shadow path worth
// tracing, and, in Falloff, a limit on the squared distance, where it means a distance of about
// 0.001.
constexpr double kMinRadius = 9.99999997e-7;
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kQuarterPi = 0.7853981633974475;
constexpr int kTableSize = kNxRenderRandomTableSize;

// Rows x columns for requests of 0 to 20 samples.
constexpr int kGrid[21][2] = {{1, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 3},
                              {2, 4}, {2, 4}, {3, 3}, {3, 4}, {3, 4}, {3, 4}, {3, 5},
                              {3, 5}, {3, 5}, {4, 4}, {3, 6}, {3, 6}, {4, 5}, {4, 5}};

bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

// Pushes a divisor away from zero but keeps its sign: -1e-13 becomes -1e-12, and zero becomes
// +1e-12. DiscOffset relies on this at the centre of the disc.
double GuardedDivisor(double x) {
  if (std::fabs(x) <= 1e-12) return x < 0 ? -1e-12 : 1e-12;
  return x;
}

// States without a render read the same table a render builds.
const float* StandAloneTable() {
  // Built on the first call and then shared by every state that has no render.
  static const std::unique_ptr<float[]> table = nxBuildRenderRandomTable();
  return table.get();
}

}  // namespace

// The two counters start from the object's own address, so different states begin at different
// places in the random table and the direction sequence. Those starting places therefore depend on
// memory layout.
nxLightState::nxLightState()
    : render(nullptr),
      renderState(nullptr),
      lightIndex(-1),
      areaSampleCount(0),
      invAreaSampleCount(0.0),
      areaRows(0),
      areaColumns(0),
      invAreaRows(0.0),
      invAreaColumns(0.0),
      isDirectional(true),
      shadowsFromSurfaces(true),
      shadowsFromAtmosphere(true),
      softShadows(false),
      maxDistance(0.0),
      invMaxDistance(1e-12),
      radius(0.0),
      invRadius(1.0),
      angularRadius(0.017453292519943278),
      softShadowRadius(0.0),
      softShadowAngularRadius(0.0),
      requestedAreaSamples(0),
      heldValid(false),
      light(nullptr),
      tableCounter(reinterpret_cast<uintptr_t>(this)),
      directionCounter(reinterpret_cast<uintptr_t>(this)) {}

// Copies the light's settings into forms the tracing methods can use directly, with inverses
// computed once. A null light is accepted: the pointers and index are stored, the other fields
// keep their values, and the call still returns true.
bool nxLightState::Init(const nxRender* render_, nxRenderState* state, int index, nxLight* l) {
  render = render_;
  renderState = state;
  lightIndex = index;
  light = l;
  if (!light) return true;
  isDirectional = light->isDirectional;
  shadowsFromSurfaces = light->castShadows && light->shadowsOfSurfaces;
  shadowsFromAtmosphere = light->castShadows && light->shadowsOfAtmosphere;
  softShadows = light->softShadows && (light->shadowsOfSurfaces || light->shadowsOfAtmosphere);
  position = light->position;
  direction = light->direction;
  if (light->maxDistance < 1e-12) {
    maxDistance = 1e-12;
    invMaxDistance = 1e12;
  } else {
    maxDistance = light->maxDistance;
    invMaxDistance = 1.0 / maxDistance;
  }
  // A radius clamped here gives an inverse of about 1e6, above the 1e5 limit in Falloff, so such a
  // light takes the plain inverse-square branch there.
  if (light->radius < kMinRadius) {
    radius = kMinRadius;
    invRadius = 1000000.0025247573;
  } else {
    radius = light->radius;
    invRadius = 1.0 / radius;
  }
  angularRadius = light->angularRadius;
  if (softShadows) {
    softShadowRadius = light->softShadowRadius;
    softShadowAngularRadius = light->softShadowAngularRadius;
    // The radius that matters depends on the kind of light: an angle for directional lights, a
    // length for the others. If it is negligible, the light falls back to hard shadows.
    if ((isDirectional ? softShadowAngularRadius : softShadowRadius) < kMinRadius)
      softShadows = false;
  } else {
    softShadowRadius = softShadowAngularRadius = 0.0;
  }
  GenerateAreaSamples(light->softShadowSamples);
  // A directional light is seen in the same direction from everywhere, so its disc axes are set
  // once here. Other lights get new axes for each shaded point in the area traces.
  if (isDirectional) CalculateAreaUV(TracePos(nxVector(0, 0, 0)));
  return true;
}

// Picks a grid of at least about n cells. A request for 7 gives 2 x 4 = 8 rays; above 20, a
// request for 23 gives 5 rows and ceil(23 / 5) = 5 columns, so 25 rays. Zero or negative requests
// give one cell, which keeps the inverses finite. The request itself is remembered, not the ray
// count, because callers compare against it to avoid rebuilding the grid.
void nxLightState::GenerateAreaSamples(int n) {
  requestedAreaSamples = n;
  if (n <= 20) {
    const int k = std::max(0, n);
    areaRows = kGrid[k][0];
    areaColumns = kGrid[k][1];
  } else {
    areaRows = static_cast<int32_t>(std::floor(std::sqrt(static_cast<float>(n)) + 0.5f));
    areaColumns =
        static_cast<int32_t>(std::ceil(static_cast<float>(n) / static_cast<float>(areaRows)));
  }
  invAreaRows = 1.0 / areaRows;
  invAreaColumns = 1.0 / areaColumns;
  areaSampleCount = areaRows * areaColumns;
  invAreaSampleCount = 1.0 / areaSampleCount;
}

const float* nxLightState::RandomTable() const {
  return render ? render->JitterTable() : StandAloneTable();
}

// Builds two unit axes perpendicular to d and to each other, which span the disc that shadow rays
// aim at.
void nxLightState::CalculateAreaUV(const nxVector& d) {
  const float* table = RandomTable();
  // Candidates are three consecutive table elements from element 1 on; a zero d finds none and
  // keeps the axes it had.
  for (int k = 1; k + 2 < kTableSize; k += 3) {
    const nxVector a = nxVector(table[k], table[k + 1], table[k + 2]).Normalized();
    const nxVector c = d.Cross(a);
    // Rejects candidates nearly parallel to d, whose cross product would give an unstable axis.
    // For a unit d the limit is a sine of 0.1, or about 6 degrees.
    if (c.LengthSquared() < 0.01) continue;
    areaU = c.Normalized();
    areaV = areaU.Cross(d).Normalized();
    return;
  }
}

// Both ends of 0 to 1 can occur. R and RF draw from the same generator in the context, so adding,
// removing or reordering calls changes every later random value. Both need a bound renderState.
double nxLightState::R() {
  return static_cast<double>(renderState->context->rand->genrand()) / 4294967295.0;
}

float nxLightState::RF() {
  return static_cast<float>(renderState->context->rand->genrand()) * 2.3283064e-10f;
}

// Maps cell (i, j) of the grid to a point on the disc by turning concentric squares into
// concentric rings, which keeps equal cells equal in area. In a 3 x 3 grid without jitter, cell
// (2, 1) gives a = 0.667 and b = 0, so rho = 0.667, theta = pi/2 and the offset is 0.667 of the
// radius along areaU.
nxVector nxLightState::DiscOffset(int i, int j, double discRadius) {
  const double J = light->areaJitter;
  const double u = ((R() - 0.5) * J + i + 0.5) * invAreaRows;
  const double v = ((R() - 0.5) * J + j + 0.5) * invAreaColumns;
  const double a = 2.0 * u - 1.0;
  const double b = 2.0 * v - 1.0;
  double rho, theta;
  const double s = a / GuardedDivisor(b);
  // The coordinate of larger magnitude becomes the radius and the ratio of the two sets the angle,
  // so the angle stays within an eighth of a turn of its axis.
  if (s >= -1.0 && s < 1.0) {
    rho = b;
    theta = kQuarterPi * s;
  } else {
    rho = a;
    theta = kHalfPi - kQuarterPi * (b / GuardedDivisor(a));
  }
  // A negative radius is the same point seen from the opposite side, so it is made positive and
  // the angle gains half a turn.
  if (rho <= 0.0) {
    theta += kPi;
    rho = -rho;
  }
  return (areaU * (rho * std::sin(theta)) + areaV * (rho * std::cos(theta))) * discRadius;
}

// Averages the opacity of one ray per grid cell, from a fixed start to points spread over the
// light's disc. Ends that almost coincide count as unobstructed.
nxFCol nxLightState::TraceAreaOpacity(const nxVector& from, const nxVector& to,
                                      const nxRenderTerminatorFix& fix, unsigned char f1,
                                      unsigned char f2, unsigned char f3, unsigned char f4,
                                      int samples) {
  const nxVector D = to - from;
  const double length = D.Length();
  if (length < kMinRadius) return nxFCol();
  if (samples != requestedAreaSamples) GenerateAreaSamples(samples);
  double discRadius;
  if (isDirectional) {
    // The disc grows with distance so that it always covers the same angle: at length 100 and 0.01
    // radians its radius is 1.
    discRadius = length * softShadowAngularRadius;
  } else {
    CalculateAreaUV(D / length);
    discRadius = softShadowRadius;
  }
  nxFCol opacity;
  nxIntersection hit;
  for (int i = 0; i < areaRows; ++i) {
    for (int j = 0; j < areaColumns; ++j) {
      const nxVector offset = DiscOffset(i, j, discRadius);
      opacity +=
          renderState->TraceOpacity(from, to + offset, fix, f1, f2, f3, f4, hit, 0, 1, nullptr);
    }
  }
  return opacity * static_cast<float>(invAreaSampleCount);
}

// Works like TraceAreaOpacity, but also spreads the ray starts over a segment centred on P, so one
// set of rays covers both the light's area and the segment. A zero segment makes all rays start at
// P, though the random draw for the start is still spent.
nxFCol nxLightState::TraceAreaOpacityFromRaySegment(const nxVector& P, const nxVector& segment,
                                                    const nxRenderTerminatorFix& fix,
                                                    unsigned char f1, unsigned char f2,
                                                    unsigned char f3, unsigned char f4,
                                                    int samples) {
  const nxVector L = TracePos(P);
  const nxVector D = L - P;
  const double length = D.Length();
  if (length < kMinRadius) return nxFCol();
  if (samples != requestedAreaSamples) GenerateAreaSamples(samples);
  double discRadius;
  if (isDirectional) {
    discRadius = length * softShadowAngularRadius;
  } else {
    CalculateAreaUV(D / length);
    discRadius = softShadowRadius;
  }
  nxFCol opacity;
  nxIntersection hit;
  for (int i = 0; i < areaRows; ++i) {
    for (int j = 0; j < areaColumns; ++j) {
      const nxVector offset = DiscOffset(i, j, discRadius);
      const nxVector S = P + segment * (R() - 0.5);
      // The target is recomputed from S rather than P, so the light's direction is right for the
      // shifted start.
      opacity += renderState->TraceOpacity(S, TracePos(S) + offset, fix, f1, f2, f3, f4, hit, 0, 1,
                                           nullptr);
    }
  }
  return opacity * static_cast<float>(invAreaSampleCount);
}

// Returns null when there are no caches, the index is negative or no tree exists for it; callers
// must test the result.
nxLightTree* nxLightState::LightTree() const {
  if (!renderState || !renderState->giCaches || lightIndex < 0) return nullptr;
  const nxRenderGICaches& caches = *renderState->giCaches;
  if (lightIndex >= caches.NumLightTrees()) return nullptr;
  return caches.LightTree(lightIndex);
}

nxFCol nxLightState::Falloff(const nxFCol& c, const nxVector& P,
                             const nxRenderSurfaceInfo* surfaceInfo, double d) const {
  // A colour shader replaces the distance law altogether; only the linear range fade that callers
  // apply beforehand remains.
  if (light->colourShader) {
    return c * renderState->CallShaderCd(light->colourShader, true, &P,
                                         surfaceInfo ? &surfaceInfo->facingN : nullptr);
  }
  const double x = d * invRadius;
  double f;
  // Very large x is excluded because exp would be so close to 1 that the subtraction loses its
  // digits. With radius 1, distance 1 gives about 0.43 instead of 1, while distance 10 gives
  // 0.0099, close to the plain 0.01.
  if (x < 10000.0 && invRadius < 100000.0) {
    // A smooth inverse square: 1/d^2 far away, 0.5/radius^2 at the source.
    f = (0.5 - 0.5 * std::exp(-2.0 / (x * x))) * invRadius * invRadius;
  } else {
    // Capped at 1e6 for distances below about 0.001, so a point at the light does not divide by
    // zero.
    f = d * d < kMinRadius ? 1e6 : 1.0 / (d * d);
  }
  return c * static_cast<float>(f);
}

// A null surfaceInfo selects the atmosphere colour. Directional lights return it unchanged; others
// fade linearly to zero at maxDistance, so a quarter of the way out keeps 0.75, and then go
// through Falloff.
nxFCol nxLightState::DirectIntensityWithoutShadows(const nxVector& P,
                                                   const nxRenderSurfaceInfo* surfaceInfo,
                                                   const nxVector&, double d) const {
  nxFCol c = surfaceInfo ? light->surfaceColour : light->atmosphereColour;
  if (IsBlack(c) || isDirectional) return c;
  const double t = d * invMaxDistance;
  if (t >= 1.0) return nxFCol();
  c *= static_cast<float>(1.0 - t);
  return Falloff(c, P, surfaceInfo, d);
}

// For a positional light this overwrites the stored direction using the render state's current P.
// The returned reference is to that member, so a later call changes what an earlier caller holds.
const nxVector& nxLightState::Dir() {
  if (isDirectional) return direction;
  const nxVector d = position - renderState->P;
  direction = d * nxGuardedNormFactor(d.Length());
  return direction;
}

bool nxLightState::DoShadowsFromSurfaces() const {
  if (!renderState) return shadowsFromSurfaces;
  return renderState->shadowsEnabled && renderState->surfaceShadowsEnabled && shadowsFromSurfaces;
}

// The surface-shadow switch of the render state does not apply here; only the general shadow
// switch does.
bool nxLightState::DoShadowsFromAtmosphere() const {
  if (!renderState) return shadowsFromAtmosphere;
  return renderState->shadowsEnabled && shadowsFromAtmosphere;
}

nxFCol nxLightState::Intensity(const nxVector& P, const nxVector& extent,
                               const nxRenderSurfaceInfo* surfaceInfo, const double& startOffset) {
  const float w = renderState->rayQualityScale;
  return DEV_IntensityWithExplicitQualityControl(P, nxVector(0, 0, 0), extent, surfaceInfo, false,
                                                 true, nxFCol(w, w, w), startOffset);
}

nxFCol nxLightState::DEV_IntensityOptimised(const nxVector& P, const nxVector& segment,
                                            const nxVector& extent,
                                            const nxRenderSurfaceInfo* surfaceInfo,
                                            bool clampToLightSamples, const nxFCol& colourWeight,
                                            const double& startOffset) {
  return DEV_IntensityWithExplicitQualityControl(P, segment, extent, surfaceInfo, true,
                                                 clampToLightSamples, colourWeight, startOffset);
}

// Computes unshadowed colour c first and multiplies it by a visibility V. Cheap exits come before
// any ray: a repeated point, a black colour, out of range, or no shadows wanted. Ordinary lights
// then trace hard or area shadows, while environment lights sample in the pre-pass and read the
// light tree later. Each exit after the first goes through hold, so the stored result matches the
// stored key.
nxFCol nxLightState::DEV_IntensityWithExplicitQualityControl(
    const nxVector& P, const nxVector& segment, const nxVector& extent,
    const nxRenderSurfaceInfo* surfaceInfo, bool explicitQuality, bool clampToLightSamples,
    const nxFCol& colourWeight, const double& startOffset) {
  // Only P and extent are compared. A match costs no rays and no random draws.
  if (heldValid && P == heldP && extent == heldExtent) return heldResult;
  heldP = P;
  heldExtent = extent;
  heldValid = true;
  auto hold = [this](const nxFCol& result) {
    heldResult = result;
    return result;
  };

  nxFCol c = surfaceInfo ? light->surfaceColour : light->atmosphereColour;
  const nxRenderTerminatorFix fix =
      surfaceInfo ? surfaceInfo->terminatorFix : nxRenderTerminatorFix();
  if (IsBlack(c)) return hold(nxFCol());
  if (!isDirectional) {
    double d;
    TracePos(P, d);
    const double t = d * invMaxDistance;
    if (t >= 1.0) return hold(nxFCol());
    c *= static_cast<float>(1.0 - t);
    c = Falloff(c, P, surfaceInfo, d);
    if (IsBlack(c)) return hold(nxFCol());
  }
  ++tableCounter;
  nxRenderState& rs = *renderState;

  nxFCol V(1.0f, 1.0f, 1.0f);
  if (!light->isEnviroLight) {
    const bool s = DoShadowsFromSurfaces();
    const bool a = DoShadowsFromAtmosphere();
    if (!s && !a) return hold(c * V);
    // Explicit quality sends even hard-shadowed lights down the area path, because the ray count
    // and roulette are decided there.
    if (!softShadows && !explicitQuality) {
      // RF can round up to exactly 1, and only then does this return black. The draw also advances
      // the shared generator, so dropping it would alter later samples.
      if (!(RF() < 1.0f)) return hold(nxFCol());
      const nxVector L = TracePos(P);
      nxFCol O;
      if (!s) {
        O = rs.AtmosOpacity(P, L);
      } else {
        nxIntersection hit;
        O = rs.TraceOpacity(P, L, fix, 0, 1, a, 1, hit, 0, 1, nullptr);
      }
      V = nxFCol(1.0f, 1.0f, 1.0f) - O;
      return hold(c * V);
    }
    const float multiplier = rs.context->directLightSampleMultiplier;
    float q;
    int n = 1;
    bool roulette = true;
    // The effort follows the square root of the strongest weighted channel: 0.04 gives q = 0.2
    // before the scales. Dim contributions thus get fewer rays.
    if (explicitQuality) {
      const nxFCol weighted = colourWeight * c;
      q = std::sqrt(
          std::max({std::fabs(weighted.r), std::fabs(weighted.g), std::fabs(weighted.b)}));
      if (clampToLightSamples) q = std::min(q, static_cast<float>(light->softShadowSamples));
      q *= rs.shadowSampleScale * multiplier;
    } else {
      // The factor 0.99 stops a scale slightly above 1 from adding a ray: 9 samples at scale 1.001
      // give 8.92, which rounds up to 9. At least one sample remains even when the scale is 0.
      const int nBase = std::max(
          1, static_cast<int>(std::ceil(light->softShadowSamples * 0.99 * rs.shadowSampleScale)));
      q = std::sqrt(std::max(
              {std::fabs(colourWeight.r), std::fabs(colourWeight.g), std::fabs(colourWeight.b)})) *
          static_cast<float>(nBase) * multiplier;
      if (q < 1.0f) {
        if (!(RF() < 1.0f)) return hold(nxFCol());
        roulette = false;
      }
    }
    // Russian roulette: with q = 0.25 a quarter of the calls go on and their colour is multiplied
    // by 4, so the average is unchanged. At q = 2.6 three rays are traced. A q of zero or less
    // always ends here.
    if (roulette) {
      if (q <= RF()) return hold(nxFCol());
      if (q < 1.0f) c *= std::fabs(q) <= 1e-6f ? (q < 0 ? -1e6f : 1e6f) : 1.0f / q;
      n = std::max(1, static_cast<int>(std::floor(q + 0.5f)));
    }
    const float savedScale = rs.shadowSampleScale;
    V = nxFCol(1.0f, 1.0f, 1.0f) - TraceAreaOpacityFromRaySegment(P, segment, fix, 0, s, a, 1, n);
    rs.shadowSampleScale = savedScale;
    return hold(c * V);
  }

  // Environment lights: one stochastic ray in the pre-pass, the cached visibility afterwards.
  // The table is read only where a draw is used: after a march its lines are seldom in cache.
  const float* table = RandomTable();
  auto tableAt = [table](uint64_t k) { return table[k % kTableSize]; };
  const bool giMode = light->enviroGIMode;
  const bool s = giMode ? light->enviroShadowsOfSurfaces : DoShadowsFromSurfaces();
  const bool a = giMode ? light->enviroShadowsOfAtmosphere : DoShadowsFromAtmosphere();
  // A kind 0 trace gives a value used directly as the multiplier, while a kind 1 result is an
  // opacity and is subtracted from white below.
  const int kind = giMode ? 0 : 1;
  if (!s && !a) return hold(c * V);
  const nxRenderStateSetup& setup = rs.Setup();
  if (setup.inPrePass) {
    const float r0 = tableAt(tableCounter);
    // w is the chance that this call traces. With supersampling of 4 it is 0.25, and surviving
    // results are scaled by 4 to make up for the skipped ones. Deeper paths use one over the
    // number of lights instead.
    double w;
    if (rs.LightDepth < 2 && rs.RayRecursionDepth < 2) {
      w = setup.prePassSupersampling < 2 ? 1.0 : 1.0 / setup.prePassSupersampling;
    } else {
      w = 1.0 / std::max(1, rs.context->numLights);
    }
    if (r0 >= w) return hold(nxFCol());
    const nxVector L = TracePos(P);
    ++directionCounter;
    const nxVector e =
        nxSphereDirectionAt(nxGetPrivateGlobals().SphereDirections(), directionCounter);
    const nxVector D = L - P;
    // Tested against the unperturbed direction: a surface facing away from the light gets nothing,
    // and no ray is spent.
    if (surfaceInfo && surfaceInfo->facingN.Dot(D) <= 0) return hold(nxFCol());
    const double dl = D.Length();
    // Tilts the ray by at most about 22 degrees for a unit e, since asin(0.375) is 22. The target
    // is then brought back to the light's distance.
    const nxVector D2 = D + e * (0.375 * dl);
    const double d2l = D2.Length();
    const nxVector target = P + D2 * (d2l <= 1e-12 ? dl / 1e-12 : dl / d2l);
    const nxVector start = P + D * (dl <= 1e-12 ? 1e12 * startOffset : startOffset / dl);
    const int savedDepth = rs.LightDepth;
    const float savedScale = rs.shadowSampleScale;
    const float savedRoughness = rs.pathRoughness;
    // The raised depth makes lights evaluated along this ray see themselves as nested, and the
    // zero scale cuts their ordinary soft shadows to a base of one sample. All three values are
    // restored before the depth test below, which must see the caller's depth.
    rs.LightDepth += 1;
    rs.shadowSampleScale = 0.0f;
    rs.pathRoughness = std::max(0.5f, rs.pathRoughness);
    nxIntersection hit;
    nxFCol v =
        rs.TraceRay(kind, start, target, fix, 0, s, a, 1, hit, 1, 1, nullptr, nullptr, nullptr);
    rs.LightDepth = savedDepth;
    rs.shadowSampleScale = savedScale;
    rs.pathRoughness = savedRoughness;
    if (!giMode) v = nxFCol(1.0f, 1.0f, 1.0f) - v;
    V = v * static_cast<float>(1.0 / w);
    // The tree receives v without the 1/w factor, because that factor only corrects this call's
    // return value for skipped rays.
    if (rs.LightDepth <= 1 && rs.RayRecursionDepth <= 1 && surfaceInfo &&
        nxTracingBucketPixels(rs)) {
      if (nxLightTree* tree = LightTree())
        tree->AddSample(P, hit.pos, hit.normal, v, 0.0, setup.giBlurRadius);
    }
    return hold(c * V);
  }

  double wL = 0.0;
  nxFCol vL;
  // A short ray adds nearby detail to the cached visibility. It is limited to shallow paths and to
  // lights whose index is a multiple of three; the others keep wL at 0 and use the cache alone.
  if (rs.LightDepth < 3 && rs.RayRecursionDepth < 3 && lightIndex % 3 == 0 && rs.shadowsEnabled &&
      light->castShadows) {
    const bool sL = (light->enviroLocalShadowsOfSurfaces && rs.surfaceShadowsEnabled) ? s : false;
    const bool aL = a && light->enviroLocalShadowsOfAtmosphere;
    if (sL || aL) {
      const nxVector L = TracePos(P);
      const nxVector t(tableAt(tableCounter + 1), tableAt(tableCounter + 2),
                       tableAt(tableCounter + 3));
      tableCounter += 3;
      const nxVector D = L - P;
      const double dl = D.Length();
      // The ray reaches eight micropolygon spots, but never past the light: a spot size of 0.01
      // gives a length of 0.08 for a distant light.
      const double m = std::min(dl, 8.0 * rs.MicropolySpotSize(P));
      // Table values between 0 and 1 shift the end by up to a quarter of m on each axis. The next
      // line restores the length to m, which the hit test and weight below depend on.
      nxVector D3 = D * (m * nxGuardedNormFactor(dl)) + (t - nxVector(0.5, 0.5, 0.5)) * (m / 2.0);
      D3 = D3 * (m * nxGuardedNormFactor(D3.Length()));
      if (!(surfaceInfo && surfaceInfo->facingN.Dot(D3) <= 0)) {
        const int savedDepth = rs.LightDepth;
        const float savedScale = rs.shadowSampleScale;
        rs.LightDepth += 1;
        rs.shadowSampleScale = 0.0f;
        nxIntersection hit;
        vL = rs.TraceRay(kind, P, P + D3, fix, 0, sL, aL, 1, hit, 0, 1, nullptr, nullptr, nullptr);
        rs.LightDepth = savedDepth;
        rs.shadowSampleScale = savedScale;
        if (!giMode) vL = nxFCol(1.0f, 1.0f, 1.0f) - vL;
        const double h = (hit.pos - P).Length();
        // A hit at practically full length counts as a miss and leaves the weight at 0. Nearer
        // hits weigh more: halfway gives 3 x 0.25 = 0.75, and 0.8 of the way gives 0.12.
        if (h * h < 0.999 * m * m) {
          // Held to 1: a hit nearer than about 0.42 m would weigh above 1 and give the blend
          // below black or above the light.
          const double k = 1.0 - h / m;
          wL = std::min(1.0, 3.0 * k * k);
        }
      }
    }
  }
  nxFCol VL;
  if (nxLightTree* tree = LightTree()) {
    float weight = 0.0f;
    VL = tree->Lookup(P, TracePos(P), surfaceInfo, weight);
  }
  // The weights add up to 1, so a wL of 0.75 takes three quarters from the local ray and one
  // quarter from the cache. Without a tree VL stays black and only the local part counts.
  V = VL * static_cast<float>(1.0 - wL) + vL * static_cast<float>(wL);
  return hold(c * V);
}
