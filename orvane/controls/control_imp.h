// The platform interfaces behind controls: the control object every control owns, the core
// objects of the controls with type-specific native work, and the block a control is made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/controls/control_params.h"
#include "orvane/core/commander.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVBitmap;
class OVControl;
class OVDragObject;
class OVListCell;
class OVListColumn;
class OVMenu;
class OVMenuPanelButton;
class OVMouseTracker;
class OVPane;
class OVPopupList;
class OVPopupListItem;
class OVProgressBar;
class OVPushButton;
class OVWindow;
struct OVDragDropEvent;
struct OVListCellID;

// The font kinds a control can be asked for.
enum OVControlFontType : uint32_t {
  kOVSystemFont = 0,
  kOVSmallSystemFont = 1,
  kOVSmallBoldSystemFont = 2,
};

// The four handlers a drop target answers.
class OVDragDropClient {
 public:
  virtual ~OVDragDropClient() = default;
  virtual void DragEntered(OVDragDropEvent& event) = 0;
  virtual void DragWithin(OVDragDropEvent& event) = 0;
  virtual void DragExited(OVDragDropEvent& event) = 0;
  virtual void DragDropped(OVDragDropEvent& event) = 0;
};

namespace details {

// Every control's platform object. The operations with a body are the shared defaults; the
// others each platform answers.
class OVControlImp : public OVObject, public OVDragDropClient {
 public:
  OVControlImp() = default;
  explicit OVControlImp(OVControl* owner) : owner_(owner) {}
  ~OVControlImp() override = default;

  OVControl* GetOwner() const { return owner_; }

  virtual void SetupNativeControl(OVWindow* window, const OVControlParams& params) = 0;
  virtual bool HandleCommand(const OVCommand&) { return false; }
  virtual bool AreYouFocussed() = 0;
  virtual bool AreYouEnabled() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool AreYouHidden() = 0;
  virtual bool AreYouLatentlyVisible() = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void RequestRedraw() = 0;
  virtual void RedrawImmediately() = 0;
  virtual void Move(int32_t dx, int32_t dy) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual OVRect GetBounds() = 0;
  virtual void GetBounds(OVRect& rect) = 0;
  virtual void SetBounds(const OVRect& rect) = 0;
  virtual void SetBounds(int32_t left, int32_t top, int32_t bottom, int32_t right) = 0;
  virtual void Resize(int32_t width, int32_t height) = 0;
  virtual int32_t GetWidth() = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual int32_t GetHeight() = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual bool GetBestSize(OVPoint&) { return false; }
  virtual int32_t GetValue() = 0;
  virtual void SetValue(int32_t value) = 0;
  virtual int32_t GetMinValue() = 0;
  virtual void SetMinValue(int32_t value) = 0;
  virtual int32_t GetMaxValue() = 0;
  virtual void SetMaxValue(int32_t value) = 0;
  virtual void GetText(std::string& text) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetScrollThumbSize(int32_t) {}
  virtual void SetImage(const OVBitmap*) {}
  virtual void SetAcceptsFocus(bool accepts) = 0;
  virtual void SetImageAlignment(uint32_t, int32_t, int32_t) {}
  virtual void* GetNativeControl() = 0;
  virtual void SetTextPlacement(uint32_t) {}
  virtual void GetTabContentRect(OVRect&) {}
  virtual uint32_t GetActiveTab() { return 0; }
  virtual void SetTabLabel(uint32_t, const std::string&) {}
  virtual bool AddTab(uint32_t) { return false; }
  virtual bool RemoveTab(uint32_t) { return false; }
  virtual void HandleNewTabPaneCreated(uint32_t, OVPane*) {}
  virtual void SetSliderSmallStep(int32_t) {}
  virtual void SetSliderLargeStep(int32_t) {}
  virtual void SetReadOnly(bool) {}
  virtual bool GetReadOnly() { return false; }
  virtual void SetCueText(const std::string&) {}
  virtual void SetFontType(OVControlFontType type) = 0;
  virtual void SetFontAlignment(uint32_t alignment) = 0;
  virtual OVColour GetTextColour() { return textColour_; }
  virtual void SetTextColour(const OVColour&) {}
  virtual bool DoYouHaveATextColour() { return hasTextColour_; }
  virtual OVColour GetDefaultTextColour() { return OVColour{0, 0, 0, 255}; }
  virtual void SetAcceptsTabs(bool accepts) { acceptsTabs_ = accepts; }
  virtual bool GetAcceptsTabs() { return acceptsTabs_; }
  virtual void SetTooltip(const std::string& text) = 0;
  virtual void SetKeyboardFocus() = 0;
  virtual void ClearKeyboardFocus() = 0;
  virtual void TrackMouseEnterExit(bool track) = 0;
  virtual void FakeClick() {}
  virtual void DrawFocusRect(const OVRect&) {}
  virtual void EnableDragAndDrop(bool enable) = 0;
  virtual bool IsDragAndDropEnabled() = 0;
  virtual void BringToFront() = 0;
  virtual void SetContainer(OVWindow* window) = 0;
  virtual void SetContainer(OVControl* control) = 0;
  virtual void CreateNativeControl(OVWindow*, const OVControlParams&) {}
  virtual void SetupFont() = 0;
  virtual bool DoYouHaveAMnemonic() = 0;
  virtual std::string GetMnemonic() = 0;
  virtual OVMouseTracker* GetMouseTracker() = 0;
  virtual void SetMouseTracker(OVMouseTracker* tracker) = 0;
  virtual void ProcessDragShouldStart() = 0;

