// The cursor manager singleton: makes a cursor current through the platform.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/core/singleton.h"
#include "orvane/input/cursor.h"
#include "orvane/input/cursor_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVCursorManager : public OVObject, public OVSingleton<OVCursorManager> {
 public:
  OVCursorManager();
  ~OVCursorManager() override;

  virtual void CreateImplementation();
  // Type 0 (no cursor) is never made current; a type-2 cursor is the platform's custom one.
  // Answers whether the platform changed it.
  bool SetCursor(const OVCursor& cursor);
  // Types 0 and 2 answer false: a bare type 2 has no image.
  bool SetCursor(const OVCursorType& type);
  // The current cursor cannot be read back: false, the cursor unchanged.
  bool GetCursor(OVCursor& cursor) const { return false; }

  details::OVCursorManagerImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVCursorManagerImp> imp_;
};

// Sets a cursor for the length of a block; at its end the standard arrow is requested,
// whatever was current before.
class OVScopedCursorSetter {
 public:
  OVScopedCursorSetter() = default;
  explicit OVScopedCursorSetter(const OVCursor& cursor);
  explicit OVScopedCursorSetter(const OVCursorType& type);
  OVScopedCursorSetter(const OVScopedCursorSetter&) = delete;
  OVScopedCursorSetter& operator=(const OVScopedCursorSetter&) = delete;
  ~OVScopedCursorSetter();
};

}  // namespace Orvane
