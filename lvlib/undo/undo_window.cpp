// The undo history window's layout and bookkeeping.
#include "lvlib/undo/undo_window.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/undo/undo_manager.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/undo/undo_manager.h"

namespace {

// The layout metrics with their defaults. Linux always uses this set of the spacing, button
// and text heights.
struct Metric {
  int32_t key;
  int32_t fallback;
};
// Each pair holds the key looked up in the metrics table and the value handed over as the default.
// A new metric must also be read in Setup, since nothing loops over these constants.
constexpr Metric kSpacing{-9962, 10};
constexpr Metric kButtonHeight{-9995, 16};
constexpr Metric kTextHeight{-9989, 16};
constexpr Metric kLeftMargin{-9999, 10};
constexpr Metric kRightMargin{-9997, 10};
constexpr Metric kBottomMargin{-9998, 10};

int32_t Read(const Metric& metric) {
  return Orvane::OVMetrics::Instance()->GetMetric(metric.key, metric.fallback);
}

}  // namespace

LV2UndoWindow::LV2UndoWindow(Orvane::OVCommander* commander, int32_t windowType, uint32_t flags,
                             const Orvane::OVRect& bounds, const std::string& title)
    : Orvane::OVWindow(commander, windowType, flags, bounds, title, nullptr) {}

LV2UndoWindow::~LV2UndoWindow() {
  // The controls go before the window's bindings do.
  memoryText.reset();
  undoToSelectionButton.reset();
  list.reset();
}

// Places the controls from the bottom edge upwards, so a taller window gives all its extra height
// to the list. A 240 by 300 window with the default metrics puts the list at 0 to 238, the button
// at 248 to 264 and the memory line at 274 to 290.
void LV2UndoWindow::Setup() {
  const int32_t spacing = Read(kSpacing);
  const int32_t buttonHeight = Read(kButtonHeight);
  const int32_t textHeight = Read(kTextHeight);
  const int32_t leftMargin = Read(kLeftMargin);
  const int32_t rightMargin = Read(kRightMargin);
  const int32_t bottomMargin = Read(kBottomMargin);
  const int32_t width = GetContentWidth();
  const int32_t height = GetContentHeight();

  // The width at opening becomes the smallest width allowed, so the window can grow wider than it
  // opened but not narrower.
  SetMinimumWidth(static_cast<int16_t>(width));
  SetMinimumHeight(kMinimumHeight);

  Orvane::OVRect bounds;
  bounds.top = 0;
  bounds.left = 0;
  // Two spacings are taken off, one above the button and one below it: 300 - (2 * 10 + 16 + 16 +
  // 10) = 238.
  bounds.bottom = height - (2 * spacing + buttonHeight + textHeight + bottomMargin);
  bounds.right = width;
  list = std::make_unique<Orvane::OV1DList>(bounds, Orvane::kOVListColumnText, *this, 0, 1);
  list->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  list->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
  // memoryText is still null here, so the UpdateMemoryText at the end of this call returns at
  // once; the call that closes Setup fills the line.
  RefreshList();

  bounds.top = height - (spacing + buttonHeight + textHeight + bottomMargin);
  bounds.bottom = bounds.top + buttonHeight;
  // Centres the button: (240 - 118) / 2 = 61, which puts the right edge at 179.
  bounds.left = (width - kButtonWidth) / 2;
  bounds.right = bounds.left + kButtonWidth;
  undoToSelectionButton = std::make_unique<Orvane::OVPushButton>(bounds, kButtonTitle, *this, 0);
  undoToSelectionButton->SetTooltip(kButtonTooltip);
  undoToSelectionButton->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  undoToSelectionButton->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);

  bounds.top = height - (textHeight + bottomMargin);
  bounds.bottom = height - bottomMargin;
  bounds.left = leftMargin;
  bounds.right = width - rightMargin;
  memoryText = std::make_unique<Orvane::OVStaticText>(bounds, kMemoryPrefix, *this, 0);
  memoryText->SetFontAlignment(2);
  memoryText->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  memoryText->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);

  // The listeners are added once all three controls exist, because a stack change runs RefreshList
  // and the button has to be there to be listened to.
  ListenTo(Orvane::OVUndoManager::Instance(), Orvane::kOVUndoStackChangedMessage,
           Orvane::OVMessageRouter<LV2UndoWindow>(this, &LV2UndoWindow::RefreshList));
  ListenTo(undoToSelectionButton.get(), Orvane::kOVActionMessage,
           Orvane::OVMessageRouter<LV2UndoWindow>(this, &LV2UndoWindow::HandleUndoToSelection));
  LV2Core::Instance()->ListenTo(this);

  UpdateMemoryText();
}

void LV2UndoWindow::HandleClose() {
  // Has to come before the base HandleClose, which ends with the window deleting itself; no member
  // may be touched after that call.
  StopListeningTo(Orvane::OVUndoManager::Instance());
  Orvane::OVWindow::HandleClose();
}

void LV2UndoWindow::RefreshList() {
  // The list is null until Setup has built it, and busy is set while HandleUndoToSelection runs.
  if (busy || !list) return;
  list->DeleteAllRows();
  Orvane::OVUndoManager* manager = Orvane::OVUndoManager::Instance();
  const uint32_t count = manager->GetNumUndoObjects();
  list->SetListDisplayUpdateState(0);
  for (uint32_t i = 0; i < count; ++i) {
    // Rows are addressed by the id AppendRow returns, with 0 meaning no row, and not by the loop
    // index.
    const uint32_t row = list->AppendRow();
    if (row != 0) list->SetRowText(row, manager->CopyUndoObjectDescription(i));
  }
  list->SetListDisplayUpdateState(1);
  list->RecalculateColumnWidthsNow();
  list->UpdateListDisplayState();
  // List positions count from 1 and undo entries from 0, so entry i stands at position i + 1 and
  // the newest at position count.
  if (const uint32_t newest = list->GetRowAtIndex(count)) list->ScrollToRow(newest, 1);
  UpdateMemoryText();
}

void LV2UndoWindow::UpdateMemoryText() {
  if (!memoryText) return;
  memoryText->SetText(kMemoryPrefix + LV2FormatUndoStackSize(*Orvane::OVUndoManager::Instance()));
}

void LV2UndoWindow::HandleUndoToSelection() {
  if (!list) return;
  const uint32_t row = list->GetSelectedRow();
  if (row == 0) return;
  // The selection is a row id and has to be turned into a position first. Position 3 becomes undo
  // index 2, and UndoToIndex(2) keeps entries 0 to 2.
  const uint32_t index = list->GetIndexOfRow(row);
  if (index == 0) return;
  // While this is set, stack changes reported during the undo don't rebuild the list. It must be
  // cleared before the RefreshList below, which would otherwise return without doing anything.
  busy = true;
  LV2SendMessageToCore(this, kNetworkBeginUpdateMessage, nullptr);
  Orvane::OVUndoManager::Instance()->UndoToIndex(index - 1);
  LV2SendMessageToCore(this, kNetworkEndUpdateMessage, nullptr);
  LV2SendMessageToCore(this, kNetworkRedrawNowMessage, nullptr);
  busy = false;
  RefreshList();
}
