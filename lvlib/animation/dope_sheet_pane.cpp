// The dope sheet pane: the item list, the canvas area, the toolbar and their messages.
#include "lvlib/animation/dope_sheet_pane.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_editor_toolbar.h"
#include "lvlib/animation/anim_named_split_pane.h"
#include "lvlib/animation/anim_pane_actions.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/split_pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/point.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

// Shows animated items as rows in a list on the left and their keys on a canvas on the right, and
// keeps the two in step through messages. ReceiveAMessage is the hub: it tells senders apart by
// pointer and turns list, canvas, scroll bar, toolbar and controller messages into calls on the
// other parts. The map rows_ ties list row numbers to curve references, so it must be filled and
// cleared together with the list. The members scrollPosition_ and keyEditMode_ carry the view
// start and the editing mode between handlers.
int32_t gDopeSheetToolbarHeight = 20;

namespace {

// HandleFitButton gets the buttons built from this table as an array, so the order here decides
// which button sits at which index.
constexpr apAnimToolbarButton kFitButtons[3] = {
    {"timeline_zoom_home", "Fit to working frame range"},
    {"dope_sheet_fit_selected", "Fit to selected keys"},
    {"dope_sheet_fit_current", "Fit to current item keys"},
};
// By key-edit mode.
constexpr apAnimToolbarButton kModeButtons[3] = {
    {"animation_move_button", "Move keys"},
    {"animation_scale_frame_button", "Scale keys from frame cursor"},
    {"animation_scale_centre_button", "Scale keys from centre of selected keys"},
};
// HandleActionMenu switches on these ids, not on the labels. A new entry does nothing until it has
// a case there.
constexpr std::pair<uint32_t, const char*> kActions[5] = {
    {1000, "Move keys"},
    {1001, "Move keys to frame"},
    {1002, "Scale keys from frame cursor"},
    {1003, "Scale keys from centre of keys"},
    {1004, "Jump to frame"},
};

// Kept across calls: a value shown while one is being shown is dropped.
bool gSettingModeList = false;

}  // namespace

