// nxRenderTri: ray tests, edge splitting with the thread's edge cache, subdivision through the
// subdivision cache, displacement and the shading set-up.
#include "nxlib/scene/render_tri.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "nxlib/accel/bih.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/cached_tri.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/render/render.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

// A thread's freed triangles, linked through their first bytes. 1024 of them (about 1 MB) are
// kept at most; the rest go back to the allocator, and all of them when the thread ends.
// Under AddressSanitizer nothing is kept, so that a use after free is still caught.
struct FreeTris {
#if defined(__SANITIZE_ADDRESS__)
  static constexpr int kMax = 0;
#else
  static constexpr int kMax = 1024;
#endif
  void* head = nullptr;
  int count = 0;
  bool ended = false;  // the thread is ending: frees go straight to the allocator
  ~FreeTris() {
    ended = true;
    while (head) {
      void* next = *static_cast<void**>(head);
      ::operator delete(head);
      head = next;
    }
  }
};
// Initial-exec: libnxlib loads with the program, and the general model's lookup call on every
// new and delete cost more than the list itself.
__attribute__((tls_model("initial-exec"))) thread_local FreeTris tFreeTris;

}  // namespace

void* nxRenderTri::operator new(size_t size) {
  FreeTris& f = tFreeTris;
  if (size == sizeof(nxRenderTri) && f.head) {
    void* p = f.head;
    f.head = *static_cast<void**>(p);
    --f.count;
    return p;
  }
  return ::operator new(size);
}

void nxRenderTri::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  FreeTris& f = tFreeTris;
  if (size == sizeof(nxRenderTri) && !f.ended && f.count < FreeTris::kMax) {
    *static_cast<void**>(p) = f.head;
    f.head = p;
    ++f.count;
    return;
  }
  ::operator delete(p);
}

namespace {

// The shading outputs a micropolygon keeps, in the order of the 54-float block.
using ColourField = nxFCol nxRenderStateFields::*;
constexpr ColourField kShadingResultFields[] = {
    &nxRenderStateFields::Cemit_surf,        &nxRenderStateFields::directDiff,
    &nxRenderStateFields::indirectDiffRefl,  &nxRenderStateFields::indirectDiffTrans,
    &nxRenderStateFields::directSpec,        &nxRenderStateFields::indirectSpecRefl,
    &nxRenderStateFields::indirectSpecTrans, &nxRenderStateFields::Cdirect_atmo,
    &nxRenderStateFields::Cindirect_atmo,    &nxRenderStateFields::Pos_cloud,
    &nxRenderStateFields::MotionDepth_cloud,  // 2D motion (2 floats), then depth
    &nxRenderStateFields::Cdirect_cloud,     &nxRenderStateFields::Cindirect_cloud,
    &nxRenderStateFields::Oo_surf,
    &nxRenderStateFields::Oo_atmo,  // alpha in front
    &nxRenderStateFields::Ao_surf,
    &nxRenderStateFields::Ao_atmo,   // atmosphere alpha
    &nxRenderStateFields::Ao_cloud,  // cloud alpha
};
static_assert(sizeof(kShadingResultFields) / sizeof(kShadingResultFields[0]) * 3 ==
                  nxRenderTri::kShadingResults,
              "every shading result float has its field");

// The hash of an edge end for the jitter table; single precision so both neighbours agree.
uint32_t EndHash(const nxVector& p) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  return bits((1.234f + static_cast<float>(p.x)) * 0.34255365f) ^
         bits((1.76372f + static_cast<float>(p.y)) * 0.7843543f) ^
         bits((1.6436377f + static_cast<float>(p.z)) * 0.9235252f);
}

nxVector Mix(const nxVector v[3], int a, int b, double wa, double wb) {
  return v[b] * wb + v[a] * wa;
}

nxVector Mean(const nxVector v[3]) {
  return nxVector((v[0].x + v[1].x + v[2].x) / 3.0, (v[0].y + v[1].y + v[2].y) / 3.0,
                  (v[0].z + v[1].z + v[2].z) / 3.0);
}

}  // namespace

nxMaterial* nxRenderTri::MaterialAt(int32_t index) {
  if (index < 0) return nullptr;
  return &nxGetPrivateGlobals().GetPersistentMaterial(static_cast<unsigned long>(index)).material;
}

