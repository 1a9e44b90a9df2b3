// The preview engine's tracing of one ray: wavelengths, the scene query, the transparency chain,
// the spectral conversion, and the shading of a hit by its BSDF or a plain surface.
#include <mutex>
#include <thread>

#include "nxlib/foundation/ray.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/raytrace/rayport_shading.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/colour_matching.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/scene.h"

namespace {

// For a full 32-bit generator the result can be 1.0 itself: a draw within 128 of 2^32 rounds up to
// 2^32 when cast to float.
float Uniform32(nxRenderState& state) {
  return static_cast<float>(state.context->rand->genrand()) * 2.3283064e-10f;  // 2^-32
}

// The render state's side of the transparency chain.
struct TraceOps {
  // The reference members point at the arguments of TracePixel, so a TraceOps must not outlive the
  // call that built it.
  nxRenderState& state;
  const double& time;
  unsigned long& counter;
  int mode;
  bool shadeSurfaces, atmosphere, refine;
  const nxFCol& tint;

  // Has to run on the tracing thread before Finish, which reads the wavelengths this leaves in the
  // thread's slot.
  void Begin() {
    nxThreadShadingSlot& slot = state.ThreadSlot();
    {
      // Colour conversion finds the thread's wavelengths through this map.
      nxPrivateGlobals& globals = nxGetPrivateGlobals();
      // The map is shared by the threads that trace, and adding an entry may rearrange it, so the
      // write needs the lock. The scope ends before the random draw, which keeps the lock short.
      std::lock_guard<std::mutex> lock(globals.threadMapLock);
      globals.threadMap[std::this_thread::get_id()] = &slot;
    }
    // One draw shifts all three wavelengths together, so they stay 113 apart and each covers its
    // own band: 616 to 729, 503 to 616 and 390 to 503. A draw of 0.5 gives 672.5, 559.5 and 446.5.
    const float d = 113.0f * Uniform32(state);
    slot.wavelengths[0] = 616.0f + d;
    slot.wavelengths[1] = 503.0f + d;
    slot.wavelengths[2] = 390.0f + d;
  }
  float Uniform() { return Uniform32(state); }
  bool Query(const nxRay& ray, nxIntersection& hit) {
    const nxRenderTerminatorFix noFix;
    return state.EmbreeRayQuery(false, ray, noFix, hit, 1);
  }
  nxFCol Shade(const nxRay& ray, nxIntersection& hit) {
    // The depth is fixed at 1 here; the depth given to TracePixel goes to TraceChain only.
    return nxRayportEngine::ShadeHit(state, time, ray, hit, 1, counter, mode, shadeSurfaces,
                                     atmosphere, refine, tint);
  }
  nxFCol Escaped(const nxRay& ray) { return state.EscapedRayColour(ray, atmosphere, refine); }
  nxFCol Finish(const nxFCol& c) {
    // In spectral mode the three channels are amounts at the wavelengths Begin drew, so they must
    // be converted with those same wavelengths.
    if (!nxColourConvert::gProjectSettings.spectral) return c;
    return nxSpectralToRgb(c, state.ThreadSlot().wavelengths);
  }
};

// Multiplies by the transpose of the inverse's upper 3x3, which keeps a normal perpendicular to
// its surface under uneven scaling. With x scaled by 2, normal (1, 1, 0) becomes (0.5, 1, 0),
// still at right angles to the tangent (1, -1, 0) that became (2, -1, 0). The length is not kept,
// so the caller normalizes.
nxVector NormalThrough(const nxMatrix4x4<double>& inverse, const nxVector& n) {
  return nxVector(inverse.m[0][0] * n.x + inverse.m[1][0] * n.y + inverse.m[2][0] * n.z,
                  inverse.m[0][1] * n.x + inverse.m[1][1] * n.y + inverse.m[2][1] * n.z,
                  inverse.m[0][2] * n.x + inverse.m[1][2] * n.y + inverse.m[2][2] * n.z);
}

// The surface info of a hit shaded without its surface shader.
void PlainSurface(nxRenderState& state, const nxIntersection& hit, nxRenderSurfaceInfo& info) {
  // Stays the answer when the hit has no scene or its triangle index lies outside 1 to NumTris;
  // triangle indices count from 1.
  nxVector P = hit.pos;
  nxScene* scene = hit.group ? hit.group->scene.get() : nullptr;
  if (scene && hit.triIndex > 0 && hit.triIndex <= scene->NumTris()) {
    nxVector c[3];
    scene->GetPointVecs(scene->GetPTri(hit.triIndex)->points, c, 3, true);
    // The corner weights are 1 - u - v, u and v: u = 0.25 and v = 0.5 weigh the corners 0.25, 0.25
    // and 0.5.
    P = c[0] + (c[1] - c[0]) * hit.u + (c[2] - c[0]) * hit.v;
    const nxMatrix4x4<double>& m = hit.transform;
    const double x = m.m[0][0] * P.x + m.m[0][1] * P.y + m.m[0][2] * P.z + m.m[0][3];
    const double y = m.m[1][0] * P.x + m.m[1][1] * P.y + m.m[1][2] * P.z + m.m[1][3];
    const double z = m.m[2][0] * P.x + m.m[2][1] * P.y + m.m[2][2] * P.z + m.m[2][3];
    const double w = m.m[3][0] * P.x + m.m[3][1] * P.y + m.m[3][2] * P.z + m.m[3][3];
    // An affine transform leaves w at exactly 1 and needs no division; only a projective one takes
    // the other branch.
    P = w == 1.0 ? nxVector(x, y, z) : nxVector(x / w, y / w, z / w);
  }
  state.P = P;
  const nxVector N = NormalThrough(hit.inverseTransform, hit.normal).Normalized();
  state.N = N;
  // Relies on state.Eye, which ShadeHit sets from the ray origin before it calls here.
  nxVector V = (P - state.Eye).Normalized();
  if (N.Dot(V) > 0.0) V = V * -1.0;
  // V was turned so that dv is zero or negative. For dv = 0 the tilt subtracts V * 1e-12, and the
  // dot product of the new normal with V becomes slightly negative instead of zero.
  const double dv = N.Dot(V);
  // A normal at grazing view is tilted just past perpendicular.
  const nxVector Nt = dv > -1e-12 ? (N - V * (dv + 1e-12)).Normalized() : N;
  // True when the normal points away from the eye, that is, when the surface is seen from behind.
  // The facing normals are then reversed, facingN from the tilted normal and facingNi from the
  // untilted one, while info.normal keeps its side.
  const bool flip = (P - state.Eye).Dot(Nt) > 0.0;
  info = nxRenderSurfaceInfo();
  info.position = P;
  info.displacedPosition = P;
  info.normal = Nt;
  info.facingN = flip ? Nt * -1.0 : Nt;
  info.facingNi = flip ? N * -1.0 : N;
  info.terminatorFix.backFace = flip ? 1 : 0;
}

}  // namespace