// Builds the parts in order of need: the toolbar height is read before any rectangle uses it, the
// canvas exists before ListenToParts receives it, and the list exists before RebuildList fills it.
// The rectangles here take the height third and the width fourth.
apDopeSheetPane::apDopeSheetPane(std::shared_ptr<apAnimationController> controller,
                                 const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : apAnimEditorPane(std::move(controller), bounds, window) {
  SetKindName("dope_sheet_pane");
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  gDopeSheetToolbarHeight = metrics->GetMetric(1057, 20);
  const int32_t s = metrics->GetMetric(1056, 17);
  const int32_t t = gDopeSheetToolbarHeight;
  const int32_t w = bounds.right - bounds.left;
  const int32_t h = bounds.bottom - bounds.top;

  splitPane_ = new apAnimNamedSplitPane("dope_sheet_splitter", Orvane::OVRect{0, 0, h - t, w},
                                        Orvane::kOVSplitterVertical, window);
  splitPane_->SetContainer(this);
  splitPane_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  splitPane_->Bind(Orvane::kOVEdgeBottom, this, Orvane::kOVEdgeBottom);

  // The list is made s shorter than its pane, and its right and bottom edges are bound to the pane
  // so that it follows when the splitter or the window resizes it.
  leftPane_ = new Orvane::OVPane(Orvane::OVRect{0, 0, h - t, 120}, window, 0);
  list_ = new Orvane::OVHierarchicList(Orvane::OVRect{0, 0, h - t - s, 120}, window, 0, 1);
  list_->SetContainer(leftPane_);
  list_->Bind(Orvane::kOVEdgeRight, leftPane_, Orvane::kOVEdgeRight);
  list_->Bind(Orvane::kOVEdgeBottom, leftPane_, Orvane::kOVEdgeBottom);
  splitPane_->SetTopLeftContent(leftPane_);
  leftPane_->SetWidth(140);
  listColumn_ = list_->AppendColumn(Orvane::kOVListColumnText, -1);
  splitPane_->SetSplitterPositionRelative(0.25f, 1);
  splitPane_->resizeMode = Orvane::kOVSplitResizeFixedTopLeft;

  CreateCanvasArea();
  CreateToolbar(window);

  ListenToParts(canvas_);
  RebuildList();
}

apDopeSheetPane::~apDopeSheetPane() = default;

// Leaves the bottom r units of the right pane to the scroll row: with h = 300 and r = 10 the
// canvas is 290 high and the row gets the rest. The canvas also receives this pane itself, as its
// last argument.
void apDopeSheetPane::CreateCanvasArea() {
  const int32_t r = Orvane::OVMetrics::Instance()->GetMetric(-9969, 10);
  rightPane_ = MakeCanvasArea();
  const int32_t w = rightPane_->GetWidth();
  const int32_t h = rightPane_->GetHeight();
  Orvane::OVWindow& window = *GetOwningWindow();
  std::vector<int32_t> attributes;
  canvas_ = new apDopeSheetOGLCanvas(Orvane::OVRect{0, 0, h - r, w}, attributes, window, this);
  canvas_->Bind(Orvane::kOVEdgeRight, rightPane_, Orvane::kOVEdgeRight);
  canvas_->Bind(Orvane::kOVEdgeBottom, rightPane_, Orvane::kOVEdgeBottom);
  canvas_->SetContainer(rightPane_);
  AddScrollRow(*rightPane_, *canvas_, w, h, r, 1);
}

// Lays the strip out from left to right. Each button group returns the x at which the next part
// starts, so widening one group shifts what follows it.
void apDopeSheetPane::CreateToolbar(Orvane::OVWindow& window) {
  // The pane listens to the pop-up and the buttons only, once they are made.
  const apAnimToolbarStrip strip(*this, window, gDopeSheetToolbarHeight, false);
  strip.AddModeControls(1, modeLabel_, modeList_);
  const int x3 =
      strip.AddButtonGroup(130, Orvane::kOVPanelButtonNormal, kFitButtons, 3, fitButtons_.data());
  const int x6 =
      strip.AddButtonGroup(x3, Orvane::kOVPanelButtonSticky, kModeButtons, 3, modeButtons_.data());
  // Pressed before anyone listens.
  modeButtons_[0]->SetValue(1, 1);

  amountField_ = strip.AddAmountField(x6, 32, "Set amount to move frames or scale by percentage");
  actionButton_ = strip.AddActionButton(x6 + 36, {std::begin(kActions), std::end(kActions)});

  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(modeList_), static_cast<Orvane::OVControl*>(actionButton_)})
    ListenTo(c);
  for (Orvane::OVPanelButton* button : fitButtons_) ListenTo(button);
  for (Orvane::OVPanelButton* button : modeButtons_) ListenTo(button);
}

