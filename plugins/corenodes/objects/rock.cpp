// The rock generator's parameters and its geometry: random face planes, unshared fan triangles.
#include "plugins/corenodes/objects/rock.h"

#include <string>

#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {
// Declares the rock's parameters and turns them into triangles. Generate seeds one random
// generator, hands it with a plane-making callback to BuildRockPieces, then writes each returned
// polygon as its own points, texture vertices, normals and triangle fan before FinishMesh
// completes the scene. Face planes and shattering draw from that same generator, so the order of
// draws decides which rock a seed gives.
inline constexpr char kTooManyFaces[] = ": Number of faces cannot be greater than ";
}  // namespace

Rock::Rock() {
  // The range of 10 to 30 is only a hint: Generate still has to cope with counts below 1 and above
  // the cap.
  facesHint_.SetParam("do_range", static_cast<unsigned char>(1), nullptr, false);
  facesHint_.SetParam("min_value", 10, nullptr, false);
  facesHint_.SetParam("max_value", 30, nullptr, false);
  GuiTab("Rock", "rock_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(numberOfFaces_, "number_of_faces", 20, &facesHint_);
  Param(diameter_, "diameter", 1.0);
  Gui(kNxGuiEndLabelGroup);
  // The order of these declarations is the order of the tabs, which the tests compare entry by
  // entry.
  DeclareVariationParams();
  DeclareShatterAndMeshTabs();
  DeclareObjectGeneratorTabbedParams();
  // The rock's triangles are never smoothed at the terminator, and the switch is not offered.
  SetParamGuiEnabled("smooth_polygons_at_terminator", false);
  SetParamShouldBeSaved("smooth_polygons_at_terminator", false);
  smoothPolygonsAtTerminator_ = 0;
}

Rock::~Rock() = default;

bool Rock::Generate(nxScene& scene, unsigned int material, unsigned char) {
  scene.SetAllowsTriSubdivision(false);
  int32_t faces = numberOfFaces_;
  // Too few faces is a success with an empty scene; returning here also skips shattering and
  // FinishMesh.
  if (faces < 1) return true;
  if (faces > kMaxFaces) {
    nxWarning(Name() + kTooManyFaces + std::to_string(kMaxFaces).c_str());
    faces = kMaxFaces;
  }
  const int32_t shatterPlanes = NumShatterPlanes();
  nxMersenneTwister generator;
  SeedMainGenerator(generator);
  const auto facePlane = [&generator](int32_t) {
    // Subtracting 0.5 per component centres the random vector on the origin before it becomes a
    // unit normal; the plane then lies 0.5 from the centre, half of a unit diameter.
    const nxVector n = (RockRandomVector(generator) - nxVector(0.5, 0.5, 0.5)).Normalized();
    return RockVec4{n.x, n.y, n.z, 0.5};
  };
  const std::vector<RockPiece> pieces =
      BuildRockPieces(facePlane, faces, shatterPlanes, shatterSeparation_, generator);

  const double diameter = diameter_;
  for (const RockPiece& piece : pieces) {
    for (const RockPolygon& polygon : piece.polygons) {
      std::vector<uint32_t> points, texVerts, normals;
      for (int32_t i = 0; i < polygon.count; ++i) {
        // w leaves out the piece's offset and serves texture vertices and normals; only p is moved
        // apart with its piece.
        const nxVector w = polygon.vertices[i] * diameter;
        const nxVector p(diameter * piece.offset.x + w.x, diameter * piece.offset.y + w.y,
                         diameter * piece.offset.z + w.z);
        const nxVector n = w.Normalized();
        points.push_back(scene.AddPoint(
            {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}));
        texVerts.push_back(scene.AddTexVert(
            {static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)}));
        normals.push_back(scene.AddNormal(
            {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)}));
      }
      // Corner 0 is shared by the whole fan: five corners give (0,1,2), (0,2,3) and (0,3,4), and
      // fewer than three give no triangle.
      for (int32_t k = 2; k < polygon.count; ++k) {
        const size_t c[3] = {0, static_cast<size_t>(k - 1), static_cast<size_t>(k)};
        nxTri tri{};
        for (int i = 0; i < 3; ++i) {
          tri.points[i] = points[c[i]];
          tri.texVerts[i] = texVerts[c[i]];
          tri.normals[i] = normals[c[i]];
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

nxBase* Rock_create() { return CreateNode<Rock>(); }
void Rock_destroy(nxBase* node) { DestroyNode(node); }
