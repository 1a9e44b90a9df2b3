// The near-clip undo object.
#include "lvlib/undo/preview_clip_plane_undo_object.h"

#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/core/message_ids.h"

// Remembers the near clipping distance a canvas has when Set runs and writes it back when
// performed. The canvas is not owned, so the object listens for its destruction and then drops the
// pointer, after which Perform does nothing. Set and assignment both stop listening to the old
// canvas before they take the new one, so that its destruction cannot clear the new pointer.
LV2PreviewClipPlaneUndoObject::~LV2PreviewClipPlaneUndoObject() = default;

void LV2PreviewClipPlaneUndoObject::ListenToCanvas() {
  if (canvas)
    ListenTo(canvas, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2PreviewClipPlaneUndoObject>(
                 this, &LV2PreviewClipPlaneUndoObject::HandleCanvasDestroyed));
}

void LV2PreviewClipPlaneUndoObject::Set(apSeeViewGLWidget* newCanvas) {
  if (canvas) StopListeningTo(canvas);
  canvas = newCanvas;
  ListenToCanvas();
  nearClip = canvas ? static_cast<float>(canvas->GetNearClip()) : 0.0f;
  m_description = kDescription;
  StartMergeInterval(kMergeInterval);
  m_mergeable = true;
}

bool LV2PreviewClipPlaneUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  auto* that = dynamic_cast<const LV2PreviewClipPlaneUndoObject*>(other.get());
  if (!that || !LV2UndoObject::IsThisYou(other)) return false;
  // Only changes of the same canvas within the merge interval of 250 ms count as one operation.
  if (canvas != that->canvas || MergeIntervalElapsed()) return false;
  // A match restarts the interval, so changes at 0, 200 and 400 ms all belong together. The cast
  // is needed because the comparison is const.
  const_cast<LV2PreviewClipPlaneUndoObject*>(this)->TouchTimestamp();
  return true;
}

void LV2PreviewClipPlaneUndoObject::Perform() {
  if (!canvas) return;
  canvas->SetNearClip(static_cast<double>(nearClip));
  canvas->Redraw();
}

LV2PreviewClipPlaneUndoObject& LV2PreviewClipPlaneUndoObject::operator=(
    const LV2PreviewClipPlaneUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  if (canvas) StopListeningTo(canvas);
  canvas = other.canvas;
  nearClip = other.nearClip;
  // Listening starts only after the pointer is replaced, because the function registers for
  // whichever canvas is stored.
  ListenToCanvas();
  return *this;
}
