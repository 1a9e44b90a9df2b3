// The project view's pane: header, button bar, list, folding and size limits, and the list's
// messages turned into selections, deletes and drops.
#include <algorithm>
#include <map>

#include "lvlib/app/icon_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/projectview/project_view.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/commander.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "orvane/lists/1d_list.h"
#include "orvane/lists/list_requests.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/picture.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window.h"
#include "ovmessenger/messenger.h"

namespace {
// Builds the pane's controls, mirrors the rows into the list control and turns the list's messages
// back into calls on the view. CreatePane makes the controls once, and until then the view works
// on its rows alone, which is why the other methods test for null. ShowRows refills the list and
// records the list's row ids in listRows_, which ListRowOf and RowOfListRow use to translate in
// both directions. The Listener passes messages to ListMessage, while the Pane subclass handles
// the Delete command. Either the view or the window may destroy the pane first, and both orders
// are provided for.
constexpr int32_t kLayoutMarginMetric = 1021;
constexpr int32_t kHeaderHeight = 20;
constexpr int32_t kButtonBarHeight = 21;
constexpr int32_t kTitleWidth = 150;
// One more than the header's height, so the header still fits when the pane is folded.
constexpr int32_t kCollapsedHeight = 21;
}  // namespace

// Hears the pane's list and delete button for the view, and the pane's going with its window.
class apProjectView::Listener : public Orvane::OVMessenger {
 public:
  // The pointer stays valid because the view owns its listener.
  explicit Listener(apProjectView* view) : view_(view) {}
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override {
    view_->ListMessage(sender, message);
  }

 private:
  apProjectView* view_;
};

// The pane control: the Delete command reaching it from the focused list is the view's.
class apProjectView::Pane : public Orvane::OVPane {
 public:
  Pane(apProjectView* view, const Orvane::OVRect& bounds, Orvane::OVWindow& window)
      : OVPane(bounds, window, 0), view_(view) {}
  bool HandleCommand(const Orvane::OVCommand& command) override {
    // The command goes on to the base class when the view deleted nothing, either because it is
    // folded or because no row is selected.
    if (command.IsThisYou(Orvane::kOVDeleteCommand) && view_->HandleDeleteCommand()) return true;
    return OVPane::HandleCommand(command);
  }
  // Folded, the pane enables nothing; otherwise Delete while a row is selected.
  bool EnableMenuItems() override {
    // Returns without asking the base class, so nothing gets enabled from here.
    if (view_->IsCollapsed()) return true;
    if (view_->GetSelectedRow() != 0)
      Orvane::OVMenuManager::Instance()->EnableMenuItemsForCommand(
          Orvane::OVCommand(Orvane::kOVDeleteCommand));
    return OVPane::EnableMenuItems();
  }

 private:
  apProjectView* view_;
};

apProjectView::apProjectView(apApplicationWindow* window, apProject* project)
    : window_(window), project_(project) {}

// The main window takes the view out of its list itself before deleting it.
apProjectView::~apProjectView() {
  moveUndo_.reset();
  // The pointer is already null if the window destroyed the pane first; deleting it again would be
  // a double free.
  if (pane_) {
    // Listening stops before the delete, so that the pane's destruction does not call back into
    // ListMessage.
    listener_->StopListeningTo(pane_);
    if (list_) listener_->StopListeningTo(list_);
    if (deleteButton_) listener_->StopListeningTo(deleteButton_);
    delete pane_;  // its children with it
  }
}

