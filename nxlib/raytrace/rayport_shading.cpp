// Preview hit shading: BSDF set-up at a hit, lighting with hard or soft shadows, atmosphere.
#include "nxlib/raytrace/rayport_shading.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/reflectance.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

// The offset of shadow-ray origins off the surface (the single-precision 1e-6).
constexpr double kOriginOffset = 9.999999974752427e-7;

// Multiplying by the transposed inverse keeps a normal perpendicular to its surface under uneven
// scaling. With x doubled, the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the
// edge (1, -1, 0), which stretches to (2, -1, 0). The result is not unit length, so callers
// normalise it.
nxVector NormalThrough(const nxMatrix4x4<double>& inverse, const nxVector& n) {
  // The transpose of the inverse's upper 3 x 3.
  return nxVector(inverse.m[0][0] * n.x + inverse.m[1][0] * n.y + inverse.m[2][0] * n.z,
                  inverse.m[0][1] * n.x + inverse.m[1][1] * n.y + inverse.m[2][1] * n.z,
                  inverse.m[0][2] * n.x + inverse.m[1][2] * n.y + inverse.m[2][2] * n.z);
}

// Takes column vectors with the translation in the fourth column, and divides by w only when the
// matrix is projective. The exact comparison with 1 lets affine transforms skip the division and
// its rounding.
nxVector PointThrough(const nxMatrix4x4<double>& m, const nxVector& p) {
  const double x = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3];
  const double y = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3];
  const double z = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3];
  const double w = m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3];
  if (w == 1.0) return {x, y, z};
  return {x / w, y / w, z / w};
}

bool Black(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

nxVector Interpolate(const nxVector c[3], double u, double v) {
  return c[0] + (c[1] - c[0]) * u + (c[2] - c[0]) * v;
}

// The shadow queries of one render state.
struct StateShadowOps {
  // Both references are borrowed, so an instance must not outlive the call that builds it.
  nxRenderState& state;
  const nxRenderTerminatorFix& fix;
  int depth;
  bool Query(const nxRay& ray, nxIntersection& hit) {
    // Shadow rays are traced one level deeper than the shading that asked for them.
    return state.EmbreeRayQuery(false, ray, fix, hit, depth + 1);
  }
  float Uniform() {
    return static_cast<float>(state.context->rand->genrand()) * 2.3283064e-10f;  // 2^-32
  }
};

// The light side of one light: the info and ray origin on the side it shines on, or none.
struct LightSide {
  // Points at the caller's surface info or at the flipped copy local to SumOverLights, so it is
  // valid only during that light loop.
  const nxRenderSurfaceInfo* info;
  nxVector origin;
  // The signed cosine between the facing normal and the light direction: positive on the viewer's
  // side, negative behind the surface. LightResponse picks reflection or transmission by this
  // sign.
  float w;
  nxVector L;
};

// A light in front counts only if the BSDF reflects, and a light behind only if it transmits. An
// exactly grazing light, with a cosine of 0, matches neither case. When the answer is false, info
// and origin are left unset, so the caller must not read them.
bool ChooseSide(const nxLightState& light, const nxRenderSurfaceInfo& info,
                const nxRenderSurfaceInfo& flipped, const nxRayportBsdfSummary& summary,
                const nxVector& up, const nxVector& down, LightSide& side) {
  side.L = light.Dir(info.position);
  side.w = static_cast<float>(info.facingN.Dot(side.L));
  if (summary.hasReflection && side.w > 0.0f) {
    side.info = &info;
    side.origin = up;
    return true;
  }
  if (summary.hasTransmission && side.w < 0.0f) {
    side.info = &flipped;
    side.origin = down;
    return true;
  }
  return false;
}

// Describes the same point as seen from behind, for lights that shine through the surface. The
// back-face flag is toggled along with the normals so that the terminator correction agrees with
// the reversed side.
nxRenderSurfaceInfo Flipped(const nxRenderSurfaceInfo& info) {
  nxRenderSurfaceInfo f = info;
  f.facingN = info.facingN * -1.0;
  f.facingNi = info.facingNi * -1.0;
  f.terminatorFix.backFace = info.terminatorFix.backFace ? 0 : 1;
  return f;
}

// Adds the BSDF's response to one light of intensity I.
nxFCol LightResponse(const nxBsdf& bsdf, const nxRenderSurfaceInfo& info, const LightSide& side,
                     const nxVector& V, const nxFCol& I) {
  float cR, cT;
  nxRayportCosineFactors(side.w, static_cast<float>(info.facingNi.Dot(side.L)),
                         info.shadowBumps != 0, info.bumpAngle, static_cast<float>(side.L.Dot(V)),
                         cR, cT);
  // One of the two light colours is always black, so a light feeds either the reflecting lobes or
  // the transmitting ones, never both. The cosine factor is already in the colour, which is why
  // the diffuse lobes need no directions later.
  const nxFCol reflected = side.w > 0.0f ? I * cR : nxFCol();
  const nxFCol transmitted = side.w > 0.0f ? nxFCol() : I * cT;
  return RayportEvaluateBsdf(bsdf, reflected, transmitted, info.facingN, side.L, V);
}

}  // namespace

