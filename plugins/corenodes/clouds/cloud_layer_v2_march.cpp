// The cloud layer's ray march: clips a ray segment to the cloud shell, walks it with quadratically
// spaced steps, runs the density chain at each step and hands every absorbing step to the ray's
// volumetric integrator.
#include <algorithm>
#include <cmath>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_projector.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/clouds/cloud_shading_state_guard.h"
#include "plugins/corenodes/planet/sky_paint_solve.h"

namespace {

float MaxOf3(const nxFCol& c) { return std::max(c.r, std::max(c.g, c.b)); }
double MaxOf3(const nxVector& v) { return std::max(v.x, std::max(v.y, v.z)); }

// A float step count clamped to what the step table holds before conversion, so a huge or
// non-finite value never overflows the int.
int ClampedCount(double x) {
  // The test is negated so that NaN also returns 0; with x <= 0.0 it would pass through std::min
  // and reach the cast.
  if (!(x > 0.0)) return 0;
  return static_cast<int>(std::min(x, static_cast<double>(CloudState::kMaxSteps)));
}

// The roots in the segment parameter where S + tD meets the sphere; false when it misses or the
// roots do not bracket any part of [0, 1].
bool SegmentSphere(const nxVector& S, const nxVector& D, const nxVector& c, double r, double& t0,
                   double& t1) {
  const nxVector o = S - c;
  const double a = D.Dot(D);
  const double b = 2.0 * D.Dot(o);
  const double cc = o.Dot(o) - r * r;
  const double disc = b * b - 4.0 * a * cc;
  // The strict tests turn away a tangent ray, a zero-length segment and NaN, so the divisions by a
  // below cannot be by zero.
  if (!(disc > 0.0) || !(a > 0.0)) return false;
  const double q = std::sqrt(disc);
  t0 = (-b - q) / (2.0 * a);
  t1 = (-b + q) / (2.0 * a);
  // D is not normalised, so the roots are fractions of the segment: from 2r before the centre with
  // D of length 4r through it, they are 0.25 and 0.75. They come back unclamped, and callers read
  // a negative t0 as a start inside the sphere.
  return t0 <= 1.0 && t1 >= 0.0;
}

}  // namespace

// Writes the shading point into the state, runs the shader and returns its Cutil. The pre callback
// runs after the positions are set, so it sees them and may replace them; the post callback gets
// the local colour just before it is returned. The state's fields are left overwritten.
nxFCol CloudLayerV2::QuickCallShaderCdWithSetupAndCallbacks(nxRenderState& state,
                                                            const nxVector& Pg, const nxVector& P,
                                                            const nxVector& Pt, const nxVector& N,
                                                            nxShader* shader, PreCallback pre,
                                                            PostCallback post) {
  state.Pg = Pg;
  state.P = P;
  state.Pt = Pt;
  state.N = state.Ng = state.Nt = N;
  if (pre) pre(state, *this);
  shader->Shade(state.ShadingInterface());
  nxFCol c = state.Cutil;
  if (post) post(c, state, *this);
  return c;
}

// T serves both as the shading position and as the texture point, so the normal and ground point
// are derived from T as well.
nxFCol CloudLayerV2::CloudShaderCall(nxRenderState& state, const nxVector& T, nxShader* shader,
                                     PreCallback pre, PostCallback post) {
  return CloudShaderCallAt(state, T, T, shader, pre, post);
}

// P alone fixes the normal and the ground point, while T is passed on only as Pt. With the centre
// at the origin, a radius of 100 and P at (0, 103, 0), the normal is (0, 1, 0) and Pg is (0, 100,
// 0).
nxFCol CloudLayerV2::CloudShaderCallAt(nxRenderState& state, const nxVector& P, const nxVector& T,
                                       nxShader* shader, PreCallback pre, PostCallback post) {
  state.ResetShadeAttributesCOA();
  state.doCd = 1;
  state.doCe = state.doCs = state.doCo = state.doOo = state.doAo = 0;
  state.Ao_surf = nxFCol(1.0f, 1.0f, 1.0f);
  state.Oo_surf = nxFCol(0.0f, 0.0f, 0.0f);
  nxVector n = P - centre;
  const double len = n.Length();
  // Avoids dividing by zero at the centre itself, where the normal stays a zero vector and Pg
  // becomes the centre.
  n = n * (len > 1e-12 ? 1.0 / len : 1e12);
  return QuickCallShaderCdWithSetupAndCallbacks(state, centre + n * radius, P, T, n, shader, pre,
                                                post);
}

