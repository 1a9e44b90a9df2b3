// Mesh clean-up: sorted duplicate searches, usage lists and stable compaction of element lists.
// Corners whose index is 0 or beyond its list take part in no usage list and no comparison.
#include "nxlib/scene/mesh_cleanup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"

namespace {

// The messages, in one place.
constexpr char kPointsWorking[] = "MergeDuplicatePoints: working on ";
constexpr char kPointsWorkingEnd[] = " points...";
constexpr char kPointsMerged[] = " duplicate points were merged";
constexpr char kPointsRemain[] = " points remain";
constexpr char kPointsDone[] = "MergeDuplicatePoints: done";
constexpr char kPointsNone[] = "MergeDuplicatePoints: did not find any duplicate points";
constexpr char kAttrsWorking[] = "MergeDuplicateAttributesAtSharedPoints: working...";
constexpr char kNormalsMerged[] = " duplicate normals were merged";
constexpr char kNormalsRemain[] = " normals remain";
constexpr char kUVWsMerged[] = " duplicate UVWs were merged";
constexpr char kUVWsRemain[] = " UVWs remain";
constexpr char kAttrsDone[] = "MergeDuplicateAttributesAtSharedPoints: done";
constexpr char kTrisWorking[] = "DeleteDuplicateOrInvalidTriangles: working on ";
constexpr char kTrisWorkingEnd[] = " triangles...";
constexpr char kTrisDeleting[] = " duplicate or invalid triangles are being deleted";
constexpr char kTrisRemain[] = " triangles remain";
constexpr char kTrisDone[] = "DeleteDuplicateOrInvalidTriangles: done";
constexpr char kTrisNone[] =
    "DeleteDuplicateOrInvalidTriangles: did not find any duplicate or invalid triangles";

void Say(bool verbose, const std::string& text) {
  if (verbose) nxOutMsg(text.c_str());
}

// a from the element that remains.
bool Near(float a, float b, float relative, float absolute) {
  // The test is not symmetric, as the relative part scales with a alone. With both tolerances
  // 1e-5, a = 1 allows a difference of 2e-5, while a = 0 allows 1e-5. A NaN on either side is
  // never near.
  return std::fabs(a - b) <= std::fabs(a) * relative + absolute;
}

enum class Kind { kPoints, kNormals, kTexVerts };

// The result points into the triangle itself, so writing through it re-points a corner.
uint32_t* CornerIndices(nxTri& t, Kind kind) {
  return kind == Kind::kPoints ? t.points : (kind == Kind::kNormals ? t.normals : t.texVerts);
}

uint32_t Count(const nxScene& scene, Kind kind) {
  return kind == Kind::kPoints
             ? scene.NumPts()
             : (kind == Kind::kNormals ? scene.NumNormals() : scene.NumTexVerts());
}

// The three floats of element i (1-based).
float* Element(nxScene& scene, Kind kind, uint32_t i) {
  if (kind == Kind::kPoints) return &scene.GetPPoint(i)->x;
  if (kind == Kind::kNormals) return &scene.GetPNormal(i)->x;
  return &scene.GetPTexVert(i)->u;
}

// The triangle number counts from 1, like the scene's lists, and the corner from 0 to 2.
struct Corner {
  uint32_t tri;
  int corner;
};
using UsageLists = std::vector<std::vector<Corner>>;  // entry 0 unused

// The lists are a snapshot: they do not follow later changes of the indices. One extra entry lets
// a 1-based index be used directly. A triangle that names an element twice is listed twice under
// it.
UsageLists BuildUsage(nxScene& scene, Kind kind) {
  const uint32_t n = Count(scene, kind);
  UsageLists lists(static_cast<size_t>(n) + 1);
  for (uint32_t t = 1; t <= scene.NumTris(); ++t) {
    const uint32_t* idx = CornerIndices(*scene.GetPTri(t), kind);
    for (int c = 0; c < 3; ++c)
      if (idx[c] >= 1 && idx[c] <= n) lists[idx[c]].push_back({t, c});
  }
  return lists;
}

// Stable compaction of the used elements; corners follow their element. Returns whether any
// element was dropped.
bool DeleteUnused(nxScene& scene, Kind kind) {
  // Built from the indices as they are now, so an element whose corners were all re-pointed by a
  // merge has an empty list here.
  const UsageLists lists = BuildUsage(scene, kind);
  const uint32_t n = Count(scene, kind);
  uint32_t kept = 0;
  for (uint32_t i = 1; i <= n; ++i) {
    if (lists[i].empty()) continue;
    ++kept;
    // Up to the first gap, elements are already in place and their corners are right.
    if (kept == i) continue;
    const float* from = Element(scene, kind, i);
    float* to = Element(scene, kind, kept);
    // The target lies below i, so it was either unused or has already been moved down; nothing
    // still needed is overwritten. With element 2 of 4 unused, 3 moves to 2 and then 4 to 3.
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
    for (const Corner& c : lists[i]) CornerIndices(*scene.GetPTri(c.tri), kind)[c.corner] = kept;
  }
  if (kept == n) return false;
  const int size = static_cast<int>(kept);
  if (kind == Kind::kPoints) scene.TrimPointList(size);
  if (kind == Kind::kNormals) scene.TrimNormalList(size);
  if (kind == Kind::kTexVerts) scene.TrimTexVertList(size);
  return true;
}

using SortArray = std::vector<std::pair<uint32_t, float>>;  // (index from 0, key)

void SortByKey(SortArray& a) {
  // std::sort promises no order among equal keys, so position in this array does not tell which of
  // them came first in the mesh.
  std::sort(a.begin(), a.end(), [](const auto& l, const auto& r) { return l.second < r.second; });
}

// Unifies equal attributes of the corners sharing each point; returns how many were merged.
int MergeAtSharedPoints(nxScene& scene, Kind kind, const UsageLists& pointUsage, float relative,
                        float absolute) {
  const uint32_t n = Count(scene, kind);
  int merged = 0;
  for (size_t p = 1; p < pointUsage.size(); ++p) {
    const std::vector<Corner>& L = pointUsage[p];
    for (const Corner& a : L) {
      for (const Corner& b : L) {
        const uint32_t nA = CornerIndices(*scene.GetPTri(a.tri), kind)[a.corner];
        // A reference, unlike nA, because the assignment below must reach the triangle.
        uint32_t& nB = CornerIndices(*scene.GetPTri(b.tri), kind)[b.corner];
        // Equal indices cover a corner meeting itself and pairs already unified. The range tests
        // keep 0 and out-of-range indices away from the element lookup.
        if (nA == nB || nA < 1 || nA > n || nB < 1 || nB > n) continue;
        const float* va = Element(scene, kind, nA);
        const float* vb = Element(scene, kind, nB);
        if (Near(va[0], vb[0], relative, absolute) && Near(va[1], vb[1], relative, absolute) &&
            Near(va[2], vb[2], relative, absolute)) {
          // Only this corner changes. Corners at other points may still use the old element, so
          // whether it can go is left to the compaction.
          nB = nA;
          // This counts re-pointed corners, not removed elements; one element used by several
          // corners can be counted more than once.
          ++merged;
        }
      }
    }
  }
  return merged;
}

void MergeAttributes(nxScene& scene, bool verbose, bool texVerts) {
  Say(verbose, kAttrsWorking);
  // One set of point lists serves both merges, since they rewrite normal and texture vertex
  // indices but leave point indices alone.
  const UsageLists usage = BuildUsage(scene, Kind::kPoints);
  if (scene.NumPts() > 0) {
    // The relative tolerance is 0 for normals, so their allowance does not grow with the size of a
    // component.
    const int normals = MergeAtSharedPoints(scene, Kind::kNormals, usage, 0.0f, 1e-5f);
    const int uvws =
        texVerts ? MergeAtSharedPoints(scene, Kind::kTexVerts, usage, 1e-5f, 1e-5f) : 0;
    // Compaction runs only after a merge; when nothing was merged, normals that no corner uses
    // stay in the list.
    if (normals > 0) {
      Say(verbose, std::to_string(normals) + kNormalsMerged);
      DeleteUnused(scene, Kind::kNormals);
      Say(verbose, std::to_string(scene.NumNormals()) + kNormalsRemain);
    }
    if (uvws > 0) {
      Say(verbose, std::to_string(uvws) + kUVWsMerged);
      DeleteUnused(scene, Kind::kTexVerts);
      Say(verbose, std::to_string(scene.NumTexVerts()) + kUVWsRemain);
    }
  }
  Say(verbose, kAttrsDone);
}

}  // namespace