void nxRenderTri::ReadShadingResults(const nxRenderState& state, float out[kShadingResults]) {
  for (ColourField f : kShadingResultFields) {
    const nxFCol& c = state.*f;
    *out++ = c.r, *out++ = c.g, *out++ = c.b;
  }
}

void nxRenderTri::WriteShadingResults(nxRenderState& state, const float in[kShadingResults]) {
  for (ColourField f : kShadingResultFields) {
    nxFCol& c = state.*f;
    c.r = *in++, c.g = *in++, c.b = *in++;
  }
}

nxViewTriangle nxRenderTri::ViewTriangle() {
  nxViewTriangle t;
  t.world = positions;
  t.reference = undisplacedPositions;
  t.view = viewPositions;
  t.screen = screenPositions;
  t.edgeLength = edgeValues;
  return t;
}

void nxRenderTri::UpdateFaceNormal() {
  faceNormal = nxTriNormal(positions[0], positions[1], positions[2]);
}

// --- Ray tests

namespace {

// The segment test of IntersectRaySegment into plain values: the hot callers need no record.
inline bool SegmentHit(const nxVector* positions, const nxRay& ray, nxVector& pos, double& t,
                       double& u, double& v) {
  const nxVector e1 = positions[1] - positions[0];
  const nxVector e2 = positions[2] - positions[0];
  const nxVector& d = ray.segment;
  const nxVector q = d.Cross(e2);
  const double det = q.Dot(e1);
  if (det > -1e-12 && det < 1e-12) return false;
  const nxVector s = ray.origin - positions[0];
  u = q.Dot(s) / det;
  if (u < 0.0 || u > 1.0) return false;
  const nxVector r = s.Cross(e1);
  v = d.Dot(r) / det;
  if (v < 0.0 || u + v > 1.0) return false;
  t = e2.Dot(r) / det;
  if (!(t > 0.0 && t <= 1.0)) return false;
  pos = ray.origin + d * t;
  return true;
}

}  // namespace

bool nxRenderTri::IntersectRaySegment(const nxRay& ray, nxIntersection& hit) const {
  nxVector pos;
  double t = 0.0, u = 0.0, v = 0.0;
  if (!SegmentHit(positions, ray, pos, t, u, v)) return false;
  hit.pos = pos;
  hit.t = t;
  hit.u = u;
  hit.v = v;
  return true;
}

void nxRenderTri::IntersectLineUnbounded(const nxRay& ray, nxIntersection& result) const {
  const nxVector e1 = positions[1] - positions[0];
  const nxVector e2 = positions[2] - positions[0];
  const nxVector& d = ray.segment;
  const nxVector q = d.Cross(e2);
  const double det = q.Dot(e1);
  const double inv = std::fabs(det) <= 1e-12 ? (det >= 0.0 ? 1e12 : -1e12) : 1.0 / det;
  const nxVector s = ray.origin - positions[0];
  const nxVector r = s.Cross(e1);
  result.u = q.Dot(s) * inv;
  result.v = d.Dot(r) * inv;
  result.t = e2.Dot(r) * inv;
  result.pos = ray.origin + d * result.t;
}

bool nxRenderTri::IntersectRay(nxRay& ray, int mode, nxIntersection& hit) {
  if (!IntersectRayAt(positions, faceNormal, material, ray, mode, hit)) return false;
  hit.renderTri = this;
  return true;
}

bool nxRenderTri::IntersectRayAt(const nxVector positions[3], const nxVector& faceNormal,
                                 int32_t material, nxRay& ray, int mode, nxIntersection& hit) {
  // The record is written only on a hit.
  nxVector pos;
  double t = 0.0, u = 0.0, v = 0.0;
  if (!SegmentHit(positions, ray, pos, t, u, v)) return false;
  // A hit on the surface the ray left, too close to its start, is that surface seen again.
  if (!hit.startMaterial || hit.startMaterial == MaterialAt(material)) {
    // c > 0 for a ray going in against the face normal, where a nearer hit may be accepted.
    double c = -ray.direction.Dot(faceNormal);
    if (hit.internalRay) c = -c;
    const double along = (pos - ray.origin).Dot(ray.direction) * hit.inverseFootprint;
    if (!(along > (c < 0.0 ? 1.0 : 1.0 - c))) return false;
  }
  hit.pos = pos;
  hit.t = t;
  hit.u = u;
  hit.v = v;
  if (mode > 0 && (mode & 1) && hit.anyHitShadow) return true;
  nxBIHSetSegment(ray, ray.origin, hit.pos, ray.id);
  return true;
}