// Canvas and list messages that have no case here fall through to the base class at the end, while
// controller messages without a case are dropped. The null tests on sender keep a message without
// a sender from matching a part pointer that is itself null.
void apDopeSheetPane::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender && sender == canvas_) {
    switch (id) {
      case kDopeSheetRangeChangedMessage:
        UpdateScrollBar();
        return;
      case kDopeSheetFrameCursorMovedMessage:
        // The cursor travels both ways: from canvas to controller here, and from controller to
        // canvas under kCurrentFrameChangedMessage.
        if (controller_) controller_->SetCurrentFrame(canvas_->GetFrameCursor());
        return;
      case kDopeSheetViewScrolledMessage:
        // The canvas has already moved, so its origin is copied first; UpdateScrollBar places the
        // thumb from scrollPosition_ and would otherwise show the old position.
        scrollPosition_ = static_cast<float>(canvas_->GetOriginFrame());
        UpdateScrollBar();
        return;
      case kQueryFrameRangeMessage:
        AnswerFrameRangeQuery(message);
        return;
      case kAnimationKeysEditedMessage:
        // Sent again as the pane's own message, so listeners need to know the pane only and not
        // its canvas.
        SendAMessage(kAnimationKeysEditedMessage, nullptr);
        return;
      case Orvane::kOVFocusGainedMessage:
        SendAMessage(kDopeSheetFocusedMessage, nullptr);
        return;
      default:
        break;
    }
  }
  if (sender && sender == list_) {
    switch (id) {
      case Orvane::kOVFocusGainedMessage:
        SendAMessage(kDopeSheetFocusedMessage, nullptr);
        return;
      case Orvane::kOVListRowsSelectedMessage:
        // While selectionHandled_ is false, a change of selection neither refreshes the
        // interpolation pop-up nor reaches the pane's listeners.
        if (!selectionHandled_) return;
        UpdateModeList();
        canvas_->RequestRedraw();
        SendAMessage(kDopeSheetRowsSelectedMessage, nullptr);
        return;
      case Orvane::kOVListRowExpandedMessage:
      case Orvane::kOVListRowCollapsedMessage:
        // Opening or closing a row changes which rows can be seen, and the canvas draws from that
        // set, so it is handed a new one.
        UpdateCanvasItems();
        return;
      case Orvane::kOVListItemDoubleClickedMessage:
        FitToItemKeys();
        return;
      case Orvane::kOVListScrolledMessage:
        // The vertical scroll offset of the list is passed on so that the key rows stay level with
        // the list rows.
        if (auto* point = static_cast<const Orvane::OVPoint*>(message.GetData())) {
          canvas_->SetVerticalOffset(point->y);
          canvas_->RequestRedraw();
        }
        return;
      default:
        break;
    }
  }
  if (sender && sender == scrollBar_ && id == Orvane::kOVValueChangedMessage) {
    // The bar runs from 0: value v shows view start start - 1 + v.
    scrollPosition_ = static_cast<float>(StartFrame() - 1 + scrollBar_->GetValue());
    canvas_->SetOriginFrame(scrollPosition_);
    canvas_->RequestRedraw();
    return;
  }
  if (sender && (sender == scrollLeft_ || sender == scrollRight_)) {
    if (id == Orvane::kOVActionMessage) canvas_->Pan(sender == scrollLeft_ ? 1 : 0);
    return;
  }
  if (HandleToolbarMessage(sender, message)) return;
  if (controller_ && sender == controller_.get()) {
    switch (id) {
      case kAnimationControllerResetMessage:
        scrollPosition_ = 0;
        list_->DeleteAllRows();
        // Cleared along with the list, because the keys of this map are row numbers that no longer
        // mean anything once the rows are deleted.
        rows_.clear();
        canvas_->Reset();
        return;
      case kCurrentFrameChangedMessage:
        canvas_->SetFrameCursor(static_cast<float>(controller_->CurrentFrame()));
        canvas_->RequestRedraw();
        return;
      case kStartFrameChangedMessage:
      case kEndFrameChangedMessage:
        canvas_->RequestRedraw();
        return;
      case kAnimationChangedMessage:
        // The list must be rebuilt first, since VisibleItems reads both the list and rows_.
        RebuildList();
        canvas_->SetRows(VisibleItems());
        canvas_->RequestRedraw();
        return;
      case kAnimKeyInsertedMessage:
      case kAnimKeyRemovedMessage:
        UpdateCanvasItems();
        return;
      case kAnimKeyMovedMessage: {
        const auto* data = static_cast<const nxAnimNotificationData*>(message.GetData());
        // A moved key also affects the summary row of its parameter, which component -2 stands
        // for. Without a node only the redraw is done.
        if (data && data->node)
          canvas_->RebuildSummaryKeys(apAnimCurveRef(data->node, data->paramIndex, -2));
        canvas_->RequestRedraw();
        return;
      }
      case kAnimInterpolationModeChangedMessage:
        if (message.GetData()) {
          UpdateModeList();
          canvas_->RequestRedraw();
        }
        return;
      default:
        return;
    }
  }
  if (sender == LV2Core::Instance() && id == kProjectInitialisedMessage) {
    // Listening stops while controller_ still holds the old controller. The assignment further
    // down may release the last reference to it, after which the pointer could not be used.
    if (controller_) StopListeningTo(controller_.get());
    StopListeningTo(LV2Core::Instance());
    auto* next = static_cast<std::shared_ptr<apAnimationController>*>(message.GetData());
    if (!next) return;
    controller_ = *next;
    ListenToController();
    return;
  }
  OVPane::ReceiveAMessage(sender, message);
}

// Returns true for each message from a mode button, the pop-up or the action button, even when its
// id calls for no action, so the caller stops there and the base class never sees it.
bool apDopeSheetPane::HandleToolbarMessage(Orvane::OVMessenger* sender,
                                           Orvane::OVMessage& message) {
  if (!sender) return false;
  const uint32_t id = message.GetMessageID();
  const bool action = id == Orvane::kOVActionMessage;
  const bool changed = id == Orvane::kOVValueChangedMessage;
  for (int mode = 0; mode < 3; ++mode) {
    if (sender != modeButtons_[mode]) continue;
    if (action || changed) HandleModeButton(mode);
    return true;
  }
  if (HandleFitButton(sender, id, fitButtons_.data(), canvas_)) return true;
  if (sender == modeList_) {
    if (changed) HandleModeChosen();
    return true;
  }
  if (sender == actionButton_) {
    if (changed) HandleActionMenu();
    return true;
  }
  return false;
}

