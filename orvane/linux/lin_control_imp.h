// Inert Linux control and list platform objects: no native controls, empty bounds, value 0 and
// no text; the portable controls keep their own data.
#pragma once

#include <string>
#include <vector>

#include "orvane/controls/control_imp.h"

namespace Orvane::details {

class OVLinControlImp : public OVControlImp {
 public:
  OVLinControlImp() = default;
  explicit OVLinControlImp(OVControl* owner) : OVControlImp(owner) {}
  ~OVLinControlImp() override;

  void SetupNativeControl(OVWindow*, const OVControlParams&) override {}
  bool AreYouFocussed() override { return false; }
  bool AreYouEnabled() override { return false; }
  void Show() override {}
  void Hide() override {}
  bool AreYouHidden() override { return false; }
  bool AreYouLatentlyVisible() override { return true; }
  void Enable() override {}
  void Disable() override {}
  void RequestRedraw() override {}
  void RedrawImmediately() override {}
  void Move(int32_t, int32_t) override {}
  void MoveTo(int32_t, int32_t) override {}
  OVRect GetBounds() override { return OVRect(); }
  void GetBounds(OVRect&) override {}
  void SetBounds(const OVRect&) override {}
  void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
  void Resize(int32_t, int32_t) override {}
  int32_t GetWidth() override { return 0; }
  void SetWidth(int32_t) override {}
  int32_t GetHeight() override { return 0; }
  void SetHeight(int32_t) override {}
  bool GetBestSize(OVPoint&) override { return false; }
  int32_t GetValue() override { return 0; }
  void SetValue(int32_t) override {}
  int32_t GetMinValue() override { return 0; }
  void SetMinValue(int32_t) override {}
  int32_t GetMaxValue() override { return 0; }
  void SetMaxValue(int32_t) override {}
  void GetText(std::string&) override {}
  void SetText(const std::string&) override {}
  void SetAcceptsFocus(bool) override {}
  void* GetNativeControl() override { return nullptr; }
  void SetFontType(OVControlFontType) override {}
  void SetFontAlignment(uint32_t) override {}
  void SetTooltip(const std::string&) override {}
  void SetKeyboardFocus() override {}
  void ClearKeyboardFocus() override {}
  void TrackMouseEnterExit(bool) override {}
  void EnableDragAndDrop(bool) override {}
  bool IsDragAndDropEnabled() override { return false; }
  void BringToFront() override {}
  void SetContainer(OVWindow*) override {}
  void SetContainer(OVControl*) override {}
  void SetupFont() override {}
  bool DoYouHaveAMnemonic() override { return false; }
  std::string GetMnemonic() override { return std::string(); }
  OVMouseTracker* GetMouseTracker() override { return nullptr; }
  void SetMouseTracker(OVMouseTracker*) override {}
  void ProcessDragShouldStart() override {}
  void DragEntered(OVDragDropEvent&) override {}
  void DragWithin(OVDragDropEvent&) override {}
  void DragExited(OVDragDropEvent&) override {}
  void DragDropped(OVDragDropEvent&) override {}
};

// One type per control kind, differing only in their type.
class OVLinCheckBoxImp : public OVLinControlImp {
 public:
  OVLinCheckBoxImp() = default;
  explicit OVLinCheckBoxImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinCheckBoxImp() override;
};

class OVLinDisclosureTriangleImp : public OVLinControlImp {
 public:
  OVLinDisclosureTriangleImp() = default;
  explicit OVLinDisclosureTriangleImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinDisclosureTriangleImp() override;
};

class OVLinEditTextImp : public OVLinControlImp {
 public:
  OVLinEditTextImp() = default;
  explicit OVLinEditTextImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinEditTextImp() override;
};

class OVLinListImp : public OVLinControlImp {
 public:
  OVLinListImp() = default;
  explicit OVLinListImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinListImp() override;
};

class OVLinMenuPanelButtonImp : public OVLinControlImp {
 public:
  OVLinMenuPanelButtonImp() = default;
  explicit OVLinMenuPanelButtonImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinMenuPanelButtonImp() override;
};

class OVLinMultilineEditTextImp : public OVLinControlImp {
 public:
  OVLinMultilineEditTextImp() = default;
  explicit OVLinMultilineEditTextImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinMultilineEditTextImp() override;
};

class OVLinPaneImp : public OVLinControlImp {
 public:
  OVLinPaneImp() = default;
  explicit OVLinPaneImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinPaneImp() override;
};

// The bitmap canvas: a pane that draws nothing, in coordinates flipped to run downwards.
class OVLinBitmapCanvasImp : public OVLinPaneImp {
 public:
  explicit OVLinBitmapCanvasImp(OVControl* owner) : OVLinPaneImp(owner) {}
  virtual void HandleDrawRect() {}
  virtual bool ShouldFlipCoordinates() { return true; }
};

class OVLinOpenGLCanvasImp : public OVLinPaneImp {
 public:
  explicit OVLinOpenGLCanvasImp(OVControl* owner) : OVLinPaneImp(owner) {}
};

class OVLinPanelButtonImp : public OVLinControlImp {
 public:
  OVLinPanelButtonImp() = default;
  explicit OVLinPanelButtonImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinPanelButtonImp() override;
};

class OVLinPlacardImp : public OVLinControlImp {
 public:
  OVLinPlacardImp() = default;
  explicit OVLinPlacardImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinPlacardImp() override;
};

class OVLinPopupListImp : public OVLinControlImp {
 public:
  OVLinPopupListImp() = default;
  explicit OVLinPopupListImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinPopupListImp() override;
};

class OVLinPrimaryGroupImp : public OVLinControlImp {
 public:
  OVLinPrimaryGroupImp() = default;
  explicit OVLinPrimaryGroupImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinPrimaryGroupImp() override;
};

class OVLinProgressBarImp : public OVLinControlImp {
 public:
  OVLinProgressBarImp() = default;
  explicit OVLinProgressBarImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinProgressBarImp() override;
};

class OVLinPushButtonImp : public OVLinControlImp {
 public:
  OVLinPushButtonImp() = default;
  explicit OVLinPushButtonImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinPushButtonImp() override;
};

class OVLinRadioButtonImp : public OVLinControlImp {
 public:
  OVLinRadioButtonImp() = default;
  explicit OVLinRadioButtonImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinRadioButtonImp() override;
};

class OVLinScrollBarViewImp : public OVLinControlImp {
 public:
  OVLinScrollBarViewImp() = default;
  explicit OVLinScrollBarViewImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinScrollBarViewImp() override;
};

class OVLinSeparatorLineImp : public OVLinControlImp {
 public:
  OVLinSeparatorLineImp() = default;
  explicit OVLinSeparatorLineImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinSeparatorLineImp() override;
};

class OVLinSliderImp : public OVLinControlImp {
 public:
  OVLinSliderImp() = default;
  explicit OVLinSliderImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinSliderImp() override;
};

class OVLinSplitterBarImp : public OVLinControlImp {
 public:
  OVLinSplitterBarImp() = default;
  explicit OVLinSplitterBarImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinSplitterBarImp() override;
};

class OVLinStaticTextImp : public OVLinControlImp {
 public:
  OVLinStaticTextImp() = default;
  explicit OVLinStaticTextImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinStaticTextImp() override;
};

class OVLinStepperImp : public OVLinControlImp {
 public:
  OVLinStepperImp() = default;
  explicit OVLinStepperImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinStepperImp() override;
};

class OVLinTabsImp : public OVLinControlImp {
 public:
  OVLinTabsImp() = default;
  explicit OVLinTabsImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinTabsImp() override;
};

class OVLinTabStripImp : public OVLinControlImp {
 public:
  OVLinTabStripImp() = default;
  explicit OVLinTabStripImp(OVControl* owner) : OVLinControlImp(owner) {}
  ~OVLinTabStripImp() override;
};

// No menu pops up, so the only choice is the program's own: the id last selected (0 before),
// which a headless undo of the choice reads back.
class OVLinMenuPanelButtonCoreImp : public OVMenuPanelButtonCoreImp {
 public:
  using OVMenuPanelButtonCoreImp::OVMenuPanelButtonCoreImp;
  void SetMenu(OVMenu* menu) override { menu_ = menu; }
  uint32_t GetMenuValueID() override { return selected_; }
  OVCommand GetMenuValueCommand() override;
  void SetSelectedItemID(uint32_t id) override { selected_ = id; }

