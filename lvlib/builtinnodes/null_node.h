// apNullNode: a placeable marker with a position, rotation and scale that adds nothing to scenes.
#pragma once

#include "lvlib/builtinnodes/scene_maker.h"
#include "lvlib/view3d/preview_handler.h"

// Holds a position that shows in the preview as a handle which can be moved but not turned or
// scaled: both axis getters return 0 and the rotation handler does nothing. The node is its own
// preview handler, and the preview is on just while the node is enabled.
class apNullNode : public apSceneMaker, public apPreviewHandler {
 public:
  apNullNode();
  ~apNullNode() override;

  bool OnFirstCreate() override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool Make(nxScene& scene, Context context) override;

  bool IsPreviewEnabled() override { return IsEnabled(); }
  // Both corners are the position, so the box is a single point without extent.
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(position_, position_); }
  nxVector HandlePositionL() override { return position_; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }

  const nxVector& Position() const { return position_; }

 private:
  nxVector position_;
  nxVector rotation_;
  nxVector scale_;
};

nxBase* apCreateNullNode();
void apDestroyNullNode(nxBase* node);
