// nxRenderState: the ray-trace core, its scene hit search and hit shading, atmosphere segments
// and escaped rays.
#include <algorithm>
#include <cmath>
#include <new>

#include "nxlib/accel/embree_scene.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/scoped_state_backup.h"
#include "nxlib/raytrace/subdivided_surface_search.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_ray_elements.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

const nxFCol kWhite(1.0f, 1.0f, 1.0f);

// Inverse that stays finite: magnitudes up to 1e-12 give 1e12 with the sign of f, and zero counts
// as positive. The limit meets the plain inverse there, as 1 / 1e-12 is 1e12.
double GuardedInverse(double f) {
  if (std::fabs(f) <= 1e-12) return f < 0 ? -1e12 : 1e12;
  return 1.0 / f;
}

// Measures what is left of a transmission. Absolute values are taken so that a negative channel
// counts as something left and not as nothing.
float MaxAbs(const nxFCol& c) { return std::max({std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)}); }

nxFCol OneMinus(const nxFCol& c) { return kWhite - c; }

// The normal matrix of a transform: the transpose of its inverse, then normalised.
nxVector TransformNormal(const nxMatrix4x4<double>& inverse, const nxVector& n) {
  // Running the first index over the components of n applies the transpose without building it.
  // The argument is the inverse of the mapping wanted, so a caller going to object space passes
  // the forward matrix and one coming back passes the inverse. Translation plays no part.
  const auto& m = inverse.m;
  return nxVector(m[0][0] * n.x + m[1][0] * n.y + m[2][0] * n.z,
                  m[0][1] * n.x + m[1][1] * n.y + m[2][1] * n.z,
                  m[0][2] * n.x + m[1][2] * n.y + m[2][2] * n.z)
      .Normalized();
}

// Corner 0 gets the weight 1 - u - v, corner 1 gets u and corner 2 gets v. With u = 0.25 and v =
// 0.5 the weights are 0.25, 0.25 and 0.5.
nxVector Interpolate(const nxVector c[3], double u, double v) {
  return c[0] + (c[1] - c[0]) * u + (c[2] - c[0]) * v;
}

// Ends one use of the thread's subdivision cache exactly once.
class CacheUse {
 public:
  explicit CacheUse(nxSubdivCache* cache) : cache_(cache) {}
  ~CacheUse() { End(); }
  // Trims while this use is not yet counted, then opens it. A null cache or a second call does
  // nothing, so BeginUse and EndUse stay paired.
  void Begin() {
    if (cache_ && !open_) {
      cache_->Trim();
      cache_->BeginUse();
      open_ = true;
    }
  }
  // May be called early and again by the destructor; the flag lets just the first call reach the
  // cache. The destructor covers exceptions that leave the trace.
  void End() {
    if (open_) cache_->EndUse();
    open_ = false;
  }

 private:
  nxSubdivCache* cache_;
  bool open_ = false;
};

}  // namespace

// --- Entry points

nxFCol nxRenderState::TraceColor(const nxVector& from, const nxVector& to,
                                 const nxRenderTerminatorFix& fix, unsigned char internalRay,
                                 unsigned char hitGeometry, unsigned char shadeAtmosphere,
                                 unsigned char searchSubdivided, nxIntersection& hit,
                                 unsigned char lowDetail, unsigned char atmosphereOnBackground,
                                 const nxBsdfMedium* medium, nxRenderRayElements* elements) {
  // The low bit of kind marks opacity rays and the next bit camera rays: 0 is a secondary colour
  // ray, 1 a shadow ray, 2 a camera colour ray and 3 a camera opacity ray. A LightDepth of zero or
  // below means that nothing has been traced yet, so the ray comes from the camera.
  return TraceRay(LightDepth <= 0 ? 2 : 0, from, to, fix, internalRay, hitGeometry, shadeAtmosphere,
                  searchSubdivided, hit, lowDetail, atmosphereOnBackground, medium, elements,
                  nullptr);
}

nxFCol nxRenderState::TraceOpacity(const nxVector& from, const nxVector& to,
                                   const nxRenderTerminatorFix& fix, unsigned char internalRay,
                                   unsigned char hitGeometry, unsigned char shadeAtmosphere,
                                   unsigned char searchSubdivided, nxIntersection& hit,
                                   unsigned char lowDetail, unsigned char atmosphereOnBackground,
                                   const nxBsdfMedium* medium) {
  return TraceRay(LightDepth <= 0 ? 3 : 1, from, to, fix, internalRay, hitGeometry, shadeAtmosphere,
                  searchSubdivided, hit, lowDetail, atmosphereOnBackground, medium, nullptr,
                  nullptr);
}

nxFCol nxRenderState::TraceRay(int kind, const nxVector& from, const nxVector& to,
                               const nxRenderTerminatorFix& fix, unsigned char internalRay,
                               unsigned char hitGeometry, unsigned char shadeAtmosphere,
                               unsigned char searchSubdivided, nxIntersection& hit,
                               unsigned char lowDetail, unsigned char atmosphereOnBackground,
                               const nxBsdfMedium* medium, nxRenderRayElements* elements,
                               nxRenderTri* renderTri) {
  nxSubdivCache* cache = context->subdivCache.get();
  // Without a usable cache the ray is still traced, only subdivided surfaces are not searched.
  if (!cache || !context->subdivCacheClient || cache->AllocationFailed()) {
    return TraceRayCore(kind, from, to, fix, internalRay, hitGeometry, shadeAtmosphere, 0, hit,
                        lowDetail, atmosphereOnBackground, medium, elements, renderTri);
  }
  // Only the outermost trace flushes a full cache and traces again from an empty one; the
  // numbers it drew go back too, so that its second trace is the one a larger cache would
  // have made. A trace made before the outer one opens its use of the cache (by a medium's
  // shader) leaves the outer one's mark as it is.
  struct MarkHold {
    nxRenderThreadContext* context;
    bool held = false;
    ~MarkHold() {
      // Clears the mark just in the trace that set it, on every way out including exceptions, so a
      // nested trace cannot release the draws its outer trace still needs.
      if (held) context->retryDrawsHeld = false;
    }
  } hold{context};
  // No open use of the cache and no held mark together mean that no outer trace is running on this
  // thread's context. The random draws are recorded before anything consumes them.
  if (cache->Users() == 0 && !context->retryDrawsHeld) {
    context->retryDraws.Take(*this);
    context->retryDrawsHeld = hold.held = true;
  }
  const bool outermost = hold.held;
  nxFCol result;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0 && outermost) context->retryDraws.Restore(*this);
    // When the cache lost its memory during the first attempt, a retry could not do better, so the
    // first result stands.
    if (attempt > 0 && cache->AllocationFailed()) return result;
    // Each attempt works on a copy, because the core overwrites the record. The retry then starts
    // from the caller's values and not from those of the failed attempt.
    nxIntersection copy = hit;
    try {
      result = TraceRayCore(kind, from, to, fix, internalRay, hitGeometry, shadeAtmosphere,
                            searchSubdivided, copy, lowDetail, atmosphereOnBackground, medium,
                            elements, renderTri);
    } catch (const std::bad_alloc&) {
      // Reported by the cache; the state was restored on the way out.
      return TraceRayCore(kind, from, to, fix, internalRay, hitGeometry, shadeAtmosphere, 0, hit,
                          lowDetail, atmosphereOnBackground, medium, elements, renderTri);
    }
    // A cache that filled up may have missed displaced surfaces, so the result and its hit record
    // are accepted here just when the cache still had room.
    if (!cache->IsFull()) {
      hit = copy;
      return result;
    }
  }
  return result;
}

