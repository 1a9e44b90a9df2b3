// apDopeSheetPane: the dope sheet. A tree list of the animated nodes, parameters and components
// on the left; the dope sheet canvas with one track per visible list row and its scroll row on
// the right; a toolbar along the bottom. It keeps the list in step with the project's animation
// controller and the canvas's tracks in step with the rows that can be seen.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/animation/anim_editor_pane.h"
#include "lvlib/animation/anim_key_selection.h"

class apAnimationController;
class apDopeSheetOGLCanvas;
class nxAnimKey;
class nxBase;

namespace Orvane {
class OVPanelButton;
class OVPopupList;
}  // namespace Orvane

// The toolbar strip's height along the pane's bottom, metric 1057 (20 unset); every pane's
// constructor sets it.
extern int32_t gDopeSheetToolbarHeight;

class apDopeSheetPane : public apAnimEditorPane {
 public:
  apDopeSheetPane(std::shared_ptr<apAnimationController> controller, const Orvane::OVRect& bounds,
                  Orvane::OVWindow& window);
  ~apDopeSheetPane() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The pane base's key-down handler for events no listener took: the mode keys (move, scale
  // from the frame cursor, scale from the centre).
  bool KeyDown(Orvane::OVKeyEvent& event) override;

  // (null, -1, -2) when no row, or a row without an item, is selected.
  apAnimCurveRef GetSelectedItem() { return SelectedRowItem(); }
  // A component's first key, or the first meta key for component -2; null without animation.
  static nxAnimKey* FirstKeyOfComponent(nxBase* node, int paramIndex, int component);
  static nxAnimKey* FirstKeyOfItem(const apAnimCurveRef& item) {
    return FirstKeyOfComponent(item.node, item.paramIndex, item.component);
  }
  void RevealItemRow(const apAnimCurveRef& item) { RevealRowOf(item); }
  void ShowItem(const apAnimCurveRef& item) { ShowItemRow(item); }
  // 0 move keys, 1 scale about the frame cursor, 2 scale about the selected keys' centre.
  int keyEditMode() const { return keyEditMode_; }

  void RebuildList();
  std::vector<apAnimCurveRef> VisibleItems();
  void UpdateCanvasItems();
  void UpdateScrollBar();
  void UpdateModeList();
  // 1 TCB, 2 linear, 3 mixed; other modes change nothing.
  void SetModeListValue(int mode, bool notify);
  void FitToItemKeys();
  void HandleModeChosen();
  void HandleActionMenu();
  void HandleModeButton(int mode);

  float GetScrollPosition() const { return scrollPosition_; }
  apDopeSheetOGLCanvas* GetCanvas() const { return canvas_; }
  Orvane::OVPopupList* GetModeList() const { return modeList_; }
  // 0 zoom home, 1 fit selected, 2 fit current.
  Orvane::OVPanelButton* GetFitButton(int i) const { return fitButtons_[i]; }
  Orvane::OVPanelButton* GetModeButton(int mode) const { return modeButtons_[mode]; }
  const std::map<uint32_t, apAnimCurveRef>& GetRowItems() const { return rows_; }

 protected:
  // Fits the view to the selected item's keys.
  void ShowRowItem() override { FitToItemKeys(); }
  void FitToCurrentItem() override;

 private:
  void CreateCanvasArea();
  void CreateToolbar(Orvane::OVWindow& window);
  bool HandleToolbarMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  float scrollPosition_ = 0;
  int keyEditMode_ = 0;
  Orvane::OVPane* leftPane_ = nullptr;  // these controls belong to the control tree
  Orvane::OVPane* rightPane_ = nullptr;
  apDopeSheetOGLCanvas* canvas_ = nullptr;
  Orvane::OVPopupList* modeList_ = nullptr;
  std::array<Orvane::OVPanelButton*, 3> fitButtons_{};
  std::array<Orvane::OVPanelButton*, 3> modeButtons_{};
};
