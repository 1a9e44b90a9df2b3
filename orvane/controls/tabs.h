// OVTabs: a tab control with one content pane per tab (tabs numbered from 1, 0 for none);
// switching tabs shows and enables only the current tab's pane.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/controls/control.h"

namespace Orvane {

class OVPane;

// One tab as its creator describes it to the platform; the framework only counts them.
struct OVTabContentEntry {
  std::string label;
};

class OVTabs : public OVControl {
 public:
  OVTabs(const OVRect& bounds, std::vector<OVTabContentEntry>& entries, OVWindow& window,
         unsigned char small);
  // Without platform set-up: the tab strip's start.
  OVTabs(OVWindow& window, unsigned char small);
  ~OVTabs() override;

  void CreateImplementation() override;
  // The platform switched tabs (or SetActiveTab did).
  void Action() override;

  // False when the platform refuses (as Linux does).
  virtual bool AddTab(const OVTabContentEntry& entry, unsigned char makeCurrent);
  virtual bool RemoveTab(unsigned char tab);
  virtual void CreateTabPanes(unsigned char count);

  uint32_t GetActiveTab();
  void SetActiveTab(uint32_t tab);
  // The tab's pane shown and enabled, the others hidden and disabled.
  void PrepareForDisplay(uint32_t tab);
  // Null for 0 and numbers past the last pane.
  OVPane* GetTabPane(uint32_t tab) const;
  void EmbedControlInTab(OVControl* control, uint32_t tab, unsigned char bind);
  void EmbedControlInTabAdjustingOrigin(OVControl* control, uint32_t tab, unsigned char bind);
  void SetTabLabel(uint32_t tab, const std::string& text);
  void GetTabContentRect(OVRect& rect);

  uint32_t GetCurrentTab() const { return currentTab_; }
  uint32_t GetNumberOfPanes() const { return static_cast<uint32_t>(panes_.size()); }

 protected:
  // The construction sequence after the platform control exists.
  void SetupTabs(const OVRect& bounds, std::vector<OVTabContentEntry>& entries);
  // Makes one pane over the content rectangle as a child; null when none can be made.
  OVPane* MakePane(const OVRect& rect);
  void AddPane(OVPane* pane) { panes_.push_back(pane); }

 private:
  void Embed(OVControl* control, uint32_t tab, unsigned char bind, bool adjustOrigin);

  std::vector<OVPane*> panes_;  // children of this control, which owns them
  uint8_t currentTab_ = 0;
  uint8_t forced_ = 0;
};

}  // namespace Orvane