// --- One trace

nxFCol nxRenderState::TraceRayCore(int kind, const nxVector& from, const nxVector& to,
                                   const nxRenderTerminatorFix& fix, unsigned char internalRay,
                                   unsigned char hitGeometry, unsigned char shadeAtmosphere,
                                   unsigned char searchSubdivided, nxIntersection& hit,
                                   unsigned char lowDetail, unsigned char atmosphereOnBackground,
                                   const nxBsdfMedium* medium, nxRenderRayElements* elements,
                                   nxRenderTri* renderTri) {
  const bool opacityRay = (kind & 1) != 0;
  // Keeps the record as the caller passed it. The core overwrites hit below, but still needs the
  // caller's anyHitShadow flag and a fresh record for the trace continued behind a transparent
  // surface.
  const nxIntersection entry = hit;
  // The caller's reach is this trace's alone (and again its retry's after a full cache).
  nxThreadShadingSlot& slot = ThreadSlot();
  struct ReachScope {
    nxThreadShadingSlot::ColourReach& held;
    const nxThreadShadingSlot::ColourReach reach;
    explicit ReachScope(nxThreadShadingSlot::ColourReach& r) : held(r), reach(r) {
      // A negative distance means no limit. Shaders run by this trace start traces of their own on
      // the same slot, and those must not inherit a reach measured for this ray.
      held.distance = -1.0;
    }
    ~ReachScope() { held = reach; }
  } reachScope(slot.colourReach);
  const nxThreadShadingSlot::ColourReach& reach = reachScope.reach;
  // Until something is hit, the normal points from the ray's end back to its origin. The
  // accelerators receive this value as the normal on entry.
  hit.normal = (from - to).Normalized();

  // The answer when nothing may be traced: the ray ends at its target as if fully blocked. Opacity
  // rays return white, colour rays black, and the transmittance is zero so that callers add
  // nothing from behind.
  auto atDepthLimit = [&]() {
    hit.pos = to;
    hit.transmittance = nxFCol();
    if (elements) {
      elements->Clear();
      elements->surfaceOpacity = elements->atmosphereOpacity = kWhite;
    }
    return opacityRay ? kWhite : nxFCol();
  };
  // With a maxRayDepth of 6, a state at LightDepth 5 still traces and one at 6 does not. This
  // stands before the backup, so a refused ray pushes no BSDF.
  if (LightDepth >= maxRayDepth) return atDepthLimit();

  // Ray set-up, in double precision.
  const nxVector d = to - from;
  const nxVector u = d.Normalized();
  // The offsets below grow with the distance from the camera, as rounding errors do. For
  // projectionKind 1 that distance is replaced by 1, and the floor of 0.001 keeps the offset from
  // vanishing at the eye. At 1000 units the start moves by 1e-6 * 1000 = 0.001.
  double c = projectionKind == 1 ? 1.0 : (from - RootEye).Length();
  c = std::max(0.001, c);
  const nxVector o = u * (1e-6 * c);
  double footprint = o.Length();
  nxVector startB = from + o;
  // In offset mode the second ray starts half a footprint behind the origin instead of slightly in
  // front of it. With c = 200 and footprintScale = 0.001 the footprint is 0.2 and the start lies
  // 0.1 back.
  if (offsetMode) {
    footprint =
        Setup().stabiliseRayDetailInMotion ? 1.4 * rayDetailStabilisation : c * footprintScale;
    startB = from - u * (footprint / 2.0);
  }

  // Whether the sender scattered, read before the search: opacity cut-outs shade into the BSDF.
  const bool senderScattered =
      medium && medium->enabled && bsdf &&
      (bsdf->FirstLobeOfKind(kNxLobeColour0) || bsdf->FirstLobeOfKind(kNxLobeColour1));
  // From here on the state is changed freely: depths, positions, colours and BSDF. The guard puts
  // it back at Restore or when the function is left, also by an exception.
  nxScopedStateBackup guard(*this);
  // A backup that found the BSDF stack full: nothing may be shaded, as at the depth limit.
  if (!guard.Valid()) return atDepthLimit();
  // The record now describes a miss: the ray reaches its target and everything passes. The
  // searches below overwrite this when they find something.
  hit.pos = to;
  hit.transmittance = kWhite;

  const nxRenderStateSetup& setup = Setup();
  nxScene* scene = Scene();
  const nxEmbreeSceneHandle embree = setup.embree ? setup.embree->Scene() : nullptr;
  bool embreeHandled = false;

  // Transparent shadow pre-pass: partial transparency accumulated through the embree scene.
  if (embree && hitGeometry && opacityRay && entry.anyHitShadow) {
    // Set even if embree finds nothing. It switches off both the later embree search and the
    // visits to the groups, so that the same geometry does not dim the ray twice.
    embreeHandled = true;
    nxEmbreeRay pre;
    pre.Set(nxRay(from, to, 0), 0x10000, 1.0f, this, setup.embree, fix);
    if (nxEmbreeIntersectRay(pre, embree)) {
      nxFCol T = pre.transmission;
      // Part of the light passes the surface, so the rest of the way is traced as a nested opacity
      // ray. If 0.5 passes here and the nested trace returns an opacity of 0.4, then 0.5 * (1 -
      // 0.4) = 0.3 is left.
      if (MaxAbs(T) > 1e-6f) {
        ++LightDepth;
        ++RayRecursionDepth;
        // Restarts beyond the surface just found by a fraction of the distance travelled: after
        // 100 units the step is 3e-5. Without it the nested trace could meet the same surface
        // again.
        const nxVector H = from + u * static_cast<double>(pre.tfar);
        nxIntersection fresh = entry;
        const nxFCol O = TraceOpacity(H + (H - from) * 3e-7, to, fix, internalRay, hitGeometry, 0,
                                      0, fresh, lowDetail, atmosphereOnBackground, nullptr);
        T = T * OneMinus(O);
      }
      // Nothing noticeable passes, so the search ends here and the opacity is full. The state is
      // restored by hand because the record is written after it.
      if (MaxAbs(T) <= 1e-6f) {
        guard.Restore();
        hit.pos = to;
        hit.transmittance = nxFCol();
        return kWhite;
      }
      // Partial transparency stays in the record as a factor. The subdivided surfaces, which
      // embree did not search, and the atmosphere reduce it further.
      hit.transmittance = hit.transmittance * T;
    }
  }

  // Computed before the depth counters rise, so the code belongs to the depth of the sender. It
  // selects the thread's entry that remembers the last group hit by similar rays.
  const int rayCode = RayCode(RayRecursionDepth, kind, lowDetail != 0);
  if (elements) elements->Clear();

  // Takes two consecutive numbers, one for each ray below, so the two can be told apart by id even
  // where they cover the same segment.
  const uint64_t ids = nxTakeRayIds(context->threadSlot, 2);
  // Both ends move by the same offset, so the length is unchanged. The second ray ends at the
  // unshifted target in offset mode and otherwise equals the first.
  nxRay rayA(from + o, to + o, ids);
  nxRay rayB = offsetMode ? nxRay(startB, to, ids + 1) : nxRay(from + o, to + o, ids + 1);
  nxIntersection work = hit;
  // A hit on a subdivided surface is unpacked here, for the shading below and the shaders it
  // runs, whose traces may flush the cache.
  nxRenderTriPlace hitTriStore;
  work.hitTriStore = &hitTriStore;
  work.internalRay = internalRay;
  work.startMaterial = offsetMode && internalRay ? currentMaterial : nullptr;
  work.inverseFootprint = GuardedInverse(footprint);

  // Raised before any shader runs. A camera ray entering at 0 is therefore shaded at LightDepth 1,
  // which is what ShadeHit tests to recognise primary rays.
  ++LightDepth;
  ++RayRecursionDepth;

  bool found = false, stop = false;
  nxVector end = to;
  nxRenderTri* hitTri = nullptr;
  nxGeomGroup* hitGroup = nullptr;
  const nxMaterial* material = nullptr;
  nxSubdivCacheClient* client = context->subdivCacheClient.get();
  CacheUse use(context->subdivCache.get());
  bool mediumPoint = false;
  nxVector mediumEnd;
  // The medium's values, copied: a scattering point may reset the slot's medium it came from.
  const bool inMedium = medium && medium->enabled;
  const nxBsdfMedium mediumCopy = inMedium ? *medium : nxBsdfMedium();
  double sigma = 0.0;

  if (hitGeometry) {
    // Free flight inside a medium: the ray may end at a scattering point before the search,
    // which a surface in front of it still replaces.
    if (inMedium && mediumCopy.density > 0.0) {
      // Keeps the divisor at least 1e-12 away from zero without changing its sign.
      double scale = mediumCopy.scale;
      if (std::fabs(scale) <= 1e-12) scale = scale < 0 ? -1e-12 : 1e-12;
      sigma = mediumCopy.density / scale;
      if (mediumCopy.densityShader) {
        // The density shader scales the density by its luminance, with negative channels counted
        // as zero. A white value gives 0.2125 + 0.7152 + 0.0724 = 1.0001, so it leaves the density
        // practically as it is.
        const nxFCol dc = mediumCopy.densityShader->FColValue(shadingInterface);
        const float lum = (dc.r > 0.0f ? 0.2125f * dc.r : 0.0f) +
                          (dc.g > 0.0f ? 0.7152f * dc.g : 0.0f) +
                          (dc.b > 0.0f ? 0.0724f * dc.b : 0.0f);
        sigma *= lum;
      }
      if (sigma > static_cast<double>(1e-6f)) {
        // Maps a 32-bit draw to the range 0 to 1. A draw of zero makes the logarithm minus
        // infinity and the flight infinite, so the comparison below fails and the ray passes
        // without scattering.
        const float r = static_cast<float>(context->rand->genrand()) * 2.3283064e-10f;
        // Samples an exponential free flight, -ln(r) / sigma. With sigma = 0.5 and r = 0.368 the
        // flight is about 2 units. The added 1e-6 keeps the point off the origin.
        const double flight = -static_cast<double>(std::log(r)) / (sigma * 0.9999999403953552) +
                              static_cast<double>(1e-6f);
        // The ray scatters just when the flight ends before the target. The point is recorded as a
        // provisional hit and the ray is cut there, so the searches below can still find a nearer
        // surface but none beyond it.
        if (rayA.segment.LengthSquared() > flight * flight) {
          const double dd = flight * flight < 1e-12 ? 1e-6 : flight;
          end = mediumEnd = rayA.origin + rayA.direction * dd;
          found = mediumPoint = true;
          if ((kind & 1) && entry.anyHitShadow) stop = true;
          rayA.Set(rayA.origin, end, rayA.id);
        }
      }
    }
    if (embree && !stop && !embreeHandled) {
      nxEmbreeRay er;
      // Reflection and other secondary rays have a mask of their own; kinds without one of
      // their own take their number in the high half.
      static constexpr uint32_t kSecondaryColourMask = 0x100000;
      // Each ray kind gets its own visibility bits. Kind 3 keeps the shifted number, 0x30000.
      // Camera colour rays choose by the render's switches, and the pre-pass counts as if all
      // primary rays were traced.
      uint32_t mask = static_cast<uint32_t>(kind) << 16;
      if (kind == 0) {
        mask = kSecondaryColourMask;
      } else if (kind == 1) {
        mask = 0x10000;
      } else if (kind == 2) {
        mask = setup.tracesAllPrimaryRays || setup.inPrePass
                   ? 0x20000
                   : (setup.rayTracesNotForcedDisplacement ? 0x40000 : 0x80000);
      }
      er.Set(rayA, mask, 0.5f, this, setup.embree, fix);
      if (nxEmbreeIntersect(er, work, *this, embree)) {
        // A surface accepted by this search lets nothing through, so both the working and the
        // caller's transmittance become zero.
        work.transmittance = nxFCol();
        hit.transmittance = nxFCol();
        end = work.pos;
        found = true;
      }
      // Marked as handled for a miss too: embree has then answered for its scene, and visiting the
      // groups would repeat the work.
      embreeHandled = true;
    }
    if (found) {
      // Both rays are cut at the nearest hit so far, so the subdivided search can replace it by
      // something closer and need not look further.
      rayA.Set(rayA.origin, end, rayA.id);
      rayB.Set(rayB.origin, end, rayB.id);
    }
    // The use opens before the search, so that nodes the hit refers to survive until ShadeHit has
    // been given its chance to read them; it is closed just before shaders run.
    use.Begin();
    nxSubdivCache* subdiv = context->subdivCache.get();
    // Displaced surfaces are searched separately and through the cache. This runs after embree as
    // well, so the two searches compete for the nearest hit through the shortened rays.
    if (searchSubdivided && budgetedSubdivCache && scene && subdiv && client) {
      const nxPhaseClock::Scope phase(kNxPhaseTrace);
      nxIntersectSubdividedSurfaces(stop, found, end, work, hit, *this, c, *scene, setup.view,
                                    setup, lowDetail != 0, *subdiv, *client, rayA, rayB, kind,
                                    rayCode);
    }
    const int groups = scene ? static_cast<int>(scene->NumGroups()) : 0;
    // The group hit last by a ray of the same code is tried first. If it is hit again, the ray is
    // short from the start and the remaining groups are cheaper to reject.
    nxGeomGroup* lastHit = client ? client->RayCode(rayCode).lastHitGroup : nullptr;
    auto visitGroups = [&](bool particles) {
      // Group numbers start at 1, so index 0 is free to stand for the remembered group; without
      // one the loop begins at 1. The check below keeps the remembered group from being tested
      // twice.
      for (int i = lastHit ? 0 : 1; i <= groups && !stop; ++i) {
        nxGeomGroup* group = i == 0 ? lastHit : scene->GetPGroup(i);
        if (i > 0 && group == lastHit) continue;
        // The scene graph stays as built while rays are traced: a copy of the group's pointer
        // would count one reference, shared by every worker, up and down for each group of
        // each ray.
        nxScene* const groupScene = group->scene.get();
        if (!groupScene) continue;
        // Scenes that allow subdivision were left to the subdivided search above; testing them
        // here would add their flat triangles as well. Particle passes need both particles and an
        // inflator.
        if (!particles && groupScene->AllowsTriSubdivision()) continue;
        if (particles && (!groupScene->NumParticles() || !groupScene->GetParticleInflator()))
          continue;
        if (!nxGroupVisibleToRayKind(*group, *groupScene, kind)) continue;
        const nxTransform<double> T = groupScene->GetTransform();
        const nxTransform<double> toScene = T.Inverse();
        // The accelerators work in object space, so ray, hit position and normal are mapped there
        // together. The id goes along unchanged.
        nxRay local(toScene.Point(rayA.origin), toScene.Point(rayA.End()), rayA.id);
        work.pos = toScene.Point(work.pos);
        // The mapping here is world to object, and its inverse is the forward matrix T.m. The way
        // back uses T.mInv for the same reason.
        work.normal = TransformNormal(T.m, work.normal);
        const bool got =
            particles ? IntersectRayParticleAccelerator(kind, local, *groupScene, work)
                      : IntersectRayTriAccelerator(kind, local, *groupScene, work, lowDetail != 0);
        // A hit shortened the local ray, so mapping it back shortens the world ray for the groups
        // still to come. The record is mapped back after a miss too, because it was moved to
        // object space before the test.
        rayA.Set(T.Point(local.origin), T.Point(local.End()), rayA.id);
        work.pos = T.Point(work.pos);
        work.normal = TransformNormal(T.mInv, work.normal);
        if (!got) continue;
        hit.transmittance = nxFCol();
        work.transmittance = nxFCol();
        end = work.pos;
        // A record holds one kind of hit. A particle hit drops the render triangle of an earlier
        // surface, and a hit with a render triangle drops the scene triangle's index, so the
        // shading below picks the right branch.
        if (particles) work.renderTri = nullptr;
        if (!particles && work.renderTri) work.triIndex = 0;
        hitGroup = group;
        found = true;
        // A shadow ray that accepts any hit needs no nearest one, so the first hit ends both
        // loops.
        if ((kind & 1) && entry.anyHitShadow) stop = true;
      }
    };
    if (!stop && !embreeHandled && scene && (lastHit || groups > 0)) {
      // Triangles come before particles. The cut made after them lets the particle pass reject
      // whatever lies behind the nearest triangle.
      visitGroups(false);
      if (found && !stop) {
        rayA.Set(rayA.origin, end, rayA.id);
        rayB.Set(rayB.origin, end, rayB.id);
      }
    }
    if (!stop && !embreeHandled && scene && scene->TotalNumParticlesAtPrep() != 0) {
      const nxPhaseClock::Scope phase(kNxPhasePopulation);
      visitGroups(true);
    }
    // Hits from embree or the subdivided search carry their group and render triangle in the
    // record, not in the local variables that the group visits set.
    if (found && !hitGroup) hitGroup = work.group;
    if (found && !hitTri) hitTri = work.renderTri;
  }

  // A surface in front of the scattering point replaced it.
  if (mediumPoint && end != mediumEnd) mediumPoint = false;

  // The caller's render triangle, when nothing else was found.
  if (!found && !work.renderTri && work.triIndex == 0 && renderTri) {
    // The caller already knows which triangle the ray should meet, so its plane values are taken
    // without testing bounds. This serves rays that slip past the triangle through rounding;
    // offset mode is switched on for the shading that follows.
    renderTri->IntersectLineUnbounded(rayA, work);
    hitGroup = renderTri->group;
    hitTri = renderTri;
    work.renderTri = renderTri;
    found = true;
    end = work.pos;
    offsetMode = 1;
  }
  // Remembered for the next ray with the same code, which will test this group first.
  if (hitGroup && client) client->RayCode(rayCode).lastHitGroup = hitGroup;
  if (found) {
    work.group = hitGroup;
    // The material follows the kind of hit: the slot's scattering material, that of the render
    // triangle, or that of the scene triangle, where index 0 means none. A particle keeps a null
    // material and still counts as found.
    if (mediumPoint) {
      material = &slot.scatteringMaterial;
    } else if (hitTri) {
      material = hitTri->GetMaterial();
    } else if (work.triIndex && hitGroup && hitGroup->scene) {
      const nxTri* tri = hitGroup->scene->GetPTri(work.triIndex);
      material = tri->material ? hitGroup->scene->GetPMaterial(tri->material) : nullptr;
    } else if (!work.triIndex && !work.particle) {
      found = false;  // nothing to shade
    }
  }

  // A colour the caller scales by exactly nothing: neither the hit nor the atmosphere is shaded.
  const bool colourWanted =
      opacityRay || reach.distance < 0.0 || (end - reach.from).Length() < reach.distance;
  nxFCol colour;
  if (found && !opacityRay && colourWanted) {
    // Leaving the medium the path is in: the slot is outside again; a ray scattered inside it
    // is shaded by the exit material.
    if (medium && medium->enabled && material && material == slot.mediumOwnerMaterial) {
      // The slot's medium is cleared before shading, so rays sent from this exit point start
      // outside. The caller's values survive in mediumCopy, which the absorption at the end still
      // needs.
      slot.medium = nxBsdfMedium();
      slot.mediumOwnerMaterial = nullptr;
      if (senderScattered) material = &slot.exitMaterial;
    }
    // The set-up reads the hit's cache nodes before any shader runs; the traces that shaders
    // start trim the same cache, so the use ends here.
    use.End();
    const nxPhaseClock::Scope phase(kNxPhaseShade);
    colour = ShadeHit(from, rayA, work, hit, hitGroup, hitTri, material, renderTri != nullptr,
                      shadeAtmosphere, lowDetail, atmosphereOnBackground, elements,
                      mediumPoint ? &mediumCopy : nullptr);
  }
  // Set for opacity rays as well, although they are not shaded, so callers can read where the ray
  // was blocked.
  if (found) hit.pos = end;

  // The depth counters must be back at the sender's values before the atmosphere is shaded,
  // because AtmosSegment raises them itself. Colour and hit record live outside the state and are
  // kept.
  guard.Restore();
  use.End();

  // Atmosphere along rays that produced no surface colour.
  if (shadeAtmosphere && atmosphereOnBackground) {
    if (opacityRay) {
      // A fully blocked ray skips the atmosphere, as nothing is left to dim. Otherwise the two
      // multiply: 0.5 left behind surfaces and an atmosphere opacity of 0.2 leave 0.4.
      if (hit.transmittance.r != 0.0f || hit.transmittance.g != 0.0f ||
          hit.transmittance.b != 0.0f) {
        const nxFCol O = AtmosOpacity(rayA.origin, rayA.End());
        hit.transmittance = hit.transmittance * OneMinus(O);
      }
    } else if (!found && colourWanted) {
      nxFCol O;
      colour = AtmosColor(rayA.origin, rayA.End(), &O, elements);
      hit.transmittance = hit.transmittance * OneMinus(O);
    }
  }

  // Absorption along the stretch travelled inside the medium, last: it also dims the atmosphere
  // that a miss shows.
  if (inMedium && !(mediumPoint && !opacityRay)) {
    const double D = rayA.segment.Length();
    nxFCol T;
    for (int k = 0; k < 3; ++k) {
      // The mean free path is scaled to scene units and kept above 1e-6 to avoid a division by
      // zero. For D = 1, m = 2 and sigma = 0 the factor is exp(-1), about 0.37.
      const double m =
          std::max(1e-6, static_cast<double>(mediumCopy.meanFreePath[k]) * mediumCopy.scale);
      T[k] = std::exp(static_cast<float>(-D * (2.0 / m + sigma)));
    }
    colour = colour * T;
    hit.transmittance = hit.transmittance * T;
    hit.pos = end;
  }
  return opacityRay ? OneMinus(hit.transmittance) : colour;
}

