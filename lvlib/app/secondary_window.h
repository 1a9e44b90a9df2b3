// LV2SecondaryWindow: a view window beside the main window, a row of tabs each holding a node
// network view or a 3D preview of the open project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lvlib/app/secondary_window_view_style.h"
#include "orvane/core/timer.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVTabStrip;
}
class apNetworkView;
class apSeeView;
class apSeeViewGLWidget;

// The data of kPreviewTitleChangedMessage: the node a 3D preview now shows, and the preview.
struct LV2PreviewTitleChangedData {
  nxBase* node = nullptr;
  apSeeView* view = nullptr;
};

class LV2SecondaryWindow : public Orvane::OVWindow {
 public:
  // The application's commands on a secondary window ("APCM").
  static constexpr uint32_t kAdd3DPreviewTabCommand = 24;
  static constexpr uint32_t kAddNetworkViewTabCommand = 25;
  static constexpr uint32_t kReservedCommand = 26;
  // The deferred removal of closed views.
  static constexpr uint32_t kRemovalDelayMilliseconds = 50;

  LV2SecondaryWindow(Orvane::OVCommander* commander, int32_t windowType, uint32_t flags,
                     const Orvane::OVRect& bounds, const std::string& title,
                     Orvane::OVWindow* parent, LV2SecondaryWindowEnum::ViewStyle startStyle,
                     LV2SecondaryWindowViewStyleData* startData);
  ~LV2SecondaryWindow() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void HandleCommand(const Orvane::OVCommand& command) override;
  void EnableMenuItems() override;
  // The tab strip and the first tab.
  void Setup() override;
  bool HandleKeyEvent(Orvane::OVKeyEvent& event) override;

  // Only once the tab strip exists; a tab the strip refuses makes no view.
  void AddNetworkViewTab();
  void Add3DPreviewTab();
  // The 1-based tab holding the view, 0 for none.
  uint32_t FindTabOfView(const Orvane::OVMessenger* view) const;
  // " (name)" for the preview's view mode, or empty; empty for no view.
  static std::string GetViewModeSuffix(const apSeeView* view);
  static std::string ViewModeSuffix(uint32_t viewMode, const nxBase* viewedNode);

  // Debugging: the tab styles, one line each.
  void DumpViewStyles() const;

  Orvane::OVTabStrip* GetTabStrip() const { return tabStrip_; }
  const std::vector<LV2SecondaryWindowEnum::ViewStyle>& GetTabStyles() const { return styles_; }
  LV2SecondaryWindowEnum::ViewStyle GetStartStyle() const { return startStyle_; }
  // The view of a 1-based tab, or null.
  Orvane::OVMessenger* GetTabView(uint32_t tab) const;
  const Orvane::OVTimer& GetRemovalTimer() const { return removalTimer_; }

 private:
  // A new current tab with the label; false when the strip refuses it.
  bool AddLabelledTab(const std::string& label);
  // The tab's label and view were made: the view is heard and recorded with its style.
  void TabAdded(Orvane::OVMessenger* view, LV2SecondaryWindowEnum::ViewStyle style);
  void RequestViewClose(Orvane::OVMessenger* view, bool networkView);
  void RemoveQueuedViews();
  void RemoveTabOfView(const Orvane::OVMessenger* view);
  void RelabelTabOf(const Orvane::OVMessenger* view, const std::string& label);
  void AnswerTabText(Orvane::OVMessage& message, const char* prefix);

  LV2SecondaryWindowEnum::ViewStyle startStyle_;
  LV2SecondaryWindowViewStyleData* startData_;  // not owned; none once the first tab exists
  Orvane::OVTabStrip* tabStrip_ = nullptr;      // a control of this window
  // One entry per tab, in tab order: its style and its view (a control inside the tab's pane).
  std::vector<LV2SecondaryWindowEnum::ViewStyle> styles_;
  std::vector<Orvane::OVMessenger*> tabViews_;
  std::vector<Orvane::OVMessenger*> networkViewsToRemove_;
  std::vector<Orvane::OVMessenger*> previewsToRemove_;
  Orvane::OVTimer removalTimer_;
};
