// The node palette's category panel: list and pop-up forms, switched by height.
#include "lvlib/networkview/node_chooser_window_tree_panel.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/metrics.h"

namespace {

// Offers the same categories in two controls, a hierarchical list and a pop-up, and keeps one of
// them visible according to the panel's height. The constructor builds both and fills them from
// the class tree singleton, which must therefore be ready before a panel is made. Entries in both
// carry the same category ids, so an id is enough to hand the choice over when CheckMode swaps the
// forms. Selections in either control arrive as messages and meet in Choose, which stores the path
// and announces the change.
constexpr int32_t kPopupHeightMetric = -9985;
constexpr int32_t kPopupInset = 10;
// The panel shows the list only while it is this much taller than the pop-up.
constexpr int32_t kListExtraHeight = 20;
constexpr char kFavouritesPath[] = "Favourites";

Orvane::OVRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

// Folds ASCII capitals only; other bytes pass through, so the order does not depend on the locale.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes are compared unsigned, so those above 127 sort after ASCII even where plain char is
// signed. A slash sorts below the letters, which puts "/shader/colour" ahead of "/shaderx".
bool FoldedLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(Folded(x)) < static_cast<unsigned char>(Folded(y));
  });
}

// Answers 0 for row 0 and for a row whose data is too short to hold an id; the size is checked
// before the data is read as one.
uint32_t RowID(Orvane::OV1DHierarchicList& list, uint32_t row) {
  if (row == 0 || list.GetRowDataSize(row) < sizeof(uint32_t)) return 0;
  const void* data = list.GetRowData(row);
  return data ? *static_cast<const uint32_t*>(data) : 0;
}

}  // namespace

LV2NodeChooserWindowTreePanel::LV2NodeChooserWindowTreePanel(const Orvane::OVRect& bounds,
                                                             Orvane::OVWindow& window,
                                                             unsigned char visible)
    : Orvane::OVPane(bounds, window, visible) {
  const int32_t popupHeight = Orvane::OVMetrics::Instance()->GetMetric(kPopupHeightMetric, 20);
  list_ = new Orvane::OV1DHierarchicList(RectAt(0, 0, GetWidth(), GetHeight()), 1, window, 0, 1);
  list_->SetContainer(this);
  list_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  list_->Bind(Orvane::kOVEdgeBottom, this, Orvane::kOVEdgeBottom);
  list_->EnableTypeSelection(1);
  popup_ = new Orvane::OVPopupList(
      RectAt(kPopupInset, kPopupInset, GetWidth() - 2 * kPopupInset, popupHeight), {}, window, 0);
  popup_->SetContainer(this);
  popup_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  // Matches the initial listMode_ of true. CheckMode acts only when the form it wants is hidden,
  // so one form has to be hidden before its first call.
  popup_->Hide();
  threshold_ = popupHeight + kListExtraHeight;
  SetMinimumHeight(threshold_);
  // Runs before the listeners are registered, so a switch to the pop-up made here cannot reach
  // Choose.
  CheckMode();
  using Router = Orvane::OVMessageRouter<LV2NodeChooserWindowTreePanel>;
  ListenTo(list_, Orvane::kOVListRowsSelectedMessage,
           Router(this, &LV2NodeChooserWindowTreePanel::HandleRowsSelected));
  ListenTo(popup_, Orvane::kOVValueChangedMessage,
           Router(this, &LV2NodeChooserWindowTreePanel::HandlePopupChanged));
  FillList();
  FillPopup();
}

LV2NodeChooserWindowTreePanel::~LV2NodeChooserWindowTreePanel() = default;

// The base class goes first because CheckMode reads the new height back through GetHeight.
// SetHeight follows the same order.
void LV2NodeChooserWindowTreePanel::SetBounds(const Orvane::OVRect& bounds) {
  Orvane::OVPane::SetBounds(bounds);
  CheckMode();
}

void LV2NodeChooserWindowTreePanel::SetHeight(int32_t height) {
  Orvane::OVPane::SetHeight(height);
  CheckMode();
}

std::vector<LV2NodeChooserWindowTreePanel::PopupCategory>
LV2NodeChooserWindowTreePanel::PopupCategories() {
  const LV2NodeChooserClassTree* tree = LV2NodeChooserClassTree::Instance();
  std::vector<LV2NodeChooserEntry> categories = tree->GetAllCategories();
  // Sorting by path rather than by shown text keeps a category ahead of its children. Paths that
  // differ only in capitals compare equal, and the stable sort leaves them in the tree's order.
  std::stable_sort(categories.begin(), categories.end(),
                   [](const LV2NodeChooserEntry& a, const LV2NodeChooserEntry& b) {
                     return FoldedLess(a.path.Str(), b.path.Str());
                   });
  std::vector<PopupCategory> out;
  for (const LV2NodeChooserEntry& category : categories) {
    // "/shader/colour" becomes "Shader > Colour"; the separator is added only once the text holds
    // a component.
    std::string text;
    for (const nxString& component : LV2NodeChooserClassTree::SplitPath(category.path))
      text += (text.empty() ? "" : " > ") + std::string(component.Humanized().Str());
    out.push_back({tree->GetIDForPath(category.path), text});
  }
  return out;
}

