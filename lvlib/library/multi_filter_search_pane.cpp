// The multi-filter search pane.
#include "lvlib/library/multi_filter_search_pane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "nxlib/foundation/console.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/scroller.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"

namespace {

constexpr int32_t kCheckBoxHeightMetric = -9991;
constexpr int32_t kLabelHeightMetric = -9989;
constexpr int32_t kPopupHeightMetric = -9985;

// The Any/All pop-up's values.
constexpr int kMatchAny = 1;
constexpr int kMatchAll = 2;

Orvane::OVRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

}  // namespace

apMultiFilterSearchPane::apMultiFilterSearchPane(const Orvane::OVRect& bounds,
                                                 Orvane::OVWindow& window)
    : Orvane::OVPane(bounds, window, 0), search_(std::make_shared<apSearchObject>()) {
  CreateControls();
}

apMultiFilterSearchPane::~apMultiFilterSearchPane() = default;

void apMultiFilterSearchPane::CreateControls() {
  Orvane::OVWindow& window = *GetOwningWindow();
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int32_t boxHeight = metrics->GetMetric(kCheckBoxHeightMetric, 16);
  const int32_t labelHeight = metrics->GetMetric(kLabelHeightMetric, 16);
  const int32_t popupHeight = metrics->GetMetric(kPopupHeightMetric, 16);
  const int32_t header = std::max({boxHeight, labelHeight, popupHeight});

  matchCase_ = new Orvane::OVCheckBox(RectAt(0, (header - boxHeight) / 2, 84, boxHeight),
                                      "Match case", 0, window, 1);
  matchCase_->SetContainer(this);
  matchCase_->SetTooltip("Choose to match or ignore case for searches");

  matchLabel_ = new Orvane::OVStaticText(RectAt(100, (header - labelHeight) / 2, 40, labelHeight),
                                         "Match:", window, 1);
  matchLabel_->SetContainer(this);

  std::vector<Orvane::OVPopupListItem> modes(2);
  modes[0].SetText("Any");
  modes[1].SetText("All");
  matchMode_ = new Orvane::OVPopupList(RectAt(144, (header - popupHeight) / 2, 58, popupHeight),
                                       modes, window, 1);
  matchMode_->SetContainer(this);
  matchMode_->SetTooltip("Choose whether to match any or all search terms");

  scroller_ =
      new Orvane::OVScroller(RectAt(0, header + 4, width, height - header - 4), 1, 0, window, 0);
  scroller_->SetContainer(this);
  scroller_->Bind(Orvane::kOVEdgeBottom, this, Orvane::kOVEdgeBottom);
  scroller_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);

  if (search_) {
    matchCase_->SetValue(search_->GetIgnoreCase() ? 0 : 1, 1);
    matchMode_->SetValue(search_->GetMatchAll() ? kMatchAll : kMatchAny, 1);
  }
  // Bound only now, so the notifications above reach no handler.
  using Router = Orvane::OVMessageRouter<apMultiFilterSearchPane>;
  ListenTo(matchCase_, Orvane::kOVValueChangedMessage,
           Router(this, &apMultiFilterSearchPane::HandleMatchCaseChanged));
  ListenTo(matchMode_, Orvane::kOVValueChangedMessage,
           Router(this, &apMultiFilterSearchPane::HandleMatchModeChanged));
}

bool apMultiFilterSearchPane::HasFilters() { return search_ && search_->GetFilterCount() > 0; }

void apMultiFilterSearchPane::SendSearchChanged() {
  SendAMessage(kLibrarySearchChangedMessage, nullptr);
}

bool apMultiFilterSearchPane::Matches(const nxString& text) {
  return search_ == nullptr || search_->Matches(text);
}

void apMultiFilterSearchPane::AddFilterElement() {
  const int32_t y = GetFilterElementsHeight();
  const int32_t width = scroller_->GetViewportWidth();
  auto filter = std::make_shared<apSearchFilterBasic>();
  auto row = std::make_shared<apMFSearchElementPane>(RectAt(0, y, width, 100), *GetOwningWindow());
  scroller_->EmbedInContent(row.get());
  rows_.push_back(row);

  using Router = Orvane::OVMessageRouter<apMultiFilterSearchPane>;
  ListenTo(row.get(), kLibrarySearchElementResizedMessage,
           Router(this, &apMultiFilterSearchPane::LayoutFilterElements));
  ListenTo(row.get(), kLibraryFilterAddRequestedMessage,
           Router(this, &apMultiFilterSearchPane::AddFilterElement));
  ListenTo(row.get(), kLibraryFilterRemoveRequestedMessage,
           Router(this, &apMultiFilterSearchPane::HandleRemoveFilterRequest));

  filter->id = row->GetID();
  row->SetupBasicElement(filter);
  if (search_) search_->AddFilter(filter);
  UpdateRemoveButton();
}

void apMultiFilterSearchPane::UpdateRemoveButton() {
  if (rows_.empty()) return;
  if (rows_.size() == 1)
    rows_.front()->DisableRemoveButton();
  else
    rows_.front()->EnableRemoveButton();
}

void apMultiFilterSearchPane::RemoveFilterElement(const uint32_t& position) {
  if (position == 0) return;
  if (position <= rows_.size()) {
    const auto at = rows_.begin() + (position - 1);
    std::shared_ptr<apMFSearchElementPane> row = *at;
    const int id = row->GetID();
    retired_.push_back(row);
    row->Hide();
    rows_.erase(at);
    if (search_) search_->RemoveFilter(id);
  }
  UpdateRemoveButton();
  LayoutFilterElements();
  SendSearchChanged();
}

uint32_t apMultiFilterSearchPane::FindFilterElement(const int& id) const {
  if (id == 0) return 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->GetID() == id) return static_cast<uint32_t>(i + 1);
  return 0;
}

int apMultiFilterSearchPane::GetFilterElementID(const uint32_t& position) const {
  if (position == 0 || position > rows_.size()) return 0;
  return rows_[position - 1]->GetID();
}

int32_t apMultiFilterSearchPane::GetFilterElementsHeight() const {
  int32_t height = 0;
  for (const auto& row : rows_) height += row->GetHeight();
  return height;
}

void apMultiFilterSearchPane::LayoutFilterElements() {
  int32_t y = 0;
  for (const auto& row : rows_) {
    Orvane::OVRect bounds = row->GetBounds();
    const int32_t height = bounds.bottom - bounds.top;
    bounds.top = y;
    bounds.bottom = y + height;
    row->SetBounds(bounds);
    y += height;
  }
  scroller_->SetContentSize(static_cast<int16_t>(scroller_->GetViewportWidth()),
                            static_cast<int16_t>(y), 1);
}

void apMultiFilterSearchPane::HandleMatchCaseChanged() {
  if (search_) search_->SetIgnoreCase(matchCase_->GetValue() == 0);
}

void apMultiFilterSearchPane::HandleMatchModeChanged() {
  if (!search_) return;
  const int value = matchMode_->GetValue();
  if (value == kMatchAny) search_->SetMatchAll(false);
  if (value == kMatchAll) search_->SetMatchAll(true);
}

void apMultiFilterSearchPane::HandleRemoveFilterRequest(Orvane::OVMessenger*,
                                                        Orvane::OVMessage& message) {
  const void* data = message.GetData();
  if (data == nullptr || rows_.size() == 1) return;
  const int id = *static_cast<const int*>(data);
  const uint32_t position = FindFilterElement(id);
  nxPrintDebugMessage((std::string("Filter for removal ") + std::to_string(id)).c_str());
  RemoveFilterElement(position);
}
