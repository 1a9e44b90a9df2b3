// nxTriSplitNode: bounds, root set-up and the lazy refining traversal of displaced triangles.
#include "nxlib/raytrace/tri_split_node.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

// (b - a) x (c - a), scaled to unit length; a degenerate one is scaled by 1e12 instead.
nxVector FaceNormal(const nxVector& a, const nxVector& b, const nxVector& c) {
  const nxVector n = (b - a).Cross(c - a);
  const double length = n.Length();
  return n * (length > 1e-12 ? 1.0 / length : 1e12);
}

}  // namespace

// --- Bounds

void nxTriSplitNode::Setup(nxRenderState&) {
  centroid = Centroid();
  if (tri) tri->faceNormal = FaceNormal(tri->positions[0], tri->positions[1], tri->positions[2]);
  longestEdge = std::max({(corners[0] - corners[1]).Length(), (corners[1] - corners[2]).Length(),
                          (corners[2] - corners[0]).Length()});
  // A triangle without a material displaces nothing; the default tolerance still bounds it.
  const nxMaterial* material = tri ? tri->GetMaterial() : nullptr;
  const double tolerance = material ? material->displacementTolerance : 1.0;
  radius = longestEdge * std::max(kLeafRadius, tolerance);
}

void nxTriSplitNode::RecomputeBound() {
  const nxVector& c = centroid;
  double b = 0.0;
  for (const nxTriSplitNode* child : children) {
    if (child->leaf) {
      for (const nxVector& corner : child->corners) b = std::max(b, (corner - c).Length());
    } else {
      b = std::max(b, (child->centroid - c).Length() + child->radius);
    }
  }
  if (children[0]->boundFinal && children[1]->boundFinal) boundFinal = 1;
  if (radius > b) {
    radius = b;
    UpdateParentBound();
  }
}

void nxTriSplitNode::UpdateParentBound() {
  if (parent && !parent->boundFinal && parent->children[0] && parent->children[1])
    parent->RecomputeBound();
}

void nxTriSplitNode::MakeLeaf() {
  if (boundFinal) return;
  leaf = 1;
  boundFinal = 1;
  radius = kLeafRadius * longestEdge;
  UpdateParentBound();
}

// --- Root set-up

nxTriSplitNode* nxCreateRootSplitNode(nxSubdivCache& cache, const nxScene& scene,
                                      const nxTri* sceneTri, nxGeomGroup* group,
                                      nxRenderState& state) {
  nxSubdivRootRecord record;
  record.material = static_cast<int32_t>(scene.GetPersistentMaterialIndex(sceneTri->material));
  record.group = group;
  record.sceneTri = sceneTri;
  nxTriSplitNode* node = cache.AllocateBlock(record, nullptr);
  if (!node) return nullptr;
  nxRenderTri& tri = *node->tri;

  scene.GetPointVecs(sceneTri->points, tri.undisplacedPositions, 3, true);
  if (scene.GetTexVecs(sceneTri->texVerts, tri.texPositions, 3) < 3)
    for (int i = 0; i < 3; ++i) tri.texPositions[i] = tri.undisplacedPositions[i];
  for (int i = 0; i < 3; ++i) tri.displacedTexPositions[i] = tri.texPositions[i];

  const nxVector* u = tri.undisplacedPositions;
  const nxVector face = FaceNormal(u[0], u[1], u[2]);
  for (nxVector& n : tri.geometricNormals) n = face;

  const nxMaterial* material = tri.GetMaterial();
  nxVector normals[3];
  if (!(material && material->useSmoothNormals &&
        scene.GetNormals(sceneTri->normals, normals, 3, true) == 3))
    for (nxVector& n : normals) n = face;
  for (int i = 0; i < 3; ++i) tri.smoothNormals[i] = tri.texNormals[i] = normals[i];

  tri.DisplaceVertices(state);
  for (int i = 0; i < 3; ++i) node->corners[i] = tri.positions[i];
  node->Setup(state);
  return node;
}

// --- Traversal

