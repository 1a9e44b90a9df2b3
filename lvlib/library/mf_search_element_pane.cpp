// A filter row of the multi-filter search pane and its basic control set.
#include "lvlib/library/mf_search_element_pane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"

namespace {

// Builds one filter row: a pane with remove and add buttons, and an inner pane that a control set
// fills with a match-type pop-up and a text field. An edit reaches a handler, which writes it into
// the row's filter and then announces a change. The buttons only send requests, so the row neither
// adds nor removes rows itself. The constructor makes the frame; SetupBasicElement must follow to
// attach a filter, create the controls and settle the height.
constexpr int32_t kPopupHeightMetric = -9985;
constexpr int32_t kFieldHeightMetric = -9987;
constexpr int32_t kButtonSizeMetric = 1065;
constexpr int32_t kMarginMetric = 1064;

// The row pop-up's items in order: item id, text, match type.
struct MatchTypeItem {
  // Connects a chosen pop-up item to its match type; the handler looks it up by this value and not
  // by position, so ids must stay distinct.
  uint32_t id;
  const char* text;
  apSearchMatchType type;
};
constexpr MatchTypeItem kMatchTypeItems[] = {{0, "Contains", kSearchMatchContains},
                                             {1, "Doesn't Contain", kSearchMatchDoesNotContain},
                                             {2, "Starts With", kSearchMatchStartsWith},
                                             {3, "Whole Words", kSearchMatchWholeWords},
                                             {4, "Ends With", kSearchMatchEndsWith}};

int32_t Metric(int32_t key, int32_t fallback) {
  return Orvane::OVMetrics::Instance()->GetMetric(key, fallback);
}

Orvane::OVRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

// Rows are numbered for the whole run; a removed row's number is never handed out again.
int32_t gNextRowID = 1;

}  // namespace

apMFSearchElementGUIBase::~apMFSearchElementGUIBase() = default;

void apMFSearchElementGUIBase::SendChanged() {
  // The message carries no data, so a listener has to read the new state from the filter.
  SendAMessage(kLibrarySearchElementChangedMessage, nullptr);
}

apMFSearchElementGUIBasic::apMFSearchElementGUIBasic() = default;
apMFSearchElementGUIBasic::~apMFSearchElementGUIBasic() = default;

int32_t apMFSearchElementGUIBasic::GetRequiredHeight() {
  // The taller control decides: with the fallbacks 20 and 16 the row needs 20. CreateControls
  // centres within the same height.
  return std::max(Metric(kPopupHeightMetric, 20), Metric(kFieldHeightMetric, 16));
}

void apMFSearchElementGUIBasic::CreateControls(Orvane::OVControl& container) {
  // The container must already belong to a window, as the pointer is used unchecked.
  Orvane::OVWindow& window = *container.GetOwningWindow();
  const int32_t popupHeight = Metric(kPopupHeightMetric, 20);
  const int32_t fieldHeight = Metric(kFieldHeightMetric, 16);
  const int32_t rowHeight = std::max(popupHeight, fieldHeight);
  const int32_t width = container.GetWidth();

  std::vector<Orvane::OVPopupListItem> items;
  for (const MatchTypeItem& entry : kMatchTypeItems) {
    Orvane::OVPopupListItem item;
    item.SetText(entry.text);
    item.SetID(entry.id);
    items.push_back(item);
  }
  // With the fallback heights the row is 20 high, so the pop-up sits at y 0 and the field at y 2.
  // The width of 120 is provisional until LayoutControls asks the pop-up for its best size.
  matchType_ = new Orvane::OVPopupList(RectAt(0, (rowHeight - popupHeight) / 2, 120, popupHeight),
                                       items, window, 1);
  matchType_->SetContainer(&container);
  matchType_->SetTooltip("Choose search options");

  searchField_ = new Orvane::OVEditText(
      RectAt(124, (rowHeight - fieldHeight) / 2, width - 124, fieldHeight), "", window, 1);
  searchField_->SetContainer(&container);
  // Binding the right edge lets the field follow the container's width.
  searchField_->Bind(Orvane::kOVEdgeRight, &container, Orvane::kOVEdgeRight);

  using Router = Orvane::OVMessageRouter<apMFSearchElementGUIBasic>;
  // Listening starts once both controls exist, because the handlers use the pointers without a
  // check.
  ListenTo(matchType_, Orvane::kOVValueChangedMessage,
           Router(this, &apMFSearchElementGUIBasic::HandleMatchTypeChanged));
  ListenTo(searchField_, Orvane::kOVValueChangedMessage,
           Router(this, &apMFSearchElementGUIBasic::HandleTextChanged));
}

void apMFSearchElementGUIBasic::LayoutControls(const int32_t& width, const int32_t& height) {
  // Before CreateControls has run there is nothing to place, so an early call does nothing.
  if (matchType_ == nullptr || searchField_ == nullptr) return;
  const int32_t popupHeight = Metric(kPopupHeightMetric, 20);
  const int32_t fieldHeight = Metric(kFieldHeightMetric, 16);
  Orvane::OVPoint best;
  matchType_->GetBestSize(best);
  // The pop-up takes its best width and the field the rest after a gap of 4: with a best width of
  // 90 in a row of 300, the field starts at 94 and is 206 wide.
  matchType_->SetBounds(RectAt(0, (height - popupHeight) / 2, best.x, popupHeight));
  searchField_->SetBounds(
      RectAt(best.x + 4, (height - fieldHeight) / 2, width - best.x - 4, fieldHeight));
}