nxFCol nxRayportEngine::TracePixel(nxRenderState& state, const double& time, const nxRay& ray,
                                   nxIntersection& hit, int depth, unsigned long& counter, int mode,
                                   bool shadeSurfaces, bool atmosphere, bool refine,
                                   const nxFCol& backgroundTint) {
  // The values bind to the fields of TraceOps by position, so a change in the order of its
  // neighbouring bools would swap them without a compile error.
  TraceOps ops{state, time, counter, mode, shadeSurfaces, atmosphere, refine, backgroundTint};
  return nx_rayport_detail::TraceChain(ops, ray, hit, depth, backgroundTint);
}

nxFCol nxRayportEngine::ShadeHit(nxRenderState& state, const double& /*time*/, const nxRay& ray,
                                 nxIntersection& hit, int depth, unsigned long& /*counter*/,
                                 int mode, bool shadeSurfaces, bool atmosphere, bool refine,
                                 const nxFCol& backgroundTint) {
  state.Eye = ray.origin;
  nxBsdf bsdf;
  nxRenderSurfaceInfo info;
  nxScene* scene = hit.group ? hit.group->scene.get() : nullptr;
  if (shadeSurfaces) {
    if (scene) bsdf = RayportHitBsdf(*scene, hit.triIndex, state, hit, true, true);
    // Copied after the BSDF call, so that anything the call leaves in state.surface is included.
    info = state.surface;
  } else {
    nxFCol base = nxgRayportPrefs.plainSurfaceColour;
    nxScene* instanceScene = hit.instanceGroup ? hit.instanceGroup->scene.get() : nullptr;
    nxParticleInflator* inflator = instanceScene ? instanceScene->GetParticleInflator() : nullptr;
    // The preview colour needs both the hit particle and an inflator in the instancing group's
    // scene; without either, the plain surface colour stays.
    if (hit.particle && inflator)
      base = inflator->InstancePreviewColour(*hit.particle) * nxgRayportPrefs.instanceColourScale;
    bsdf.emission = nxFCol();
    // A single diffuse lobe takes the place of the material, so both branches can end in the same
    // RayportShadeLit call.
    nxBsdfComponent lobe(kNxLobeDiffuseRefl, base);
    lobe.tracedTint = nxFCol(1.0f, 1.0f, 1.0f);
    lobe.modelIndex = -1;
    lobe.roughness = 0.0f;
    lobe.refractiveIndex = 1.0f;
    bsdf.lobes.push_back(lobe);
    PlainSurface(state, hit, info);
  }
  return RayportShadeLit(state, ray, hit, bsdf, info, depth, mode, atmosphere, refine,
                         backgroundTint);
}
