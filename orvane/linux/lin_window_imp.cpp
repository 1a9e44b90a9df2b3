// The Linux window's kept geometry and the message box's fixed answer.
#include "orvane/linux/lin_window_imp.h"

namespace Orvane::details {

bool OVLinWindowImp::CreateNativeWindow(int32_t, uint32_t, const OVRect& bounds, const std::string&,
                                        OVWindow*) {
  // A window made without bounds has none, as before it was made.
  if (OVIsRectValid(bounds)) Keep(bounds);
  return false;
}

void OVLinWindowImp::DestroyNativeWindow() { hasBounds_ = false; }

void OVLinWindowImp::Keep(const OVRect& rect) {
  bounds_ = rect;
  hasBounds_ = true;
}

void OVLinWindowImp::Move(int16_t dx, int16_t dy) {
  if (!hasBounds_) return;
  OVRectSetXYWidthHeight(bounds_, bounds_.left + dx, bounds_.top + dy, bounds_.right - bounds_.left,
                         bounds_.bottom - bounds_.top);
}

// The top-left corner goes to the point; the size stays. Nothing is in front to bring forward.
void OVLinWindowImp::MoveTo(int16_t x, int16_t y, bool) {
  if (!hasBounds_) return;
  OVRectSetXYWidthHeight(bounds_, x, y, bounds_.right - bounds_.left, bounds_.bottom - bounds_.top);
}

void OVLinWindowImp::GetContentBounds(OVRect& rect) {
  if (hasBounds_) rect = bounds_;
}

void OVLinWindowImp::SetContentBounds(const OVRect& rect) { Keep(rect); }

void OVLinWindowImp::GetStructureBounds(OVRect& rect) {
  if (hasBounds_) rect = bounds_;
}

void OVLinWindowImp::SetStructureBounds(const OVRect& rect) { Keep(rect); }

// Nobody chose, so no box answers a button that goes on without saving: a save question must
// never drop a project's changes on a platform that shows nothing.
int32_t OVLinMessageBoxImp::Show(int32_t, const std::string&, const std::string&,
                                 const std::string&, const std::string&, const std::string&,
                                 int32_t defaultButton, int32_t cancelButton) {
  // Buttons are numbered from 1; the answer counts from 0.
  if (cancelButton >= 1 && cancelButton <= 3) return cancelButton - 1;
  if (defaultButton >= 1 && defaultButton <= 3) return defaultButton - 1;
  return 0;
}

}  // namespace Orvane::details
