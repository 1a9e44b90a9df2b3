// The display manager singleton: displays by unsigned id, 0 meaning none.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/core/singleton.h"
#include "orvane/graphics/graphics_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVWindow;

class OVDisplayManager : public OVMessenger, public OVSingleton<OVDisplayManager> {
 public:
  OVDisplayManager();
  ~OVDisplayManager() override;

  virtual bool IsThisTheMainDisplay(uint32_t id);
  virtual uint32_t GetNumAvailableDisplays();
  virtual uint32_t GetDisplayForPoint(const OVPoint& point);
  virtual uint32_t GetDisplayForRect(const OVRect& rect);
  // The display of the window's structure bounds.
  virtual uint32_t GetDisplayForWindow(const OVWindow& window);
  virtual bool GetDisplayBounds(uint32_t id, OVRect& rect);
  virtual bool GetDisplayWorkingBounds(uint32_t id, OVRect& rect);
  virtual void DisposeDisplayID(uint32_t id);
  virtual void CreateImplementation();

 private:
  std::unique_ptr<details::OVDisplayManagerImp> imp_;
};

}  // namespace Orvane
