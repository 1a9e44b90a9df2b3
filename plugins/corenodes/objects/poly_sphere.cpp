// The polygon sphere and its optional displacement.
#include "plugins/corenodes/objects/poly_sphere.h"

#include "lvlib/builtinnodes/mesh_normals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/registration/node_factory.h"

PolySphere::PolySphere() : apObjectGenerator(true) {
  GuiTab("Sphere", "sphere_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(divisionsX_, "divisions_x", 60);
  Param(divisionsY_, "divisions_y", 30);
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
