// apNullNode: parameters, start position and handle moves.
#include "lvlib/builtinnodes/null_node.h"

// A node that adds nothing to the scene and just carries position, rotation and scale parameters.
// It takes a recommended start position when first created, and dragging its handle shifts the
// position parameter.
apNullNode::apNullNode() : apSceneMaker(nxString("position"), nxString("rotation"), nxString()) {
  GuiTab("Transform", "transform_tab");
  Param(position_, "position", nxVector(0, 0, 0));
  Param(rotation_, "rotation", nxVector(0, 0, 0));
  Param(scale_, "scale", nxVector(1, 1, 1));
  DeclareImportMotionFileParams(true);
  GuiTab("Angular Position", "angular_position_tab");
  DeclareAngularPositionParams();
}

apNullNode::~apNullNode() = default;

bool apNullNode::OnFirstCreate() {
  SetParam("position", RecommendedStartPosition(1.0), this, true);
  return true;
}

bool apNullNode::Make(nxScene&, Context) { return true; }

void apNullNode::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  // Goes through SetParam, with the changer passed on, instead of writing position_ directly.
  SetParam("position", position_ + delta, changer, true);
}

nxBase* apCreateNullNode() { return new apNullNode; }
void apDestroyNullNode(nxBase* node) { delete node; }
