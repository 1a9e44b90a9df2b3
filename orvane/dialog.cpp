// The modal dialog's show and hide through the event manager.
#include "orvane/dialog.h"

#include "orvane/event_manager.h"

namespace Orvane {

// Ties a window's visibility to the event manager's modal loop. Hide may be called from inside the
// loop that Show started, which is how Show gets to return. Without an event manager only the
// window part runs.
OVDialog::OVDialog(OVCommander* commander, OVWindow* owner)
    : OVWindow(commander, kDialogWindowType), owner_(owner) {}

// Both texts are only stored here for the getters.
OVDialog::OVDialog(OVCommander* commander, OVWindow* owner, const std::string& descriptionFile,
                   const std::string& windowName)
    : OVWindow(commander, kDialogWindowType),
      owner_(owner),
      descriptionFile_(descriptionFile),
      windowName_(windowName) {}

void OVDialog::Show() {
  OVWindow::Show();
  if (OVEventManager* events = OVEventManager::Instance()) events->RunModalLoopForDialog(this);
}

void OVDialog::Hide() {
  if (OVEventManager* events = OVEventManager::Instance()) events->EndModalLoopForDialog(this);
  OVWindow::Hide();
}

}  // namespace Orvane