// Points are sorted by x, so each kept point needs comparing only with the run of followers whose
// x is still near. Welding re-points corners, and the compaction at the end removes the slots left
// without users.
void nxMergeDuplicatePoints(nxScene& scene, bool verbose) {
  const uint32_t n = scene.NumPts();
  Say(verbose, kPointsWorking + std::to_string(n) + kPointsWorkingEnd);
  // The snapshot stays right for each point welded later: corners are only ever moved to the point
  // being visited, and the search looks only forward, so a point that has gained corners is never
  // itself welded.
  const UsageLists usage = BuildUsage(scene, Kind::kPoints);
  std::vector<bool> marked(static_cast<size_t>(n) + 1, false);
  SortArray sorted;
  sorted.reserve(n);
  for (uint32_t i = 1; i <= n; ++i) sorted.push_back({i - 1, scene.GetPPoint(i)->x});
  SortByKey(sorted);

  const float r = 1e-5f, e = 1e-5f;
  int merged = 0;
  // Without triangles no point is in use, and the compaction after a weld would drop them all.
  const size_t searched = scene.NumTris() > 0 ? sorted.size() : 0;
  for (size_t i = 0; i < searched; ++i) {
    const uint32_t a = sorted[i].first + 1;
    if (marked[a]) continue;
    const nxPoint A = *scene.GetPPoint(a);
    // Nearness is measured from the kept point, not from the last one welded, so chains do not
    // collapse. For x of 1, 1.000015 and 1.00003, the second is within 2e-5 of the first and is
    // welded; the third is 3e-5 away and ends the run.
    for (size_t j = i + 1; j < sorted.size() && Near(sorted[i].second, sorted[j].second, r, e);
         ++j) {
      const uint32_t b = sorted[j].first + 1;
      if (marked[b]) continue;
      const nxPoint& B = *scene.GetPPoint(b);
      if (!(Near(A.x, B.x, r, e) && Near(A.y, B.y, r, e) && Near(A.z, B.z, r, e))) continue;
      marked[b] = true;
      ++merged;
      // No corner refers to b after this, which is what makes the compaction drop it.
      for (const Corner& c : usage[b]) scene.GetPTri(c.tri)->points[c.corner] = a;
    }
  }
  // Leaving here skips the compaction, so unused points survive a run that welds nothing.
  if (merged == 0) {
    Say(verbose, kPointsNone);
    return;
  }
  Say(verbose, std::to_string(merged) + kPointsMerged);
  DeleteUnused(scene, Kind::kPoints);
  Say(verbose, std::to_string(scene.NumPts()) + kPointsRemain);
  Say(verbose, kPointsDone);
}

