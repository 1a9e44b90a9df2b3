// The errors and warnings window.
#include "lvlib/mainwindow/errors_warnings_window.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/rect.h"
#include "orvane/lists/list.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/picture.h"

namespace {

// Shows the store's rows in a list by fetching them, not by being told of each one: a repeating
// timer calls Refresh, which updates the counts and lets Fill append the unread rows. Setup has to
// run first, as it finds or builds the controls and starts the listening; without a list, Fill,
// ClearList and RowIdOf do nothing. The store's read marker steers Fill, which starts the list
// over when no row counts as read, and the check box uses this to rebuild it. Ordinary rows carry
// their store id in the message cell, for restoring the selection and for double clicks.
const char kTooManyErrors[] = "Too many errors, no more will be displayed.";
const char kTooManyWarnings[] = "Too many warnings, no more will be displayed.";
constexpr int32_t kErrorKind = 1;
constexpr int32_t kWarningKind = 2;
// Column types: the icons, and the two texts.
constexpr Orvane::OVListColumnType kImageColumnType = 2;
constexpr Orvane::OVListColumnType kTextColumnType = 1;

Orvane::OVRect XYWH(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

// A row's message on one line: line feeds and carriage returns become spaces.
std::string OneLine(std::string text) {
  // Characters are replaced one for one, so a carriage return followed by a line feed becomes two
  // spaces and the length stays the same.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

}  // namespace

LV2ErrorsWarningsWindow::LV2ErrorsWarningsWindow(Orvane::OVCommander* commander,
                                                 const std::string& description,
                                                 const std::string& windowName)
    : OVWindow(commander, kFloatingWindowType),
      description_(description),
      windowName_(windowName),
      refreshInterval_(kRefreshMilliseconds) {}

// The store does not belong to the window, so the subscription must be ended here; the timer is
// stopped first so that no tick asks for a refresh during destruction.
LV2ErrorsWarningsWindow::~LV2ErrorsWarningsWindow() {
  refreshTimer_.Stop();
  StopListeningTo(LV2ErrorsWarningsManager::Instance());
}

// No pointers are kept here. Setup looks the controls up by signature, whether they come from here
// or from the description, so each number must match the type Setup casts to.
void LV2ErrorsWarningsWindow::BuildControls() {
  using namespace Orvane;
  // The layout of the shipped description, 460 by 300.
  OVRect bounds = XYWH(0, 0, 460, 250);
  // The list takes the upper 250 of the 300 units and leaves a strip below for the icons, counts
  // and check box.
  auto* list = new OVList(bounds, *this, 1, 1);
  list->SetSignature({kControlCode, kList});
  auto* box = new OVCheckBox(XYWH(300, 262, 150, 18), "Show Warnings", 1, *this, 0);
  box->SetSignature({kControlCode, kShowWarnings});
  auto* errors = new OVStaticText(XYWH(32, 264, 90, 16), "0 errors", *this, 0);
  errors->SetSignature({kControlCode, kErrorCountText});
  auto* warnings = new OVStaticText(XYWH(158, 264, 110, 16), "0 warnings", *this, 0);
  warnings->SetSignature({kControlCode, kWarningCountText});
  auto* picture1 = new OVPicture(XYWH(10, 264, 16, 16), *this);
  picture1->SetSignature({kControlCode, kPicture1});
  auto* picture2 = new OVPicture(XYWH(136, 264, 16, 16), *this);
  picture2->SetSignature({kControlCode, kPicture2});
}

void LV2ErrorsWarningsWindow::Setup() {
  using namespace Orvane;
  SetMinimumWidth(static_cast<int16_t>(OVMetrics::Instance()->GetMetric(kMinimumWidthMetric, 450)));
  SetMinimumHeight(200);
  // A window whose description nothing built yet makes the described controls itself.
  if (GetControls().GetControls().empty()) BuildControls();

  auto find = [this](uint32_t number) { return GetControlByID({kControlCode, number}); };
  auto* list = dynamic_cast<OVList*>(find(kList));
  auto* box = dynamic_cast<OVCheckBox*>(find(kShowWarnings));
  auto* errors = dynamic_cast<OVStaticText*>(find(kErrorCountText));
  auto* warnings = dynamic_cast<OVStaticText*>(find(kWarningCountText));
  auto* picture1 = dynamic_cast<OVPicture*>(find(kPicture1));
  auto* picture2 = dynamic_cast<OVPicture*>(find(kPicture2));
  // A failed cast gives null for a missing control and for one of the wrong type alike. The
  // members are assigned only when all six are right; otherwise Setup ends before any listening
  // and before the timer starts.
  if (!list || !box || !errors || !warnings || !picture1 || !picture2) return;
  list_ = list;
  showWarnings_ = box;
  errorText_ = errors;
  warningText_ = warnings;
  picture1_ = picture1;
  picture2_ = picture2;

  LV2IconManager* icons = LV2IconManager::Instance();
  icons->GetIcon("error_small", errorIcon_);
  icons->GetIcon("warning_small", warningIcon_);

  list_->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  list_->BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  ListenTo(list_, kOVListItemDoubleClickedMessage, OVMessageRouterBase(this));
  // The returned column numbers are kept because cells are later written and read through them,
  // not through a fixed position.
  iconColumn_ = list_->AppendColumn(kImageColumnType, 24);
  messageColumn_ = list_->AppendColumn(kTextColumnType, 100);
  list_->SetColumnHeaderText(messageColumn_, "Message");
  list_->SetColumnIsResizeable(messageColumn_, 1);
  reporterColumn_ = list_->AppendColumn(kTextColumnType, 60);
  list_->SetColumnHeaderText(reporterColumn_, "Reporter");
  list_->SetColumnIsResizeable(reporterColumn_, 1);
  list_->SetMinimumColumnWidth(reporterColumn_, 80);

  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  showWarnings_->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  showWarnings_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
  // Set before the listener is attached, so that this initial value cannot come back as a user's
  // change and reset the read marker.
  showWarnings_->SetValue(store->GetShowWarnings() ? 1 : 0, 0);
  ListenTo(showWarnings_, kOVValueChangedMessage, OVMessageRouterBase(this));

  for (OVControl* control :
       std::initializer_list<OVControl*>{errorText_, warningText_, picture1_, picture2_})
    control->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  UpdateCounts();

  ListenTo(store, kErrorsWarningsClearedMessage, OVMessageRouterBase(this));
  ListenTo(&refreshTimer_, kOVTimerFiredMessage, OVMessageRouterBase(this));
  refreshTimer_.Start(refreshInterval_, kOVTimebaseMilliseconds, false);
  // Nothing has been filled yet, but the interval counts from here: an unforced refresh earlier
  // than 500 ms from now updates only the counts.
  lastFill_ = OVSystemTime::GetTheCurrentTime();
}

void LV2ErrorsWarningsWindow::UpdateCounts() {
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  if (errorText_) errorText_->SetText(std::to_string(store->GetErrorCount()) + " errors");
  if (warningText_) warningText_->SetText(std::to_string(store->GetWarningCount()) + " warnings");
}

void LV2ErrorsWarningsWindow::ClearList() {
  if (list_) list_->DeleteAllRows();
}

// The counts are brought up to date on each call, even when filling the list is put off.
void LV2ErrorsWarningsWindow::Refresh(bool forced) {
  UpdateCounts();
  if (!forced) {
    const int32_t elapsed = lastFill_.DeltaTime(Orvane::OVSystemTime::GetTheCurrentTime());
    if (elapsed < static_cast<int32_t>(refreshInterval_)) return;
  }
  Fill();
}

// The size check separates rows that carry an id from the "too many" notice rows, which have only
// text. Callers take 0 as "no store row".
int32_t LV2ErrorsWarningsWindow::RowIdOf(uint32_t listRow) {
  if (!list_ || listRow == 0) return 0;
  if (list_->GetCellDataSize(messageColumn_, listRow) != sizeof(int32_t)) return 0;
  int32_t id = 0;
  // Copied bytewise, since the cell's data need not be aligned for an int32_t.
  std::memcpy(&id, list_->GetCellData(messageColumn_, listRow), sizeof id);
  return id;
}

bool LV2ErrorsWarningsWindow::Fill() {
  using Orvane::OVListCell;
  if (!list_) return false;
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  // Both numbers are taken once, so the loop below runs over a fixed range: with 3 rows read and 2
  // unread it asks for rows 3 and 4.
  const uint64_t unread = store->NumUnreadRows();
  const uint64_t read = store->NumReadRows();
  if (unread == 0) {
    // Finding nothing new also restarts the interval. This return comes before the list can be
    // emptied, so emptying it after a store clear is left to the message handler.
    lastFill_ = Orvane::OVSystemTime::GetTheCurrentTime();
    return true;
  }
  // Remembered as a store id because the list row itself may be deleted just below.
  const int32_t selectedId = RowIdOf(list_->GetSelectedRow());
  // No row read yet means the list is built from the start, so the per-kind counters must start
  // again together with it.
  if (read == 0) {
    list_->DeleteAllRows();
    errorRows_ = 0;
    warningRows_ = 0;
  }
  const bool showWarnings = !showWarnings_ || showWarnings_->GetValue() != 0;

  std::vector<OVListCell> icons, messages, reporters;
  for (uint64_t n = read; n < read + unread; ++n) {
    LV2ErrorsWarningsRow row;
    if (!store->GetRow(n, row)) continue;
    // Skipped before the counter is touched, so hidden warnings do not use up the limit.
    if (row.kind == kWarningKind && !showWarnings) continue;
    // A row of any other kind has no counter, and so gets neither an icon nor a limit.
    uint32_t* counter = row.kind == kErrorKind     ? &errorRows_
                        : row.kind == kWarningKind ? &warningRows_
                                                   : nullptr;
    OVListCell icon, message, reporter;
    // Counter values 0 to 250 list ordinary rows. At 251 the next row becomes the notice and
    // raises the counter to 252, and from then on rows of that kind are dropped.
    if (counter && *counter >= kRowsPerKind) {
      // One notice row when the limit is passed, then nothing more of that kind.
      if (*counter > kRowsPerKind) continue;
      ++*counter;
      icon.SetImage(row.kind == kErrorKind ? errorIcon_ : warningIcon_);
      message.SetText(row.kind == kErrorKind ? kTooManyErrors : kTooManyWarnings);
    } else {
      // Only ordinary rows get the id, so a double click on a notice row does nothing.
      message.SetData(sizeof row.id, &row.id);
      message.SetText(OneLine(row.message));
      if (counter) {
        icon.SetImage(row.kind == kErrorKind ? errorIcon_ : warningIcon_);
        ++*counter;
      }
      std::string name;
      // A context id takes precedence over the reporter. If its item or node cannot be found, the
      // name stays empty and the reporter is not tried.
      if (row.contextId != 0) {
        LV2ErrorsWarningsItem item;
        if (store->FindContextItem(row.contextId, item))
          if (nxBase* node = item.FindNode()) name = node->Name().Str();
      } else if (row.reporter) {
        name = row.reporter->Name().Str();
      }
      reporter.SetText(name);
    }
    // The three vectors grow together, so the same index means the same row in each column; rows
    // left out have already gone to the next pass.
    icons.push_back(icon);
    messages.push_back(message);
    reporters.push_back(reporter);
  }
  if (!messages.empty()) {
    std::vector<std::tuple<uint32_t, std::vector<OVListCell>>> cells;
    cells.emplace_back(iconColumn_, icons);
    cells.emplace_back(reporterColumn_, reporters);
    cells.emplace_back(messageColumn_, messages);
    // The new rows go in with a single call, placed by the current last row so that they follow
    // what is already listed.
    list_->InsertCells(cells, list_->GetRowAtIndex(list_->GetNumRows()));
  }
  // Searches by id, with list indices starting at 1. If the row is no longer listed, for example a
  // warning that is now hidden, this loop selects nothing.
  if (selectedId != 0) {
    const uint32_t count = list_->GetNumRows();
    for (uint32_t i = 1; i <= count; ++i) {
      const uint32_t row = list_->GetRowAtIndex(i);
      if (RowIdOf(row) == selectedId) {
        list_->SetSelectedRow(row);
        break;
      }
    }
  }
  lastFill_ = Orvane::OVSystemTime::GetTheCurrentTime();
  return true;
}

void LV2ErrorsWarningsWindow::ReceiveAMessage(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  if (sender == &refreshTimer_ && id == Orvane::kOVTimerFiredMessage) {
    Refresh(false);
    return;
  }
  if (showWarnings_ && sender == showWarnings_ && id == Orvane::kOVValueChangedMessage) {
    // The order matters: the setting is stored, the marker is reset so that Fill starts over, and
    // the forced refresh rebuilds the list without waiting for the interval.
    store->SetShowWarnings(showWarnings_->GetValue() != 0);
    store->ResetReadMarker();
    Refresh(true);
    return;
  }
  if (sender == store && id == kErrorsWarningsClearedMessage) {
    // Only the texts and the list are reset here; the per-kind row counters are zeroed by Fill
    // when it next starts from the first row.
    UpdateCounts();
    ClearList();
    return;
  }
  if (list_ && sender == list_ && id == Orvane::kOVListItemDoubleClickedMessage) {
    const int32_t rowId = RowIdOf(list_->GetSelectedRow());
    if (rowId != 0) store->RowDoubleClicked(rowId);
    return;
  }
  OVWindow::ReceiveAMessage(sender, message);
}

void LV2ErrorsWarningsWindow::Activated() {
  OVWindow::Activated();  // the command chain starts at the window now in front
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  store->StopNotice();
  store->WindowActivated();
  // Called directly and not through Refresh, so the interval does not hold back new rows when the
  // window comes to the front. The pending notice is dropped only after they have been fetched.
  Fill();
  store->ClearNoticePending();
}

void LV2ErrorsWarningsWindow::Deactivated() {
  OVWindow::Deactivated();
  LV2ErrorsWarningsManager::Instance()->StartNoticeTimer();
}

void LV2ErrorsWarningsWindow::Closing() {
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  // Any current notice is ended before the timer is started again for the time after closing.
  store->StopNotice();
  store->StartNoticeTimer();
}
