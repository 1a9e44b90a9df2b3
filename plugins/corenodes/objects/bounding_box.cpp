// The unit box object: a bounding box and no triangles.
#include "plugins/corenodes/objects/bounding_box.h"

#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/node_factory.h"

// Not renderable, so the base declares no population mode.
BoundingBox::BoundingBox() : apObjectGenerator(false) {
  GuiTab("Box", "box_tab");
  Gui(kNxGuiEndTab);
  DeclareObjectGeneratorTabbedParams();
}

BoundingBox::~BoundingBox() = default;

bool BoundingBox::Generate(nxScene& scene, unsigned int, unsigned char) {
  scene.SetAllowsTriSubdivision(false);
  return true;
}

nxBoundingBox BoundingBox::BoundingBoxL() {
  return nxBoundingBox(nxVector(-0.5, -0.5, -0.5), nxVector(0.5, 0.5, 0.5));
}

nxBase* BoundingBox_create() { return CreateNode<BoundingBox>(); }
void BoundingBox_destroy(nxBase* node) { DestroyNode(node); }
