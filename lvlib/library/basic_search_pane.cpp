// The basic search pane.
#include "lvlib/library/basic_search_pane.h"

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/icon_manager.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Lays out a search bar and turns what its controls report into changes of one search object.
// Initialise makes the controls and the menu object, then fills the menu. Typed text goes to the
// search object; a menu choice goes either to its ignore-case flag or to the filter's match type.
// Both paths then send kLibrarySearchChangedMessage, after which a listener can ask Matches again.
// The menu's ticks are not kept in step with each change but worked out from search and filter
// when the options button prepares its menu.
constexpr int32_t kOptionsButtonWidthMetric = 1015;
constexpr char kSearchOptionsIcon[] = "render_zoom";

// The table is read both ways: HandleOptionsMenuChoice goes from id to type, UpdateOptionsMenu
// from type to id. A new match type needs a row here, an item in BuildOptionsMenu and an id in the
// untick list.
struct MatchTypeItem {
  uint32_t id;
  apSearchMatchType type;
};
// "Whole Words" is listed before "Ends With".
constexpr MatchTypeItem kMatchTypeItems[] = {
    {kSearchMenuContains, kSearchMatchContains},
    {kSearchMenuDoesNotContain, kSearchMatchDoesNotContain},
    {kSearchMenuStartsWith, kSearchMatchStartsWith},
    {kSearchMenuWholeWords, kSearchMatchWholeWords},
    {kSearchMenuEndsWith, kSearchMatchEndsWith}};

Orvane::OVRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

}  // namespace

apBasicSearchPane::apBasicSearchPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : Orvane::OVPane(bounds, window, 0),
      search_(std::make_shared<apSearchObject>()),
      filter_(std::make_shared<apSearchFilterBasic>()) {
  // Pane and search share this one filter, so a later SetMatchType through filter_ changes what
  // search_->Matches answers.
  search_->AddFilter(filter_);
}

apBasicSearchPane::~apBasicSearchPane() = default;

void apBasicSearchPane::Initialise() {
  // CreateControls makes optionsMenu_, to which BuildOptionsMenu appends, so the order cannot be
  // swapped. Both are virtual, and calling them here rather than in the constructor lets a derived
  // pane's versions run.
  CreateControls();
  BuildOptionsMenu();
}

bool apBasicSearchPane::HasSearchText() {
  // Before Initialise there is no field, which counts as no text.
  if (searchField_ == nullptr) return false;
  std::string text;
  searchField_->GetText(text);
  return !text.empty();
}

void apBasicSearchPane::SendSearchChanged() { SendAMessage(kLibrarySearchChangedMessage, nullptr); }

bool apBasicSearchPane::Matches(const nxString& text) {
  return search_ == nullptr || search_->Matches(text);
}

void apBasicSearchPane::AppendOptionsItem(uint32_t id, const char* text) {
  Orvane::OVMenuItem item;
  item.SetItemID(id);
  item.SetText(text);
  optionsMenu_->AppendAMenuItem(item);
}

void apBasicSearchPane::BuildOptionsMenu() {
  AppendOptionsItem(kSearchMenuIgnoreCase, "Ignore Case");
  optionsMenu_->AppendASeparator();
  AppendOptionsItem(kSearchMenuContains, "Contains");
  AppendOptionsItem(kSearchMenuDoesNotContain, "Does Not Contain");
  AppendOptionsItem(kSearchMenuStartsWith, "Starts With");
  AppendOptionsItem(kSearchMenuWholeWords, "Whole Words");
  AppendOptionsItem(kSearchMenuEndsWith, "Ends With");
}

void apBasicSearchPane::UpdateOptionsMenu() {
  // Clearing every tick first keeps an earlier match type from staying ticked beside the new one.
  for (uint32_t id : {kSearchMenuIgnoreCase, kSearchMenuContains, kSearchMenuDoesNotContain,
                      kSearchMenuStartsWith, kSearchMenuEndsWith, kSearchMenuWholeWords})
    optionsMenu_->UncheckMenuItem(id, false);
  if (search_ && search_->GetIgnoreCase())
    optionsMenu_->CheckMenuItem(kSearchMenuIgnoreCase, false);
  for (const MatchTypeItem& item : kMatchTypeItems)
    if (filter_->GetMatchType() == item.type) optionsMenu_->CheckMenuItem(item.id, false);
}

void apBasicSearchPane::CreateControls() {
  Orvane::OVWindow& window = *GetOwningWindow();
  const int32_t width = GetWidth();
  const int32_t buttonWidth =
      Orvane::OVMetrics::Instance()->GetMetric(kOptionsButtonWidthMetric, 20);
  optionsMenu_ = std::make_shared<Orvane::OVMenu>();

  // The button gets a plain pointer and the pane's shared_ptr holds the menu, so the menu has to
  // be made first.
  optionsButton_ = new Orvane::OVMenuPanelButton(RectAt(0, 0, buttonWidth, 20), "",
                                                 optionsMenu_.get(), 0, 1, window, 1);
  optionsButton_->SetContainer(this);
  Orvane::OVBitmap icon;
  if (LV2IconManager::Instance()->GetIcon(kSearchOptionsIcon, icon)) optionsButton_->SetImage(icon);
  optionsButton_->SetTooltip("Choose search options");

  // With width 180 and a 20 wide options button the field runs from 24 to 152 and the clear button
  // from 160 to 180.
  searchField_ = new Orvane::OVEditText(RectAt(buttonWidth + 4, 0, width - 52, 20), "", window, 1);
  searchField_->SetContainer(this);
  searchField_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);

  clearButton_ = new Orvane::OVPanelButton(RectAt(width - 20, 0, 20, 20), 0, "x", window, 1);
  clearButton_->SetContainer(this);
  clearButton_->Bind(Orvane::kOVEdgeHorizontal, this, Orvane::kOVEdgeRight);

  using Router = Orvane::OVMessageRouter<apBasicSearchPane>;
  // The handlers are virtual, so these member pointers reach an override such as the library
  // pane's HandleOptionsMenuChoice.
  ListenTo(optionsButton_, Orvane::kOVPrepareMenuMessage,
           Router(this, &apBasicSearchPane::PrepareOptionsMenu));
  ListenTo(optionsButton_, Orvane::kOVValueChangedMessage,
           Router(this, &apBasicSearchPane::HandleOptionsMenuChoice));
  ListenTo(searchField_, Orvane::kOVValueChangedMessage,
           Router(this, &apBasicSearchPane::HandleSearchTextChanged));
  ListenTo(clearButton_, Orvane::kOVActionMessage, Router(this, &apBasicSearchPane::ClearSearch));
}

void apBasicSearchPane::HandleOptionsMenuChoice() {
  const uint32_t id = optionsButton_->GetMenuValueID();
  if (id == kSearchMenuIgnoreCase) {
    if (search_) search_->SetIgnoreCase(!search_->GetIgnoreCase());
  } else {
    apSearchMatchType type = 0;  // an unknown choice matches nothing
    for (const MatchTypeItem& item : kMatchTypeItems)
      if (item.id == id) type = item.type;
    filter_->SetMatchType(type);
  }
  SendSearchChanged();
}

void apBasicSearchPane::PrepareOptionsMenu() { UpdateOptionsMenu(); }

void apBasicSearchPane::HandleSearchTextChanged() {
  std::string text;
  searchField_->GetText(text);
  if (search_) search_->SetSearchText(text.c_str());
  SendSearchChanged();
}

// Only the field is emptied here; its value-changed message brings HandleSearchTextChanged, which
// empties the search text and sends the change.
void apBasicSearchPane::ClearSearch() { searchField_->SetText("", 1); }