 private:
  OVMenu* menu_ = nullptr;  // not owned
  uint32_t selected_ = 0;
};

class OVLinPopupListCoreImp : public OVPopupListCoreImp {
 public:
  using OVPopupListCoreImp::OVPopupListCoreImp;
  void SetupNativeControl() override {}
  void AppendAnItem(const OVPopupListItem&) override {}
  void InsertAnItem(const OVPopupListItem&, uint32_t) override {}
  void DeleteAnItem(uint32_t) override {}
  void DeleteAllItems() override {}
  void SetItemText(uint32_t, const std::string&) override {}
  void SetEnabled(uint32_t, bool) override {}
};

class OVLinProgressBarCoreImp : public OVProgressBarCoreImp {
 public:
  using OVProgressBarCoreImp::OVProgressBarCoreImp;
  void SetIndeterminateState(bool) override {}
  bool AreYouIndeterminate() override { return false; }
};

class OVLinPushButtonCoreImp : public OVPushButtonCoreImp {
 public:
  using OVPushButtonCoreImp::OVPushButtonCoreImp;
  void SetDefaultState(bool) override {}
};

// The portable list keeps its rows and cells; the core answers as a list with nothing shown.
class OVLinListCoreImp : public OVListCoreImp {
 public:
  using OVListCoreImp::AppendRow;
  using OVListCoreImp::OVListCoreImp;
  void SetupNativeControl() override {}
  void AppendColumn(const OVListColumn&, int) override {}
  void DeleteColumn(const uint32_t&) override {}
  void AppendRow(uint32_t) override {}
  bool MoveRow(const uint32_t&, const uint32_t&) override { return false; }
  bool SwapRows(const uint32_t&, const uint32_t&) override { return false; }
  bool DeleteRows(uint32_t, const uint32_t&) override { return false; }
  void DeleteAllRows() override {}
  void Refresh() override {}
  void ScrollToRow(const uint32_t&, const unsigned char&) override {}
  void SetText(const OVListCellID&, const std::string&) override {}
  bool GetAllowsMultipleSelection() override { return false; }
  void SetAllowsMultipleSelection(const unsigned char&) override {}
  uint32_t GetSelectedRow() override { return 0; }
  void SetSelectedRow(const uint32_t&) override {}
  std::vector<uint32_t> GetSelectedRows() override { return {}; }
  void SetSelectedRows(const std::vector<uint32_t>&) override {}
  bool SetupListCellIcon(const OVListCellID&, const OVBitmap&) override { return true; }
  void SetColumnIsEditable(uint32_t, const unsigned char&) override {}
  bool SetColumnHeaderText(const uint32_t&, const std::string&) override { return false; }
  bool GetColumnIsResizeable(uint32_t) override { return false; }
  void SetColumnIsResizeable(uint32_t, unsigned char) override {}
  int32_t GetColumnWidth(uint32_t) override { return 0; }
  void SetColumnWidth(uint32_t, int32_t) override {}
  int32_t GetMinimumColumnWidth(uint32_t) override { return 0; }
  void SetMinimumColumnWidth(uint32_t, int32_t) override {}
  int32_t GetMaximumColumnWidth(uint32_t) override { return 0; }
  void SetMaximumColumnWidth(uint32_t, int32_t) override {}
  // Drags never start on Linux.
  virtual bool HandleStartDrag(const uint32_t&, OVDragObject&) { return false; }
  virtual bool HandleAcceptDrag(const uint32_t&, const uint32_t&) { return false; }
  virtual bool HandleReceiveDrag(const uint32_t&, const uint32_t&) { return false; }
};

}  // namespace Orvane::details
