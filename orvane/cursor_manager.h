// The cursor manager singleton: makes a cursor type current through the platform.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/cursor_imp.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVCursorManager : public OVObject, public OVSingleton<OVCursorManager> {
 public:
  OVCursorManager();
  ~OVCursorManager() override;

  virtual void CreateImplementation();
  // Type 0 (no cursor) is never made current; answers whether the platform changed it.
  bool SetCursor(uint32_t cursorType);

  details::OVCursorManagerImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVCursorManagerImp> imp_;
};

}  // namespace Orvane