// --- Splitting

namespace {

// The state takes a displaced vertex found in a table.
void TakeDisplaced(nxRenderState& state, const nxDisplacedVertexStore::Vertex& v) {
  state.P = v.P, state.Pg = v.Pg, state.Ph = v.Ph;
  state.Pt = v.Pt, state.Ptg = v.Ptg;
  state.N = v.N, state.Ng = v.Ng, state.Nt = v.Nt, state.Ni = v.Ni;
}

}  // namespace

void nxRenderTri::PrefetchEdgeRecords(const nxRenderState& state) const {
  nxEdgeVertexCache* cache = state.context ? state.context->edgeVertexCache.get() : nullptr;
  if (!cache) return;
  const nxRender* render = state.context->render;
  // Without jitter a midpoint split's interpolated position is the same sum whichever way the
  // edge runs, and names the displaced vertex's slot (with a material to displace it).
  const bool midpoints = material >= 0 && render && !(render->MicrovertexJitter() > 0.0);
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    // As SplitEdgeResult orders the ends: the smaller id first.
    const int32_t p = vertexIds[i], q = vertexIds[j];
    const char* e =
        reinterpret_cast<const char*>(&cache->records[std::min(p, q) & 63][std::max(p, q) & 63]);
    __builtin_prefetch(e);
    __builtin_prefetch(e + offsetof(nxEdgeVertexCache::Record, ends));
    __builtin_prefetch(e + offsetof(nxEdgeVertexCache::Record, material));
    if (!midpoints) continue;
    const char* d = reinterpret_cast<const char*>(
        &cache->DisplacedSlot(Mix(undisplacedPositions, i, j, 0.5, 0.5)));
    __builtin_prefetch(d);
    __builtin_prefetch(d + offsetof(nxEdgeVertexCache::Displaced, key) +
                       offsetof(nxDisplacedVertexStore::Key, N0));
  }
}