 private:
  OVControl* owner_ = nullptr;  // not owned: the control owns this object
  OVColour textColour_{0, 0, 0, 255};
  bool hasTextColour_ = false;
  bool acceptsTabs_ = false;
};

// The core objects: type-specific native work of some controls.
class OVMenuPanelButtonCoreImp {
 public:
  OVMenuPanelButtonCoreImp(OVMenuPanelButton* button, OVMenu* menu)
      : button_(button), menu_(menu) {}
  virtual ~OVMenuPanelButtonCoreImp() = default;
  virtual void SetMenu(OVMenu* menu) = 0;
  virtual uint32_t GetMenuValueID() = 0;
  virtual OVCommand GetMenuValueCommand() = 0;
  virtual void SetSelectedItemID(uint32_t id) = 0;
  OVMenuPanelButton* GetButton() const { return button_; }
  OVMenu* GetMenu() const { return menu_; }

 private:
  OVMenuPanelButton* button_;  // not owned
  OVMenu* menu_;               // not owned
};

class OVPopupListCoreImp {
 public:
  explicit OVPopupListCoreImp(OVPopupList* list) : list_(list) {}
  virtual ~OVPopupListCoreImp() = default;
  virtual void SetupNativeControl() = 0;
  virtual void AppendAnItem(const OVPopupListItem& item) = 0;
  virtual void InsertAnItem(const OVPopupListItem& item, uint32_t index) = 0;
  virtual void DeleteAnItem(uint32_t index) = 0;
  virtual void DeleteAllItems() = 0;
  virtual void SetItemText(uint32_t index, const std::string& text) = 0;
  virtual void SetEnabled(uint32_t index, bool enabled) = 0;
  OVPopupList* GetList() const { return list_; }

 private:
  OVPopupList* list_;  // not owned
};

class OVProgressBarCoreImp {
 public:
  explicit OVProgressBarCoreImp(OVProgressBar* bar) : bar_(bar) {}
  virtual ~OVProgressBarCoreImp() = default;
  virtual void SetIndeterminateState(bool) {}
  virtual bool AreYouIndeterminate() { return false; }
  OVProgressBar* GetBar() const { return bar_; }

 private:
  OVProgressBar* bar_;  // not owned
};

class OVPushButtonCoreImp {
 public:
  explicit OVPushButtonCoreImp(OVPushButton* button) : button_(button) {}
  virtual ~OVPushButtonCoreImp() = default;
  virtual void SetDefaultState(bool isDefault) = 0;
  OVPushButton* GetButton() const { return button_; }