bool nxIntersectTriSplitNode(nxTriSplitNode* node, nxRay& ray, int rayKind, nxIntersection& hit,
                             nxRenderState& state, const nxView* view,
                             const nxRenderStateSetup& settings, bool lowDetail,
                             nxSubdivCacheClient* client, int row) {
  const bool collecting = row >= 0 && client;
  if (!collecting && node->leaf) return node->tri->IntersectRay(ray, rayKind, hit);

  // Most walks that pass the bound test go on to the children, which were made far apart in
  // the cache's blocks: their lines are fetched while the test runs.
  for (const nxTriSplitNode* child : node->children)
    if (child) {
      __builtin_prefetch(child);
      __builtin_prefetch(reinterpret_cast<const char*>(child) + 64);
    }
  const nxVector& c = node->centroid;
  if (ray.invSqrLength < 0.0) {
    const double sq = ray.segment.LengthSquared();
    ray.invSqrLength = sq > 1e-12 ? 1.0 / sq : 1e12;
  }
  const nxVector toC = c - ray.origin;
  double rf = 0.0, df = 0.0;
  if (collecting) {
    const nxSubdivCacheClient::Row& r = client->RowAt(row);
    const double f = std::sqrt(toC.LengthSquared() * ray.invSqrLength);
    rf = r.startRadius * (1.0 - f) + r.endRadius * f;
    df = r.startDetail * (1.0 - f) + r.endDetail * f;
  }

  // The point of the segment nearest the centroid.
  const double s = toC.Dot(ray.segment) * ray.invSqrLength;
  const nxVector nearest =
      s < 0.0 ? ray.origin : (s <= 1.0 ? ray.origin + ray.segment * s : ray.End());
  const double reach = rf + node->radius;
  if ((c - nearest).LengthSquared() > reach * reach) return false;

  // The detail the ray needs here; a node at least that fine is not split for it.
  double D = 0.5 * state.rayDetailStabilisation;
  bool detailValid = true;
  if (!collecting && !lowDetail) {
    detailValid = state.rayDetailStabilisation > 0.0;
  } else {
    if (lowDetail) {
      double nearestCorner = (node->corners[0] - ray.origin).Length();
      for (int k = 1; k < 3; ++k)
        nearestCorner = std::min(nearestCorner, (node->corners[k] - ray.origin).Length());
      D += 0.5 * nearestCorner;
    }
    if (collecting) {
      D = std::max(D, df);
      if (settings.stabiliseRayDetailInMotion)
        D *= std::max(1.0, static_cast<double>(settings.rayDetailStabilisation) + 1.0);
    }
  }

  if (node->longestEdge >= D) {
    if (!node->subdivisionTried) {
      node->subdivisionTried = 1;
      nxRenderTri* slots[2] = {nullptr, nullptr};
      const bool split = view && node->tri->Subdivide(slots, node, state, *view) != 0;
      if (split) {
        // Both centroids first: a child's bound update reads its sibling's.
        for (nxTriSplitNode* child : node->children)
          if (child) child->centroid = child->Centroid();
        for (nxTriSplitNode* child : node->children) {
          if (!child) continue;
          child->Setup(state);
          child->UpdateParentBound();
        }
      } else if (!node->boundFinal) {
        node->MakeLeaf();
      }
    }
    if (node->children[0] || node->children[1]) {
      // A test writes the record only on a hit, so the children share it.
      bool result = false;
      for (nxTriSplitNode* child : node->children) {
        if (!child) continue;
        if (nxIntersectTriSplitNode(child, ray, rayKind, hit, state, view, settings, lowDetail,
                                    client, row)) {
          result = true;
          // An opacity ray that may stop at its first hit needs no other.
          if (!collecting && (rayKind & 1) && hit.anyHitShadow) return true;
        }
      }
      return result;
    }
  }

  if (!node->boundFinal && !detailValid) node->MakeLeaf();
  if (!collecting) return node->tri->IntersectRay(ray, rayKind, hit);
  nxSubdivCacheClient::Row& r = client->RowAt(row);
  if (r.candidateCount >= static_cast<int>(r.candidates.size()))
    r.candidates.resize(
        std::max<size_t>(nxSubdivCacheClient::kInitialCandidates, r.candidates.size() * 2),
        nullptr);
  r.candidates[static_cast<size_t>(r.candidateCount++)] = node;
  return false;
}
