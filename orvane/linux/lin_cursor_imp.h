// Linux cursors and cursor manager: the pointer never changes.
#pragma once

#include "orvane/input/cursor_imp.h"

namespace Orvane::details {

// Stands in for cursors without touching a native resource: making one from an image fails, the
// native handle is null, and the manager refuses system and custom cursors alike.
class OVLinCursorImp : public OVCursorImp {
 public:
  explicit OVLinCursorImp(OVCursor* owner) : OVCursorImp(owner) {}
  // A copy leaves the owner unset.
  OVLinCursorImp(const OVLinCursorImp&) : OVCursorImp() {}
  // Assignment copies nothing, so the target keeps the owner it was built with.
  OVCursorImp& operator=(const OVCursorImp&) override { return *this; }
  virtual OVLinCursorImp& operator=(const OVLinCursorImp&) { return *this; }
  bool CreateFromImage(const OVBitmap&, const OVPoint&) override { return false; }
  void* GetNativeCursor() override { return nullptr; }
};

class OVLinCursorManagerImp : public OVCursorManagerImp {
 public:
  explicit OVLinCursorManagerImp(OVCursorManager* owner) : OVCursorManagerImp(owner) {}
  bool SetSystemCursor(uint32_t) override { return false; }
  bool SetCustomCursor(const OVCursor&) override { return false; }
};

}  // namespace Orvane::details