void apDopeSheetPane::FitToCurrentItem() { canvas_->FitToCurrentItemKeys(); }

// Makes the three sticky buttons act as one choice. The others are released without notification,
// so releasing them does not come back through HandleToolbarMessage.
void apDopeSheetPane::HandleModeButton(int mode) {
  // A button released by the user changes nothing.
  if (modeButtons_[mode]->GetValue() != 1) return;
  for (int other = 0; other < 3; ++other)
    if (other != mode) modeButtons_[other]->SetValue(0, 0);
  keyEditMode_ = mode;
}

bool apDopeSheetPane::KeyDown(Orvane::OVKeyEvent& event) {
  const int action =
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2AnimationPaneDomain, event);
  // The three mode actions must have consecutive values in the order of kModeButtons. The first
  // gives 0, the third gives 2, and any other action falls outside the range and is left
  // unhandled.
  const int mode = action - kAnimPaneMoveKeysMode;
  if (mode < 0 || mode > 2) return false;
  // Pressed with notification, so the button's own handling runs.
  modeButtons_[mode]->SetValue(1, 1);
  return true;
}

// --- Items

nxAnimKey* apDopeSheetPane::FirstKeyOfComponent(nxBase* node, int paramIndex, int component) {
  if (!node || paramIndex < 0) return nullptr;
  nxAnimate* anim = node->ParamAnim(paramIndex);
  if (!anim) return nullptr;
  if (component >= 0) return anim->FirstKey(component);
  if (component == -2) return anim->FirstMetaKey();
  return nullptr;
}

// Row states are saved before the rows go, because they can't be read from an emptied list.
// Without a controller the list simply stays empty.
void apDopeSheetPane::RebuildList() {
  SaveRowStates();
  list_->DeleteAllRows();
  rows_.clear();
  if (!controller_) return;
  AppendItemRows();
  if (!controller_->GetAnimatedParams().GetEntries().empty()) RestoreRowStates();
}

// Follows the list's own row order. Rows that have no entry in rows_ are skipped, so the result
// can be shorter than the list of visible rows.
std::vector<apAnimCurveRef> apDopeSheetPane::VisibleItems() {
  std::vector<apAnimCurveRef> items;
  for (uint32_t row : list_->GetPotentiallyVisibleRows()) {
    auto found = rows_.find(row);
    if (found != rows_.end()) items.push_back(found->second);
  }
  return items;
}

void apDopeSheetPane::UpdateCanvasItems() {
  canvas_->SetRows(VisibleItems());
  canvas_->RequestRedraw();
}

// Maps the scrollable frames, from one before the start frame to two after the end frame, onto a
// bar that counts from 0. Values are set without notification, so the canvas is not scrolled in
// reply.
void apDopeSheetPane::UpdateScrollBar() {
  if (!scrollBar_ || !canvas_) return;
  double first = 0, last = 0;
  canvas_->GetVisibleFrames(first, last);
  const double span = last - first;
  const double range = EndFrame() + 3 - StartFrame();
  // The whole range fits in the view, so there is nothing to scroll and the bar is zeroed and
  // disabled.
  if (span >= range) {
    scrollBar_->SetMinValue(0);
    scrollBar_->SetMaxValue(0);
    scrollBar_->SetValue(0, 0);
    scrollBar_->Disable();
    return;
  }
  // With frames 1 to 100 the range is 102. A view of 50 frames gives a maximum of 52, where the
  // view runs from 52 to 102, and a thumb of floor(52 * 50 / 102) = 25.
  const double m = std::floor(range - span);
  scrollBar_->SetMinValue(0);
  scrollBar_->SetMaxValue(static_cast<int>(m));
  // Value v stands for view start start - 1 + v.
  scrollBar_->SetValue(static_cast<int>(scrollPosition_ - StartFrame() + 1), 0);
  scrollBar_->SetThumbSize(static_cast<int>(std::floor(m * (span / apAnimGuard(range)))));
  scrollBar_->Enable();
}

// --- Interpolation modes

void apDopeSheetPane::SetModeListValue(int mode, bool notify) {
  apAnimShowInterpolation(modeList_, mode, notify, gSettingModeList);
}

