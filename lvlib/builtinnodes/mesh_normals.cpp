// Mesh normals: unweighted sums of unit face normals, in single precision.
#include "lvlib/builtinnodes/mesh_normals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/scene/mesh_cleanup.h"
#include "nxlib/scene/scene.h"

namespace {

// v / max(|v|, 1e-6): a zero vector stays zero.
nxFVector Unit(const nxFVector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The floor avoids dividing by zero. A cross product of length 1e-4 still becomes a unit vector,
  // while one of 1e-8 is only scaled up to 0.01.
  const float inv = 1.0f / std::max(length, 1e-6f);
  return nxFVector(v.x * inv, v.y * inv, v.z * inv);
}

// (P2 - P0) x (P1 - P0) made unit, from the untransformed corners.
nxFVector FaceNormal(const nxScene& scene, const nxTri& tri) {
  nxFVector p[3];
  scene.GetPointVecs(tri.points, p, 3, false);
  // Taking P2 before P1 sets the direction: corners (0,0,0), (1,0,0), (0,1,0) give (0, 0, -1).
  const nxFVector a(p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z);
  const nxFVector b(p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z);
  return Unit(nxFVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x));
}

void Add(nxFVector& sum, const nxFVector& n) {
  sum.x += n.x;
  sum.y += n.y;
  sum.z += n.z;
}

}  // namespace

void apCalculateNormalsSmoothingEverything(nxScene& scene) {
  if (scene.NumTris() == 0 || scene.NumPts() == 0) return;
  std::vector<nxFVector> sums(scene.NumPts(), nxFVector(0, 0, 0));
  for (uint32_t t = 1; t <= scene.NumTris(); ++t) {
    const nxTri& tri = *scene.GetPTri(t);
    const nxFVector n = FaceNormal(scene, tri);
    // Point numbers start at 1, so point p adds to sums[p - 1]; 0 and numbers past the end are
    // skipped.
    for (uint32_t p : tri.points)
      if (p >= 1 && p <= sums.size()) Add(sums[p - 1], n);
  }
  if (scene.NumNormals() > 0) scene.ClearNormals(false);
  // One normal is added per point, in point order, even for a point no triangle uses. This lets
  // the loop below copy point numbers as normal numbers.
  for (const nxFVector& sum : sums) {
    const nxFVector n = Unit(sum);
    scene.AddNormal({n.x, n.y, n.z});
  }
  for (uint32_t t = 1; t <= scene.NumTris(); ++t) {
    nxTri& tri = *scene.GetPTri(t);
    for (int k = 0; k < 3; ++k) tri.normals[k] = tri.points[k];
  }
}

void apUpdateNormalsConservatively(nxScene& scene) {
  const uint32_t numNormals = scene.NumNormals();
  if (numNormals == 0 || scene.NumTris() == 0 || scene.NumPts() == 0) return;
  // The sums are built up in the normals themselves, so the old values must be cleared first.
  for (uint32_t i = 1; i <= numNormals; ++i) *scene.GetPNormal(i) = {0.0f, 0.0f, 0.0f};
  for (uint32_t t = 1; t <= scene.NumTris(); ++t) {
    const nxTri& tri = *scene.GetPTri(t);
    const nxFVector n = FaceNormal(scene, tri);
    // A normal used by two corners of one triangle takes that face twice.
    for (uint32_t k : tri.normals) {
      if (k < 1 || k > numNormals) continue;
      nxNormal& normal = *scene.GetPNormal(k);
      normal.x += n.x;
      normal.y += n.y;
      normal.z += n.z;
    }
  }
  for (uint32_t i = 1; i <= numNormals; ++i) {
    nxNormal& normal = *scene.GetPNormal(i);
    const nxFVector n = Unit(nxFVector(normal.x, normal.y, normal.z));
    normal = {n.x, n.y, n.z};
  }
}

void apCalculateNormalsPreservingCreases(nxScene& scene) {
  // Merging must come first: it compares the existing normals, which the update then overwrites.
  nxMergeDuplicateNormalsAtSharedPoints(scene, false);
  apUpdateNormalsConservatively(scene);
}
