// The event manager's platform object: event loop, modal loops, modifiers and mouse position.
#pragma once

#include <cstdint>

#include "orvane/graphics/point.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVCommander;
class OVDialog;
}  // namespace Orvane

namespace Orvane::details {

class OVEventManagerImp : public OVObject {
 public:
  ~OVEventManagerImp() override = default;

  // Runs the platform event loop until Quit.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  virtual void ProcessEvents() = 0;
  virtual void RunModalLoopForDialog(OVDialog* dialog) = 0;
  virtual void ProcessEventsForModalDialog(OVDialog* dialog) = 0;
  virtual void EndModalLoopForDialog(OVDialog* dialog) = 0;
  virtual uint32_t GetCurrentModifierKeys() = 0;
  virtual OVPoint GetGlobalMousePosition() = 0;
  virtual OVCommander* FindCommandChainTop() = 0;
};

}  // namespace Orvane::details