// --- Hit shading of colour rays

nxFCol nxRenderState::ShadeHit(const nxVector& from, const nxRay& rayA, nxIntersection& work,
                               nxIntersection& caller, nxGeomGroup* hitGroup, nxRenderTri* hitTri,
                               const nxMaterial* material, bool callerNamedTri,
                               unsigned char shadeAtmosphere, unsigned char lowDetail,
                               unsigned char atmosphereOnBackground, nxRenderRayElements* elements,
                               const nxBsdfMedium* scatterMedium) {
  Eye = rayA.origin;
  const double u = work.u, v = work.v;
  nxVector geometricNormal;
  nxVector Q;
  nxVector objectFaceNormal;
  const nxTri* sceneTri = nullptr;
  const nxScene* groupScene = hitGroup ? hitGroup->scene.get() : nullptr;
  if (scatterMedium) {
    // A scattering point inside a medium, shaded as one lobe through the slot's medium material;
    // one too near the entry plane (and every one of mode 0) is shaded at the entry instead.
    const nxBsdfMedium& m = *scatterMedium;
    nxThreadShadingSlot& slot = ThreadSlot();
    const nxVector n = m.entryNormal;
    const nxVector point = rayA.End();
    // The depth of the scattering point below the ray's origin, measured against the entry normal.
    // A negative value means that the point lies on the outer side, which also counts as too near.
    const double h = (rayA.origin - point).Dot(n.Normalized());
    double camera = projectionKind == 1 ? 1.0 : (from - RootEye).Length();
    // The tolerance grows with the camera distance: at 100 units it is 100 * 1e-5 = 0.001, or the
    // footprint in offset mode.
    camera = std::max(0.001, camera);
    const double tolerance = offsetMode ? camera * footprintScale : camera * 1e-5;
    int mode = m.mode;
    nxVector at = point;
    if (h < tolerance || mode == 0) {
      Eye = m.entryEye;
      at = m.entryPoint;
      slot.medium = nxBsdfMedium();
      mode = 0;
    }
    // A scattering point has no surface extent, so all positions and both blocks of corners
    // collapse to it, and the entry normal stands in for every normal.
    P = Pg = Ph = Ptg = Pt = at;
    for (auto& block : triCorners)
      for (nxVector& corner : block) corner = at;
    N = Ng = Ni = Nt = geometricNormal = n;
    nxFCol k = m.scatterColour;
    if (m.scatterShader) k = k * m.scatterShader->FColValue(shadingInterface);
    const double D = rayA.segment.Length();
    nxFCol T;
    for (int c = 0; c < 3; ++c) {
      const double mfp = std::max(1e-6, static_cast<double>(m.meanFreePath[c]) * m.scale);
      // Attenuation over the stretch to the point, channel by channel. In mode 0 it is applied
      // twice below, for the way in and the way back: where D equals the mean free path, 0.37
      // becomes about 0.14.
      T[c] = std::exp(static_cast<float>(-D * (1.0 / mfp)));
    }
    nxFCol A = k * T;
    if (mode == 0) A = A * T;
    slot.SetParticipatingMedium(mode, A, nxFCol());
    slot.medium.scatterColour = nxFCol();
    if (mode == 1) slot.medium.density = 0.0;
    Q = P;
  } else if (hitTri) {
    // The unpacked triangle already holds displaced positions, so no displacement shader runs
    // here. Pg and Ph both take the undisplaced position, and Q is the displaced one because that
    // is where the ray met the surface.
    P = Interpolate(hitTri->positions, u, v);
    Pg = Ph = Interpolate(hitTri->undisplacedPositions, u, v);
    Ptg = Interpolate(hitTri->displacedTexPositions, u, v);
    Pt = Interpolate(hitTri->texPositions, u, v);
    Ng = Interpolate(hitTri->geometricNormals, u, v).Normalized();
    Ni = Interpolate(hitTri->smoothNormals, u, v).Normalized();
    Nt = Interpolate(hitTri->texNormals, u, v).Normalized();
    N = geometricNormal = hitTri->faceNormal;
    for (int i = 0; i < 3; ++i) triCorners[0][i] = hitTri->positions[i];
    Q = P;
  } else if (groupScene && work.triIndex) {
    sceneTri = groupScene->GetPTri(work.triIndex);
    nxScene::PAndPHistory corners[3];
    groupScene->GetHistoricPointVecs(sceneTri->points, corners, 3, true);
    // The hit's own matrices are used, not those of the group's scene, so the corners land where
    // the search placed the object.
    const nxTransform<double> hitTransform(work.transform, work.inverseTransform);
    nxVector cur[3], past[3], tex[3], normals[3];
    for (int i = 0; i < 3; ++i) {
      cur[i] = hitTransform.Point(corners[i].p);
      past[i] = hitTransform.Point(corners[i].pHistory);
    }
    // Without three texture positions the current corners take their place, and Pt and Ptg then
    // equal the surface position.
    if (groupScene->GetTexVecs(sceneTri->texVerts, tex, 3) < 3)
      for (int i = 0; i < 3; ++i) tex[i] = cur[i];
    geometricNormal = nxTriNormal(cur[0], cur[1], cur[2]);
    nxVector raw[3];
    // These corners skip the hit's transform. Their normal stays in object space and is handed on
    // below in the terminator fix together with the point indices.
    groupScene->GetPointVecs(sceneTri->points, raw, 3, false);
    objectFaceNormal = nxTriNormal(raw[0], raw[1], raw[2]);
    if (material && material->useSmoothNormals &&
        groupScene->GetNormals(sceneTri->normals, normals, 3, true) == 3) {
      for (nxVector& n : normals) n = TransformNormal(work.inverseTransform, n);
    } else {
      // With smoothing off, or a normal missing, every corner takes the geometric normal. Ni then
      // equals Ng and the blending further down changes nothing.
      for (nxVector& n : normals) n = geometricNormal;
    }
    // Writes the whole set of positions and normals for one point of the triangle. It runs again
    // before each sample because displacement shaders move P and may change the rest.
    auto setAt = [&](double su, double sv) {
      P = Pg = Interpolate(cur, su, sv);
      Ph = Interpolate(past, su, sv);
      Ptg = Pt = Interpolate(tex, su, sv);
      Ng = geometricNormal;
      Ni = N = Nt = Interpolate(normals, su, sv).Normalized();
    };
    if (material) {
      // Three samples whose centroid is (u, v): their displaced positions give the bumped normal.
      static constexpr float kOffsets[3][2] = {{-1e-6f, -1e-6f}, {2e-6f, -1e-6f}, {-1e-6f, 2e-6f}};
      // Selects the bump switch by depth and detail. LightDepth 1 is row 0, and 4 or more share
      // row 3. A low-detail secondary ray at LightDepth 2 reads entry 1 * 2 + 1 = 3, which is off
      // by default.
      const int depthRow = std::min(3, std::max(0, LightDepth - 1));
      const bool bump = Setup().bumpMap[depthRow * 2 + (lowDetail ? 1 : 0)];
      for (int i = 0; i < 3; ++i) {
        setAt(u + kOffsets[i][0], v + kOffsets[i][1]);
        // Block 1 keeps the corner before displacement and block 0 the corner after it. With bumps
        // off the two are equal.
        triCorners[1][i] = P;
        if (bump) {
          material->GeometryDisplace(*this);
          material->SurfaceDisplace(*this);
        }
        triCorners[0][i] = P;
      }
    }
    // Brings every value back to the hit itself after the samples; P and N are then replaced by
    // the centroid and the normal of the displaced samples.
    setAt(u, v);
    if (material) {
      const nxVector* c = triCorners[0];
      P = (c[0] + c[1] + c[2]) * (1.0 / 3.0);
      // The sample edges are about 3e-6 of the triangle's sides, so they are normalised first; the
      // cross product of the raw edges would be tiny.
      N = nxTriNormalOfEdges((c[1] - c[0]).Normalized(), (c[2] - c[0]).Normalized());
    }
    Q = Pg;
  } else {
    // A particle instance: its hit record carries position and normal.
    P = Pg = Ph = Ptg = Pt = work.pos;
    N = Ng = Ni = Nt = geometricNormal = work.normal;
    Q = Pg;
  }
  if (lowDetail) rayDetailStabilisation += (work.pos - from).Length();
  ResetShadeAttributesCOA();
  if (callerNamedTri) UpdateRayDetailStabilisation();
  // Adds the bend of the smooth normal away from the geometric one to the bumped normal. On a
  // flat-shaded triangle Ni - Ng is zero and N stays; without bumps N equals Ng and the result is
  // Ni.
  N = (N + Ni - Ng).Normalized();

  surface.shadowBumps = 0;
  surface.bumpAngle = 0.0f;
  if (material && material->shadowBumpsAtTerminator) {
    surface.shadowBumps = 1;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp.
    const float dot = std::max(-1.0f, std::min(1.0f, static_cast<float>(N.Dot(Ni))));
    surface.bumpAngle = std::acos(dot);
  }
  // Bend the shading normal until it no longer faces away from the side the ray arrives on.
  nxVector dir = (Q - Eye).Normalized();
  // The direction is turned against the geometric normal, so a hit from behind is handled like one
  // from the front.
  if (dir.Dot(geometricNormal) > 0) dir = -dir;
  const double nd = N.Dot(dir);
  // Takes away the part of N along dir and a little more, which leaves the dot product at -1e-12
  // before normalising. With nd = 0.2, exactly 0.2 + 1e-12 times dir is removed.
  if (nd > -1e-12) N = (N - dir * (nd + 1e-12)).Normalized();

  surface.terminatorFix = nxRenderTerminatorFix();
  // Filled for scene triangles alone, since the point and normal indices come from one. Index 0
  // means no normal, so all three must be non-zero to count as vertex normals.
  if (material && material->smoothPolygonsAtTerminator && !Setup().inPrePass && sceneTri) {
    nxRenderTerminatorFix& fix = surface.terminatorFix;
    fix.hasVertexNormals = sceneTri->normals[0] && sceneTri->normals[1] && sceneTri->normals[2];
    fix.faceNormal[0] = static_cast<float>(objectFaceNormal.x);
    fix.faceNormal[1] = static_cast<float>(objectFaceNormal.y);
    fix.faceNormal[2] = static_cast<float>(objectFaceNormal.z);
    for (int i = 0; i < 3; ++i) fix.pointIndices[i] = static_cast<int32_t>(sceneTri->points[i]);
  }
  surface.position = Q;
  surface.displacedPosition = P;
  surface.normal = N;
  // A normal pointing away from the eye is flipped for shading. N decides for both normals, so
  // facingN and facingNi stay a pair, and backFace records the choice.
  const bool flip = (Q - Eye).Dot(N) > 0;
  surface.facingN = flip ? -N : N;
  surface.facingNi = flip ? -Ni : Ni;
  surface.terminatorFix.backFace = flip ? 1 : 0;
  // The caller receives the unflipped shading normal. It is written to the record, so it outlasts
  // the restoring of the state.
  caller.normal = N;

  doCe = doCd = doCs = doCo = doOo = doAo = 1;
  geomGroup = hitGroup;

  const bool primary = LightDepth == 1;
  bool holdout = false;
  if (primary && hitGroup && groupScene) {
    // The more restrictive of the group's and the scene's mode wins, and an instance's own modes
    // are asked if these do not already make it a holdout. Mode 1 is a holdout: its surface is not
    // shaded for camera rays.
    int mode =
        std::min<int>(hitGroup->AllowedVisibilityMode(), groupScene->VisibilityModeInRayTracer());
    if (mode != 1 && work.instanceGroup && work.instanceGroup->scene)
      mode = std::min<int>(work.instanceGroup->AllowedVisibilityMode(),
                           work.instanceGroup->scene->VisibilityModeInRayTracer());
    holdout = mode == 1;
  }
  const bool shadeSurface = !(primary && (holdout || !surfacesOnPrimaryRays));
  if (shadeSurface && material) {
    Ao_surf = kWhite;
    // The slot's current hit must be set before any shader runs, as shaders reach the hit through
    // the slot. An override shader replaces the material altogether, so currentMaterial is cleared
    // for it.
    ThreadSlot().currentHit = work;
    nxShader* override = groupScene ? groupScene->GetOverrideSurfaceShader() : nullptr;
    if (override) {
      currentMaterial = nullptr;
      override->Shade(shadingInterface);
    } else {
      material->SurfaceShade(*this, elements ? elements->bins : nullptr);
      // Full opacity is set between the two calls, so the material's atmosphere shading starts
      // from an opaque surface whatever the surface shading left there.
      Oo_surf = kWhite;
      material->AtmosShade(*this);
    }
  }
  if (shadeAtmosphere && (!primary || atmosphereOnPrimaryRays) &&
      (atmosphereOnBackground || !holdout))
    SceneAtmosShade();

  // S is the share of the surface that shows through the atmosphere. With an atmosphere opacity of
  // 0.25, an opaque surface gives 0.75 * 1 + 0.25 = 1 and nothing passes, while a clear one gives
  // 0.25 and 0.75 passes.
  const nxFCol S = OneMinus(Oo_atmo);
  caller.transmittance = caller.transmittance * OneMinus(S * Oo_surf + Oo_atmo);
  const nxFCol direct = directDiff + directSpec;
  const nxFCol indirect =
      indirectDiffRefl + indirectDiffTrans + indirectSpecRefl + indirectSpecTrans;
  const nxFCol L = Cemit_surf + direct + indirect;
  if (elements) {
    nxRenderRayElements& e = *elements;
    // Surface values are scaled by S, atmosphere and cloud values are stored as they are, so the
    // three colour layers add up to the returned colour.
    e[kLvAlpha] = S * Ao_surf + Ao_atmo + Ao_cloud;
    e[kLvSurfRgb] = S * L;
    e[kLvSurfAlpha] = S * Ao_surf;
    e[kLvAtmoRgb] = Cdirect_atmo + Cindirect_atmo;
    e[kLvAtmoAlpha] = Ao_atmo;
    e[kLvCloudRgb] = Cdirect_cloud + Cindirect_cloud;
    e[kLvCloudAlpha] = Ao_cloud;
    if (const nxView* view = Setup().view) {
      const float depth = view->DepthValueFromViewSpace(view->ViewSpaceFromWorldSpace(P));
      e[kLvSurfDepth] = nxFCol(depth, depth, depth);
      nxVector vs, s0, s1;
      // Motion is the difference of the point's two screen positions, T1 minus T0. Depth and
      // motion both need a view and are left as they were without one.
      view->WPos2SPos_T0(&P, &vs, &s0, 1);
      view->WPos2SPos_T1(&P, &vs, &s1, 1);
      e[kLvSurf2dMotion] =
          nxFCol(static_cast<float>(s1.x - s0.x), static_cast<float>(s1.y - s0.y), 0.0f);
    }
    e[kLvSurfPos] =
        nxFCol(static_cast<float>(P.x), static_cast<float>(P.y), static_cast<float>(P.z));
    e[kLvSurfNormal] =
        nxFCol(static_cast<float>(surface.facingN.x), static_cast<float>(surface.facingN.y),
               static_cast<float>(surface.facingN.z));
    // The diffuse colour is read from the first diffuse lobe that shading left in the BSDF, so it
    // must be taken before the guard restores the state. Without such a lobe it is black.
    const nxBsdfComponent* diffuse = bsdf ? bsdf->FirstLobeOfKind(kNxLobeDiffuseRefl) : nullptr;
    e[kLvSurfDiffCol] = diffuse ? diffuse->colour1 : nxFCol();
    e[kLvSurfEmit] = S * Cemit_surf;
    e[kLvSurfDirect] = S * direct;
    e[kLvSurfDirectDiff] = S * directDiff;
    e[kLvSurfDirectSpec] = S * directSpec;
    e[kLvSurfIndirect] = S * indirect;
    e[kLvSurfIndirectDiff] = S * (indirectDiffRefl + indirectDiffTrans);
    e[kLvSurfIndirectDiffRefl] = S * indirectDiffRefl;
    e[kLvSurfIndirectDiffTrans] = S * indirectDiffTrans;
    e[kLvSurfIndirectSpec] = S * (indirectSpecRefl + indirectSpecTrans);
    e[kLvSurfIndirectSpecRefl] = S * indirectSpecRefl;
    e[kLvSurfIndirectSpecTrans] = S * indirectSpecTrans;
    e[kLvAtmoDirect] = Cdirect_atmo;
    e[kLvAtmoIndirect] = Cindirect_atmo;
    e[kLvCloudDepth] = nxFCol(MotionDepth_cloud.b, MotionDepth_cloud.b, MotionDepth_cloud.b);
    e[kLvCloudPos] = Pos_cloud;
    e[kLvCloud2dMotion] = nxFCol(MotionDepth_cloud.r, MotionDepth_cloud.g, 0.0f);
    e[kLvCloudDirect] = Cdirect_cloud;
    e[kLvCloudIndirect] = Cindirect_cloud;
    e.surfaceOpacity = Oo_surf;
    e.atmosphereOpacity = Oo_atmo;
  }
  return S * L + Cdirect_atmo + Cindirect_atmo + Cdirect_cloud + Cindirect_cloud;
}