// Touches only the form in use; the hidden one is brought into line by CheckMode at the next
// switch.
void LV2NodeChooserWindowTreePanel::SelectCategory(uint32_t id) {
  if (listMode_) {
    RevealInList(id);
  } else if (popup_) {
    popup_->SetValueByItemID(id, 1);
  }
}

void LV2NodeChooserWindowTreePanel::FillList() {
  // The earlier update state is kept and put back at the end, so a caller that had already turned
  // updates off keeps them off.
  const unsigned char previous = list_->SetListDisplayUpdateState(0);
  const uint32_t favourites = list_->AppendRow();
  if (favourites != 0) {
    list_->SetRowText(favourites, kFavouritesPath);
    const uint32_t id = kNodeChooserFavouritesID;
    list_->SetRowData(favourites, sizeof id, &id);
    Orvane::OVBitmap icon;
    if (LV2IconManager::Instance()->GetIcon("favourites", icon))
      list_->SetRowImage(favourites, icon);
  }
  LV2NodeChooserClassTree::Instance()->FillCategoryList(*list_);
  // Index 2 is the row after Favourites, so Favourites has to be appended before the tree adds its
  // own rows.
  const uint32_t all = list_->GetRowAtIndex(2);
  if (all != 0) {
    list_->SetSelectedRow(all);
    list_->SetRowNodeCollapsedState(all, 0, 0);
  }
  list_->SetListDisplayUpdateState(previous);
  list_->RequestRedraw();
}

// Favourites and All Nodes are appended ahead of the sorted categories and so stay on top whatever
// the categories are called.
void LV2NodeChooserWindowTreePanel::FillPopup() {
  Orvane::OVPopupListItem favourites;
  favourites.SetText(kFavouritesPath);
  favourites.SetID(kNodeChooserFavouritesID);
  Orvane::OVBitmap icon;
  if (LV2IconManager::Instance()->GetIcon("favourites", icon)) favourites.SetImage(icon);
  popup_->AppendAnItem(favourites);
  Orvane::OVPopupListItem all;
  all.SetText("All Nodes");
  all.SetID(LV2NodeChooserClassTree::Instance()->GetIDForPath("/"));
  Orvane::OVBitmap allIcon;
  if (LV2IconManager::Instance()->GetIcon("node_chooser_all_nodes", allIcon)) all.SetImage(allIcon);
  popup_->AppendAnItem(all);
  for (const PopupCategory& category : PopupCategories())
    popup_->AppendAnItem(category.text, category.id);
}

// Each branch also asks whether its form is hidden, so a resize that stays on one side of the
// threshold changes nothing. With a threshold of 40, a height of 41 brings the list and 40 the
// pop-up.
void LV2NodeChooserWindowTreePanel::CheckMode() {
  if (!list_ || !popup_) return;
  if (GetHeight() > threshold_ && list_->AreYouHidden()) {
    list_->Show();
    popup_->Hide();
    RevealInList(popup_->GetValueAsItemID());
    listMode_ = true;
  } else if (GetHeight() <= threshold_ && popup_->AreYouHidden()) {
    list_->Hide();
    popup_->Show();
    // The list keeps its selection while hidden, so its id can still be read here; with no row
    // selected the id is 0.
    popup_->SetValueByItemID(RowID(*list_, list_->GetSelectedRow()), 1);
    listMode_ = false;
  }
}

// Indexes count from 1 and are turned into row numbers before use. An id that no row carries
// leaves the list as it was.
void LV2NodeChooserWindowTreePanel::RevealInList(uint32_t id) {
  for (uint32_t index = 1; index <= list_->GetNumRows(); ++index) {
    const uint32_t row = list_->GetRowAtIndex(index);
    if (RowID(*list_, row) != id) continue;
    list_->RevealRow(row, 1);
    return;
  }
}

void LV2NodeChooserWindowTreePanel::HandleRowsSelected() {
  Choose(RowID(*list_, list_->GetSelectedRow()));
}

void LV2NodeChooserWindowTreePanel::HandlePopupChanged() { Choose(popup_->GetValueAsItemID()); }

// The path is stored before the message goes out, so a listener that calls GetCurrentPath sees the
// new choice. Favourites is answered here because it is no category of the tree. Choosing the same
// entry again still sends the message.
void LV2NodeChooserWindowTreePanel::Choose(uint32_t id) {
  currentPath_ = id == kNodeChooserFavouritesID
                     ? nxString(kFavouritesPath)
                     : LV2NodeChooserClassTree::Instance()->GetPathForID(id);
  SendAMessage(kNodeChooserTreeChangedMessage, nullptr);
}
