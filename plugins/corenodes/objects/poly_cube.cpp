// The poly cube's fixed faces and its output with shared vertices.
#include "plugins/corenodes/objects/poly_cube.h"

#include <cmath>
#include <vector>

#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Turns six fixed planes into a cube, lets BuildRockPieces cut it along the shatter planes, and
// writes the resulting polygons as triangle fans. Corners are looked up in a list kept per piece,
// so neighbouring faces share points and texture vertices. The generator must be seeded before the
// pieces are built, and FinishMesh runs last, on the complete mesh.
inline constexpr int32_t kFaces = 6;
// The cube from -0.5 to 0.5, each face's plane with the origin inside.
inline constexpr RockVec4 kFaceTable[kFaces] = {
    {1, 0, 0, 0.5},  {-1, 0, 0, 0.5}, {0, 1, 0, 0.5},
    {0, -1, 0, 0.5}, {0, 0, 1, 0.5},  {0, 0, -1, 0.5},
};
// 1e-6 in single precision, relative to the stored coordinate: a stored 0 matches only 0.
inline constexpr double kShareTolerance = 9.999999974752427e-7;

struct SharedVertex {
  nxVector position;
  uint32_t point, texVert;
};

}  // namespace

// The order of the arguments matters, since the tolerance comes from e alone. A stored 0.5 allows
// a difference of about 5e-7, so 0.5 + 4e-7 matches and 0.5 + 6e-7 does not.
bool PolyCubeSharesVertex(const nxVector& e, const nxVector& v) {
  return std::fabs(e.x - v.x) <= std::fabs(e.x) * kShareTolerance &&
         std::fabs(e.y - v.y) <= std::fabs(e.y) * kShareTolerance &&
         std::fabs(e.z - v.z) <= std::fabs(e.z) * kShareTolerance;
}

PolyCube::PolyCube() {
  GuiTab("PolyCube", "polycube_tab");
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiEndLabelGroup);
  DeclareVariationParams();
  DeclareShatterAndMeshTabs();
  DeclareObjectGeneratorTabbedParams();
}

PolyCube::~PolyCube() = default;

bool PolyCube::Generate(nxScene& scene, unsigned int material, unsigned char) {
  scene.SetAllowsTriSubdivision(false);
  const int32_t shatterPlanes = NumShatterPlanes();
  nxMersenneTwister generator;
  SeedMainGenerator(generator);
  const std::vector<RockPiece> pieces =
      BuildRockPieces([](int32_t face) { return kFaceTable[face]; }, kFaces, shatterPlanes,
                      shatterSeparation_, generator);

  for (const RockPiece& piece : pieces) {
    // Starting afresh for each piece keeps the two sides of a cut on separate points, so they can
    // be moved apart.
    std::vector<SharedVertex> shared;
    for (const RockPolygon& polygon : piece.polygons) {
      // For each corner of this polygon, its index in shared.
      std::vector<size_t> at;
      for (int32_t i = 0; i < polygon.count; ++i) {
        const nxVector& v = polygon.vertices[i];
        size_t found = shared.size();
        for (size_t e = 0; e < shared.size(); ++e) {
          if (PolyCubeSharesVertex(shared[e].position, v)) {
            found = e;
            break;
          }
        }
        if (found == shared.size()) {
          const nxVector p = v + piece.offset;
          SharedVertex added;
          // The position is stored without the offset, because later corners are compared before
          // theirs is added.
          added.position = v;
          added.point = scene.AddPoint(
              {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
          // Taken from v and not p, so texture coordinates do not change with the separation.
          added.texVert = scene.AddTexVert(
              {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
          shared.push_back(added);
        }
        at.push_back(found);
      }
      // A fan around corner 0: four corners give (0, 1, 2) and (0, 2, 3), and fewer than three
      // give nothing. The uncut cube thus has 6 x 2 = 12 triangles.
      for (int32_t k = 2; k < polygon.count; ++k) {
        const size_t c[3] = {at[0], at[static_cast<size_t>(k - 1)], at[static_cast<size_t>(k)]};
        // Zero initialization leaves the normal indices at 0, meaning none.
        nxTri tri{};
        for (int i = 0; i < 3; ++i) {
          tri.points[i] = shared[c[i]].point;
          tri.texVerts[i] = shared[c[i]].texVert;
        }
        tri.material = material;
        tri.lastRayStamp = -1;
        tri.renderTri = nullptr;
        scene.AddTri(tri);
      }
    }
  }
  FinishMesh(scene);
  return true;
}

nxBase* PolyCube_create() { return CreateNode<PolyCube>(); }
void PolyCube_destroy(nxBase* node) { DestroyNode(node); }