// Adds up the lobes once per hit so that the light loop can skip whole sides and the shadow code
// can weigh its effort. The flags record that a lobe kind is present, even if its colour is black.
nxRayportBsdfSummary RayportBsdfSummary(const nxBsdf& bsdf) {
  nxRayportBsdfSummary s;
  for (const nxBsdfComponent& lobe : bsdf.lobes) {
    switch (lobe.kind) {
      case kNxLobeDiffuseRefl:
        s.hasReflection = true;
        s.reflectionColour = s.reflectionColour + lobe.colour1;
        s.reflectionPeak = s.reflectionPeak + lobe.colour1;
        break;
      case kNxLobeSpecularRefl:
        s.hasReflection = true;
        s.reflectionColour = s.reflectionColour + lobe.colour1;
        // The peak takes the larger of the two specular colours per channel, since colour1 alone
        // can understate how bright the lobe may get. With colour1 at 0.04 and colour2 at 1, the
        // reflection colour gains 0.04 but the peak gains 1.
        s.reflectionPeak = s.reflectionPeak + nxFCol(std::fmax(lobe.colour1.r, lobe.colour2.r),
                                                     std::fmax(lobe.colour1.g, lobe.colour2.g),
                                                     std::fmax(lobe.colour1.b, lobe.colour2.b));
        break;
      case kNxLobeDiffuseTrans:
        s.hasTransmission = true;
        s.transmissionColour = s.transmissionColour + lobe.colour1;
        break;
      default:
        break;
    }
  }
  // The importance is a sum over lobes and can exceed 1 per channel; it steers shadow tracing and
  // is not used as a reflectance.
  s.importance = s.reflectionPeak + s.transmissionColour;
  return s;
}

nxFCol RayportEvaluateBsdf(const nxBsdf& bsdf, const nxFCol& reflectedLight,
                           const nxFCol& transmittedLight, const nxVector& N, const nxVector& L,
                           const nxVector& V) {
  nxFCol sum;
  for (const nxBsdfComponent& lobe : bsdf.lobes) {
    // A black weight drops the lobe before the specular model is evaluated, even when colour1 and
    // colour2 are not black.
    if (Black(lobe.weightColour)) continue;
    switch (lobe.kind) {
      case kNxLobeDiffuseTrans:
        sum = sum + lobe.weightColour * transmittedLight;
        break;
      case kNxLobeDiffuseRefl:
        sum = sum + lobe.weightColour * reflectedLight;
        break;
      case kNxLobeSpecularRefl:
        sum = sum + nxSpecularByModel(lobe.modelIndex, lobe.colour1, lobe.colour2,
                                      lobe.refractiveIndex, N, L, V, lobe.roughness, lobe.exponent,
                                      lobe.broadWeight, lobe.tintMix) *
                        reflectedLight;
        break;
      default:
        break;
    }
  }
  return sum;
}

