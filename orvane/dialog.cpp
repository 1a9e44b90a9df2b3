// The modal dialog's show and hide through the event manager.
#include "orvane/dialog.h"

#include "orvane/event_manager.h"

namespace Orvane {

OVDialog::OVDialog(OVCommander* commander, OVWindow* owner)
    : OVWindow(commander, kDialogWindowType), owner_(owner) {}

void OVDialog::Show() {
  OVWindow::Show();
  if (OVEventManager* events = OVEventManager::Instance()) events->RunModalLoopForDialog(this);
}

void OVDialog::Hide() {
  if (OVEventManager* events = OVEventManager::Instance()) events->EndModalLoopForDialog(this);
  OVWindow::Hide();
}

}  // namespace Orvane