nxFCol CloudLayerV2::CallbackShaderCall(nxRenderState& state, const nxVector& p, const nxVector& T,
                                        nxShader* shader, PreCallback pre, PostCallback post,
                                        bool atPosition) {
  // A v3 layer's callbacks measure heights and the local sphere from P: with the textures moved
  // with the cloud, T lies off the cloud by the sphere's centre, so they get the march position as
  // P and the texture point as Pt, as the density shader does.
  return atPosition ? CloudShaderCallAt(state, p, T, shader, pre, post)
                    : CloudShaderCall(state, T, shader, pre, post);
}

// Size of one voxel along each axis near p: a scaling of 512 with an inverse count of 1/256 gives
// 2. It dereferences the density cache unconditionally, so MarchRay calls it only where
// bufferActive has held.
nxVector CloudLayerV2::VoxelExtent(const nxVector& p) const {
  const nxVoxelCache<nxF4Col>& cache = *mDensityVoxelCache;
  const nxVector scale = cache.projector->EstimatedScaling_WrongIfRotated(p);
  return nxVector(scale.x * cache.inverseCounts[0], scale.y * cache.inverseCounts[1],
                  scale.z * cache.inverseCounts[2]);
}

// A null data pointer makes a new CloudState, otherwise the given one is reused. Either way the
// pointer is returned, even when nothing was marched, so the caller must keep the result. Samples
// store this pointer too, so it has to outlive them.
void* CloudLayerV2::GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator,
                                    void* data) {
  auto* cs = static_cast<CloudState*>(data);
  return MarchRay(state, integrator, cs ? cs : new CloudState, false);
}

