// The tab control: its panes and tab switching.
#include "orvane/controls/tabs.h"

#include <algorithm>

#include "orvane/controls/control_params.h"
#include "orvane/controls/pane.h"
#include "orvane/core/platform_factory.h"
#include "orvane/windows/window.h"

namespace Orvane {

OVTabs::OVTabs(const OVRect& bounds, std::vector<OVTabContentEntry>& entries, OVWindow& window,
               unsigned char small)
    : OVControl(window, small) {
  SetKindName("tabs");
  OVTabs::CreateImplementation();
  SetupTabs(bounds, entries);
}

// Leaves the object without a platform control or panes; the derived constructor has to call
// CreateImplementation and then SetupTabs.
OVTabs::OVTabs(OVWindow& window, unsigned char small) : OVControl(window, small) {
  SetKindName("tabs");
}

OVTabs::~OVTabs() = default;

void OVTabs::SetupTabs(const OVRect& bounds, std::vector<OVTabContentEntry>& entries) {
  details::OVTabControlParams params;
  // Fills only the base part of the tab parameters, leaving tabs to be set separately. That
  // pointer refers to the caller's vector, not a copy.
  static_cast<details::OVControlParams&>(params) = MakeParams(bounds, std::string());
  params.tabs = &entries;
  SetupNativeControl(params);
  CreateTabPanes(static_cast<unsigned char>(entries.size()));
  EnableDragAndDrop(1);
  // With 0 here Action returns at once, so switching has no effect on the panes until
  // PrepareForDisplay has chosen a first tab.
  currentTab_ = 0;
  forced_ = 0;
}

void OVTabs::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateTabsControlImp(this));
}

// SetContainer makes the new pane a child of this control, which is how it gets its owner. Callers
// still have to add it to panes_ to give it a tab number.
OVPane* OVTabs::MakePane(const OVRect& rect) {
  OVWindow* window = GetOwningWindow();
  if (!window) return nullptr;
  auto* pane = new OVPane(rect, *window, 0);
  pane->SetContainer(this);
  return pane;
}

void OVTabs::CreateTabPanes(unsigned char count) {
  OVRect rect{0, 0, 0, 0};
  GetTabContentRect(rect);
  if (!OVIsRectValid(rect) || count == 0) return;
  for (unsigned char i = 0; i < count; ++i) {
    OVPane* pane = MakePane(rect);
    if (!pane) return;
    panes_.push_back(pane);
    if (details::OVControlImp* imp = GetImplementation())
      imp->HandleNewTabPaneCreated(static_cast<uint32_t>(panes_.size()), pane);
  }
}

uint32_t OVTabs::GetActiveTab() {
  details::OVControlImp* imp = GetImplementation();
  return imp ? imp->GetActiveTab() : 0;
}

// Changes the platform value but leaves currentTab_ alone, because Action still needs the old
// number to find the pane to hide.
void OVTabs::SetActiveTab(uint32_t tab) {
  if (tab == 0) return;
  SetValue(static_cast<int>(tab), 1);
  Action();
}

// Sets every pane's state without comparing against the previous tab, which makes it suitable for
// the first display and after adding a tab. Passing 0 hides and disables them all.
void OVTabs::PrepareForDisplay(uint32_t tab) {
  SetValue(static_cast<int>(tab), 1);
  currentTab_ = static_cast<uint8_t>(tab);
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (i + 1 == tab) {
      panes_[i]->Enable();
      panes_[i]->Show();
    } else {
      panes_[i]->Hide();
      panes_[i]->Disable();
    }
  }
}

