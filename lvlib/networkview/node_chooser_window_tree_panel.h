// LV2NodeChooserWindowTreePanel: the node palette's choice of favourites, all nodes or one
// category, shown as a category list when there is room and as a pop-up when squeezed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/controls/pane.h"

namespace Orvane {
class OV1DHierarchicList;
class OVPopupList;
}  // namespace Orvane

class LV2NodeChooserWindowTreePanel : public Orvane::OVPane {
 public:
  // A pop-up item of a category: its id and its humanized components joined with " > ".
  struct PopupCategory {
    uint32_t id;
    std::string text;
  };

  LV2NodeChooserWindowTreePanel(const Orvane::OVRect& bounds, Orvane::OVWindow& window,
                                unsigned char visible);
  ~LV2NodeChooserWindowTreePanel() override;

  using Orvane::OVPane::SetBounds;
  void SetBounds(const Orvane::OVRect& bounds) override;
  void SetHeight(int32_t height) override;

  // Brings the category forward in whichever form is shown.
  void SelectCategory(uint32_t id);
  // "Favourites", a category path ("/" for all nodes), or empty before the first choice.
  const nxString& GetCurrentPath() const { return currentPath_; }
  bool IsInListMode() const { return listMode_; }
  int32_t GetThresholdHeight() const { return threshold_; }
  Orvane::OV1DHierarchicList* GetCategoryList() const { return list_; }
  Orvane::OVPopupList* GetCategoryPopup() const { return popup_; }

  // The node class tree's categories in the pop-up's order: by path, capitals read as small.
  static std::vector<PopupCategory> PopupCategories();

 private:
  void FillList();
  void FillPopup();
  void CheckMode();
  void RevealInList(uint32_t id);
  void HandleRowsSelected();
  void HandlePopupChanged();
  void Choose(uint32_t id);

  Orvane::OV1DHierarchicList* list_ = nullptr;  // owned by the panel as its container
  Orvane::OVPopupList* popup_ = nullptr;        // likewise
  nxString currentPath_;
  bool listMode_ = true;
  int32_t threshold_ = 40;
};
