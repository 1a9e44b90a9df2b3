// The subdivided-surface search: rows of candidate split nodes per ray neighbourhood, filled by
// one walk over the subdividing scenes and reused by the rays that follow.
#include "nxlib/raytrace/subdivided_surface_search.h"

#include <algorithm>
#include <memory>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

bool nxGroupVisibleToRayKind(const nxGeomGroup& group, const nxScene& scene, int kind) {
  switch (kind) {
    case 0:
      return scene.IsVisibleInReflections() && group.MayBeVisibleInReflections();
    case 1:
      return scene.CastsShadows() && group.MayCastShadows();
    default:
      return kind >= 2 && scene.IsVisibleOrHoldoutInRayTracer() && group.MayBeVisibleOrHoldout();
  }
}

void nxIntersectSubdividedSurfaces(bool& stop, bool& found, nxVector& endPoint,
                                   nxIntersection& work, nxIntersection& caller,
                                   nxRenderState& state, double c, nxScene& scene,
                                   const nxView* view, const nxRenderStateSetup& settings,
                                   bool lowDetail, nxSubdivCache& cache,
                                   nxSubdivCacheClient& client, nxRay& rayA, nxRay& rayB, int kind,
                                   int code) {
  int row = nxFindSubdivRow(client, rayB, code, state.rayDetailStabilisation,
                            cache.TreeFor(nxSplitDetailOf(state)));
  if (row < 0)
    row = nxFillSubdivRow(work, state, scene, view, settings, lowDetail, c, cache, client, rayB,
                          kind, code);
  nxIntersectSubdivRow(row, stop, found, endPoint, work, caller, state, view, settings, lowDetail,
                       cache, client, rayB, kind);
  if (found) {
    rayA.Set(rayA.origin, endPoint, rayA.id);
    rayB.Set(rayB.origin, endPoint, rayB.id);
  }
}

int nxFindSubdivRow(nxSubdivCacheClient& client, const nxRay& rayB, int code, double carriedDetail,
                    int tree) {
  nxSubdivCacheClient::RayCodeData& data = client.RayCode(code);
  const nxVector end = rayB.End();
  for (auto it = data.rows.rbegin(); it != data.rows.rend(); ++it) {
    const nxSubdivCacheClient::Row& r = client.RowAt(*it);
    // A ray stops splitting where its own detail says: candidates collected for a ray that
    // carried less detail may lie below that, and the hit would follow which ray came first.
    if (carriedDetail > r.carriedDetail || tree != r.tree) continue;
    if ((rayB.origin - r.origin).LengthSquared() < r.startRadius * r.startRadius &&
        (end - r.endPoint).LengthSquared() < r.endRadius * r.endRadius) {
      data.radiusScale *= 0.996;
      data.detailScale *= 0.996;
      return *it;
    }
  }
  if (data.radiusScale < 5.0) {
    data.radiusScale += 0.3;
    data.detailScale += 0.3;
  }
  return -1;
}