nxRenderTri::SplitOutcome nxRenderTri::SplitEdgeResult(nxRenderState& state, const nxView& view,
                                                       int a, int b, double filterMeasure,
                                                       double fraction, const nxMaterial* m,
                                                       bool traced) {
  const nxRender* render = state.context ? state.context->render : nullptr;
  const double J = render ? render->MicrovertexJitter() : 0.0;
  const double filter = render ? render->Subdiv().displacementFilter : 0.0;
  const bool motionSwitch = render && render->Subdiv().stabiliseRayDetailInMotion;

  // A is weighted by x; with no jitter A is the second argument.
  int A = b, B = a;
  double x = fraction;
  if (J > 0.0 && render) {
    const uint32_t ha = EndHash(undisplacedPositions[a]);
    const uint32_t hb = EndHash(undisplacedPositions[b]);
    if (ha > hb) {
      A = a, B = b;
      x = 1.0 - x;
    }
    const uint32_t index = (EndHash(undisplacedPositions[A]) + EndHash(undisplacedPositions[B])) %
                           static_cast<uint32_t>(nxRender::kJitterTableSize);
    x += std::min(x, 1.0 - x) * 2.0 * (render->JitterTable()[index] - 0.5) * J;
  }
  double w = 1.0 - x;
  // The ids only orient the edge's record: the weights go with their ends rather than being
  // formed again as 1 - x, whose rounding would move the vertex with the order in which a worker
  // happened to number the ends.
  if (vertexIds[B] > vertexIds[A]) {
    std::swap(A, B);
    std::swap(x, w);
  }

  nxEdgeVertexCache* cache = state.context ? state.context->edgeVertexCache.get() : nullptr;
  nxEdgeVertexCache::Record* entry =
      cache ? &cache->records[vertexIds[B] & 63][vertexIds[A] & 63] : nullptr;
  // Both tables are far larger than the processor's caches and their entries are seldom there:
  // the lines the tests below read are asked for together, so that the two misses overlap.
  const nxVector P0 = Mix(undisplacedPositions, A, B, x, w);
  nxEdgeVertexCache::Displaced* shared = cache && m ? &cache->DisplacedSlot(P0) : nullptr;
  if (entry) {
    const char* e = reinterpret_cast<const char*>(entry);
    __builtin_prefetch(e);
    __builtin_prefetch(e + offsetof(nxEdgeVertexCache::Record, ends));
    __builtin_prefetch(e + offsetof(nxEdgeVertexCache::Record, material));
  }
  if (shared) {
    const char* d = reinterpret_cast<const char*>(shared);
    __builtin_prefetch(d);
    __builtin_prefetch(d + offsetof(nxEdgeVertexCache::Displaced, key) +
                       offsetof(nxDisplacedVertexStore::Key, N0));
  }
  if (entry && entry->valid && entry->material == m && entry->ends[0] == undisplacedPositions[B] &&
      entry->ends[1] == undisplacedPositions[A]) {
    state.P = entry->P, state.Pg = entry->Pg, state.Ph = entry->Ph;
    state.Pt = entry->Pt, state.Ptg = entry->Ptg;
    state.N = entry->N, state.Ng = entry->Ng, state.Nt = entry->Nt, state.Ni = entry->Ni;
  } else {
    const nxVector Pt0 = Mix(displacedTexPositions, A, B, x, w);
    const nxVector Ng0 = Mix(geometricNormals, A, B, x, w);
    const nxVector N0 = Mix(smoothNormals, A, B, x, w);
    const auto onCorner = [&](const nxVector& p) {
      for (const nxVector& corner : undisplacedPositions)
        if (p == corner) return true;
      return false;
    };
    const nxDisplacedVertexStore::Key key{m, P0, Pt0, Ng0, N0};
    // The pass's store only behind this thread's table, which is nearer and holds most hits,
    // and only for the edges whose splits it has been answering on this thread: for the others
    // fromPass drops it, so that the vertex displaced then is not offered to it either.
    nxDisplacedVertexStore* pass = shared ? cache->passVertices.get() : nullptr;
    nxDisplacedVertexStore::Vertex found;
    const auto fromPass = [&] {
      if (!pass) return false;
      const int use =
          nxDisplacedVertexStoreUse::ClassOf(screenPositions[a], screenPositions[b], traced);
      if (!cache->passUse.Uses(use, P0)) {
        pass = nullptr;
        return false;
      }
      return cache->passUse.Found(use, pass->Find(key, found));
    };
    if (shared && shared->valid && shared->key.material == m && shared->key.P0 == P0 &&
        shared->key.Pt0 == Pt0 && shared->key.Ng0 == Ng0 && shared->key.N0 == N0 &&
        !onCorner(shared->vertex.Pgeo)) {
      TakeDisplaced(state, shared->vertex);
    } else if (fromPass() && !onCorner(found.Pgeo)) {
      TakeDisplaced(state, found);
      shared->key = key, shared->vertex = found, shared->valid = 1;
    } else {
      state.P = state.Pg = state.Ph = P0;
      state.Pt = state.Ptg = Pt0;
      state.Ng = Ng0;
      state.N = state.Ni = state.Nt = N0;
      if (m) m->GeometryDisplace(state);
      if (onCorner(state.P)) return kSplitOnCorner;
      const nxVector geometry = state.P;
      if (m) m->SurfaceDisplace(state);
      if (shared) {
        const nxDisplacedVertexStore::Vertex made{geometry,  state.P, state.Pg, state.Ph, state.Pt,
                                                  state.Ptg, state.N, state.Ng, state.Nt, state.Ni};
        shared->key = key, shared->vertex = made, shared->valid = 1;
        if (pass) pass->Offer(key, made);
      }
    }
    if (entry) {
      entry->P = state.P, entry->Pg = state.Pg, entry->Ph = state.Ph;
      entry->Pt = state.Pt, entry->Ptg = state.Ptg;
      entry->N = state.N, entry->Ng = state.Ng, entry->Nt = state.Nt, entry->Ni = state.Ni;
      entry->ends[0] = undisplacedPositions[B];
      entry->ends[1] = undisplacedPositions[A];
      entry->endIds[0] = vertexIds[B];
      entry->endIds[1] = vertexIds[A];
      entry->material = m;
      entry->valid = 1;
    }
  }

  // The displacement filter blends small splits towards the flat midpoint of the displaced
  // ends, so that detail appears gradually.
  nxVector V = state.P;
  double blend = 0.0;
  if (filter > 0.0 && (state.LightDepth < 2 || !motionSwitch)) {
    const double g = filterMeasure / filter;
    blend = g > 1.0 ? 0.0 : (g < 0.0 ? 1.0 : 1.0 - g);
  }
  V = V + (Mix(positions, A, B, x, w) - V) * blend;

  nxEdgeVertexCache::SplitVertex split;
  split.position = V;
  view.WPos2SPos(&split.position, &split.view, &split.screen, 1);
  if (cache) cache->splitVertex = split;
  if (!(split.screen.z > 0.0)) return kSplitMade;
  for (const nxVector& s : screenPositions)
    if (split.screen == s) return kSplitProjectsOnCorner;
  return kSplitMade;
}