// The first argument is both input and output: the lighting functions here pass in the light's
// intensity and read back what is left of it after the shadows.
void RayportShadowTransmittance(nxFCol& transmittance, int maxHits, const nxVector& target,
                                nxRenderState& state, const nxVector& start, float importanceScale,
                                const nxRenderTerminatorFix& fix, const nxFCol& importanceColour,
                                int depth) {
  StateShadowOps ops{state, fix, depth};
  nx_rayport_detail::ShadowChain(ops, transmittance, maxHits, target, start, importanceScale,
                                 importanceColour);
}

namespace {

// Sums the response of every light but the environment lights over the side of the surface each
// one lights; lit sets the light's shadowed intensity there and answers false when it adds
// nothing.
template <typename Lit>
nxFCol SumOverLights(nxRenderState& state, const nxRenderSurfaceInfo& info, const nxVector& V,
                     const nxBsdf& bsdf, const nxRayportBsdfSummary& summary, Lit&& lit) {
  nxFCol result;
  // A BSDF with no reflecting or transmitting lobe returns black before any light is queried.
  if (!summary.hasReflection && !summary.hasTransmission) return result;
  const nxVector& N = info.facingN;
  // The two origins sit just off the surface on either side, so that a shadow ray does not hit the
  // surface it starts from. ChooseSide hands out the one on the light's side.
  const nxVector up = info.position + N * kOriginOffset;
  const nxVector down = info.position - N * kOriginOffset;
  const nxRenderSurfaceInfo flipped = Flipped(info);
  nxRenderThreadContext& context = *state.context;
  for (int i = 0; i < context.numLights; ++i) {
    nxLightState& light = context.lightStates[static_cast<size_t>(i)];
    if (light.IsEnviroLight()) continue;
    LightSide side;
    if (!ChooseSide(light, info, flipped, summary, up, down, side)) continue;
    nxFCol I;
    if (!lit(light, side, I)) continue;
    result = result + LightResponse(bsdf, info, side, V, I);
  }
  return result;
}

}  // namespace

nxFCol RayportDirectLightingFast(nxRenderState& state, const nxRenderSurfaceInfo& info,
                                 const nxVector& V, const nxBsdf& bsdf,
                                 const nxRayportBsdfSummary& summary, int depth) {
  return SumOverLights(
      state, info, V, bsdf, summary, [&](nxLightState& light, const LightSide& side, nxFCol& I) {
        double distance = 1.0;
        const nxVector T = light.TracePos(side.origin, distance);
        I = light.DirectIntensityWithoutShadows(side.origin, side.info, T, distance);
        // A light that contributes nothing here is dropped before the cost of a shadow ray.
        if (Black(I)) return false;
        // The cap comes before the shadows, so occlusion darkens the capped value. Capping
        // afterwards could hide a partial shadow in front of a very bright light.
        I = nxRayportCapIntensity(I);
        if (light.DoShadowsFromSurfaces())
          RayportShadowTransmittance(I, 16, T, state, side.origin, 16.0f, side.info->terminatorFix,
                                     summary.importance, depth);
        return true;
      });
}