void nxMergeDuplicateAttributesAtSharedPoints(nxScene& scene, bool verbose) {
  MergeAttributes(scene, verbose, true);
}

// Texture vertices are neither compared nor compacted here.
void nxMergeDuplicateNormalsAtSharedPoints(nxScene& scene, bool verbose) {
  MergeAttributes(scene, verbose, false);
}

// Duplicates are marked first, among triangles whose point indices are in range; a second sweep
// marks the invalid ones, and then a single compaction removes both.
void nxDeleteDuplicateOrInvalidTriangles(nxScene& scene, bool verbose) {
  const uint32_t numTris = scene.NumTris();
  const uint32_t numPts = scene.NumPts();
  Say(verbose, kTrisWorking + std::to_string(numTris) + kTrisWorkingEnd);
  std::vector<bool> marked(static_cast<size_t>(numTris) + 1, false);
  auto valid = [numPts](uint32_t p) { return p >= 1 && p <= numPts; };

  SortArray sorted;
  for (uint32_t t = 1; t <= numTris; ++t) {
    const nxTri& tri = *scene.GetPTri(t);
    // The sort key needs the coordinates of all three points, so a triangle with an index out of
    // range stays out of the sort and is left to the second sweep.
    if (!valid(tri.points[0]) || !valid(tri.points[1]) || !valid(tri.points[2])) continue;
    // The smallest x of the three corners is the key. Triangles with the same points get the same
    // key, so duplicates end up in one run.
    float key = scene.GetPPoint(tri.points[0])->x;
    key = std::min(key, scene.GetPPoint(tri.points[1])->x);
    key = std::min(key, scene.GetPPoint(tri.points[2])->x);
    sorted.push_back({t - 1, key});
  }
  SortByKey(sorted);

  // The ten index fields: points, texture vertices, normals, material.
  auto sameIndices = [](const nxTri& a, const nxTri& b) {
    // Corners are compared in their places, so 1, 2, 3 and 2, 3, 1 count as different triangles.
    for (int c = 0; c < 3; ++c)
      if (a.points[c] != b.points[c] || a.texVerts[c] != b.texVerts[c] ||
          a.normals[c] != b.normals[c])
        return false;
    return a.material == b.material;
  };
  int count = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const uint32_t t = sorted[i].first + 1;
    if (marked[t]) continue;
    // The key only narrows the candidates and the index comparison decides. Equal keys pass even
    // at 0, where the allowance is 0 too.
    for (size_t j = i + 1;
         j < sorted.size() && Near(sorted[i].second, sorted[j].second, 1e-6f, 0.0f); ++j) {
      const uint32_t u = sorted[j].first + 1;
      if (marked[u] || !sameIndices(*scene.GetPTri(t), *scene.GetPTri(u))) continue;
      marked[u] = true;
      ++count;
    }
  }
  for (uint32_t t = 1; t <= numTris; ++t) {
    // A triangle already marked as a duplicate is skipped, so one that also repeats a point is
    // counted once.
    if (marked[t]) continue;
    const uint32_t* p = scene.GetPTri(t)->points;
    if (!valid(p[0]) || !valid(p[1]) || !valid(p[2]) || p[0] == p[1] || p[0] == p[2] ||
        p[1] == p[2]) {
      marked[t] = true;
      ++count;
    }
  }
  if (count == 0) {
    Say(verbose, kTrisNone);
    return;
  }
  Say(verbose, std::to_string(count) + kTrisDeleting);
  // Stable compaction; whole records move, stamps and render triangles included.
  uint32_t kept = 0;
  for (uint32_t t = 1; t <= numTris; ++t) {
    if (marked[t]) continue;
    ++kept;
    // The target lies below t and is a deleted record or one already moved down, so the remaining
    // triangles keep their order.
    if (kept != t) *scene.GetPTri(kept) = *scene.GetPTri(t);
  }
  scene.TrimTriList(static_cast<int>(kept));
  Say(verbose, std::to_string(scene.NumTris()) + kTrisRemain);
  Say(verbose, kTrisDone);
}