// Shows the mode of the selected item without applying it. Rows that stand for a whole item have
// parameter index -1 and leave the pop-up as it was.
void apDopeSheetPane::UpdateModeList() {
  const apAnimCurveRef item = GetSelectedItem();
  if (!item.node || item.paramIndex == -1) return;
  auto m = [&item](int c) {
    return item.node->GetParamComponentInterpolationMode(item.paramIndex, c);
  };
  int mode = 0;
  // A summary row shows a mode only if its components agree, and 3 for mixed otherwise: modes 1,
  // 1, 1 show 1, while 1, 1, 0 show 3. A two-component vector is compared on its first two only.
  if (item.component == -2) {
    apAnimAddMixedItem(*modeList_);
    if (item.node->ParamType(item.paramIndex) == kNxParam2Vector)
      mode = m(1) == m(0) ? m(0) : 3;
    else
      mode = m(1) == m(0) && m(2) == m(0) ? m(0) : 3;
  } else {
    // A single component can't be mixed, so the extra last entry is taken off again when more than
    // two are present.
    if (modeList_->GetNumberOfItems() > 2) modeList_->DeleteAnItem(modeList_->GetNumberOfItems());
    mode = m(item.component);
  }
  SetModeListValue(mode, false);
}

void apDopeSheetPane::HandleModeChosen() {
  ApplyChosenInterpolation(*modeList_, GetSelectedItem(), canvas_);
}

// --- Actions and fits

void apDopeSheetPane::HandleActionMenu() {
  const uint32_t id = actionButton_->GetMenuValueID();
  double x = 0;
  if (!ReadAmount(x)) return;
  // The mode is switched only for the duration of the action and put back below, so each case must
  // end in break rather than return.
  const int kept = keyEditMode_;
  switch (id) {
    case 1000:
      keyEditMode_ = 0;
      // Moving by 0 would change nothing and is skipped, whereas 0 in the next case is an ordinary
      // target frame.
      if (x != 0) canvas_->MoveSelectedKeysBy(x);
      break;
    case 1001:
      keyEditMode_ = 0;
      canvas_->MoveSelectedKeysTo(x);
      break;
    case 1002:
    case 1003:
      // Both scale actions make the same canvas call, so keyEditMode_ is all that tells the frame
      // cursor and the centre of the keys apart as pivot. The amount is a percentage: 150 scales
      // by 1.5, and 0 is ignored.
      keyEditMode_ = id == 1002 ? 1 : 2;
      if (x / 100 != 0) canvas_->ScaleSelectedKeys(x / 100);
      break;
    case 1004:
      canvas_->CentreOnFrame(x, 2);
      break;
    default:
      break;
  }
  // The menu never changes the mode the buttons show.
  keyEditMode_ = kept;
}

// What a double click does depends on the row: a whole item opens its parameter view, a single
// component fits its own first to last key, and a summary row fits the span of its components
// together. Rows without keys leave the view alone.
void apDopeSheetPane::FitToItemKeys() {
  auto found = rows_.find(list_->GetSelectedRow());
  if (found == rows_.end()) return;
  const apAnimCurveRef item = found->second;
  if (item.paramIndex == -1 && item.component == -1) {
    if (!item.node) return;
    OpenParamViewOf(item.node);
    return;
  }
  if (!item.node) return;
  if (item.component != -2) {
    nxAnimKey* first = controller_ ? controller_->FirstKeyOf(item.node->NameAndPath(),
                                                             item.paramIndex, item.component)
                                   : nullptr;
    if (!first) return;
    canvas_->FitFrameRange(first->Frame(), nxAnimate::GetLastKey(first)->Frame(), 2);
    return;
  }
  // The first component with keys sets both ends, so the initial zeros never count as frames. Keys
  // over 10 to 40 and 5 to 30, with one component empty, give 5 to 40.
  bool any = false;
  double lo = 0, hi = 0;
  for (int c = 0; c < 3; ++c) {
    nxAnimKey* first = FirstKeyOfComponent(item.node, item.paramIndex, c);
    if (!first) continue;
    const double f0 = first->Frame(), f1 = nxAnimate::GetLastKey(first)->Frame();
    lo = any ? std::min(lo, f0) : f0;
    hi = any ? std::max(hi, f1) : f1;
    any = true;
  }
  if (any) canvas_->FitFrameRange(lo, hi, 2);
}