 private:
  OVPushButton* button_;  // not owned
};

// The list controls' native work. The portable list keeps every row and cell and tells the
// core each change; selection, scrolling and column widths live only here.
class OVListCoreImp : public OVMessenger {
 public:
  OVListCoreImp() = default;
  explicit OVListCoreImp(OVControl* list) : list_(list) {}
  ~OVListCoreImp() override {
    list_ = nullptr;
    displayUpdate_ = 1;
  }

  virtual void SetupNativeControl() = 0;
  virtual void AppendColumn(const OVListColumn& column, int width) = 0;
  // Before the column goes.
  virtual void DeleteColumn(const uint32_t& column) = 0;
  virtual void AppendRow(uint32_t row) = 0;
  virtual void AppendRow(uint32_t, uint32_t) {}
  // The list ignores the answer.
  virtual bool MoveRow(const uint32_t& row, const uint32_t& target) = 0;
  // The answers of these two are the list's answers.
  virtual bool SwapRows(const uint32_t& a, const uint32_t& b) = 0;
  virtual bool DeleteRows(uint32_t count, const uint32_t& row) = 0;
  virtual void DeleteAllRows() = 0;
  // Rows were inserted.
  virtual void Refresh() {}
  virtual void ScrollToRow(const uint32_t& row, const unsigned char& flag) = 0;
  virtual void SetText(const OVListCellID&, const std::string&) {}
  virtual bool GetAllowsMultipleSelection() = 0;
  virtual void SetAllowsMultipleSelection(const unsigned char& allow) = 0;
  virtual uint32_t GetSelectedRow() = 0;
  virtual void SetSelectedRow(const uint32_t& row) = 0;
  virtual std::vector<uint32_t> GetSelectedRows() = 0;
  virtual void SetSelectedRows(const std::vector<uint32_t>& rows) = 0;
  virtual bool SetupListCellIcon(const OVListCellID& cell, const OVBitmap& bitmap) = 0;
  virtual void SetColumnIsEditable(uint32_t, const unsigned char&) {}
  virtual bool SetColumnHeaderText(const uint32_t&, const std::string&) { return true; }
  virtual bool GetColumnIsResizeable(uint32_t column) = 0;
  virtual void SetColumnIsResizeable(uint32_t column, unsigned char resizeable) = 0;
  virtual int32_t GetColumnWidth(uint32_t column) = 0;
  virtual void SetColumnWidth(uint32_t column, int32_t width) = 0;
  virtual int32_t GetMinimumColumnWidth(uint32_t column) = 0;
  virtual void SetMinimumColumnWidth(uint32_t column, int32_t width) = 0;
  virtual int32_t GetMaximumColumnWidth(uint32_t column) = 0;
  virtual void SetMaximumColumnWidth(uint32_t column, int32_t width) = 0;
  virtual void HandleMouseExited() {}
  virtual void SetRowNodeCollapsedState(const uint32_t&, unsigned char) {}
  virtual int32_t CalculateRowWidth(const OVListCellID&) { return -1; }
  virtual void SetColumnMaxWidth(const uint32_t&, int) {}
  virtual void EnableDragAndDrop(unsigned char) {}
  // The content changed; show it.
  virtual void ListDisplayStateChanged() {}
  virtual unsigned char GetListDisplayUpdateState() const { return displayUpdate_; }
  // Answers the previous state.
  virtual unsigned char SetListDisplayUpdateState(const unsigned char& state) {
    const unsigned char previous = displayUpdate_;
    displayUpdate_ = state;
    return previous;
  }
  virtual int32_t GetWidthForIndent(uint32_t) { return 0; }

  OVControl* GetList() const { return list_; }
  // The owning list's columns, through its own accessors; null (false) without a list or column.
  std::vector<OVListColumn>* GetColumns() const;
  OVListColumn* GetColumn(const uint32_t& column) const;
  const std::vector<OVListCellID>* GetColumnCellIDs(const uint32_t& column) const;
  bool GetCell(const uint32_t& column, const OVListCellID& id, OVListCell** cell) const;

 private:
  OVControl* list_ = nullptr;  // not owned
  uint8_t displayUpdate_ = 1;
};

}  // namespace details
}  // namespace Orvane
