// The event manager singleton: event loop, command chain, menu shortcuts and the delayed
// deletion of controls posted through the thread communicator.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orvane/core/event.h"
#include "orvane/core/event_manager_imp.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVCommander;
class OVDialog;

class OVEventManager : public OVMessenger, public OVSingleton<OVEventManager> {
 public:
  OVEventManager();
  ~OVEventManager() override;

  // Listens to the application's thread communicator for delayed deletions, then runs the
  // platform loop until Quit (on Linux it returns at once).
  void Run();

  virtual void Quit();
  virtual void ProcessEvents();
  virtual void ProcessPendingEvents();
  virtual void RunModalLoopForDialog(OVDialog* dialog);
  virtual void ProcessEventsForModalDialog(OVDialog* dialog);
  virtual void EndModalLoopForDialog(OVDialog* dialog);
  virtual uint32_t GetCurrentModifierKeys();
  virtual OVPoint GetGlobalMousePosition();
  virtual void SetupCommandChain();
  // Ignores null.
  virtual void SetCommandChainTop(OVCommander* commander);
  virtual void AddMenuShortcut(const OVKeyEvent& keyEvent);
  // Same modifiers and key code; kind and the other fields are ignored.
  virtual bool IsKeyAMenuShortcut(const OVKeyEvent& keyEvent);
  virtual void CreateImplementation();

  // The posted data holds a copy of an OVObject pointer; that object is deleted.
  void HandleDelayedControlDeletion(OVMessenger* sender, OVMessage& message);

  static bool VerifyCommandChain();

  details::OVEventManagerImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVEventManagerImp> imp_;
  std::vector<OVKeyEvent> shortcuts_;
};

}  // namespace Orvane