void apProjectView::CreatePane(const Orvane::OVRect& bounds, Orvane::OVControl* container,
                               Orvane::OVWindow& window) {
  using namespace Orvane;
  // A second call would replace the pointers to controls that still exist.
  if (pane_) return;
  listener_ = std::make_unique<Listener>(this);
  container_ = container;
  // Bounds turned inside out give a size of 0 instead of a negative one.
  const int32_t width = std::max(0, bounds.right - bounds.left);
  const int32_t height = std::max(0, bounds.bottom - bounds.top);
  OVRect r;
  OVRectSetWidthHeight(r, 0, 0, width, height);
  pane_ = new Pane(this, r, window);
  if (container) {
    pane_->SetContainer(container);
    pane_->Bind(kOVEdgeRight, container, kOVEdgeRight);
    pane_->Bind(kOVEdgeBottom, container, kOVEdgeBottom);
  }
  // Tells the view when the window destroys the pane, so that ListMessage can drop the pointers.
  listener_->ListenTo(pane_);

  OVRectSetWidthHeight(r, 0, 0, width, kHeaderHeight);
  header_ = new OVPane(r, window, 0);
  header_->SetContainer(pane_);
  header_->SetMaximumHeight(kHeaderHeight);
  header_->SetMinimumSize(OVPoint(185, 10));
  header_->Bind(kOVEdgeRight, pane_, kOVEdgeRight);

  // The picture spans 4 to 24 from the left, and the title starts at 24, right beside it.
  OVRectSetWidthHeight(r, 0, 4, kHeaderHeight, kHeaderHeight);
  picture_ = new OVPicture(r, window);
  picture_->SetContainer(header_);
  OVRectSetWidthHeight(r, 0, 24, kTitleWidth, kHeaderHeight);
  titleText_ = new OVStaticText(r, "", window, 1);
  titleText_->SetContainer(header_);
  titleText_->SetFontType(kOVSmallBoldSystemFont);

  OVRectSetWidthHeight(r, 0, 0, width, kHeaderHeight);
  buttonBar_ = new OVPane(r, window, 0);
  buttonBar_->SetContainer(header_);
  buttonBar_->MakeHeightFixed(kButtonBarHeight);
  buttonBar_->Bind(kOVEdgeRight, header_, kOVEdgeRight);

  // Square, at the bar's right end, and staying there as the bar widens.
  const int32_t side = kButtonBarHeight - 1;
  // For a width of 200 the button is 20 wide and starts at 180; a bar narrower than the button
  // starts it at 0.
  OVRectSetWidthHeight(r, 0, std::max(0, width - side), side, side);
  deleteButton_ = new OVPanelButton(r, kOVPanelButtonNormal, "", window, 0);
  deleteButton_->SetContainer(buttonBar_);
  // Both side edges follow the bar's right edge, so the button moves with it and is not stretched.
  deleteButton_->Bind(kOVEdgeHorizontal, buttonBar_, kOVEdgeRight);
  deleteButton_->SetImage("", "delete");
  deleteButton_->SetTooltip("Remove the selected item");
  deleteButton_->Hide();

  const int32_t margin = OVMetrics::Instance()->GetMetric(kLayoutMarginMetric, 0);
  // The margin is taken off on both sides, and a pane smaller than two margins gives the list a
  // size of 0.
  OVRectSetWidthHeight(r, margin, margin, std::max(0, width - 2 * margin),
                       std::max(0, height - 2 * margin));
  list_ = new OV1DHierarchicList(r, kOVListColumnText, window, 0, 1);
  list_->SetContainer(pane_);
  list_->Bind(kOVEdgeRight, pane_, kOVEdgeRight);
  list_->Bind(kOVEdgeBottom, pane_, kOVEdgeBottom);
  list_->SetMinimumSize(OVPoint(0, 80));
  list_->EnableTypeSelection(1);

  listener_->ListenTo(list_);
  listener_->ListenTo(deleteButton_);
  // Puts the title and tooltip into the new controls, as a kind set earlier could only store them.
  SetKind(kind_);
  // Show or Hide may have been called before there was a pane; shown_ remembers the last one.
  if (!shown_) pane_->Hide();
  // Rows collected before the list existed are shown now.
  ShowRows();
}

void apProjectView::LayoutList(bool belowButtons) {
  if (!list_) return;
  const int32_t margin = Orvane::OVMetrics::Instance()->GetMetric(kLayoutMarginMetric, 0);
  int32_t top = margin;
  if (belowButtons && buttonBar_) top = buttonBar_->GetBounds().bottom + margin;
  Orvane::OVRect bounds = list_->GetBounds();
  // Nothing to do when the list already starts there.
  if (bounds.top == top) return;
  // Only the top and left edges are set, so the list changes its height instead of sliding down.
  bounds.top = top;
  bounds.left = margin;
  list_->SetBounds(bounds);
}

void apProjectView::ApplyHeightLimits() {
  // A pane of its own has no container, and a view without controls has neither, so both may be
  // null.
  for (Orvane::OVControl* control : {static_cast<Orvane::OVControl*>(pane_), container_}) {
    if (!control) continue;
    control->SetMinimumHeight(100);
    control->SetMaximumHeight(300);
  }
}

void apProjectView::Collapse() {
  // Folding twice must not save the folded height of 21 as the height to go back to.
  if (pane_ && !collapsed_) {
    list_->Hide();
    expandedHeight_ = pane_->GetHeight();
    expandedMinimumHeight_ = pane_->GetMinimumHeight();
    pane_->MakeHeightFixed(kCollapsedHeight);
  }
  collapsed_ = true;
}

void apProjectView::Expand() {
  if (pane_) {
    list_->Show();
    if (collapsed_) {
      pane_->SetMinimumHeight(expandedMinimumHeight_);
      // The limits that held the pane at its folded height are lifted before the old height is
      // set.
      pane_->SetMaximumHeight(Orvane::OVControl::kNoMaximum);
      // The saved height is still 0 if the view was folded before it had a pane, and then the
      // current height stays.
      if (expandedHeight_ > 0) pane_->SetHeight(expandedHeight_);
    }
  }
  collapsed_ = false;
}

void apProjectView::Show() {
  shown_ = true;
  if (pane_) pane_->Show();
}

void apProjectView::Hide() {
  shown_ = false;
  if (pane_) pane_->Hide();
}

uint32_t apProjectView::ListRowOf(size_t row) const {
  // Ids and rows match only once ShowRows has run for the current rows_. Without a list there are
  // no ids, and the answer is 0.
  return row >= 1 && row <= listRows_.size() ? listRows_[row - 1] : 0;
}

size_t apProjectView::RowOfListRow(uint32_t listRow) const {
  if (listRow == 0) return 0;
  auto found = std::find(listRows_.begin(), listRows_.end(), listRow);
  return found == listRows_.end() ? 0 : static_cast<size_t>(found - listRows_.begin()) + 1;
}

