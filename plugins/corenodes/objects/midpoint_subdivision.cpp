// Midpoint subdivision and the mesh displacer step.
#include "plugins/corenodes/objects/midpoint_subdivision.h"

#include <string>

#include "lvlib/builtinnodes/object_generator_or_reader.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

// Refines a mesh in place by cutting triangles into four at their edge midpoints and, as a
// separate step, moves its points with a linked shader. SubdivideMeshAtMidpoints runs the levels
// and calls Split on the triangles present when a level starts. Split adds the midpoints and
// rewires corners by index, where indices start at 1 and 0 means no normal.
inline constexpr char kSubdividing[] = ": Subdividing mesh at level ";
inline constexpr char kTooDeep[] = ": Subdivision level cannot be greater than ";
inline constexpr uint64_t kSplitsPerReport = 100000;

nxVector Mid(const nxVector& a, const nxVector& b) {
  return {0.5 * a.x + 0.5 * b.x, 0.5 * a.y + 0.5 * b.y, 0.5 * a.z + 0.5 * b.z};
}

nxString Decimal(int64_t value) { return nxString(std::to_string(value).c_str()); }

// One corner of a triangle: its point, texture vertex and normal.
struct Corner {
  uint32_t point, texVert, normal;
};

Corner AddMidpoint(nxScene& scene, const nxVector& p, const nxVector& t, const nxVector& n) {
  Corner c;
  c.point =
      scene.AddPoint({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
  c.texVert =
      scene.AddTexVert({static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z)});
  c.normal =
      scene.AddNormal({static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
  return c;
}

void SetCorners(nxTri& tri, const Corner& a, const Corner& b, const Corner& c) {
  const Corner* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    tri.points[i] = corners[i]->point;
    tri.texVerts[i] = corners[i]->texVert;
    tri.normals[i] = corners[i]->normal;
  }
}

// Triangle k becomes its corner triangle at the first vertex; the other three are appended.
void Split(nxScene& scene, uint32_t k) {
  // A copy, because triangle k is overwritten below while its old corners and fields are still
  // needed.
  const nxTri tri = *scene.GetPTri(k);
  nxVector p[3], t[3], n[3];
  // Points are read in the scene's own frame, the one AddPoint stores in; transformed values would
  // put midpoints off their edges.
  scene.GetPointVecs(tri.points, p, 3, false);
  scene.GetTexVecs(tri.texVerts, t, 3);
  scene.GetNormals(tri.normals, n, 3, false);
  const Corner m01 = AddMidpoint(scene, Mid(p[0], p[1]), Mid(t[0], t[1]), Mid(n[0], n[1]));
  const Corner m12 = AddMidpoint(scene, Mid(p[1], p[2]), Mid(t[1], t[2]), Mid(n[1], n[2]));
  const Corner m20 = AddMidpoint(scene, Mid(p[2], p[0]), Mid(t[2], t[0]), Mid(n[2], n[0]));
  Corner v[3];
  for (int i = 0; i < 3; ++i) v[i] = {tri.points[i], tri.texVerts[i], tri.normals[i]};

  // All four triangles keep the original winding. Triangle 1 2 3 with midpoints 4, 5, 6 becomes 6
  // 1 4, then 4 2 5, 5 6 4 and 6 5 3.
  SetCorners(*scene.GetPTri(k), m20, v[0], m01);
  nxTri added = tri;
  added.lastRayStamp = -1;
  added.renderTri = nullptr;
  SetCorners(added, m01, v[1], m12);
  scene.AddTri(added);
  SetCorners(added, m12, m20, m01);
  scene.AddTri(added);
  SetCorners(added, m20, m12, v[2]);
  scene.AddTri(added);
}

}  // namespace

void SubdivideMeshAtMidpoints(nxBase& node, nxScene& scene, int32_t levels) {
  unsigned int handle = 0;
  if (levels > kMaxSubdivisionLevel) {
    nxWarning(node.Name() + kTooDeep + Decimal(kMaxSubdivisionLevel));
    levels = kMaxSubdivisionLevel;
  }
  if (levels > 0) {
    const nxString prefix = node.Name() + kSubdividing;
    uint64_t total = 0, term = scene.NumTris();
    // Each level has four times the triangles of the last: 15,000 over three levels make 15,000 +
    // 60,000 + 240,000 = 315,000 splits.
    for (int32_t l = 0; l < levels; ++l, term *= 4) total += term;
    // An empty mesh has no splits, and the test avoids dividing by zero.
    const float scale = total > 0 ? 1.0f / static_cast<float>(total) : 0.0f;
    bool answer = true;
    uint64_t sinceReport = 0, splits = 0;
    for (int32_t level = 1; answer; ++level) {
      // Taken before the loop, so triangles appended in this level wait for the next one.
      const uint32_t n = scene.NumTris();
      for (uint32_t k = 1; k <= n && answer; ++k) {
        // The count carries over from level to level. After a stop, the triangle at hand is still
        // split, and then answer ends both loops.
        if (sinceReport >= kSplitsPerReport) {
          answer = node.ReportProgress(handle, prefix + Decimal(level) + "/" + Decimal(levels),
                                       static_cast<float>(splits) * scale, -1.0f);
          sinceReport = 0;
        }
        Split(scene, k);
        ++sinceReport;
        ++splits;
      }
      if (level >= levels) break;
    }
  }
  node.ReportProgress(handle, nxString(), 1.0f, -1.0f);
}

void ApplyMeshDisplacer(const nxFile& meshDisplacer, nxScene& scene) {
  // The cast gives null for a linked node of another kind, which then moves nothing.
  auto* shader = dynamic_cast<nxShader*>(meshDisplacer.LinkedNode(true));
  if (shader) apObjectGeneratorOrReader::MovePointsWithMeshDisplacer(scene, true, *shader);
}