int nxFillSubdivRow(const nxIntersection& work, nxRenderState& state, nxScene& scene,
                    const nxView* view, const nxRenderStateSetup& settings, bool lowDetail,
                    double c, nxSubdivCache& cache, nxSubdivCacheClient& client, const nxRay& rayB,
                    int kind, int code) {
  const int row = client.nextRow;
  client.nextRow = row + 1 >= nxSubdivCacheClient::kRows ? 0 : row + 1;
  // The row may still be listed under another ray code.
  client.ReleaseRow(row);
  nxSubdivCacheClient::RayCodeData& data = client.RayCode(code);
  if (data.rows.size() >= static_cast<size_t>(nxSubdivCacheClient::kRows)) data.rows.pop_back();
  data.rows.push_back(row);

  const nxVector end = rayB.End();
  const double e =
      state.projectionKind == 1 ? 1.0 : std::max(0.001, (end - state.RootEye).Length());
  const double s = state.footprintScale;
  const double r = data.radiusScale, d = data.detailScale;
  nxSubdivCacheClient::Row& R = client.RowAt(row);
  R.rayCode = static_cast<uint8_t>(code);
  R.startRadius = c * s * r;
  R.startDetail = c * s * d;
  const double b = c > e ? s * c : s * e;
  R.endRadius = b * r;
  R.endDetail = b * d;
  R.origin = rayB.origin;
  R.endPoint = end;
  if (lowDetail) R.endRadius += 0.15 * rayB.segment.Length();
  R.carriedDetail = state.rayDetailStabilisation;
  const int tree = cache.TreeFor(nxSplitDetailOf(state));
  R.tree = tree;
  R.candidateCount = 0;
  R.lastStop = -1;

  // The rays that reuse the row start and end within its radii of this ray's ends, so they stay
  // within the larger radius of its segment. A scene is passed over only when that whole tube
  // misses its box: tested with this ray alone, a neighbour passing by (a reflection from water
  // grazing a rock) would see the scene or not depending on which ray of the neighbourhood came
  // first on the worker.
  const double tube = std::max(R.startRadius, R.endRadius);
  const nxVector widen(tube, tube, tube);

  const nxSubdivCacheClient::Search search(client);
  nxIntersection local = work;
  local.anyHitShadow = 1;
  // The traversal may compute the ray's cached length; the caller's ray stays as it is.
  nxRay ray = rayB;
  const int groups = kind < 0 ? 0 : static_cast<int>(scene.NumGroups());
  for (int g = 1; g <= groups; ++g) {
    nxGeomGroup* group = scene.GetPGroup(g);
    // The render's scene graph stays as built: no reference counted for every row.
    const nxScene* gs = group->scene.get();
    if (!gs || !gs->AllowsTriSubdivision()) continue;
    if (!nxGroupVisibleToRayKind(*group, *gs, kind)) continue;
    const nxBoundingBox& box = gs->BoundingBoxT();
    if (!nxBoundingBox(box.min - widen, box.max + widen).IntersectRay(ray)) continue;
    // Triangles of child scenes count in the total but are not this scene's to fetch.
    const uint32_t tris = std::min(gs->TotalNumTrisAtPrep(), gs->NumTris());
    for (uint32_t j = 1; j <= tris; ++j) {
      const nxTri* t = gs->GetPTri(j);
      nxTriSplitNode* node = cache.Find(t, tree);
      if (!node) node = nxCreateRootSplitNode(cache, *gs, t, group, state);
      if (!node) continue;
      nxIntersectTriSplitNode(node, ray, kind, local, state, view, settings, lowDetail, &client,
                              row);
    }
  }

  // Most rays that reuse the row pass near few of its candidates: their bounds, side by side,
  // turn the others away without a visit to each scattered node.
  client.KeepRow(row);

  if (R.candidateCount > 500) {
    data.detailScale = std::min(1.5 * data.detailScale, 100.0);
  } else {
    data.detailScale = 1.0 / (0.75 / data.detailScale + 0.25 / data.radiusScale);
  }
  return row;
}

void nxIntersectSubdivRow(int row, bool& stop, bool& found, nxVector& endPoint,
                          nxIntersection& work, nxIntersection& caller, nxRenderState& state,
                          const nxView* view, const nxRenderStateSetup& settings, bool lowDetail,
                          nxSubdivCache&, nxSubdivCacheClient& client, nxRay& rayB, int kind) {
  const nxSubdivCacheClient::Search search(client);
  nxSubdivCacheClient::Row& R = client.RowAt(row);
  const int n = R.candidateCount;
  nxTriSplitNode* const* candidates = client.Candidates(row);
  if (n <= 0 || !candidates || stop) return;
  // A test writes the record only on a hit: each candidate starts from the best so far.
  nxIntersection best = work;
  const bool stopAfterHit = (kind & 1) && caller.anyHitShadow;
  const nxSplitNodeBound* bounds = client.Bounds(row);
  bool hit = false;
  if (stopAfterHit) {
    // Any hit stops such a ray, and every hit answers alike, so the candidate that stopped the
    // last one is tried first and the others after it, in order.
    const int first = R.lastStop;
    const auto tryRange = [&](int from, int to) {
      if (hit || from >= to) return;
      int at = -1;
      hit = nxIntersectTriSplitNodes(candidates + from, to - from, rayB, kind, best, state, view,
                                     settings, lowDetail, true, bounds ? bounds + from : nullptr,
                                     &at);
      if (hit) R.lastStop = from + at;
    };
    if (first >= 0 && first < n) {
      tryRange(first, first + 1);
      tryRange(0, first);
      tryRange(first + 1, n);
    } else {
      tryRange(0, n);
    }
  } else {
    hit = nxIntersectTriSplitNodes(candidates, n, rayB, kind, best, state, view, settings,
                                   lowDetail, false, bounds);
  }
  if (hit && stopAfterHit) stop = true;
  if (!hit) return;
  caller.transmittance = nxFCol();
  endPoint = best.pos;
  work = best;
  work.triIndex = 0;
  // Roots set up by the scene-triangle test know no group.
  work.group = best.renderTri ? best.renderTri->group : nullptr;
  found = true;
}
