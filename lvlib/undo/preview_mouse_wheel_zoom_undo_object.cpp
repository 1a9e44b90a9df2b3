// The mouse-wheel zoom undo object.
#include "lvlib/undo/preview_mouse_wheel_zoom_undo_object.h"

// Adds a wheel delta and a short merge interval to the viewer manipulation undo object, which does
// the recording and the undoing itself. Set fills in the base part first and then makes the entry
// mergeable; IsThisYou later decides whether a further wheel step belongs to it.
LV2PreviewMouseWheelZoomUndoObject::~LV2PreviewMouseWheelZoomUndoObject() = default;

void LV2PreviewMouseWheelZoomUndoObject::Set(apSeeViewGLWidget* canvas, nxBase* target,
                                             const int& delta, const unsigned int& choice) {
  wheelDelta = delta;
  SetForAction(kCameraUndoZoom, canvas, target, choice);
  StartMergeInterval(kWheelMergeInterval);
  m_mergeable = true;
}

bool LV2PreviewMouseWheelZoomUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  auto* that = dynamic_cast<const LV2PreviewMouseWheelZoomUndoObject*>(other.get());
  if (!that || !LV2ViewerNodeManipUndoObject::IsThisYou(other)) return false;
  // The delta must be exactly equal, sign included: after a step of 1, a step of -1 or 2 is a
  // different operation even within the 300 ms.
  if (wheelDelta != that->wheelDelta || MergeIntervalElapsed()) return false;
  // Each step that folds in gives the next one the whole interval again.
  const_cast<LV2PreviewMouseWheelZoomUndoObject*>(this)->TouchTimestamp();
  return true;
}

LV2PreviewMouseWheelZoomUndoObject& LV2PreviewMouseWheelZoomUndoObject::operator=(
    const LV2PreviewMouseWheelZoomUndoObject& other) {
  // The base assignment takes over everything but the delta, which is the one field this class
  // adds.
  LV2ViewerNodeManipUndoObject::operator=(other);
  wheelDelta = other.wheelDelta;
  return *this;
}