// Fills cs with per-ray data and one record per visited step, and adds a sample for each step that
// absorbs light. A sample carries the cs pointer and its step index, which is how later shading
// finds the record. Every exit returns cs.
void* CloudLayerV2::MarchRay(nxRenderState& state, nxAtomicIntegrator& integrator, CloudState* cs,
                             bool v3) {
  const nxPhaseClock::Scope phase(kNxPhaseCloudMarch);
  // A. Gate.
  nxShadingInterface& si = state.ShadingInterface();
  const int slot = si.Thread();
  // The slot indexes the per-thread scratch data, so a thread outside the table marches nothing.
  if (slot < 0 || slot >= NumThreads()) return cs;
  CloudLayerV2_Thread& th = *mThreads[static_cast<size_t>(slot)];
  const int lightDepth = state.LightDepth;
  // A v3 layer's voxel generation does not stand in for "enable_secondary".
  if (lightDepth == 1 ? !enablePrimary : !(enableSecondary || (!v3 && th.generating_voxels)))
    return cs;
  if (th.density_scale == 0.0f || coverageGamma == 0.0 || cloudDensity == 0.0 ||
      edgeSharpness == 0.0)
    return cs;
  // A negative skip_recursion_depth switches this test off.
  if (th.skip_recursion_depth >= 0 && th.skip_recursion_depth == state.RayRecursionDepth) return cs;
  // A "cloud_depth" of 0 or less has no shell to march.
  if (!(cloudDepth > 0.0)) return cs;

  // B. Clipping.
  nxVector S = state.Eye, E = state.P;
  // Keeps the unclipped direction. Clipping can push S past E, and a dot product with D that is
  // not positive reveals that the segment is empty or reversed.
  const nxVector D = E - S;
  double t0 = 0.0, t1 = 0.0;
  if (localSphere) {
    if (!SegmentSphere(S, D, localSphereCentre, localSphereRadius, t0, t1)) return cs;
    // Both points are worked out before S moves, because the exit is measured from the old S as
    // well. The two clips below keep the same order.
    const nxVector entry = S + D * t0, exit = S + D * t1;
    if (t0 > 0.0) S = entry;
    if (t1 < 1.0) E = exit;
    if ((E - S).Dot(D) <= 0.0) return cs;
  }
  {
    const nxVector d = E - S;
    if (!SegmentSphere(S, d, centre, mTopRadius, t0, t1)) return cs;
    const nxVector entry = S + d * t0, exit = S + d * t1;
    if (t1 <= 1.0) E = exit;
    if (t0 >= 0.0) S = entry;
  }
  // Length of the stretch below the cloud base that the march jumps over; it stays 0 when the ray
  // does not dip under the base partway along.
  float g = 0.0f;
  {
    const nxVector d = E - S;
    if (SegmentSphere(S, d, centre, mBaseRadius, t0, t1)) {
      const nxVector entry = S + d * t0, exit = S + d * t1;
      // A start inside the base sphere has no cloud around it, so the march begins where the ray
      // leaves that sphere.
      if (t0 <= 0.0) {
        if (t1 > 0.0) S = exit;
      } else {
        const double a = (exit - entry).Dot(exit - entry);
        const double b = (E - entry).Dot(E - entry);
        // The gap ends at the sphere's exit or at E, whichever is nearer. With the entry at 10,
        // the exit at 30 and E at 25, it is 15 less the small margin, leaving about 10 to march.
        g = std::sqrt(static_cast<float>(std::min(a, b))) - 1e-6f;
      }
    }
  }
  if ((E - S).Dot(D) <= 0.0) return cs;
  double L = (E - S).Length();
  nxVector dir = (E - S) * (L > 1e-12 ? 1.0 / L : 1e12);

  // C. Ray kind.
  const bool shadowRay = lightDepth >= 2 && state.doOo && !state.doCo;
  if (shadowRay && use2DShadowMap && mShadowMapHoldsRegion && !mGeneratingShadowMap &&
      !th.generating_voxels && !th.lighting_sample) {
    // The 2D shadow map replaces the march with a single sample at the entry point. Its index of
    // -1 says that no step record belongs to it. Rays that build the map or the voxels never come
    // here, as they need the real march.
    if (nxAtmosSample* sample = integrator.AddSample(this, S)) {
      sample->shaderWord1 = reinterpret_cast<uint64_t>(cs);
      sample->shaderIndex = -1;
    }
    return cs;
  }

  // Voxels that cannot hold the region would give a point its mirror image's density.
  const bool bufferActive = useVoxelBuffer && mDensityVoxelsHoldRegion && !th.generating_voxels &&
                            !mGeneratingShadowMap && mDensityVoxelCache &&
                            mDensityVoxelCache->HasStorage();
  const bool accelerate =
      bufferActive && useVoxelsToAccelerateEmptySpace && si.RenderContext() != 2;
  const bool visualise = bufferActive && visualiseVoxels && !shadowRay;
  const bool voxelShadowsPossible = bufferActive && useVoxelsForShadows && shadowRay;
  const nxVector eye = state.Eye;

  // D. Step count and jitter.
  if (numberOfSamples < 1) return cs;
  // The gap gets no steps: n steps cover only the length that lies within the shell.
  const double marched = L - g;
  int n = 0;
  double jitter = sampleJitter;
  if (renderingMethod == 0 && !th.force_volumetric) {
    // The single step has u = 0.5, so it samples a quarter of the way along yet has the whole
    // marched length as its step length.
    n = 1;
    jitter = 0.0;
  } else {
    // A v3 layer's shadow rays marched at a lowered density scale take fewer steps.
    const double k = v3 ? th.density_scale : 1.0;
    // The count grows with the square root of the marched length in cloud depths: 17 samples over
    // 4 depths with k = 1 give 16 * 2 + 1 = 33. The inner max keeps a negative value out of the
    // root.
    n = ClampedCount((numberOfSamples - 1) * std::sqrt(std::max(0.0, marched / cloudDepth * k)) +
                     1);
    if (!th.force_volumetric && lightDepth > 1) {
      const float w = state.rayImportance;
      const float k = (!state.doCo || (lightDepth > 2 && w < 0.5f))
                          ? (lightDepth - 1) * (1.0f - w / 2.0f)
                          : 1.0f - w / 2.0f;
      // Secondary rays take a root of the count, harsher as importance drops. At light depth 2, 50
      // steps become 14 with importance 1 (k = 0.5) and 8 with importance 0 (k = 1).
      n = ClampedCount(std::ceil(std::pow(static_cast<float>(n), 1.0f / (k + 1.0f))));
    }
    if (th.generating_voxels && !v3) jitter = 0.0;
  }
  if (n < 1) return cs;
  n = std::min(n, CloudState::kMaxSteps);
  cs->steps.resize(static_cast<size_t>(n));
  const double s = marched / n;
  // With acceleration: the steps one voxel spans, the least over the axes the step moves along.
  double skipRatio = n;
  if (accelerate) {
    const nxVector extent = VoxelExtent(S);
    double least = -1.0;
    for (int a = 0; a < 3; ++a) {
      const double component = std::fabs(dir[a] * s);
      if (component > 1e-6) {
        const double r = extent[a] / component;
        if (least < 0.0 || r < least) least = r;
      }
    }
    if (least >= 0.0) skipRatio = least;
  }

  // E. Per-ray set-up.
  cs->enviro_term_a = cs->enviro_term_b = nxFCol();
  // No step has this index, so nothing can be taken for an already computed entry.
  cs->enviro_last_index = -10000;
  cs->enviro_wanted = !v3 && (lightDepth < 3 || !state.Setup().inPrePass) && enviroLight != 0.0 &&
                      !(enviroLightTint.Rgb() == nxFCol()) && !(cloudColour.Rgb() == nxFCol());
  cs->enviro_phase16 = static_cast<int>(std::trunc(si.RandDouble() * 16.0));
  cs->enviro_phase256 = static_cast<int>(std::trunc(si.RandDouble() * 256.0));
  cs->ray_direction = dir;
  cs->light_count = 0;
  if (state.doCo && !th.generating_voxels && state.context) {
    nxRenderThreadContext& ctx = *state.context;
    // The extra element keeps the arrays from being empty when there are no lights, and the max
    // stops a negative count from turning into a huge size_t.
    const size_t capacity = static_cast<size_t>(std::max(0, ctx.numLights)) + 1;
    cs->lights.resize(capacity);
    cs->light_glow.resize(capacity);
    cs->light_glow_reciprocal.resize(capacity);
    cs->light_shadowed.resize(capacity);
    for (int li = 0; li < ctx.numLights; ++li) {
      nxLightState& light = ctx.lightStates[li];
      if (light.IsEnviroLight()) continue;
      // Environment lights leave no holes, so these indices differ from those in the context. If
      // the second of three lights is an environment light, the third is stored at 1 and
      // light_count ends at 2.
      const size_t i = static_cast<size_t>(cs->light_count++);
      cs->lights[i] = &light;
      // Direction and glow are evaluated once, at the segment's start, and then stand for the
      // whole ray.
      const double cosAngle = dir.Dot(light.Dir(S));
      const double disc = std::max(0.7 * state.rayConeAngle, light.AngularRadiusInRadians(S));
      float glow =
          HazeBrightness(cosAngle, light.DoGlowInAtmosphere(), disc,
                         static_cast<float>(sunGlowAmount), static_cast<float>(sunGlowPower));
      if (viewFromSpaceShadingModel && !v3) {
        glow = std::fabs(mLightPropagationFactor) > 1e-6f
                   ? glow / mLightPropagationFactor
                   : glow / (mLightPropagationFactor >= 0.0f ? 1e-6f : -1e-6f);
      }
      cs->light_glow[i] = glow;
      // Near-zero glow gets a reciprocal of 1e6 with its sign kept, so it stays finite.
      cs->light_glow_reciprocal[i] =
          std::fabs(glow) > 1e-6f ? 1.0f / glow : (glow >= 0.0f ? 1e6f : -1e6f);
      cs->light_shadowed[i] = enableSecondary && light.DoShadowsFromAtmosphere();
    }
  }
  float tMin = 0.001f;
  if (state.doCo && !th.generating_voxels) {
    const nxFCol surface =
        (state.indirectDiffRefl + state.indirectDiffTrans + state.indirectSpecRefl +
         state.indirectSpecTrans + state.Cemit_surf + state.directDiff + state.directSpec) *
        (nxFCol(1.0f, 1.0f, 1.0f) - state.Oo_atmo);
    const float Y = Grey(surface + state.Cdirect_atmo + state.Cindirect_atmo + state.Cdirect_cloud +
                         state.Cindirect_cloud);
    // A bright background still shows through a nearly opaque cloud, so the march must go on
    // longer. A brightness of 100 lowers the limit to 0.0001, which keeps brightness times limit
    // at 0.01.
    if (Y > 10.0f) tMin = (10.0f / Y) * 0.001f;
  }
  // Must stand before the first shader call and live until the return, because those calls
  // overwrite the positions, normals and do flags in the state.
  CloudShadingStateGuard guard(state, true);
  // One offset serves the whole ray. From here on u and i always move by the same amount, so u
  // stays i plus this offset; without jitter that is 0.5.
  double u = (si.RandDouble() - 0.5) * jitter + 0.5;

  // The propagation threshold below which the thread's density scale applies.
  float propagationThreshold = v3 ? th.secondary_density_scale : 0.0f;
  if (!v3 && th.density_scale != 1.0f && lightPropagationMix > 1e-6) {
    const float z = std::fabs(th.density_scale) <= 1e-6f ? (th.density_scale >= 0.0f ? 1e6f : -1e6f)
                                                         : 1.0f / th.density_scale;
    // With a density scale of 0.5, z is 2 and z / (z - 1) is 2, so a mix exponent of 1 gives a
    // threshold of 0.25. A scale of exactly 1 is excluded above because z - 1 would be zero.
    propagationThreshold = std::pow(0.5f, mLightPropagationMixExponent * z / (z - 1.0f));
  }
  const int optimisation = static_cast<int>(std::max(-1.0, std::min(stepOptimisation, 8095.0)));

  // F. March.
  int i = 0;
  // Number of steps to advance after each pass; empty space can raise it, and it is at least 1.
  int m = 1;
  nxFCol T(1.0f, 1.0f, 1.0f);
  bool gapCrossed = false;
  // The brightest channel decides, so the march goes on while any one channel still lets enough
  // light through.
  while (MaxOf3(T) > tMin && i < n) {
    // One pass; a break goes on at the advance (F10).
    do {
      CloudStep& step = cs->steps[static_cast<size_t>(i)];
      // Squaring u packs the steps near the start. With 100 units marched in 10 steps, u = 0.5
      // lands at 0.25 and u = 9.5 at 90.25.
      nxVector p = S + dir * (s * u * u / n);
      // These are the local step spacing, 2us/n, taken 1 and 16 steps further on.
      const double fp = 2.0 * (u + 1.0) * s / n, fp16 = 2.0 * (u + 16.0) * s / n;
      step.footprint = nxVector(fp, fp, fp);
      step.footprint16 = nxVector(fp16, fp16, fp16);
      if (g > 0.0f) {
        // The flag must latch: positions further along, before the shift, leave the base sphere
        // again but still need the gap added.
        if (!gapCrossed && (p - centre).Length() < mBaseRadius) gapCrossed = true;
        if (gapCrossed) p = p + dir * static_cast<double>(g);
      }
      double b = 1.0;
      if (localSphere) {
        if (!(localSphereRadius > 0.0)) break;
        // Fades the cloud towards the local sphere's surface. At 0.9 of the radius with an inverse
        // falloff of 5 the weight is 0.5; outside, it is negative and the step is dropped.
        b = std::min(1.0,
                     (1.0 - (p - localSphereCentre).Length() * mInvLocalRadius) * mInvLocalFalloff);
      }
      if (b <= 1e-6) break;

      // Voxel shadows and the density source.
      const bool voxelShadows = voxelShadowsPossible &&
                                (p - eye).Length() >= voxelShadowThreshold * MaxOf3(VoxelExtent(p));
      nxFCol voxelRgb(0.0f, 0.0f, 0.0f);
      float d = 1.0f;
      if (accelerate) {
        const nxF4Col smooth = LookupVoxelBuffer(state, p, 1, true);
        if (smooth.a < 1e-6f) {
          const double q = u * u / n;
          // Inverts the quadratic spacing to find u one voxel further on. With n = 100, u = 50 and
          // a ratio of 11, q is 25 and uNext just over 60, so 10 steps are skipped and the advance
          // adds m more. The small term keeps rounding from losing a step at the floor.
          const double uNext = n * std::sqrt((q + skipRatio) / n + 1e-6);
          const double skip = std::floor(uNext - u);
          if (skip > 0.0) {
            // The comparison is made in double, before the conversion, so a huge skip cannot
            // overflow the int.
            const int k =
                skip >= CloudState::kMaxSteps ? CloudState::kMaxSteps : static_cast<int>(skip);
            i += k;
            u += k;
          }
          break;
        }
        const nxF4Col linear = LookupVoxelBuffer(state, p, 1, false);
        // Here only the unsmoothed lookup is empty, so the march takes its normal advance instead
        // of leaping a voxel.
        if (linear.a < 1e-6f) break;
        voxelRgb = nxFCol(linear.r, linear.g, linear.b);
        d = linear.a;
      } else if (visualise || voxelShadows) {
        int level = 1;
        if (si.RenderContext() == 2) {
          const nxVector extent = VoxelExtent(p);
          const double v = std::min(extent.x, std::min(extent.y, extent.z));
          const double near = v3 ? 0.05 : 0.1;
          const float x = std::log2(static_cast<float>(near * (p - state.RootEye).Length() / v));
          // The level doubles with distance: with a factor of 0.1, a distance of 80 and a voxel of
          // 2, x is 2 and the level 4. It stops at 8, and the shift count is capped before use.
          if (x >= 0.0f) level = std::min(8, std::max(1, 1 << std::min(30, static_cast<int>(x))));
        }
        const nxF4Col linear = LookupVoxelBuffer(state, p, level, false);
        if (linear.a < 1e-6f) break;
        voxelRgb = nxFCol(linear.r, linear.g, linear.b);
      }

      // Height in the shell, 0 at the base and up to but not including 1 at the top. The negated
      // range test also drops NaN.
      float h = static_cast<float>(((p - centre).Length() - mBaseRadius) * mInvDepth);
      if (!(h >= 0.0f && h < 1.0f)) break;
      // This is per-thread storage, so it must be reset or the previous step's paint would carry
      // over.
      th.paint_value = 1.0f;
      const nxVector tex = moveTexturesWithCloud ? p - localSphereCentre : p;

      // G. Density chain.
      const bool voxelOnly = visualise || voxelShadows;
      nxFCol density = voxelRgb;
      float e = 1.0f;
      if (!voxelOnly) {
        if (th.paint_given)
          th.paint_value = th.given_paint_value;
        else if (mActivePaintSolver)
          th.paint_value = Grey(CloudShaderCall(state, tex, mActivePaintSolver));
        // The mask is for the easy cloud's callbacks; the march itself never reads it.
        if (v3 && mMaskShader) {
          const float grey = Grey(CloudShaderCall(state, tex, mMaskShader));
          th.mask_value = nxFCol(grey, grey, grey);
        }
        bool shifted = false;
        if (nxShader* f = mFunctionShaders.empty() ? nullptr : mFunctionShaders[0]) {
          h -= Grey(CloudShaderCall(state, tex, f)) * mAltitudeOffsetMultiplier *
               static_cast<float>(mInvDepth);
          shifted = true;
        }
        if (nxShader* f = mFunctionShaders.size() > 1 ? mFunctionShaders[1] : nullptr) {
          const nxFCol c = CallbackShaderCall(state, p, tex, f, mPreCallbacks[1], nullptr,
                                              v3 && (mPreCallbacks[1] || mPostCallbacks[1]));
          const float grey = Grey(c);
          nxFCol ce(grey, grey, grey);
          // The callback is run here rather than inside the call above, so that it receives the
          // grey value in all three channels.
          if (mPostCallbacks[1]) mPostCallbacks[1](ce, state, *this);
          e = ce.r;
          const float ed = std::fabs(e) <= 1e-6f ? (e >= 0.0f ? 1e-6f : -1e-6f) : e;
          // Stretches the profile about its centre: a modulator of 0.5 around 0.5 moves h from 0.7
          // to 0.9. A value near zero throws almost any height out of the shell, which ends the
          // step below.
          h = mDepthModulatorCentre + (h - mDepthModulatorCentre) / ed;
          shifted = true;
        }
        if (shifted && !(h >= 0.0f && h < 1.0f)) {
          if (!v3) m = optimisation < 1 ? 1 : std::min(optimisation, 2 * m);
          break;
        }
        if (invertProfile) h = 1.0f - h;
        // The scalar is changed for the density shader and put back after the chain, so no exit
        // may be added between here and that restore.
        const double savedFeature = state.DEV_CloudFeatureScalar;
        if (baseWispiness > 0.0)
          state.DEV_CloudFeatureScalar = std::pow(h, static_cast<float>(baseWispiness));
        const float softness =
            baseSoftness > 0.0 ? std::pow(h, static_cast<float>(baseSoftness)) : 1.0f;
        float taper = 1.0f;
        if (taperTopAndBase) {
          // The taper is 0 at h = 0 and h = 1 and peaks where the root equals 0.5: at h = 0.25, or
          // at 1/16 for the flatter base.
          const float sq = flatterBase ? std::sqrt(std::sqrt(h)) : std::sqrt(h);
          taper = 1.0f - (2.0f * sq - 1.0f) * (2.0f * sq - 1.0f);
        }
        nxFCol K(1.0f, 1.0f, 1.0f);
        if (mDensityShaderNode) {
          K = v3 ? CloudShaderCallAt(state, p, tex, mDensityShaderNode, mDensityPreCallback,
                                     mDensityPostCallback)
                 : CloudShaderCall(state, tex, mDensityShaderNode);
        }
        K = K + nxFCol(mCoverageAdjust, mCoverageAdjust, mCoverageAdjust);
        const float q = th.paint_value - 1.0f;
        if (!v3 && enablePaint && q >= 0.0f && q > 1e-6f) {
          // Paint above 1 pulls each channel towards 1 without passing it: a paint value of 2
          // closes about 63% of the distance.
          const float push = 1.0f - std::exp(-q);
          for (int c = 0; c < 3; ++c) K[c] += (1.0f - K[c]) * push;
        }
        const float w0 = mLocalValueAtRadius;
        for (int c = 0; c < 3; ++c) K[c] = w0 + (K[c] - w0) * static_cast<float>(b);
        const float M = MaxOf3(K), y = mInvCoverageGamma;
        // Scaling by the largest channel keeps the ratios between channels. With y = 2 a maximum
        // of 0.5 becomes 0.25 and one of 1.5 becomes 2.25; both branches give a factor of 1 at M =
        // 1, so they join without a jump.
        if (M > 0.0f && y > 1.0f)
          K *= M < 1.0f ? std::pow(M, y - 1.0f) : (M - 1.0f) * (y - 1.0f) + 1.0f;
        const float F = static_cast<float>(state.DEV_CloudFeatureScalar);
        // A taper of 0 forces the bracket to -1 whatever the noise, and a taper of 1 leaves K
        // alone. Negative results are kept, as their size sets the stride through empty space.
        for (int c = 0; c < 3; ++c) density[c] = ((K[c] + 1.0f) * taper - 1.0f) * softness * F;
        state.DEV_CloudFeatureScalar = savedFeature;
      }

      // H. Step write-out.
      const float most = MaxOf3(density);
      if (most < 0.0f) {
        step.step_transmittance = nxFCol(1.0f, 1.0f, 1.0f);
        const float leap = -most * static_cast<float>(stepOptimisation);
        const int jump = leap >= 8095.0f ? 8095 : static_cast<int>(std::max(0.0f, leap));
        // The emptier the step, the longer the stride, but it can at most double: a density of
        // -0.5 with an optimisation of 8 allows 4, reached as 1, 2, 4.
        if (!v3) m = std::max(1, std::min(jump, 2 * m));
      } else {
        // From here depth drives the transmittance and is sharpened, while density stays
        // unsharpened and is stored for scattering. Later factors for shader, paint and voxel
        // alpha must go to both.
        nxFCol depth = density;
        if (!voxelOnly) {
          for (int c = 0; c < 3; ++c)
            depth[c] = std::min(depth[c] * static_cast<float>(edgeSharpness), 1.0f);
          if (nxShader* f = mFunctionShaders.size() > 2 ? mFunctionShaders[2] : nullptr) {
            const nxFCol c =
                CallbackShaderCall(state, p, tex, f, mPreCallbacks[2], mPostCallbacks[2],
                                   v3 && (mPreCallbacks[2] || mPostCallbacks[2]));
            depth = depth * c;
            density = density * c;
          }
          if (enablePaint && !v3) {
            depth *= th.paint_value;
            density *= th.paint_value;
          }
          if (accelerate) {
            depth *= d;
            density *= d;
          }
        }
        for (int c = 0; c < 3; ++c) {
          float factor = mDensityColour[c];
          if (T[c] <= propagationThreshold) factor *= th.density_scale;
          depth[c] *= factor;
        }
        if (viewFromSpaceShadingModel && !v3) {
          const float v =
              std::pow(1.0f + Grey(density) * 0.03f * mSqrtEdgeSharpness * e * mOpticalDepthScale,
                       mFakeInternalScattering) -
              1.0f;
          // Ramps from 0 to 1 as v goes from 0 to 4.
          const float f = v > 4.0f ? 1.0f : (v < -1.0f ? 0.0f : std::max(0.0f, v / 4.0f));
          depth *= f * mLightPropagationFactor + 1e-6f;
        }
        // This is the spacing at u, and over a full march with stride 1 it adds up to the marched
        // length: 10 steps over 100 units give 1, 3, up to 19.
        float len = 2.0f * static_cast<float>(u / n) * static_cast<float>(s);
        if (m != 1) len *= std::sqrt(static_cast<float>(m));
        depth *= len;
        step.step_length = len;
        // Clamping at zero keeps a channel with negative depth from brightening the ray.
        for (int c = 0; c < 3; ++c)
          step.step_transmittance[c] = std::exp(-std::max(depth[c], 0.0f));
        if (!(step.step_transmittance == nxFCol(1.0f, 1.0f, 1.0f))) {
          step.scatter_density = density;
          step.depth_modulation = e;
          // Without a sample the step still dims T below, so the rest of the march is unaffected.
          if (nxAtmosSample* sample = integrator.AddSample(this, p)) {
            sample->shaderWord1 = reinterpret_cast<uint64_t>(cs);
            sample->shaderIndex = i;
          }
        }
      }
      T = T * step.step_transmittance;
    } while (false);
    // F10. Advance.
    i += m;
    u += m;
  }
  return cs;
}