void apMFSearchElementGUIBasic::HandleMatchTypeChanged() {
  const uint32_t id = matchType_->GetValueAsItemID();
  // An id outside the table leaves the filter as it was, though the change message still goes out.
  for (const MatchTypeItem& entry : kMatchTypeItems)
    if (entry.id == id && filter_) filter_->SetMatchType(entry.type);
  SendChanged();
}

void apMFSearchElementGUIBasic::HandleTextChanged() {
  std::string text;
  searchField_->GetText(text);
  // The row's filter takes the text itself; the search's own text stays empty.
  if (filter_) filter_->SetSearchText(text.c_str());
  SendChanged();
}

apMFSearchElementPane::apMFSearchElementPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : Orvane::OVPane(bounds, window, 0), id_(gNextRowID++) {
  // Runs in the body because it needs the base pane's window and size.
  CreateControls();
}

apMFSearchElementPane::~apMFSearchElementPane() = default;

void apMFSearchElementPane::CreateControls() {
  Orvane::OVWindow& window = *GetOwningWindow();
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  const int32_t size = Metric(kButtonSizeMetric, 12);
  const int32_t margin = Metric(kMarginMetric, 4);

  // Positions count back from the right edge. For a width of 300 and a button size of 12, remove
  // starts at 276 and add at 288. The y position is replaced later by CentreButtons.
  removeButton_ =
      new Orvane::OVPanelButton(RectAt(width - 2 * size, margin, size, size), 0, "-", window, 1);
  removeButton_->SetContainer(this);
  removeButton_->Bind(Orvane::kOVEdgeHorizontal, this, Orvane::kOVEdgeRight);
  removeButton_->SetTooltip("Remove this filter");

  addButton_ =
      new Orvane::OVPanelButton(RectAt(width - size, margin, size, size), 0, "+", window, 1);
  addButton_->SetContainer(this);
  addButton_->Bind(Orvane::kOVEdgeHorizontal, this, Orvane::kOVEdgeRight);
  addButton_->SetTooltip("Add another filter");

  // Takes the space left of the buttons less a gap of 4, which is 272 in the same example. The
  // height is provisional until SetupBasicElement sets it.
  innerPane_ =
      new Orvane::OVPane(RectAt(0, margin, width - 2 * size - 4, height - 2 * margin), window, 0);
  innerPane_->SetContainer(this);
  innerPane_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);

  using Router = Orvane::OVMessageRouter<apMFSearchElementPane>;
  ListenTo(removeButton_, Orvane::kOVActionMessage,
           Router(this, &apMFSearchElementPane::SendRemoveRequest));
  ListenTo(addButton_, Orvane::kOVActionMessage,
           Router(this, &apMFSearchElementPane::SendAddRequest));
}

void apMFSearchElementPane::SetupBasicElement(const std::shared_ptr<apSearchFilterBasic>& filter) {
  const int32_t innerWidth = innerPane_->GetWidth();
  const int32_t margin = Metric(kMarginMetric, 4);
  auto controls = std::make_shared<apMFSearchElementGUIBasic>();
  // The filter is attached before the controls exist, so the first edit already has somewhere to
  // go.
  controls->SetFilter(filter);
  controls_ = controls;
  const int32_t height = controls_->GetRequiredHeight();
  innerPane_->SetHeight(height);
  // The row grows to fit its controls plus a margin above and below: 20 + 2 * 4 = 28 with the
  // fallbacks.
  SetHeight(height + 2 * margin);
  // Must follow SetHeight, since the centring reads the pane's new height.
  CentreButtons();
  controls_->CreateControls(*innerPane_);
  controls_->LayoutControls(innerWidth, height);
  // Sent last, so a listener that restacks the rows finds the final height and finished controls.
  SendAMessage(kLibrarySearchElementResizedMessage, nullptr);
}

void apMFSearchElementPane::CentreButtons() {
  // A row 28 high with buttons of 12 puts them at y 8; only y changes, so the right-hand placement
  // is kept.
  const int32_t y = (GetHeight() - Metric(kButtonSizeMetric, 12)) / 2;
  for (Orvane::OVPanelButton* button : {removeButton_, addButton_})
    button->MoveTo(button->GetBounds().left, y);
}

void apMFSearchElementPane::EnableRemoveButton() { removeButton_->Enable(); }
void apMFSearchElementPane::DisableRemoveButton() { removeButton_->Disable(); }

void apMFSearchElementPane::SendRemoveRequest() {
  // The data points at the row's own id_ and is valid only while the row lives, so a receiver that
  // destroys the row must copy the number first.
  SendAMessage(kLibraryFilterRemoveRequestedMessage, &id_);
}

void apMFSearchElementPane::SendAddRequest() {
  // Unlike a remove request, this one passes no row id.
  SendAMessage(kLibraryFilterAddRequestedMessage, nullptr);
}
