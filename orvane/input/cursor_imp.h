// Platform interfaces behind cursors and the cursor manager.
#pragma once

#include <cstdint>

#include "orvane/graphics/point.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVBitmap;
class OVCursor;
class OVCursorManager;
}  // namespace Orvane

namespace Orvane::details {

class OVCursorImp {
 public:
  OVCursorImp() = default;
  explicit OVCursorImp(OVCursor* owner) : owner_(owner) {}
  // A copy is a fresh platform cursor: nothing of the source's native state is shared.
  OVCursorImp(const OVCursorImp&) {}
  virtual ~OVCursorImp() = default;

  virtual OVCursorImp& operator=(const OVCursorImp& other) { return *this; }
  virtual bool CreateFromImage(const OVBitmap& bitmap, const OVPoint& hotSpot) = 0;
  virtual void* GetNativeCursor() = 0;

  OVCursor* GetOwner() const { return owner_; }

 private:
  OVCursor* owner_ = nullptr;
};

class OVCursorManagerImp : public OVObject {
 public:
  OVCursorManagerImp() = default;
  explicit OVCursorManagerImp(OVCursorManager* owner) : owner_(owner) {}
  ~OVCursorManagerImp() override = default;

  virtual bool SetSystemCursor(uint32_t cursorType) = 0;
  virtual bool SetCustomCursor(const OVCursor& cursor) = 0;

  OVCursorManager* GetOwner() const { return owner_; }

 private:
  OVCursorManager* owner_ = nullptr;
};

}  // namespace Orvane::details