// --- Atmosphere segments, escaped rays and embree hit tests

void nxRenderState::SceneAtmosShade() {
  if (nxScene* scene = Scene()) scene->AtmosShade(*this);
}

nxFCol nxRenderState::AtmosSegment(const nxVector& from, const nxVector& to, bool opacityOnly,
                                   nxFCol* opacity, nxRenderRayElements* elements) {
  auto atDepthLimit = [&]() {
    if (opacity) *opacity = kWhite;
    if (elements) {
      elements->Clear();
      elements->atmosphereOpacity = kWhite;
    }
    return opacityOnly ? kWhite : nxFCol();
  };
  if (LightDepth >= maxRayDepth) return atDepthLimit();
  // With the atmosphere off for primary rays, the camera's own segment is empty: no colour and
  // zero opacity, unlike the depth limit, which reports full opacity.
  if (LightDepth == 0 && !atmosphereOnPrimaryRays) {
    if (opacity) *opacity = nxFCol();
    if (elements) elements->Clear();
    return nxFCol();
  }
  nxScopedStateBackup guard(*this);
  // A backup that found the BSDF stack full: nothing may be shaded, as at the depth limit.
  if (!guard.Valid()) return atDepthLimit();
  ++RayRecursionDepth;
  ++LightDepth;
  Eye = from;
  // The far end of the segment plays the part of the shaded point, and its normal looks back at
  // the eye.
  P = Pg = to;
  Ng = N = (from - to).Normalized();
  ResetShadeAttributesCOA();
  // No surface closes the segment, so its opacity starts at zero and the result is the
  // atmosphere's alone unless a shader raises it.
  Oo_surf = nxFCol();
  // An opacity request switches off every colour and alpha output, which lets shaders skip
  // lighting whose result would be dropped.
  doCe = doCd = doCs = doCo = doAo = opacityOnly ? 0 : 1;
  doOo = 1;
  SceneAtmosShade();
  const nxFCol A = Oo_atmo;
  const nxFCol S = directDiff + directSpec + indirectDiffRefl + indirectDiffTrans +
                   indirectSpecRefl + indirectSpecTrans + Cemit_surf;
  const nxFCol L = Cdirect_atmo + Cindirect_atmo + Cdirect_cloud + Cindirect_cloud;
  const nxFCol colour = OneMinus(A) * S + L;
  const nxFCol opacityResult = OneMinus(A) * Oo_surf + A;
  if (opacity) *opacity = opacityResult;
  if (elements) {
    nxRenderRayElements& e = *elements;
    e.Clear();
    e[kLvAlpha] = Ao_atmo + Ao_cloud;
    e[kLvAtmoRgb] = Cdirect_atmo + Cindirect_atmo;
    e[kLvAtmoAlpha] = Ao_atmo;
    e[kLvCloudRgb] = Cdirect_cloud + Cindirect_cloud;
    e[kLvCloudAlpha] = Ao_cloud;
    e[kLvAtmoDirect] = Cdirect_atmo;
    e[kLvAtmoIndirect] = Cindirect_atmo;
    e[kLvCloudDepth] = nxFCol(MotionDepth_cloud.b, MotionDepth_cloud.b, MotionDepth_cloud.b);
    e[kLvCloudPos] = Pos_cloud;
    e[kLvCloud2dMotion] = nxFCol(MotionDepth_cloud.r, MotionDepth_cloud.g, 0.0f);
    e[kLvCloudDirect] = Cdirect_cloud;
    e[kLvCloudIndirect] = Cindirect_cloud;
    e.atmosphereOpacity = A;
  }
  return opacityOnly ? opacityResult : colour;
}