void OVTabs::Action() {
  if (currentTab_ == 0) return;
  const uint32_t active = GetActiveTab();
  // Stops a repeated notification for the same tab from hiding and reshowing its pane. RemoveTab
  // sets forced_ to get past this check, since the same number may then stand for a different
  // pane.
  if (active == currentTab_ && forced_ != 1) return;
  forced_ = 0;
  if (OVPane* pane = GetTabPane(currentTab_)) {
    if (OVWindow* window = GetOwningWindow()) {
      // Focus is cleared before the pane is hidden, so that keystrokes do not keep going to a
      // control inside it.
      OVControl* focussed = window->GetFocussedControl();
      if (focussed && pane->DoYouContainThisControl(focussed)) focussed->ClearKeyboardFocus();
    }
    pane->Hide();
    pane->Disable();
  }
  currentTab_ = static_cast<uint8_t>(active);
  if (OVPane* pane = GetTabPane(currentTab_)) {
    pane->Enable();
    pane->Show();
  }
}

// With 3 panes the platform is asked for tab 4, and nothing here changes if it refuses.
bool OVTabs::AddTab(const OVTabContentEntry&, unsigned char makeCurrent) {
  details::OVControlImp* imp = GetImplementation();
  // The new tab's number stands even when no pane could be made for it.
  const uint32_t added = GetNumberOfPanes() + 1;
  if (!imp || !imp->AddTab(added)) return false;
  CreateTabPanes(1);
  // When the new tab is not to be current, displaying the existing one again hides and disables
  // the pane just made.
  PrepareForDisplay(makeCurrent == 1 ? added : currentTab_);
  return true;
}

bool OVTabs::RemoveTab(unsigned char tab) {
  if (panes_.empty()) return false;
  if (OVPane* pane = GetTabPane(tab)) {
    // GetTabPane has already ruled out 0 and numbers past the end, so tab - 1 is a valid index.
    // Later panes move down one number: after tab 2 goes, the old tab 3 is tab 2.
    panes_.erase(panes_.begin() + (tab - 1));
    delete pane;
  }
  details::OVControlImp* imp = GetImplementation();
  if (!imp || !imp->RemoveTab(tab)) return false;
  const int32_t left = static_cast<int32_t>(panes_.size());
  // Picks the left neighbour, kept between 1 and the panes left. Removing tab 3 of 3 gives min(2,
  // 2) = 2; removing tab 1 of 3 gives min(0, 2) = 0, raised to 1.
  const int32_t next = std::max(1, std::min(static_cast<int32_t>(tab) - 1, left));
  forced_ = 1;
  SetActiveTab(static_cast<uint32_t>(next));
  return true;
}

OVPane* OVTabs::GetTabPane(uint32_t tab) const {
  if (tab == 0 || tab > panes_.size()) return nullptr;
  return panes_[tab - 1];
}

// Does nothing for a missing pane or a null control. Edges are bound after the container is set,
// and only when bind is exactly 1.
void OVTabs::Embed(OVControl* control, uint32_t tab, unsigned char bind, bool adjustOrigin) {
  OVPane* pane = GetTabPane(tab);
  if (!pane || !control) return;
  if (adjustOrigin)
    control->SetContainerAdjustingOrigin(pane);
  else
    control->SetContainer(pane);
  if (bind == 1) {
    control->Bind(kOVEdgeRight, pane, kOVEdgeRight);
    control->Bind(kOVEdgeBottom, pane, kOVEdgeBottom);
  }
}

void OVTabs::EmbedControlInTab(OVControl* control, uint32_t tab, unsigned char bind) {
  Embed(control, tab, bind, false);
}

void OVTabs::EmbedControlInTabAdjustingOrigin(OVControl* control, uint32_t tab,
                                              unsigned char bind) {
  Embed(control, tab, bind, true);
}

void OVTabs::SetTabLabel(uint32_t tab, const std::string& text) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetTabLabel(tab, text);
}

// Without a platform control rect stays as the caller set it, which is why the pane makers
// initialise it first.
void OVTabs::GetTabContentRect(OVRect& rect) {
  if (details::OVControlImp* imp = GetImplementation()) imp->GetTabContentRect(rect);
}

}  // namespace Orvane
