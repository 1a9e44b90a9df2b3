// nxPathTrace::Engine: sample counts from the path's budget, lobe directions, roulette and
// direction-bin acceptance, clamping and binning of what the sample rays bring back.
#include "nxlib/raytrace/path_trace.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/ray.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/reflectance.h"

namespace nxPathTrace {

namespace {

constexpr double kTwoPi = 6.28318530717958;
// Lifts ray origins off the surface, and also keeps a denominator in SampleLobeDirection from
// reaching zero.
constexpr double kOriginOffset = 9.999999974752427e-7;  // 1e-6 in single precision
constexpr double kFarDistance = 1e16;

inline float Uniform(nxMersenneTwister& rand) {
  return static_cast<float>(rand.genrand()) * 2.3283064e-10f;
}
// Both ends are included: the largest 32-bit draw gives exactly 1, so callers must cope with 0 and
// 1.
inline double UniformD(nxMersenneTwister& rand) {
  return static_cast<double>(rand.genrand()) / 4294967295.0;
}

inline nxVector Normalise(const nxVector& v) { return v * nxGuardedNormFactor(v.Length()); }

inline float MaxChannel(const nxFCol& c) { return std::max(c.r, std::max(c.g, c.b)); }

inline bool IsGlossy(int kind) {
  return kind == kNxLobeSpecularRefl || kind == kNxLobeSpecularTrans;
}

// Beckmann tan^2 of the microfacet angle for a uniform a.
inline double BeckmannTan2(double alpha, double a) {
  // The constants keep the logarithm's argument between 0.0001 (a = 1) and 0.9999 (a = 0), so
  // tan^2 stays finite, at most about 9.21 alpha^2.
  return -alpha * alpha * std::log(0.9999 - 0.9998 * a);
}

// A Beckmann microfacet normal about N (draws a, then b for the azimuth, then the frame).
nxVector BeckmannNormal(const nxVector& N, double alpha, nxMersenneTwister& rand) {
  const double a = UniformD(rand);
  const double phi = kTwoPi * UniformD(rand);
  const double cosTheta = 1.0 / std::sqrt(1.0 + BeckmannTan2(alpha, a));
  const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
  nxVector T, B;
  RandomFrame(N, rand, T, B);
  return T * (sinTheta * std::cos(phi)) + B * (sinTheta * std::sin(phi)) + N * cosTheta;
}

// Moves the unit vector d sideways by a random offset, with the part along d removed, then rounds
// each coordinate to -1, 0 or 1 and numbers the cell from 0 to 26. With jitter 0, d = (0, 0, 1)
// gives 9 + 13 = 22. The three numbers are drawn even at jitter 0, so the random sequence does not
// depend on it.
template <class Vec, class Scalar>
int DirectionBinOf(const Vec& d, float jitter, nxMersenneTwister& rand) {
  const float u1 = Uniform(rand), u2 = Uniform(rand), u3 = Uniform(rand);
  const Scalar jx = (u1 - 0.5f) * jitter, jy = (u2 - 0.5f) * jitter, jz = (u3 - 0.5f) * jitter;
  const Scalar jd = jx * d.x + jy * d.y + jz * d.z;
  Scalar ex = jx - jd * d.x + d.x, ey = jy - jd * d.y + d.y, ez = jz - jd * d.z + d.z;
  const Scalar length = std::sqrt(ex * ex + ey * ey + ez * ez);
  const Scalar f = length > Scalar(1e-6) ? Scalar(1) / length : Scalar(1000000);
  ex *= f, ey *= f, ez *= f;
  auto nearest = [](Scalar v) { return static_cast<int>(std::floor(v + Scalar(0.5))); };
  return nearest(ex) + 3 * nearest(ey) + 9 * nearest(ez) + 13;
}

// The sky along the ray when nothing in the embree scene stops it.
void AddSkyIfEscaped(nxRenderState& state, nxFCol& colour, const nxRay& ray,
                     const nxRenderTerminatorFix& fix, nxIntersection& hit, int kind) {
  if (!state.Setup().embree) return;
  if (!state.EmbreeRayQuery(true, ray, fix, hit, kind)) colour += state.SkyDirectionColour(ray);
}

}  // namespace

// ---- helpers

int DirectionBin(const nxVector& d, float jitter, nxMersenneTwister& rand) {
  return DirectionBinOf<nxVector, double>(d, jitter, rand);
}
int DirectionBin(const nxFVector& d, float jitter, nxMersenneTwister& rand) {
  return DirectionBinOf<nxFVector, float>(d, jitter, rand);
}

// Scales all channels alike, so the hue survives: (4, 2, 1) with limit 2 becomes (2, 1, 0.5).
// Colours within the limit are left alone.
void ClampMaxComponent(nxFCol& v, float limit) {
  const float M = MaxChannel(v);
  if (!(limit < M)) return;
  const float divisor = std::fabs(M) > 1e-6f ? M : (M < 0.0f ? -1e-6f : 1e-6f);
  v *= limit / divisor;
}

// Builds unit vectors T and B perpendicular to the unit normal N. A trial vector within about 6
// degrees of N's axis (sine below 0.1) is drawn again, because its cross product is too short to
// normalise well. The count of random numbers used therefore varies.
void RandomFrame(const nxVector& N, nxMersenneTwister& rand, nxVector& T, nxVector& B) {
  do {
    const double q1 = UniformD(rand), q2 = UniformD(rand), q3 = UniformD(rand);
    const nxVector q = Normalise(nxVector(q1, q2, q3));
    T = N.Cross(nxVector(q.z, q.y, q.x));
  } while (T.LengthSquared() < 0.01);
  T = Normalise(T);
  B = Normalise(T.Cross(N));
}

nxVector SampleLobeDirection(const nxBsdfComponent& lobe, const nxVector& N, const nxVector& V,
                             nxMersenneTwister& rand) {
  switch (lobe.kind) {
    case kNxLobeColour0: {
      const double phi = kTwoPi * UniformD(rand);
      // A height uniform in [-1, 1] with a uniform azimuth covers the sphere evenly; N plays no
      // part for this kind.
      const double z = 2.0 * UniformD(rand) - 1.0;
      const double r2 = 1.0 - z * z;
      const double rho = r2 < 0.0 ? 0.0 : std::sqrt(r2);
      return nxVector(rho * std::cos(phi), rho * std::sin(phi), z);
    }
    case kNxLobeSpecularRefl: {
      const double alpha = static_cast<double>(lobe.roughness);
      const double a = UniformD(rand);
      const double phi = kTwoPi * UniformD(rand);
      double cosTheta;
      if (lobe.modelIndex >= 0 && lobe.modelIndex <= 2) {
        cosTheta = 1.0 / std::sqrt(1.0 + BeckmannTan2(alpha, a));
      } else {
        // GGX distribution. At a = 1 the added offset limits the tangent to about 1000 alpha
        // instead of dividing by zero.
        const double tanTheta = alpha * std::sqrt(a / (1.0 - a + kOriginOffset));
        cosTheta = 1.0 / std::sqrt(1.0 + tanTheta * tanTheta);
      }
      const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
      nxVector T, B;
      RandomFrame(N, rand, T, B);
      // Rough lobes lean their microfacets towards the viewer at grazing angles.
      const double x = -(alpha + 0.001) / std::max(N.Dot(V), 0.001);
      // Below ln(1e-6) the exponential is taken as 0. With alpha 0.5, sigma is about 0.1 when V
      // lies along N and rises to 0.25 at grazing angles.
      const double ex = x < -13.815510749816895 ? 0.0 : std::exp(x);
      const double sigma = 0.5 * alpha * (1.0 - ex);
      const nxVector h = Normalise(T * (sinTheta * std::cos(phi)) + B * (sinTheta * std::sin(phi)) +
                                   N * cosTheta + V * sigma);
      // Mirrors V about the microfacet normal. The result can point below the surface, and
      // ShadeRay drops such directions.
      return Normalise(h * (2.0 * V.Dot(h)) - V);
    }
    case kNxLobeSpecularTrans: {
      const nxVector h = BeckmannNormal(N, static_cast<double>(lobe.roughness), rand);
      return RefractThroughMicrofacet(N, h, V, lobe, rand);
    }
    default: {  // kinds 1, 2, 3: cosine-weighted about N
      const double phi = kTwoPi * UniformD(rand);
      // The square root spreads points evenly over the unit disc; lifting them onto the hemisphere
      // gives the cosine weighting.
      const double rho = std::sqrt(UniformD(rand));
      nxVector T, B;
      RandomFrame(N, rand, T, B);
      return T * (rho * std::cos(phi)) + B * (rho * std::sin(phi)) +
             N * std::sqrt(std::max(0.0, 1.0 - rho * rho));
    }
  }
}

// Bends the ray into the material at microfacet h by Snell's law. With lobe.flag set it then
// follows the ray inside, reflecting or leaving at a fresh microfacet on each pass, and returns
// the direction in which it leaves. passes, when given, receives the number of inner passes, 0
// without the flag.
nxVector RefractThroughMicrofacet(const nxVector& N, const nxVector& h, const nxVector& V,
                                  const nxBsdfComponent& lobe, nxMersenneTwister& rand,
                                  int* passes) {
  const double eta = static_cast<double>(lobe.refractiveIndex);
  const double k = 1.0 / eta;
  const double c = V.Dot(h);
  double s2 = (1.0 - c * c) * k * k;
  // Beyond the critical angle the squared sine exceeds 1. Folding it back keeps the root below
  // real: 1.44 becomes 0.56, and the root is taken of 0.44.
  if (s2 > 1.0) s2 = 2.0 - s2;
  nxVector t = Normalise(h * std::sqrt(1.0 - s2) - (V - h * c) * k);
  if (passes) *passes = 0;
  if (!lobe.flag) return t;
  const double alpha = static_cast<double>(lobe.roughness);
  for (int i = 0; i < kMaxRefractionPasses; ++i) {
    if (passes) *passes = i + 1;
    const nxVector hp = BeckmannNormal(N, alpha, rand);
    const nxVector w = t * -1.0;
    const double X = w.Dot(hp);
    const double s2i = (1.0 - X * X) * eta * eta;
    double cosT = 0.0;
    float F = 1.0f;  // total internal reflection
    if (s2i <= 1.0) {
      cosT = std::sqrt(1.0 - s2i);
      F = nxFresnel(static_cast<float>(eta), static_cast<float>(cosT), static_cast<float>(-X));
    }
    // The last pass leaves whatever F is, and then draws no random number. If it was total
    // reflection, cosT is still 0 and the ray leaves along the microfacet plane.
    if (i == kMaxRefractionPasses - 1 || Uniform(rand) >= F) {
      return Normalise(hp * cosT - (w - hp * X) * eta);
    }
    // X is minus the cosine between t and hp, so this is the mirror reflection of t about hp.
    t = Normalise(t + hp * (2.0 * X));
  }
  return t;
}

// ---- engine

EngineData::EngineData(Engine* owner, const Settings& settings)
    : engine(owner), threads(static_cast<size_t>(nxMaxThreads())) {
  // Indexed by ray depth: 0 and 1 share a limit, 2 has its own, and from 3 on 1e9 practically
  // switches clamping off. ShadeRay sends depths above 15 to the last entry.
  clampLimits[0] = clampLimits[1] = settings.clampLimitShallow;
  clampLimits[2] = settings.clampLimitDepth2;
  for (int i = 3; i < 16; ++i) clampLimits[i] = 1e9f;
}

// EngineData reads settings_ while it is built, so settings_ must be declared ahead of data_ in
// the class.
Engine::Engine() : data_(std::make_unique<EngineData>(this, settings_)) {}

Engine::Engine(const Settings& settings)
    : settings_(settings), data_(std::make_unique<EngineData>(this, settings_)) {}

Engine::~Engine() = default;

// Sample rays are traced one level deeper, which the second test leaves room for: with
// state.maxRayDepth 4, depth 2 still shoots and depth 3 does not.
bool Engine::ShootsAt(const nxRenderState& state, int rayDepth) const {
  return rayDepth <= settings_.maxRayDepth && rayDepth < state.maxRayDepth - 1;
}

// Adds the emission once to slot 0, then lets each lobe with a nonzero weight add its share.
// Results are added to what the accumulator already holds.
void Engine::ShadeBsdf(const Accumulator& accumulator, nxRenderState& state,
                       const nxRenderStateFields::SurfaceInfo& surface, const nxVector& V,
                       const nxBsdf& bsdf, bool skyOnly, int rayDepth) {
  if (accumulator.colours && accumulator.length > 0) accumulator.colours[0] += bsdf.emission;
  for (const nxBsdfComponent& lobe : bsdf.lobes) {
    const nxFCol& w = lobe.weightColour;
    if (w.r == 0.0f && w.g == 0.0f && w.b == 0.0f) continue;
    ShadeRay(accumulator, state, surface, V, lobe, skyOnly, rayDepth);
  }
}

// Estimates the light one lobe gathers. It first settles the ray count n, the survival probability
// p and the budget b each ray hands on, then traces the rays and adds their weighted mean to the
// accumulator. Depth 1 plans from the settings; deeper calls plan from the budget left in the
// thread's data.
void Engine::ShadeRay(const Accumulator& accumulator, nxRenderState& state,
                      const nxRenderStateFields::SurfaceInfo& surface, const nxVector& V,
                      const nxBsdfComponent& lobe, bool skyOnly, int rayDepth) {
  if (rayDepth < 1) {
    nxError(kShadeRayDepthError);
    return;
  }
  if (!accumulator.colours || accumulator.length < 1 || !state.context || !state.context->rand)
    return;
  nxMersenneTwister& rand = *state.context->rand;

  // Transmission lobes work on the far side of the surface.
  nxRenderSurfaceInfo info = surface;
  const int kind = lobe.kind;
  if (kind == kNxLobeDiffuseTrans || kind == kNxLobeSpecularTrans) {
    info.facingN = -info.facingN;
    info.facingNi = -info.facingNi;
    info.terminatorFix.backFace = info.terminatorFix.backFace ? 0 : 1;
  }
  const nxVector N = info.facingN;
  // Taken after the flip, so transmitted rays start on the far side of the surface.
  const nxVector O = info.position + N * kOriginOffset;

  ThreadData& T = Thread(state.context->threadSlot);
  float L = data_->clampLimits[std::min(rayDepth, 15)];
  nxFCol W = lobe.weightColour;
  float g = 1.0f;
  if (kind == kNxLobeColour0) {  // the sphere's four hemispheres' worth
    W = W * 4.0f;
    L *= 4.0f;
    // g caps the weight at deeper bounces; raising it with W lets the factor of 4 survive that
    // cap.
    g = 4.0f;
  }
  // These fields carry the plan down to deeper bounces. They are put back at the end, so the next
  // lobe starts from the values this one found.
  const uint32_t savedMarker = T.budgetMarker;
  const float savedBudget = T.budget;
  const float savedQuality = state.rayQualityScale;

  const bool glossy = IsGlossy(kind);
  // The fourth root raises the ray count quickly for slightly rough lobes: roughness 0.0625
  // already gives 0.5.
  const float r = glossy ? std::sqrt(std::sqrt(lobe.roughness)) : 0.0f;
  int n = 0;
  float p = 1.0f, b = 1.0f, s = 0.0f;
  if (!ShootsAt(state, rayDepth)) {
    n = 0;
  } else if (rayDepth == 1) {
    // Deeper calls accept T.budget only when this marker is set.
    T.budgetMarker = kBudgetMarker;
    T.budget = settings_.firstBounceBudget;
    const float B = settings_.firstBounceBudget;
    const float I = MaxChannel(W);
    const float Q = static_cast<float>(settings_.firstBounceSamples);
    if (glossy) {
      const float k = kind == kNxLobeSpecularRefl ? T.sampleScale[3] : T.sampleScale[4];
      const float rootQ = std::sqrt(Q);
      // Moves from the root of Q for a mirror to the whole of Q at roughness 1. With Q = 64, r =
      // 0.5 and I = k = 1 this is 56 x 0.5 + 8 = 36 rays.
      const float M = ((Q - rootQ) * r + rootQ) * I * k;
      const float Bp = k * I * B;
      if (M > 1.0f) {
        // Random rounding keeps the mean: 2.3 gives 3 rays in about 30% of cases and 2 otherwise.
        n = static_cast<int>(std::floor(M + Uniform(rand)));
        p = 1.0f;
        b = std::max(1.0f, Bp / static_cast<float>(n));
      } else {
        n = 1;
        // Weak lobes survive up to 16 times more often than their share; the weight rho = 1 / p
        // makes up for it.
        p = std::min(1.0f, 16.0f * std::max(M, Bp));
        b = p > 0.0f ? std::max(1.0f, Bp / p) : 1.0f;
      }
      s = 0.0f;
    } else {
      const float k = kind == kNxLobeDiffuseRefl ? T.sampleScale[1] : T.sampleScale[2];
      const float M = I * Q * k;
      if (M > 1.0f) {
        const float m = std::floor(M + Uniform(rand));
        // sampleScale[0] thins the rays beyond the first: m = 9 at scale 0.5 gives 5, and one ray
        // remains even at scale 0.
        n = static_cast<int>(T.sampleScale[0] * (m - 1.0f) + 1.0f);
        p = 1.0f;
      } else {
        n = 1;
        p = M;
      }
      b = 1.0f;
      // Turns on the learned direction-bin weights, which the other cases leave out with s = 0.
      s = 1.0f;
    }
    state.rayQualityScale = b * settings_.qualityScalePerBudget;
  } else {
    float B = 1.0f;
    // A budget without the marker or outside its range is not taken over; the path then goes on
    // with 1.
    if (T.budgetMarker == kBudgetMarker && T.budget > 0.0f &&
        T.budget <= settings_.firstBounceBudget) {
      B = T.budget;
    } else {
      T.budget = 1.0f;
    }
    // Caps the weight, so the expected ray count below cannot exceed B times g however bright the
    // lobe is.
    W = nxFCol(std::min(W.r, g), std::min(W.g, g), std::min(W.b, g));
    const float I = MaxChannel(W);
    if (glossy) {
      const float rootB = std::sqrt(B);
      const float M = ((B - rootB) * r + rootB) * I;
      const float Bp = I * B;
      if (M > 1.0f) {
        n = static_cast<int>(std::floor(M + Uniform(rand)));
        p = 1.0f;
        b = std::max(1.0f, Bp / static_cast<float>(n));
      } else {
        n = 1;
        p = std::min(1.0f, Bp);
        b = p > 0.0f ? std::max(1.0f, Bp / p) : 1.0f;
      }
    } else {
      const float M = B * I;
      if (M > 1.0f) {
        n = static_cast<int>(std::floor(M + Uniform(rand)));
        p = 1.0f;
      } else {
        n = 1;
        p = M;
      }
      b = 1.0f;
    }
    s = 0.0f;
    state.rayQualityScale = b * settings_.qualityScalePerBudget;
  }

  const float w = n < 2 ? 1.0f : 1.0f / static_cast<float>(n);
  float rho = 1.0f;
  // Surviving rays stand in for the dropped ones: p = 0.25 gives each a weight of 4. The guard
  // keeps a p near zero from dividing by zero.
  if (p < 1.0f) rho = std::fabs(p) <= 1e-6f ? (p < 0.0f ? -1e6f : 1e6f) : 1.0f / p;
  const float Wmax = MaxChannel(W);
  const bool binned = accumulator.length >= kBinnedAccumulatorLength;
  nxFCol* slots = accumulator.colours;

  for (int i = 0; i < n; ++i) {
    if (Uniform(rand) >= p) continue;
    T.budget = b;
    const nxVector d = SampleLobeDirection(lobe, N, V, rand);
    // A dropped ray counts as black, because w still divides by all n.
    if (kind == kNxLobeSpecularRefl && N.Dot(d) < 0.0) continue;
    float f = 1.0f;
    if (state.LightDepth <= 1) {
      const int bin = DirectionBin(d, 0.0f, rand);
      const float wb = T.binWeights.weights[bin] * s + (1.0f - s);
      const float up = T.binWeights.uniformProbability;
      const float mix = 0.5f * wb + 0.5f * up;
      // A fair coin picks which of the two probabilities decides, so a ray passes with their mean
      // and f divides by that mean. With wb = 0.2 and up = 0.6 the mean is 0.4 and f is 2.5.
      const bool byBin = (rand.genrand() & 1u) == 0;
      const float u = Uniform(rand);
      if (!(u < (byBin ? wb : up))) continue;
      f = mix > 1.0f ? 1.0f : (mix < 1e-6f ? 1e6f : 1.0f / mix);
    }
    const nxVector dir = Normalise((O + d * kFarDistance) - O);
    nxIntersection hit;
    const nxFCol c =
        TraceSampleRay(state, O, dir, info.terminatorFix, hit, glossy ? lobe.roughness : 1.0f,
                       skyOnly, rayDepth + 1, lobe.medium);
    const nxFCol raw = c * W * (rho * f);
    nxFCol v = raw;
    // f stands on both sides and cancels, but rho does not: a ray boosted by roulette can be
    // clamped, while the bin correction alone cannot cause it.
    ClampMaxComponent(v, L * Wmax * f);
    v = v * lobe.tracedTint;
    if (binned) {
      const nxFVector df(d);
      // Eight jittered copies spread a direction near a cell border over its neighbours. Each adds
      // the full unclamped, untinted value, so the bins together take in eight times the ray's
      // share.
      for (int j = 0; j < 8; ++j) {
        const int bin = DirectionBin(df, 1.0f, rand);
        slots[1 + bin] += raw * w;
      }
    }
    slots[0] += v * w;
  }

  T.budgetMarker = savedMarker;
  T.budget = savedBudget;
  state.rayQualityScale = savedQuality;
}

// Traces one sample ray with the thread slot and the path roughness set up for it, and restores
// both before returning.
nxFCol Engine::TraceSampleRay(nxRenderState& state, const nxVector& origin,
                              const nxVector& direction, const nxRenderTerminatorFix& fix,
                              nxIntersection& hit, float roughness, bool skyOnly, int childDepth,
                              const nxBsdfMedium& lobeMedium) {
  nxThreadShadingSlot& slot = state.ThreadSlot();
  nxMaterial* const savedOwner = slot.mediumOwnerMaterial;
  const nxBsdfMedium savedMedium = slot.medium;
  // Inside a medium already entered, the lobe's own medium is ignored and the owner stays.
  // Otherwise the current material becomes the owner even if the lobe brings no medium.
  if (!slot.medium.enabled) {
    slot.mediumOwnerMaterial = state.currentMaterial;
    if (lobeMedium.enabled) slot.medium = lobeMedium;
  }
  const float savedRoughness = state.pathRoughness;
  // Roughness can only grow along a path: 0.3 followed by a lobe of 1 becomes 0.6, while a lobe of
  // 0.2 leaves it at 0.3.
  state.pathRoughness = std::max(state.pathRoughness, 0.6f * roughness);
  const float u = Uniform(*state.context->rand);

  // Sample rays reach as far as the scene goes.
  const nxVector far = origin + direction * kFarDistance;
  nxFCol colour;
  if (skyOnly) {
    const nxRay ray(origin, far, 0);
    AddSkyIfEscaped(state, colour, ray, fix, hit, childDepth);
  } else {
    const unsigned char internal = state.N.Dot(direction) < 0.0 ? 1 : 0;
    // Traced at full detail; the draw stays, so the draws after it are where they were. A
    // low-detail ray stops above the leaves of the split trees, and how finely they are split
    // for it and which row of candidates it reuses follow the rays the worker traced before it:
    // the light it brought back depended on the workers and the bucket cut.
    static_cast<void>(u);
    colour =
        state.TraceColor(origin, far, fix, internal, 1, 1, 1, hit, 0, 1, &slot.medium, nullptr);
  }
  // The trace was given slot.medium itself and changes it at a scattering point, so the next ray
  // needs the saved copy back.
  state.pathRoughness = savedRoughness;
  slot.mediumOwnerMaterial = savedOwner;
  slot.medium = savedMedium;
  return colour;
}

}  // namespace nxPathTrace