nxFCol nxRenderState::AtmosColor(const nxVector& from, const nxVector& to, nxFCol* opacity,
                                 nxRenderRayElements* elements) {
  return AtmosSegment(from, to, false, opacity, elements);
}

nxFCol nxRenderState::AtmosOpacity(const nxVector& from, const nxVector& to) {
  return AtmosSegment(from, to, true, nullptr, nullptr);
}

nxFCol nxRenderState::EscapedRayColour(const nxRay& ray, bool withAtmosphere, bool asPrimary) {
  if (!withAtmosphere) {
    // Without an atmosphere the sky is a linear gradient over the ray's height. A level ray (y =
    // 0) gives about (0.29, 0.39, 0.49) and one straight up (y = 1) about (0.14, 0.30, 0.49).
    const double y = ray.direction.y;
    return nxFCol(static_cast<float>(0.5 * (y - 2.0) / -3.5),
                  static_cast<float>(0.5 * (y - 4.25) / -5.5),
                  static_cast<float>(0.5 * (y - 100.0) / -101.25));
  }
  if (!asPrimary) return AtmosColor(ray.origin, ray.End(), nullptr, nullptr);
  const unsigned char atmos = atmosphereOnPrimaryRays, shadows = surfaceShadowsEnabled;
  // AtmosSegment adds one to both depths, so lowering them first makes the segment count one level
  // nearer the camera. At depth 0 it would return nothing with the primary atmosphere off, so that
  // switch is forced on.
  --LightDepth;
  --RayRecursionDepth;
  atmosphereOnPrimaryRays = 1;
  // The preview switches the render's path tracer setting between its renders; a state without
  // a path tracer keeps its setup's.
  const nxPathTrace::Engine* pathTracer =
      context->render ? context->render->PathTracerIfCreated() : nullptr;
  // The path tracer's current setting decides where one exists, otherwise the setup's. When it is
  // off, the sky is computed without surface shadows.
  if (!(pathTracer ? pathTracer->GetSettings().skyForEscapedRays
                   : Setup().pathTracerSkyForEscapedRays))
    surfaceShadowsEnabled = 0;
  const nxFCol colour = AtmosColor(ray.origin, ray.End(), nullptr, nullptr);
  // Undone by hand, since no backup is made here and the caller goes on using this state.
  ++LightDepth;
  ++RayRecursionDepth;
  atmosphereOnPrimaryRays = atmos;
  surfaceShadowsEnabled = shadows;
  return colour;
}

