// The multi-filter search pane, its rows and their filter controls.
#include "lvlib/library/multi_filter_search_pane.h"

#include <algorithm>
#include <string>

#include "lvlib/app/app_message_ids.h"
#include "nxlib/foundation/console.h"
#include "orvane/binding_manager.h"
#include "orvane/check_box.h"
#include "orvane/edit_text.h"
#include "orvane/message_ids.h"
#include "orvane/metrics.h"
#include "orvane/panel_button.h"
#include "orvane/popup_list.h"
#include "orvane/popup_list_item.h"
#include "orvane/scroller.h"
#include "orvane/static_text.h"

namespace {

// Layout metrics, with their defaults.
constexpr int32_t kCheckBoxHeightMetric = -9991;
constexpr int32_t kLabelHeightMetric = -9989;
constexpr int32_t kPopupHeightMetric = -9985;
constexpr int32_t kFieldHeightMetric = -9987;
constexpr int32_t kButtonSizeMetric = 1065;
constexpr int32_t kButtonMarginMetric = 1064;

int32_t Metric(int32_t key, int32_t fallback) {
  return Orvane::OVMetrics::Instance()->GetMetric(key, fallback);
}

Orvane::OVRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

// The match-type pop-up: its item ids, texts and match types.
struct MatchTypeItem {
  uint32_t id;
  const char* text;
  apSearchMatchType type;
};
constexpr MatchTypeItem kMatchTypes[] = {{0, "Contains", kSearchMatchContains},
                                         {1, "Doesn't Contain", kSearchMatchDoesNotContain},
                                         {2, "Starts With", kSearchMatchStartsWith},
                                         {3, "Whole Words", kSearchMatchWholeWords},
                                         {4, "Ends With", kSearchMatchEndsWith}};

Orvane::OVPopupListItem Item(uint32_t id, const char* text) {
  Orvane::OVPopupListItem item;
  item.SetID(id);
  item.SetText(text);
  return item;
}

int g_nextRowId = 1;  // row ids are never reused

}  // namespace

// ---- control sets ----

void apMFSearchElementGUIBase::SendChanged() {
  SendAMessage(kLibrarySearchElementChangedMessage, nullptr);
}

int apMFSearchElementGUIBasic::GetRequiredHeight() {
  return std::max(Metric(kPopupHeightMetric, 20), Metric(kFieldHeightMetric, 16));
}

void apMFSearchElementGUIBasic::CreateControls(Orvane::OVControl* container) {
  if (!container) return;
  Orvane::OVWindow& window = *container->GetOwningWindow();
  const int32_t popup = Metric(kPopupHeightMetric, 20);
  const int32_t field = Metric(kFieldHeightMetric, 16);
  const int32_t row = std::max(popup, field);
  std::vector<Orvane::OVPopupListItem> items;
  for (const MatchTypeItem& type : kMatchTypes) items.push_back(Item(type.id, type.text));
  matchType_ = new Orvane::OVPopupList(RectAt(0, (row - popup) / 2, 120, popup), items, window, 1);
  matchType_->SetContainer(container);
  matchType_->Show();
  matchType_->SetTooltip("Choose search options");
  field_ = new Orvane::OVEditText(
      RectAt(124, (row - field) / 2, container->GetWidth() - 124, field), "", window, 1);
  field_->SetContainer(container);
  field_->Bind(Orvane::kOVEdgeRight, container, Orvane::kOVEdgeRight);
  using Router = Orvane::OVMessageRouter<apMFSearchElementGUIBasic>;
  ListenTo(matchType_, Orvane::kOVValueChangedMessage,
           Router(this, &apMFSearchElementGUIBasic::HandleMatchTypeChanged));
  ListenTo(field_, Orvane::kOVValueChangedMessage,
           Router(this, &apMFSearchElementGUIBasic::HandleTextChanged));
}

void apMFSearchElementGUIBasic::LayoutControls(const int& width, const int& height) {
  if (!matchType_ || !field_) return;
  const int32_t popup = Metric(kPopupHeightMetric, 20);
  const int32_t field = Metric(kFieldHeightMetric, 16);
  Orvane::OVPoint best;
  matchType_->GetBestSize(best);
  matchType_->SetBoundsWidthHeight(0, (height - popup) / 2, best.x, popup);
  field_->SetBoundsWidthHeight(best.x + 4, (height - field) / 2, width - best.x - 4, field);
}

void apMFSearchElementGUIBasic::HandleMatchTypeChanged() {
  const uint32_t id = matchType_ ? matchType_->GetValueAsItemID() : 0;
  for (const MatchTypeItem& type : kMatchTypes)
    if (type.id == id && filter_) filter_->SetMatchType(type.type);
  SendChanged();
}

void apMFSearchElementGUIBasic::HandleTextChanged() {
  std::string text;
  if (field_) field_->GetText(text);
  if (filter_) filter_->SetSearchText(nxString(text));
  SendChanged();
}