void apProjectView::ShowRows() {
  if (!list_) return;
  // Makes ListMessage ignore selection messages while the list is refilled; otherwise a mere
  // redraw could open a node's parameters.
  showingRows_ = true;
  // Folded nodes stay folded across the rebuild.
  std::map<nxBase*, unsigned char> folded;
  for (size_t i = 0; i < listRows_.size() && i < rows_.size(); ++i)
    if (list_->GetRowNodeState(listRows_[i]) == 1)
      folded[rows_[i]] = list_->GetRowNodeCollapsedState(listRows_[i]);
  // The former state is kept and put back at the end, in case updates were already off.
  const unsigned char updating = list_->SetListDisplayUpdateState(0);
  list_->DeleteAllRows();
  listRows_.clear();
  std::vector<uint32_t> parents;  // the latest row of each level
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int level = std::max(0, levels_[i]);
    // Cutting the vector to the row's level leaves its parent last. For levels 0, 1, 1, 0 the
    // third row cuts it back to the first row and goes under that, and the fourth empties it and
    // starts at the top. A level may be at most one deeper than the row before, or the gap would
    // be filled with id 0.
    parents.resize(static_cast<size_t>(level));
    const uint32_t id =
        parents.empty() ? list_->AppendRow() : list_->AppendRowUnder(parents.back());
    listRows_.push_back(id);
    parents.push_back(id);
    nxBase* node = rows_[i];
    list_->SetRowText(id, GetItemLabel(node).Str());
    Orvane::OVBitmap icon;
    const std::string iconName = IconName(node);
    if (!iconName.empty() && LV2IconManager::Instance()->GetIcon(iconName, icon))
      list_->SetRowImage(id, icon);
    list_->SetRowData(id, sizeof(node), &node);
  }
  // Needs a second pass, as a row's children are appended after the row itself.
  for (size_t i = 0; i < rows_.size(); ++i) {
    auto found = folded.find(rows_[i]);
    if (found != folded.end() && list_->GetRowNodeState(listRows_[i]) == 1)
      list_->SetRowNodeCollapsedState(listRows_[i], found->second, 0);
  }
  // Has to come after listRows_ is filled, since the ids from before the refill are gone.
  list_->SetSelectedRow(ListRowOf(selectedRow_));
  list_->SetListDisplayUpdateState(updating);
  list_->UpdateListDisplayState();
  showingRows_ = false;
}

void apProjectView::ListMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  using namespace Orvane;
  const uint32_t id = message.GetMessageID();
  // The rows and the selection are kept; only the pointers to controls and the list ids are
  // dropped, and the view goes on without a pane.
  if (sender == pane_ && id == kOVControlDestroyedMessage) {
    // The window took the pane and its parts first.
    pane_ = nullptr;
    header_ = buttonBar_ = nullptr;
    picture_ = nullptr;
    titleText_ = nullptr;
    deleteButton_ = nullptr;
    list_ = nullptr;
    listRows_.clear();
    return;
  }
  if (sender == deleteButton_ && id == kOVActionMessage) {
    if (!collapsed_) DeleteSelectedNode();
    return;
  }
  // Also covers messages that arrive after the pane is gone, when list_ is null.
  if (sender != list_ || !list_) return;
  switch (id) {
    case kOVListRowsSelectedMessage: {
      if (showingRows_) return;
      const size_t row = RowOfListRow(list_->GetSelectedRow());
      nxBase* node = row ? rows_[row - 1] : nullptr;
      if (!node) return;
      // The selection is stored before NodeSelected runs, so that overrides can already read it
      // from the view.
      selected_ = node;
      selectedRow_ = row;
      NodeSelected(node);
      return;
    }
    case kOVListItemDoubleClickedMessage: {
      const size_t row = RowOfListRow(list_->GetSelectedRow());
      if (nxBase* node = row ? rows_[row - 1] : nullptr) NodeDoubleClicked(node);
      return;
    }
    case kOVKeyEventMessage:
      if (auto* event = static_cast<OVKeyEvent*>(message.GetData())) event->handled = 1;
      HandleListKey();
      return;
    case kOVListDragAllowStartMessage:
      if (auto* request = static_cast<OVListDragStartRequest*>(message.GetData()))
        request->allowed = 1;
      return;
    case kOVListDragAcceptMessage:
      // The answer goes back to the list through the request itself. An unknown id becomes row 0,
      // which AcceptsDrop refuses.
      if (auto* request = static_cast<OVListDragAcceptRequest*>(message.GetData()))
        request->accept =
            AcceptsDrop(RowOfListRow(request->dragged), RowOfListRow(request->target)) ? 1 : 0;
      return;
    case kOVListDragReceiveMessage:
      // ReceiveDrop checks the rows again, so a drop between different parents moves nothing even
      // if it arrives here.
      if (auto* info = static_cast<OVListDropInfo*>(message.GetData()))
        ReceiveDrop(RowOfListRow(info->dragged), RowOfListRow(info->target));
      return;
    default:
      return;
  }
}
