// OVMenuBar.
#include "orvane/windows/menu_bar.h"

#include "orvane/core/application.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

OVMenuBar::OVMenuBar() : OVMenuBar(nullptr) {}

// The factory gets a bar whose window_ is already set, so it may ask for the window. With no
// factory or no implementation, imp_ stays null and the methods below answer false or null.
OVMenuBar::OVMenuBar(OVWindow* window) : window_(window) {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMenuBarImp(this));
  // Setup is a separate call because a virtual call inside the OVMenuBarImp constructor would not
  // reach a platform's override.
  if (imp_) imp_->SetupNativeMenuBar();
}

OVMenuBar::~OVMenuBar() = default;

bool OVMenuBar::AppendAMenu(OVMenu* menu) { return imp_ && imp_->AppendAMenu(menu); }

bool OVMenuBar::InsertAMenu(OVMenu* menu, uint32_t position) {
  return imp_ && imp_->InsertAMenu(menu, position);
}

bool OVMenuBar::RemoveAMenu(OVMenu* menu) { return imp_ && imp_->RemoveAMenu(menu); }

bool OVMenuBar::AddHelpMenu() { return imp_ && imp_->AddHelpMenu(); }

OVMenu* OVMenuBar::GetHelpMenu() { return imp_ ? imp_->GetHelpMenu() : nullptr; }

bool OVMenuBar::AddAboutMenuItem(const std::string& text) {
  std::string shown = text;
  // With no application to ask, the empty text goes on to the platform unchanged.
  if (shown.empty()) {
    if (OVApplication* application = OVApplication::Instance())
      shown = application->GetApplicationNameForDisplay();
  }
  return imp_ && imp_->AddAboutMenuItem(shown);
}

bool OVMenuBar::AddPreferencesMenuItem(OVMenu* menu) {
  return imp_ && imp_->AddPreferencesMenuItem(menu);
}

}  // namespace Orvane