bool nxRenderTri::SetVertexFromState(const nxRenderTri& parent, nxRenderTri& child,
                                     nxRenderState& state, int i, int vertexId, int edge,
                                     const double* weight, bool morph) {
  // The corners, ids, edge values and the parent to blend towards come from the parent; the
  // shading results, morph weights and face normal are written below (a refused child takes
  // the parent's).
  child.material = parent.material;
  child.group = parent.group;
  child.source = parent.source;
  // The ten corner arrays lie back to back, positions to texNormals: one copy of the run
  // instead of ten small ones (this runs for every split child).
  static_assert(std::is_trivially_copyable<nxVector>::value, "corners are copied as bytes");
  static_assert(offsetof(nxRenderTri, texNormals) - offsetof(nxRenderTri, positions) ==
                    9 * sizeof(parent.positions),
                "the corner arrays are contiguous");
  std::memmove(child.positions, parent.positions, 10 * sizeof(parent.positions));
  std::copy(parent.edgeValues, parent.edgeValues + 3, child.edgeValues);
  std::copy(parent.vertexIds, parent.vertexIds + 3, child.vertexIds);
  if (child.pendingParent != parent.pendingParent) child.pendingParent = parent.pendingParent;
  return SetVertexOnCopy(parent, child, state, i, vertexId, edge, weight, morph);
}

bool nxRenderTri::SetVertexOnCopy(const nxRenderTri& parent, nxRenderTri& child,
                                  nxRenderState& state, int i, int vertexId, int edge,
                                  const double* weight, bool morph) {
  nxEdgeVertexCache::SplitVertex split;
  if (state.context && state.context->edgeVertexCache)
    split = state.context->edgeVertexCache->splitVertex;
  child.positions[i] = split.position;
  child.undisplacedPositions[i] = state.Pg;
  child.geometricNormals[i] = state.Ng;
  child.smoothNormals[i] = state.Ni;
  child.displacedTexPositions[i] = state.Ptg;
  child.positionCopies[i] = state.P;
  child.texPositions[i] = state.Pt;
  child.texNormals[i] = state.Nt;
  child.viewPositions[i] = split.view;
  child.screenPositions[i] = split.screen;
  child.vertexIds[i] = vertexId;
  child.edgeValues[edge] = parent.edgeValues[edge] * 0.5;

  // A zero length is a zero square: no square root for the test.
  const nxVector* u = child.undisplacedPositions;
  if ((u[1] - u[0]).Cross(u[2] - u[0]).LengthSquared() == 0.0) {
    if (child.blendTarget != parent.blendTarget) child.blendTarget = parent.blendTarget;
    std::copy(parent.morphWeights, parent.morphWeights + 3, child.morphWeights);
    child.faceNormal = parent.faceNormal;
    return false;
  }

  const float morphWeight = morph && weight ? static_cast<float>(1.0 - *weight) : 0.0f;
  // Results are read only where a morph weight is not 0: a child that does not morph (every
  // traced and every diced one) skips the 54 floats.
  if (morphWeight != 0.0f) {
    auto target = std::make_shared<nxShadingResults>();
    ReadShadingResults(state, target->values);
    child.blendTarget = std::move(target);
  } else if (child.blendTarget) {
    child.blendTarget.reset();
  }
  for (float& mw : child.morphWeights) mw = morphWeight;
  child.UpdateFaceNormal();
  return true;
}

bool nxRenderTri::SplitKeepsProjection(const nxRenderState& state, const nxView& view) {
  return state.context && state.context->setup && state.context->setup->view == &view &&
         view.ProjectsPointsApart();
}

