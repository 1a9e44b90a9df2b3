// apAnimEditorPane: what the curve editor's and the dope sheet's panes hold and do alike: the
// project's animation controller, the item list with its rows' references, the scroll row and
// the toolbar's amount field and action button, and the list's item rows built from the
// controller's animated parameters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/animation/anim_key_selection.h"
#include "orvane/controls/pane.h"

class apAnimFrameAxisCanvas;
class apAnimationController;
class nxBase;

namespace Orvane {
class OVEditText;
class OVHierarchicList;
class OVMenuPanelButton;
class OVMessage;
class OVPane;
class OVPanelButton;
class OVPopupList;
class OVScrollBar;
class OVSplitPane;
class OVStaticText;
}  // namespace Orvane

// The component rows a parameter shows: 3 for vectors and colours, 2 for 2-vectors, 0 for a
// parameter shown as a single row.
int apAnimComponentRows(nxBase* node, int paramIndex);

class apAnimEditorPane : public Orvane::OVPane {
 public:
  apAnimEditorPane(std::shared_ptr<apAnimationController> controller, const Orvane::OVRect& bounds,
                   Orvane::OVWindow& window);
  ~apAnimEditorPane() override;

  void DeleteKeys(const std::vector<apAnimKeySelection>& selection, const bool& cut);

  Orvane::OVHierarchicList* GetList() const { return list_; }
  uint32_t GetListColumn() const { return listColumn_; }
  Orvane::OVScrollBar* GetScrollBar() const { return scrollBar_; }
  Orvane::OVPanelButton* GetScrollLeftButton() const { return scrollLeft_; }
  Orvane::OVPanelButton* GetScrollRightButton() const { return scrollRight_; }
  Orvane::OVEditText* GetAmountField() const { return amountField_; }
  Orvane::OVMenuPanelButton* GetActionButton() const { return actionButton_; }

 protected:
  // The controller's frames, or 1, 100 and 1 without one.
  double StartFrame() const;
  double EndFrame() const;
  double CurrentFrame() const;
  void ListenToController();
  // The canvas, the list, the scroll row and the controller are heard.
  void ListenToParts(Orvane::OVMessenger* canvas);

  // The pane in the split's lower right part that holds the canvas and its scroll row.
  Orvane::OVPane* MakeCanvasArea();
  // Under the canvas of an area w wide and h high the scroll row, s high (small buttons or not);
  // the canvas shows the current frame and the working frame range.
  void AddScrollRow(Orvane::OVPane& area, apAnimFrameAxisCanvas& canvas, int32_t w, int32_t h,
                    int32_t s, unsigned char smallButtons);
  // A press of one of the three fit buttons: the working frame range, the selected keys, then
  // FitToCurrentItem(). True when the sender is one of them.
  bool HandleFitButton(Orvane::OVMessenger* sender, uint32_t id,
                       Orvane::OVPanelButton* const* fitButtons, apAnimFrameAxisCanvas* canvas);
  virtual void FitToCurrentItem() = 0;
  // Across a rebuild of the list: the node rows' collapsed states and the selected row, by the
  // item each row shows (the first row of an item counts). The selection is made again while
  // selectionHandled_ is off, so the pane's own handling of a new selection stays out of it.
  void SaveRowStates();
  void RestoreRowStates();
  // The toolbar field's amount; false when it is empty or reads as no finite number.
  bool ReadAmount(double& amount) const;
  // The interpolation chosen in the mode pop-up goes onto the item's keys at the current frame;
  // the canvas redraws and the previews restart. Nothing for no choice or no item.
  void ApplyChosenInterpolation(Orvane::OVPopupList& modes, const apAnimCurveRef& item,
                                apAnimFrameAxisCanvas* canvas);

  // The selected row's reference; (null, -1, -2) when none, or a row without an item.
  apAnimCurveRef SelectedRowItem() const;
  // Scrolls the first row showing the item into view.
  void RevealRowOf(const apAnimCurveRef& item);
  // Answers the canvas's kQueryFrameRangeMessage: end frame first, then start frame.
  void AnswerFrameRangeQuery(Orvane::OVMessage& message) const;
  // The list's rows for the controller's animated parameters: a node row, a row per parameter
  // and, for a parameter of several components, a row per component.
  void AppendItemRows();
  // Dresses a component row after its text is set.
  virtual void DecorateComponentRow(uint32_t row, int component) {}
  // A node's rows are revealed and expanded; a parameter's row is revealed and ShowRowItem()
  // shows it.
  void ShowItemRow(const apAnimCurveRef& item);
  virtual void ShowRowItem() = 0;
  // In a parameter view of the application window's.
  void OpenParamViewOf(nxBase* node);

  std::shared_ptr<apAnimationController> controller_;
  Orvane::OVSplitPane* splitPane_ = nullptr;  // these controls belong to the control tree
  Orvane::OVHierarchicList* list_ = nullptr;
  uint32_t listColumn_ = 0;
  Orvane::OVPanelButton* scrollLeft_ = nullptr;
  Orvane::OVScrollBar* scrollBar_ = nullptr;
  Orvane::OVPanelButton* scrollRight_ = nullptr;
  Orvane::OVStaticText* modeLabel_ = nullptr;
  Orvane::OVEditText* amountField_ = nullptr;
  Orvane::OVMenuPanelButton* actionButton_ = nullptr;
  // List row -> the item it shows.
  std::map<uint32_t, apAnimCurveRef> rows_;
  bool selectionHandled_ = true;

 private:
  struct SavedRow {
    bool node = false, collapsed = false, selected = false;
  };
  std::map<apAnimCurveRef, SavedRow> savedRows_;
};
