// LV2PreviewMouseWheelZoomUndoObject: one mouse-wheel zoom step of a 3D preview; steps of the
// same delta in quick succession fold into the first one's entry.
#pragma once

#include "lvlib/undo/viewer_node_manip_undo_object.h"

class LV2PreviewMouseWheelZoomUndoObject : public LV2ViewerNodeManipUndoObject {
 public:
  static constexpr unsigned int kWheelMergeInterval = 300;  // ms

  LV2PreviewMouseWheelZoomUndoObject() = default;
  // A copy would hold pointers without hearing of their destruction; assignment listens.
  LV2PreviewMouseWheelZoomUndoObject(const LV2PreviewMouseWheelZoomUndoObject&) = delete;
  ~LV2PreviewMouseWheelZoomUndoObject() override;
  using LV2ViewerNodeManipUndoObject::operator=;
  using LV2ViewerNodeManipUndoObject::Set;

  void Set(apSeeViewGLWidget* canvas, nxBase* target, const int& delta, const unsigned int& choice);
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  virtual LV2PreviewMouseWheelZoomUndoObject& operator=(
      const LV2PreviewMouseWheelZoomUndoObject& other);

  int GetWheelDelta() const { return wheelDelta; }

 private:
  int wheelDelta = 0;
};