// ---- rows ----

apMFSearchElementPane::apMFSearchElementPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : Orvane::OVPane(bounds, window, 0), id_(g_nextRowId++) {
  CreateControls();
}

void apMFSearchElementPane::CreateControls() {
  Orvane::OVWindow& window = *GetOwningWindow();
  const int32_t width = GetWidth(), height = GetHeight();
  const int32_t size = Metric(kButtonSizeMetric, 12);
  const int32_t margin = Metric(kButtonMarginMetric, 4);
  remove_ = new Orvane::OVPanelButton(RectAt(width - 2 * size, margin, size, size),
                                      Orvane::kOVPanelButtonNormal, "-", window, 1);
  remove_->SetContainer(this);
  remove_->Bind(Orvane::kOVEdgeHorizontal, this, Orvane::kOVEdgeRight);
  remove_->SetTooltip("Remove this filter");
  add_ = new Orvane::OVPanelButton(RectAt(width - size, margin, size, size),
                                   Orvane::kOVPanelButtonNormal, "+", window, 1);
  add_->SetContainer(this);
  add_->Bind(Orvane::kOVEdgeHorizontal, this, Orvane::kOVEdgeRight);
  add_->SetTooltip("Add another filter");
  inner_ =
      new Orvane::OVPane(RectAt(0, margin, width - 2 * size - 4, height - 2 * margin), window, 0);
  inner_->SetContainer(this);
  inner_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  using Router = Orvane::OVMessageRouter<apMFSearchElementPane>;
  ListenTo(remove_, Orvane::kOVActionMessage,
           Router(this, &apMFSearchElementPane::SendRemoveRequest));
  ListenTo(add_, Orvane::kOVActionMessage, Router(this, &apMFSearchElementPane::SendAddRequest));
}

void apMFSearchElementPane::SetupBasicElement(std::shared_ptr<apSearchFilterBasic> filter) {
  const int32_t innerWidth = inner_->GetWidth();
  const int32_t margin = Metric(kButtonMarginMetric, 4);
  controls_ = std::make_shared<apMFSearchElementGUIBasic>();
  controls_->SetFilter(std::move(filter));
  const int height = controls_->GetRequiredHeight();
  const Orvane::OVRect inner = inner_->GetBounds();
  inner_->SetBoundsWidthHeight(inner.left, inner.top, inner.right - inner.left, height);
  const Orvane::OVRect row = GetBounds();
  SetBoundsWidthHeight(row.left, row.top, row.right - row.left, height + 2 * margin);
  CentreButtons();
  controls_->CreateControls(inner_);
  controls_->LayoutControls(innerWidth, height);
  SendAMessage(kLibrarySearchElementResizedMessage, nullptr);
}

void apMFSearchElementPane::CentreButtons() {
  const int32_t size = Metric(kButtonSizeMetric, 12);
  const int32_t y = (GetHeight() - size) / 2;
  for (Orvane::OVPanelButton* button : {remove_, add_}) {
    const Orvane::OVRect r = button->GetBounds();
    button->SetBoundsWidthHeight(r.left, y, r.right - r.left, r.bottom - r.top);
  }
}

void apMFSearchElementPane::EnableRemoveButton() { remove_->Enable(); }
void apMFSearchElementPane::DisableRemoveButton() { remove_->Disable(); }

void apMFSearchElementPane::SendRemoveRequest() {
  SendAMessage(kLibraryFilterRemoveRequestedMessage, &id_);
}

void apMFSearchElementPane::SendAddRequest() {
  SendAMessage(kLibraryFilterAddRequestedMessage, nullptr);
}

// ---- the pane ----

apMultiFilterSearchPane::apMultiFilterSearchPane(const Orvane::OVRect& bounds,
                                                 Orvane::OVWindow& window)
    : Orvane::OVPane(bounds, window, 0), search_(std::make_shared<apSearchObject>()) {
  search_->SetIgnoreCase(true);
  search_->SetMatchAll(true);
  CreateControls();
}

apMultiFilterSearchPane::~apMultiFilterSearchPane() = default;

