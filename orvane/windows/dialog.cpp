// The modal dialog's show, hide and closing through the event manager.
#include "orvane/windows/dialog.h"

#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Ties a window to the event manager's modal loop: Show enters the loop, and Hide or an accepted
// close ends it. The owner is also passed to the window as its parent.
OVDialog::OVDialog() = default;

OVDialog::OVDialog(OVCommander* commander, OVWindow* owner, const std::string& descriptionFile,
                   const std::string& windowName)
    : OVWindow(commander, descriptionFile, windowName, owner), owner_(owner) {}

OVDialog::OVDialog(OVCommander* commander, OVWindow* owner, uint32_t flags, const OVRect& bounds,
                   const std::string& title)
    : OVDialog(commander, owner, kDialogWindowType, flags, bounds, title) {}

OVDialog::OVDialog(OVCommander* commander, OVWindow* owner, OVWindowType type, uint32_t flags,
                   const OVRect& bounds, const std::string& title)
    : OVWindow(commander, type, flags, bounds, title, owner), owner_(owner) {}

void OVDialog::Show() {
  OVWindow::Show();
  // The window is shown before the loop starts, since Show does not return until the loop does.
  OVEventManager::Instance()->RunModalLoopForDialog(this);
}

void OVDialog::Hide() {
  OVEventManager::Instance()->EndModalLoopForDialog(this);
  OVWindow::Hide();
}

void OVDialog::HandleClose() {
  // A refusal leaves both the window and its modal loop running.
  if (!CanYouClose()) return;
  // Marked as closing before Closing runs and before the native window goes.
  if (details::OVWindowImp* imp = GetImplementation()) imp->closing = 1;
  Closing();
  OVEventManager::Instance()->EndModalLoopForDialog(this);
  FinishClose(false);
}

void OVDialog::HandleDestroy() {
  SendAMessage(kOVWindowClosedMessage, nullptr);
  // Deletes the dialog unless its destructor is already running, so a dialog closed this way must
  // come from new and must not be used afterwards.
  if (!IsBeingDestroyed()) delete this;
}

void OVDialog::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateDialogImp(this));
}

}  // namespace Orvane
