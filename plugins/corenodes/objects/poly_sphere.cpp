// The polygon sphere and its optional displacement.
#include "plugins/corenodes/objects/poly_sphere.h"

#include <cmath>

#include "lvlib/builtinnodes/mesh_normals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// A point for every division across times every one down: a thousand each (a million points)
// take a 16 x 16 frame about four seconds and 450 MB; 1e5 across (by 30 down) a gigabyte, a
// million down (by 60 across) sixteen.
constexpr double kMaxDivisions = 1000.0;

}  // namespace

PolySphere::PolySphere() : apObjectGenerator(true) {
  GuiTab("Sphere", "sphere_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(divisionsX_, "divisions_x", 60);
  Param(divisionsY_, "divisions_y", 30);
  // Fewer than two make no sphere: no lower bound is needed.
  SetParamReadLimits("divisions_x", -HUGE_VAL, kMaxDivisions);
  SetParamReadLimits("divisions_y", -HUGE_VAL, kMaxDivisions);
  Param(generateUVs_, "generate_UVs", 1);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Mesh Modifiers", "mesh_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(meshDisplacer_, "mesh_displacer", nxString());
  Param(recalculateNormals_, "recalculate_normals", 1);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  DeclareObjectGeneratorTabbedParams();
}

PolySphere::~PolySphere() = default;

bool PolySphere::Generate(nxScene& scene, unsigned int material, unsigned char) {
  scene.SetAllowsTriSubdivision(false);
  const int added =
      scene.AddPolySphere(nxVector(0, 0, 0), nxVector(1, 1, 1), nxVector(0, 1, 0), 0.0, divisionsX_,
                          divisionsY_, true, generateUVs_ != 0, material);
  if (!added) return false;
  if (auto* shader = dynamic_cast<nxShader*>(meshDisplacer_.LinkedNode(true))) {
    MovePointsWithMeshDisplacer(scene, true, *shader);
    if (recalculateNormals_) apUpdateNormalsConservatively(scene);
  }
  return true;
}

nxBase* PolySphere_create() { return CreateNode<PolySphere>(); }
void PolySphere_destroy(nxBase* node) { DestroyNode(node); }