nxFCol RayportDirectLighting(nxRenderState& state, const nxRenderSurfaceInfo& info,
                             const nxVector& V, const nxBsdf& bsdf, int depth) {
  // These fields and flags are not put back on return, so a caller that needs its own values must
  // save them first.
  state.P = info.position;
  state.N = info.facingN;
  state.doCd = state.doCo = 1;
  state.doCe = state.doCs = state.doOo = state.doAo = 0;
  state.Oo_surf = nxFCol(1.0f, 1.0f, 1.0f);
  const nxRayportBsdfSummary summary = RayportBsdfSummary(bsdf);
  return SumOverLights(
      state, info, V, bsdf, summary, [&](nxLightState& light, const LightSide& side, nxFCol& I) {
        // The light's own intensity without surface shadows: they are traced here.
        const unsigned char shadows = state.surfaceShadowsEnabled;
        state.surfaceShadowsEnabled = 0;
        I = light.Intensity(side.origin, nxVector(), side.info, 0.0);
        // Restored before the early returns below and before the area trace, so the switch is off
        // only for the intensity query.
        state.surfaceShadowsEnabled = shadows;
        if (Black(I)) return false;
        if (!light.DoShadowsFromSurfaces()) return true;
        double distance = 1.0;
        const nxVector T = light.TracePos(side.origin, distance);
        if (!light.DoSoftShadows()) {
          RayportShadowTransmittance(I, 100, T, state, side.origin, 64.0f, side.info->terminatorFix,
                                     summary.importance, depth);
        } else {
          // The sample count follows the largest channel of intensity times importance, so effort
          // depends on how much the light could add to the result. An intensity of 0.5 with an
          // importance of 0.2 passes 0.1.
          const nxFCol weighted = I * summary.importance;
          const float m = std::fmax(std::fabs(weighted.r),
                                    std::fmax(std::fabs(weighted.g), std::fabs(weighted.b)));
          const nxFCol o = light.TraceAreaOpacity(side.origin, T, side.info->terminatorFix, 0, 1, 0,
                                                  0, nxRayportSoftShadowSamples(m));
          // The trace reports opacity, so an opacity of 0.25 in a channel leaves 0.75 of the light
          // there.
          I = I * nxFCol(1.0f - o.r, 1.0f - o.g, 1.0f - o.b);
        }
        return true;
      });
}

// The colour is dimmed by the atmosphere's alpha and the atmosphere's own colour is added, scaled
// by weight but not by alpha. A colour of 0.8 with alpha 0.25, atmosphere 0.1 and weight 1 gives
// 0.8 * 0.75 + 0.1 = 0.7.
void RayportApplyAtmosphere(nxFCol& colour, const nxFCol& weight, nxRenderState& state,
                            const nxRay& ray, const nxVector& endPoint, bool asSecondary) {
  const int depth = state.LightDepth;
  const unsigned char primary = state.atmosphereOnPrimaryRays;
  // For a secondary ray the light depth is lowered and the primary-ray switch forced on for this
  // one query; both are restored straight after it, whichever way the flag is set.
  if (asSecondary) {
    state.LightDepth -= 1;
    state.atmosphereOnPrimaryRays = 1;
  }
  nxFCol alpha;
  const nxFCol A = state.AtmosColor(ray.origin, endPoint, &alpha, nullptr);
  state.LightDepth = depth;
  state.atmosphereOnPrimaryRays = primary;
  colour = colour * nxFCol(1.0f - alpha.r, 1.0f - alpha.g, 1.0f - alpha.b) + A * weight;
}

nxFCol RayportShadeLit(nxRenderState& state, const nxRay& ray, const nxIntersection& hit,
                       const nxBsdf& bsdf, const nxRenderSurfaceInfo& info, int depth, int mode,
                       bool atmosphere, bool refine, const nxFCol& tint) {
  // The facing normal points against the ray, so this is 1 for a surface seen head-on and falls to
  // 0 at grazing angles.
  const float cosine = static_cast<float>(-info.facingN.Dot(ray.direction));
  const nxRayportBsdfSummary summary = RayportBsdfSummary(bsdf);
  const nxFCol A = summary.reflectionColour;
  const nxFCol E = bsdf.emission;
  const nxVector V = (ray.origin - hit.pos).Normalized();
  // A bluish fill light that follows the viewing angle: a white surface seen head-on gets (0.4,
  // 0.5, 0.7).
  const nxFCol ambient(cosine * 0.4f * A.r, cosine * 0.5f * A.g, cosine * 0.7f * A.b);
  // The path tracer exists before the workers start; they never create it.
  nxPathTrace::Engine* tracer = state.context && state.context->render
                                    ? state.context->render->PathTracerIfCreated()
                                    : nullptr;
  auto indirect = [&](bool skyOnly) {
    nxFCol total;
    // Without a path tracer the indirect part stays black, and modes 3 and 4 still show their
    // direct light.
    if (tracer) tracer->ShadeBsdf({&total, 1}, state, info, V, bsdf, skyOnly, depth);
    return total;
  };
  nxFCol c;
  switch (mode) {
    case 0:
      c = tint * E + A * cosine;
      break;
    case 1:
      c = tint * E + ambient + RayportDirectLightingFast(state, info, V, bsdf, summary, depth);
      break;
    case 2:
      c = tint * E + tint * RayportDirectLighting(state, info, V, bsdf, depth) + ambient;
      break;
    case 3: {
      const nxFCol S = RayportDirectLighting(state, info, V, bsdf, depth);
      c = tint * S + tint * indirect(true) + A * (0.01f * cosine);
      break;
    }
    case 4: {
      const nxFCol S = RayportDirectLighting(state, info, V, bsdf, depth);
      c = tint * S + tint * indirect(false);
      break;
    }
    default:
      c = tint * E + A;
      break;
  }
  state.rayQualityScale = 1.0f;
  if (atmosphere) RayportApplyAtmosphere(c, tint, state, ray, hit.pos, refine);
  return c;
}