void apMultiFilterSearchPane::CreateControls() {
  Orvane::OVWindow& window = *GetOwningWindow();
  const int32_t width = GetWidth(), height = GetHeight();
  const int32_t checkBox = Metric(kCheckBoxHeightMetric, 16);
  const int32_t label = Metric(kLabelHeightMetric, 16);
  const int32_t popup = Metric(kPopupHeightMetric, 16);
  const int32_t header = std::max({checkBox, label, popup});

  matchCase_ = new Orvane::OVCheckBox(RectAt(0, (header - checkBox) / 2, 84, checkBox),
                                      "Match case", 0, window, 1);
  matchCase_->Show();
  matchCase_->SetContainer(this);
  matchCase_->SetTooltip("Choose to match or ignore case for searches");
  matchLabel_ =
      new Orvane::OVStaticText(RectAt(100, (header - label) / 2, 40, label), "Match:", window, 1);
  matchLabel_->SetContainer(this);
  matchMode_ = new Orvane::OVPopupList(RectAt(144, (header - popup) / 2, 58, popup),
                                       {Item(1, "Any"), Item(2, "All")}, window, 1);
  matchMode_->SetContainer(this);
  matchMode_->SetTooltip("Choose whether to match any or all search terms");
  scroller_ =
      new Orvane::OVScroller(RectAt(0, header + 4, width, height - header - 4), 1, 0, window, 1);
  scroller_->SetContainer(this);
  scroller_->Bind(Orvane::kOVEdgeBottom, this, Orvane::kOVEdgeBottom);
  scroller_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);

  // Shown before the handlers are bound, so these notices reach none.
  if (search_) {
    matchCase_->SetValue(search_->GetIgnoreCase() ? 0 : 1, 1);
    matchMode_->SetValue(search_->GetMatchAll() ? 2 : 1, 1);
  }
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
  return !search_ || search_->Matches(text);
}

void apMultiFilterSearchPane::AddFilterElement() {
  const int32_t y = GetFilterElementsHeight();
  const int32_t width = scroller_->GetViewportWidth();
  auto filter = std::make_shared<apSearchFilterBasic>();
  auto* row = new apMFSearchElementPane(RectAt(0, y, width, 100), *GetOwningWindow());
  scroller_->EmbedInContent(row);
  rows_.push_back(row);
  using Router = Orvane::OVMessageRouter<apMultiFilterSearchPane>;
  ListenTo(row, kLibrarySearchElementResizedMessage,
           Router(this, &apMultiFilterSearchPane::LayoutFilterElements));
  ListenTo(row, kLibraryFilterAddRequestedMessage,
           Router(this, &apMultiFilterSearchPane::AddFilterElement));
  ListenTo(row, kLibraryFilterRemoveRequestedMessage,
           Router(this, &apMultiFilterSearchPane::HandleRemoveFilterRequest));
  filter->id = row->GetID();
  row->SetupBasicElement(filter);
  if (search_) search_->AddFilter(filter);
  UpdateRemoveButtons();
}

void apMultiFilterSearchPane::UpdateRemoveButtons() {
  if (rows_.empty()) return;
  if (rows_.size() == 1)
    rows_.front()->DisableRemoveButton();
  else
    rows_.front()->EnableRemoveButton();
}

unsigned int apMultiFilterSearchPane::FindFilterElement(const int& id) const {
  if (id == 0) return 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->GetID() == id) return static_cast<unsigned int>(i + 1);
  return 0;
}

int apMultiFilterSearchPane::GetFilterElementID(const unsigned int& position) const {
  if (position == 0 || position > rows_.size()) return 0;
  return rows_[position - 1]->GetID();
}

int apMultiFilterSearchPane::GetFilterElementsHeight() {
  int height = 0;
  for (apMFSearchElementPane* row : rows_) height += row->GetHeight();
  return height;
}

void apMultiFilterSearchPane::LayoutFilterElements() {
  int32_t y = 0;
  for (apMFSearchElementPane* row : rows_) {
    const Orvane::OVRect r = row->GetBounds();
    const int32_t height = r.bottom - r.top;
    row->SetBounds(r.left, y, y + height, r.right);
    y += height;
  }
  scroller_->SetContentSize(static_cast<int16_t>(scroller_->GetViewportWidth()),
                            static_cast<int16_t>(y), 1);
}

void apMultiFilterSearchPane::RemoveFilterElement(const unsigned int& position) {
  if (position == 0) return;
  if (position <= rows_.size()) {
    apMFSearchElementPane* row = rows_[position - 1];
    const int id = row->GetID();
    retiredRows_.push_back(row);
    row->Hide();
    rows_.erase(rows_.begin() + (position - 1));
    if (search_) search_->RemoveFilter(id);
  }
  UpdateRemoveButtons();
  LayoutFilterElements();
  SendSearchChanged();
}

void apMultiFilterSearchPane::HandleMatchCaseChanged() {
  if (search_) search_->SetIgnoreCase(matchCase_->GetValue() == 0);
}

void apMultiFilterSearchPane::HandleMatchModeChanged() {
  if (!search_) return;
  const int32_t value = matchMode_->GetValue();
  if (value == 1) search_->SetMatchAll(false);
  if (value == 2) search_->SetMatchAll(true);
}

void apMultiFilterSearchPane::HandleRemoveFilterRequest(Orvane::OVMessenger*,
                                                        Orvane::OVMessage& message) {
  if (!message.GetData() || rows_.size() == 1) return;
  const int id = *static_cast<const int*>(message.GetData());
  const unsigned int position = FindFilterElement(id);
  nxPrintDebugMessage(nxString("Filter for removal " + std::to_string(id)));
  RemoveFilterElement(position);
}