nxFCol nxRenderState::SkyDirectionColour(const nxRay& ray) {
  auto compute = [](nxRenderState& state, const nxRay& r) {
    return state.EscapedRayColour(r, true, true);
  };
  // The cache receives the same function that computes the colour directly, so both paths give the
  // primary-ray sky. The function captures nothing and takes the state as an argument.
  if (giCaches && giCaches->SkyDirectionCache())
    return giCaches->SkyDirectionCache()->Lookup(*this, ray, compute);
  return compute(*this, ray);
}

bool nxRenderState::EmbreeRayQuery(bool hitTestOnly, const nxRay& ray,
                                   const nxRenderTerminatorFix& fix, nxIntersection& output,
                                   int kind) {
  const nxRenderStateSetup& setup = Setup();
  const nxEmbreeSceneHandle scene = setup.embree ? setup.embree->Scene() : nullptr;
  if (!scene) return false;
  nxScopedStateBackup guard(*this);
  // A full BSDF stack is answered as a miss, the same as having no embree scene, because the
  // surfaces met on the way could not be shaded.
  if (!guard.Valid()) return false;
  ++LightDepth;
  ++RayRecursionDepth;
  // A plain hit test sets bit 1 and a secondary kind adds 2, so a hit test of kind 0 gives 3. A
  // full query for a camera ray would be left with 0, which matches nothing, and takes 16 instead.
  uint32_t mask = (hitTestOnly ? 1u : 0u) + (kind < 2 ? 2u : 0u);
  if (mask == 0) mask = 16;
  // Threshold 1: only a fully transparent surface lets these queries through; the preview and
  // the path tracer do not carry a partial transmission on.
  nxEmbreeRay er;
  er.Set(ray, mask, 1.0f, this, setup.embree, fix);
  // The occlusion form just answers yes or no and leaves output untouched; the full form fills it
  // in.
  return hitTestOnly ? nxEmbreeOccluded(er, scene) : nxEmbreeIntersect(er, output, *this, scene);
}