int nxRenderTri::Subdivide(nxCachedTri* children[2], nxTriSplitNode* node, nxRenderState& state,
                           const nxView& view) {
  children[0] = children[1] = nullptr;
  const nxRender* render = state.context ? state.context->render : nullptr;
  PrefetchEdgeRecords(state);

  if (!ProjectedBy(state, view)) view.WPos2SPos(positions, viewPositions, screenPositions, 3);
  nxVector lo = screenPositions[0], hi = screenPositions[0];
  auto widen = [&](const nxVector* s) {
    for (int k = 0; k < 3; ++k) {
      lo = nxVector(std::min(lo.x, s[k].x), std::min(lo.y, s[k].y), std::min(lo.z, s[k].z));
      hi = nxVector(std::max(hi.x, s[k].x), std::max(hi.y, s[k].y), std::max(hi.z, s[k].z));
    }
  };
  widen(screenPositions);
  // A still camera's shutter ends are the projection above.
  if (render && render->MotionBlur3D() && !view.StillShutter()) {
    nxVector v[3], s[3];
    view.WPos2SPos_T0(positions, v, s, 3);
    widen(s);
    view.WPos2SPos_T1(positions, v, s, 3);
    widen(s);
  }

  const nxMaterial* m = GetMaterial();
  const double tolerance = m ? m->displacementTolerance : 0.0;
  int edge[2] = {-1, 0};
  nxViewTriangle vt = ViewTriangle();
  double measure =
      view.TriVisibility(vt, lo, hi, tolerance, 0, 0.5, state.rayDetail, state.triVisibilityDetail,
                         render ? render->DetailJitter() : 0.0,
                         render ? &render->Subdiv().splitFlags : nullptr, false, edge,
                         render ? render->JitterTable() : nullptr) -
      1.0;
  if (measure <= 0.0 || edge[0] < 0) return 0;
  measure = std::min(measure, 1.0);

  nxEdgeVertexCache* cache = state.context ? state.context->edgeVertexCache.get() : nullptr;
  if (cache) ++cache->splits;
  const int a = edge[0], b = edge[1];
  // A split that yields no vertex leaves this triangle whole; one whose vertex only projects
  // onto a corner still splits it (the children differ from their parent in space).
  if (SplitEdgeResult(state, view, a, b, measure, 0.5, m, true) == kSplitOnCorner) return 0;

  const int id = cache ? cache->NextVertexId() : 0;
  MakeSplitChildren(node, state, a, b, id, children);
  return 1;
}

void nxRenderTri::MakeSplitChildren(nxTriSplitNode* node, nxRenderState& state, int a, int b,
                                    int vertexId, nxCachedTri* children[2],
                                    const uint32_t* patterns) {
  children[0] = children[1] = nullptr;
  nxSubdivCache* subdiv = state.context ? state.context->subdivCache.get() : nullptr;
  const nxCachedTri* parent = node ? node->tri : nullptr;
  if (!parent || !subdiv) return;
  nxCachedVertex* made = nullptr;  // the split vertex's record, taken for the first child kept
  nxRenderTri work;
  for (int k = 0; k < 2; ++k) {
    nxTriSplitNode* const existing = node->children[k];
    nxTriSplitNode* child = existing;
    if (!child) {
      try {
        child = subdiv->AllocateBlock({material, group, source}, node, made ? 0 : 1);
      } catch (const std::bad_alloc&) {
        child = nullptr;
      }
    }
    if (!child || !child->tri) continue;
    const int corner = k == 0 ? b : a;
    bool kept = SetVertexFromState(*this, work, state, corner, vertexId, a, nullptr, false);
    if (kept && !made) {
      try {
        made = subdiv->TakeVertex();
      } catch (const std::bad_alloc&) {
        made = nullptr;
      }
      if (made) {
        nxCachedTri::PackCorner(work, corner, *made);
      } else {
        kept = false;
      }
    }
    if (!kept) {
      // A degenerate child, or one the cache has no record for, is dropped, and one made for it
      // here goes back to the cache.
      node->children[k] = nullptr;
      if (child != existing) subdiv->GiveBackBlock(child);
      continue;
    }
    nxCachedTri& tri = *child->tri;
    work.splitProjection = tri.splitProjection;  // the caller's to set
    tri.PackFace(work);
    for (int c = 0; c < 3; ++c) tri.corners[c] = c == corner ? made : parent->corners[c];
    for (int c = 0; c < 3; ++c) child->corners[c] = work.positions[c];
    if (patterns) child->pattern = patterns[k];
    node->children[k] = child;
    children[k] = &tri;
  }
}

