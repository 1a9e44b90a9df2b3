// LV2NodeChooserWindow: the node palette, a small tool window listing the creatable classes of
// one category (or the favourites) and creating nodes of them in the network view the user
// worked in last. The quick palette is the same window opened at a point of a network view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lvlib/networkview/node_chooser_class_tree.h"
#include "orvane/graphics/point.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OV1DList;
class OVPanelButton;
class OVSplitPane;
}  // namespace Orvane
class apBasicSearchPane;
class LV2NodeChooserWindowTreePanel;

class LV2NodeChooserWindow : public Orvane::OVWindow {
 public:
  static constexpr char kTitle[] = "Node Palette";
  static constexpr char kQuickTitle[] = "Quick Node Palette";
  static constexpr Orvane::OVWindowType kWindowType = 4;
  static constexpr uint32_t kWindowFlags = 27;
  // Every remembered palette's keys begin with this, then a window id and a suffix.
  static constexpr char kPreferencePrefix[] = "nodeChooserWindow_";
  // The drag type of a dragged row: the class name's bytes, no terminating zero.
  static constexpr uint32_t kDragType = Orvane::OVFourCharCode("NCCN");
  // The keys that create the selected class, and those that remove a favourite.
  static constexpr uint32_t kCreateKeys[] = {0x10004, 0x10005};
  static constexpr uint32_t kRemoveKeys[] = {0x10007, 0x10008};

  explicit LV2NodeChooserWindow(Orvane::OVCommander* commander);
  ~LV2NodeChooserWindow() override;

  void Setup() override;
  // Becomes the quick palette: its nodes go to `point` (network-view coordinates); opens on
  // the favourites when `favourites` is 1, otherwise on all nodes.
  void SetupForQuickInsertion(const Orvane::OVPoint& point, const unsigned char& favourites);
  void SelectCategory(uint32_t id);
  void RefreshClassList();
  // A node of the selected class in the active network view; the quick palette then closes.
  void CreateSelectedNode();
  // The five remembered values under `prefix` ("nodeChooserWindow_" + window id).
  void RestoreFromPreferences(const std::string& prefix);
  // Under a fresh window id; nothing for the quick palette or with the preference off.
  void SaveToPreferences();

  // Null when no row is selected or its data names none of the window's entries.
  const LV2NodeChooserEntry* GetSelectedEntry() const;
  const std::vector<LV2NodeChooserEntry>& GetEntries() const { return entries_; }
  bool IsQuick() const { return quick_; }
  const Orvane::OVPoint& GetInsertionPoint() const { return insertionPoint_; }
  Orvane::OVSplitPane* GetSplitPane() const { return splitPane_; }
  LV2NodeChooserWindowTreePanel* GetCategoryPanel() const { return panel_; }
  Orvane::OV1DList* GetClassList() const { return list_; }
  apBasicSearchPane* GetSearchPane() const { return search_; }
  Orvane::OVPanelButton* GetAddFavouriteButton() const { return addFavourite_; }
  Orvane::OVPanelButton* GetHelpButton() const { return help_; }

 private:
  const LV2NodeChooserEntry* EntryOfRow(uint32_t row) const;
  bool ShowsFavourites() const;
  void HandleCategoryChanged();
  void HandleFavouritesChanged();
  void HandleAddFavourite();
  void HandleHelp();
  void HandleKey(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleDragStart(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // The controls belong to the window (or to the split pane that holds them).
  Orvane::OVSplitPane* splitPane_ = nullptr;
  LV2NodeChooserWindowTreePanel* panel_ = nullptr;
  Orvane::OV1DList* list_ = nullptr;
  apBasicSearchPane* search_ = nullptr;
  Orvane::OVPanelButton* addFavourite_ = nullptr;
  Orvane::OVPanelButton* help_ = nullptr;
  std::vector<LV2NodeChooserEntry> entries_;
  bool quick_ = false;
  Orvane::OVPoint insertionPoint_;
};
