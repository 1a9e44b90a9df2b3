// The menu panel button's choice of entry.
#include "orvane/menu_panel_button.h"

#include <algorithm>

#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Sets up a button on a platform control and keeps the chosen menu entry as an id, where 0 means
// no choice. The constructor makes the implementation before passing it the bounds and title, and
// skips that step if there is none. A choice must be among the ids given to SetMenuItemIDs, so
// those come first.
OVMenuPanelButton::OVMenuPanelButton(const OVRect& bounds, const std::string& title, OVMenu* menu,
                                     unsigned char showsChoice,
                                     OVPanelButtonMenuOrientation orientation, OVWindow& window,
                                     unsigned char visible)
    : OVControl(window, 0), menu_(menu), showsChoice_(showsChoice), orientation_(orientation) {
  SetKindName("menupanelbutton");
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.title = title;
  if (details::OVControlImp* imp = GetImplementation()) {
    imp->SetupNativeControl(&window, params);
    imp->SetText(title);
  }
  if (!visible) Hide();
}

void OVMenuPanelButton::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateMenuPanelButtonControlImp(this));
}

void OVMenuPanelButton::PrepareMenu() { SendAMessage(kOVPrepareMenuMessage, nullptr); }

OVMenuPanelButton::~OVMenuPanelButton() = default;

void OVMenuPanelButton::SetMenuItemIDs(const std::vector<uint32_t>& ids) {
  itemIds_ = ids;
  // If 2 is chosen and the new ids are 1 and 3, the choice falls back to 0, without a message.
  if (std::find(itemIds_.begin(), itemIds_.end(), valueId_) == itemIds_.end()) valueId_ = 0;
}

void OVMenuPanelButton::SetMenuValueByID(const uint32_t& id, unsigned char notify) {
  if (id == 0 || !HasMenu()) return;
  if (std::find(itemIds_.begin(), itemIds_.end(), id) == itemIds_.end()) return;
  valueId_ = id;
  // Choosing the current id again still notifies.
  if (notify) SendAMessage(kOVValueChangedMessage, nullptr);
}

}  // namespace Orvane