// Returns the lobes at a hit by running the material's shader with lighting switched off. Triangle
// indices count from 1, and an index out of range or a missing shader gives an empty BSDF before
// the state is touched. The displace and fillSurfaceInfo arguments act only on triangles without a
// render triangle.
nxBsdf RayportHitBsdf(nxScene& scene, uint32_t triIndex, nxRenderState& state,
                      const nxIntersection& hit, bool displace, bool fillSurfaceInfo) {
  if (triIndex == 0 || triIndex > scene.NumTris()) return nxBsdf();
  const nxTri& tri = *scene.GetPTri(triIndex);
  const nxMaterial* material = nullptr;
  if (tri.renderTri)
    material = tri.renderTri->GetMaterial();
  else if (tri.material > 0 && tri.material <= scene.NumMaterials())
    material = scene.GetPMaterial(tri.material);
  if (!material || !material->surfaceShader) return nxBsdf();

  const unsigned char lightingDisabled = state.lightingDisabled;
  state.lightingDisabled = 1;
  state.ResetShadeAttributesCOA();
  state.doCe = state.doCd = state.doCs = state.doCo = 1;
  state.doOo = state.doAo = 0;
  if (tri.renderTri) {
    tri.renderTri->SetupStateAndShade(state, false, material);
  } else {
    const nxVector Ng = NormalThrough(hit.inverseTransform, hit.normal).Normalized();
    nxScene::PAndPHistory corners[3];
    scene.GetHistoricPointVecs(tri.points, corners, 3, true);
    nxVector P[3], Ph[3], tex[3], normals[3];
    for (int k = 0; k < 3; ++k) {
      P[k] = PointThrough(hit.transform, corners[k].p);
      Ph[k] = PointThrough(hit.transform, corners[k].pHistory);
    }
    // Without a full set of three texture vertices, the transformed corner positions stand in as
    // texture coordinates.
    if (scene.GetTexVecs(tri.texVerts, tex, 3) != 3)
      for (int k = 0; k < 3; ++k) tex[k] = P[k];
    // Smoothing needs both the material's flag and all three vertex normals; otherwise each corner
    // gets the face normal, which gives flat shading.
    bool smoothed =
        material->useSmoothNormals && scene.GetNormals(tri.normals, normals, 3, true) == 3;
    for (int k = 0; k < 3; ++k)
      normals[k] = smoothed ? NormalThrough(hit.inverseTransform, normals[k]).Normalized() : Ng;
    const double u = hit.u, v = hit.v;
    // Resets every interpolated field together, because the displacement shaders change the
    // position and the next sample must start from the undisplaced surface.
    auto setAt = [&](double pu, double pv) {
      state.P = state.Pg = Interpolate(P, pu, pv);
      state.Ph = Interpolate(Ph, pu, pv);
      state.Ng = Ng;
      state.Ni = state.Nt = Interpolate(normals, pu, pv).Normalized();
      state.N = Ng;
      state.Pt = state.Ptg = Interpolate(tex, pu, pv);
    };
    nxVector NgDisplaced = Ng;
    if (displace) {
      // The single-precision offsets of the three parameter points.
      const double a = 9.999999974752427e-7, b = 1.9999999949504854e-6;
      // The offsets cancel: -a + b - a is 0 on each axis, so the three points surround (u, v) and
      // their mean is the hit itself. That is why the average of the displaced points can serve as
      // the displaced position.
      const double pu[3] = {u - a, u + b, u - a}, pv[3] = {v - a, v - a, v + b};
      nxVector D[3];
      for (int k = 0; k < 3; ++k) {
        setAt(pu[k], pv[k]);
        state.triCorners[1][k] = state.P;
        material->GeometryDisplace(state);
        material->SurfaceDisplace(state);
        D[k] = state.P;
        state.triCorners[0][k] = D[k];
      }
      // Brings the undisplaced fields back to the hit after the last offset sample; only the
      // position is then replaced by the displaced one.
      setAt(u, v);
      state.P = (D[0] + D[1] + D[2]) * 0.3333333333333333;
      NgDisplaced = nxTriNormalOfEdges((D[1] - D[0]).Normalized(), (D[2] - D[0]).Normalized());
    } else {
      setAt(u, v);
    }
    // Adds to the smooth normal the change that displacement made to the face normal, keeping both
    // smoothing and relief. Without displacement the two face normals cancel and the smooth normal
    // remains.
    const nxVector N = (state.Ni - Ng + NgDisplaced).Normalized();
    state.N = N;
    if (fillSurfaceInfo) {
      nxVector S = N;
      nxVector e = (state.Pg - state.Eye).Normalized();
      // Turns the view direction so that it opposes the face normal, which makes the next test
      // work the same for front and back views.
      if (Ng.Dot(e) > 0.0) e = e * -1.0;
      // A smoothed or displaced normal can tip past the silhouette, away from the side the face
      // shows. Removing its part along e brings the dot product to -1e-12 before normalising: from
      // 0.2, subtracting 0.2 + 1e-12 leaves just that. The facing test below then agrees with the
      // face normal.
      if (S.Dot(e) > -1e-12) S = (S - e * (S.Dot(e) + 1e-12)).Normalized();
      nxRenderSurfaceInfo& info = state.surface;
      // Clears what an earlier hit left behind, since the terminator fields below are set only
      // under certain conditions.
      info = nxRenderSurfaceInfo();
      if (material->shadowBumpsAtTerminator) {
        info.shadowBumps = 1;
        const float d = static_cast<float>(N.Dot(state.Ni));
        // Rounding can push the dot product of two unit vectors just past 1, where acos returns
        // NaN; the clamp prevents that.
        info.bumpAngle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, d)));
      }
      if (material->smoothPolygonsAtTerminator && !state.Setup().inPrePass) {
        info.terminatorFix.hasVertexNormals =
            tri.normals[0] && tri.normals[1] && tri.normals[2] ? 1 : 0;
        info.terminatorFix.faceNormal[0] = static_cast<float>(Ng.x);
        info.terminatorFix.faceNormal[1] = static_cast<float>(Ng.y);
        info.terminatorFix.faceNormal[2] = static_cast<float>(Ng.z);
        for (int k = 0; k < 3; ++k)
          info.terminatorFix.pointIndices[k] = static_cast<int32_t>(tri.points[k]);
      }
      info.position = state.Pg;
      info.displacedPosition = state.P;
      info.normal = S;
      info.facingN = S;
      info.facingNi = state.Ni;
      // Seen from behind, both facing normals are reversed and the back face is recorded, while
      // the normal field keeps the unreversed direction.
      if ((state.Pg - state.Eye).Dot(S) > 0.0) {
        info.facingN = S * -1.0;
        info.facingNi = state.Ni * -1.0;
        info.terminatorFix.backFace = 1;
      }
      state.N = S;
    }
  }
  state.geomGroup = hit.group;
  state.rayDetailStabilisation = 0.0;
  // A render triangle's set-up has shaded it already; shading it twice would add its lobes twice.
  if (!tri.renderTri) material->SurfaceShade(state, nullptr);
  // The lobes are copied out of the state, so the result stays usable when the state goes on to
  // shade another hit.
  nxBsdf out = state.bsdf ? *state.bsdf : nxBsdf();
  state.lightingDisabled = lightingDisabled;
  return out;
}