// --- Displacement and shading

double nxRenderTri::DisplaceVertices(nxRenderState& state) {
  const nxMaterial* m = GetMaterial();
  for (int i = 0; i < 3; ++i) {
    state.P = state.Pg = state.Ph = undisplacedPositions[i];
    state.Pt = texPositions[i];
    state.Ptg = displacedTexPositions[i];
    state.Ng = geometricNormals[i];
    state.Nt = texNormals[i];
    state.N = state.Ni = smoothNormals[i];
    if (m) {
      m->GeometryDisplace(state);
      m->SurfaceDisplace(state);
    }
    positions[i] = positionCopies[i] = state.P;
    texPositions[i] = state.Pt;
    displacedTexPositions[i] = state.Ptg;
    geometricNormals[i] = state.Ng;
    texNormals[i] = state.Nt;
    smoothNormals[i] = state.Ni;
  }
  // A render target begins with its main view.
  if (state.context && state.context->target) {
    const nxView& view = *reinterpret_cast<const nxView*>(state.context->target);
    view.WPos2SPos(positions, viewPositions, screenPositions, 3);
  }
  faceNormal = nxTriNormal(positions[0], positions[1], positions[2]);
  // Four times the squared area, whichever way the triangle winds.
  return (positions[1] - positions[0]).Cross(positions[2] - positions[0]).LengthSquared();
}

void nxRenderTri::SetupStateAndShade(nxRenderState& state, bool reset, const nxMaterial* m) {
  if (reset) {
    state.ResetShadeAttributesCOA();
    state.doCd = state.doCe = state.doCs = state.doCo = state.doOo = state.doAo = 1;
  }
  state.geomGroup = group;
  for (int k = 0; k < 3; ++k) {
    state.triCorners[0][k] = positions[k];
    state.triCorners[1][k] = positionCopies[k];
    state.triCorners[2][k] = viewPositions[k];
    state.triCorners[3][k] = screenPositions[k];
  }
  state.P = Mean(positions);
  state.Pg = state.Ph = Mean(undisplacedPositions);
  state.Pt = Mean(texPositions);
  state.Ptg = Mean(displacedTexPositions);
  state.Ng = Mean(geometricNormals);
  state.Ni = Mean(smoothNormals);
  state.Nt = Mean(texNormals);

  // The smooth normal's deviation from Ng carried onto the displaced face.
  nxVector N = (state.Ni - state.Ng + faceNormal).Normalized();
  // At grazing view the normal is bent until it faces the eye a little.
  nxVector D = (state.P - state.Eye).Normalized();
  if (faceNormal.Dot(D) > 0.0) D = -D;
  const nxVector unbent = N;
  const double nd = N.Dot(D);
  if (nd > -1e-12) N = (N - D * (nd + 1e-12)).Normalized();
  const nxVector toP = state.P - state.Eye;
  state.surface.facingN = toP.Dot(N) > 0.0 ? -N : N;
  const bool flip = toP.Dot(unbent) > 0.0;
  state.surface.facingNi = flip ? -unbent : unbent;
  state.surface.terminatorFix.backFace = flip ? 1 : 0;
  state.N = N;

  const nxMaterial* mat = m ? m : GetMaterial();
  if (!mat) return;
  state.Ao_surf = nxFCol(1.0f, 1.0f, 1.0f);
  const nxRender* render = state.context ? state.context->render : nullptr;
  nxShader* override =
      render && render->Scene() ? render->Scene()->GetOverrideSurfaceShader() : nullptr;
  if (override) {
    override->Shade(state.ShadingInterface());
    return;
  }
  mat->SurfaceShade(state, nullptr);
  const nxFCol& o = state.Oo_surf;
  if (std::max(std::fabs(o.r), std::max(std::fabs(o.g), std::fabs(o.b))) >= 0.5f) {
    state.Oo_surf = nxFCol(1.0f, 1.0f, 1.0f);
    mat->AtmosShade(state);
  }
}
