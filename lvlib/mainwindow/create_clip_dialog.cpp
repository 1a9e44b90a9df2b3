// The create-clip dialog: the category vote, the connection pop-ups and filling the clip's
// description on OK.
#include "lvlib/mainwindow/create_clip_dialog.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_utilities.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/multiline_edit_text.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/natural_order.h"

namespace {

// The category pop-up's items after "none", in order (value 2 onwards).
const char* const kCategories[] = {"Atmosphere", "Cameras", "Lighting", "Objects",
                                   "Renderers",  "Shaders", "Terrain",  "Water"};
// Taken from the table, so a name added there widens the valid range by itself. With eight names
// the values run from 2 to 9.
constexpr int kCategoryCount = static_cast<int>(sizeof(kCategories) / sizeof(kCategories[0]));

constexpr char kNoInput[] = "No input connection";
constexpr char kNoOutput[] = "No output connection";
constexpr char kNoConnectedInputs[] = "No connected inputs found";
constexpr char kNoConnectedOutputs[] = "No connected outputs found";

// Gives null both when no control has the number and when the control is of another type, so
// callers must check the result before use.
template <class T>
T* Find(Orvane::OVWindow& window, uint32_t number) {
  return dynamic_cast<T*>(
      window.GetControlByID(Orvane::OVCreateSignature(apCreateClipDialog::kSignatureCode, number)));
}

// A separator takes up a position in the pop-up, which is why positions and item identifiers drift
// apart and choices are looked up by identifier.
void AppendSeparator(Orvane::OVPopupList& popup) {
  Orvane::OVPopupListItem separator;
  separator.MakeSeparator();
  separator.SetText(Orvane::OVPopupList::kSeparatorText);
  popup.AppendAnItem(separator);
}

// Appends a disabled placeholder, with the identifier given or, for 0, the framework's own.
void AppendPlaceholder(Orvane::OVPopupList& popup, const char* text, uint32_t id) {
  Orvane::OVPopupListItem item;
  item.SetText(text);
  if (id != 0) item.SetID(id);
  item.SetEnabled(false);
  popup.AppendAnItem(item);
  // The item was just appended, so the number of items is its position, counted from 1.
  popup.DisableItem(popup.GetNumberOfItems());
}

// One group of a connection pop-up: the candidates that pass, in natural order of their texts
// (a repeated text keeps its first candidate; texts that differ only in letter case are both
// listed, in candidate order), numbered on from next.
struct Group {
  // In both identifiers 0 stands for none, which works because the callers number connections from
  // 1.
  uint32_t first = 0;
  uint32_t preferred = 0;
  size_t listed = 0;
};

// Filters and labels the candidates, sorts them, then appends them to the pop-up and records each
// under its identifier in choices. Since next is a reference, a second group goes on where the
// first stopped: after a group of three with identifiers 1 to 3, it starts at 4.
template <class Accept, class Label>
Group AppendGroup(Orvane::OVPopupList& popup, const std::vector<apClipConnection>& candidates,
                  Accept accept, Label label, uint32_t& next,
                  std::map<uint32_t, apClipConnection>& choices) {
  std::vector<std::pair<std::string, apClipConnection>> byText;
  std::set<std::string> texts;
  for (const apClipConnection& c : candidates) {
    if (!accept(c)) continue;
    nxBase* node = apFindNodeByPath(c.path);
    if (!node) continue;  // the node went away since the analysis
    std::string text = label(*node, c);
    // Repeats are dropped before the sort, while the candidates are still in their given order;
    // that is what makes the first one win.
    if (texts.insert(text).second) byText.emplace_back(std::move(text), c);
  }
  // The sort must be stable, because texts the comparison treats as equal have to keep the
  // candidates' order.
  std::stable_sort(byText.begin(), byText.end(), [](const auto& a, const auto& b) {
    return Orvane::OVNaturalOrderSortCaseSpace_Less()(a.first, b.first);
  });
  Group group;
  for (const auto& [text, candidate] : byText) {
    const uint32_t id = next++;
    popup.AppendAnItem(text, id);
    choices[id] = candidate;
    if (group.first == 0) group.first = id;
    // Candidates are met in sorted order here, so with several preferred ones the first by text is
    // kept.
    if (group.preferred == 0 && candidate.preferred == 1) group.preferred = id;
    ++group.listed;
  }
  return group;
}

}  // namespace

apCreateClipDialog::apCreateClipDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                                       const std::set<nxBase*>& nodes)
    : OVDialog(commander, parent, "CreateClipDialog", "CreateClip"), nodes_(nodes) {}

apCreateClipDialog::~apCreateClipDialog() {
  description_.reset();
  inputChoices_.clear();
  outputChoices_.clear();
}

// The value is the table index plus 2, as "none" holds value 1: "Cameras" at index 1 gives 3. A
// name that is not in the table, or differs in case, gives 1.
int apCreateClipDialog::CategoryValue(const std::string& name) {
  for (int i = 0; i < kCategoryCount; ++i)
    if (name == kCategories[i]) return i + 2;
  return 1;
}

// The reverse of CategoryValue. Both 1 and values past the table give an empty name: 9 is "Water",
// 10 is empty.
std::string apCreateClipDialog::CategoryName(int value) {
  return value >= 2 && value < 2 + kCategoryCount ? kCategories[value - 2] : std::string();
}

// The controls are looked up first, because the steps that follow work on these pointers and skip
// whatever was not found.
void apCreateClipDialog::Setup() {
  using namespace Orvane;
  categoryPopup_ = Find<OVPopupList>(*this, kCategoryPopup);
  descriptionText_ = Find<OVMultilineEditText>(*this, kDescriptionText);
  tagsText_ = Find<OVEditText>(*this, kTagsText);
  inputPopup_ = Find<OVPopupList>(*this, kInputPopup);
  outputPopup_ = Find<OVPopupList>(*this, kOutputPopup);
  tipsText_ = Find<OVMultilineEditText>(*this, kTipsText);
  okButton_ = Find<OVPushButton>(*this, kOkButton);
  cancelButton_ = Find<OVPushButton>(*this, kCancelButton);

  if (auto* label = Find<OVStaticText>(*this, kCategoryLabel); label && categoryPopup_)
    OVPositionLabelAndControl(*label, *categoryPopup_, 0);
  if (auto* label = Find<OVStaticText>(*this, kTagsLabel); label && tagsText_)
    OVPositionLabelAndControl(*label, *tagsText_, 1);
  OVPositionLabelAndSeparator(OVCreateSignature(kSignatureCode, kConnectionsLabel),
                              OVCreateSignature(kSignatureCode, kConnectionsSeparator), *this);

  ProposeCategory();
  FillInputPopup();
  FillOutputPopup();

  using Router = OVMessageRouter<apCreateClipDialog>;
  if (okButton_) ListenTo(okButton_, kOVActionMessage, Router(this, &apCreateClipDialog::HandleOK));
  if (cancelButton_)
    ListenTo(cancelButton_, kOVActionMessage, Router(this, &apCreateClipDialog::HandleCancel));
}

void apCreateClipDialog::SetClipData(std::shared_ptr<apClipDescription> description) {
  // Stored before Show, because HandleOK fills it while the dialog is up.
  description_ = std::move(description);
  Show();
}

// Gives each name one vote and proposes the one with the most. For Objects, Lighting, Objects,
// Lighting both have two, Lighting sorts first and value 4 is set. A winner that is not in the
// table selects "none"; the runner-up is not tried.
void apCreateClipDialog::ProposeCategory() {
  if (!categoryPopup_) return;
  const std::vector<nxString> names = clipData_.GetCategoriesOfNodes(nodes_);
  // Leaving here also guarantees that best is set below, since one name is enough for a count
  // above 0.
  if (names.empty()) return;
  // Byte order, so that a tie goes to the name that sorts first.
  std::map<std::string, int> votes;
  for (const nxString& name : names) ++votes[name.Str()];
  const std::string* best = nullptr;
  int most = 0;
  for (const auto& [name, count] : votes)
    if (count > most) {
      most = count;
      best = &name;
    }
  categoryPopup_->SetValue(CategoryValue(*best), 1);
}

void apCreateClipDialog::FillInputPopup() {
  if (!inputPopup_) return;
  Orvane::OVPopupList& popup = *inputPopup_;
  popup.DeleteAllItems();
  // Cleared together with the items, since both are numbered from 1 again and an old entry would
  // stand for the wrong item.
  inputChoices_.clear();
  popup.AppendAnItem(kNoInput, kNoConnectionItem);
  const std::vector<apClipConnection> candidates = clipData_.GetInputConnections(nodes_);
  // Without candidates the pop-up has the "no connection" item alone, with no separator or
  // placeholder.
  if (candidates.empty()) return;
  AppendSeparator(popup);
  auto label = [](nxBase& node, const apClipConnection& c) {
    return std::string((node.Name() + " - " + node.ParamDisplayName(c.index).Humanized()).Str());
  };
  uint32_t next = 1;
  // Must run before the group of unconnected inputs, so that the connected ones come first in the
  // pop-up and in the numbering.
  const Group connected = AppendGroup(
      popup, candidates, [](const apClipConnection& c) { return c.connected == 1; }, label, next,
      inputChoices_);
  if (connected.listed == 0) AppendPlaceholder(popup, kNoConnectedInputs, 0);
  if (connected.listed < candidates.size()) {
    AppendSeparator(popup);
    AppendGroup(
        popup, candidates, [](const apClipConnection& c) { return c.connected == 0; }, label, next,
        inputChoices_);
  }
  // A preferred connected input wins over the first one listed; with neither, the identifier is 0
  // and no selection is made. Selecting by identifier matters: identifier 1 sits at position 3,
  // after the "no connection" item and a separator.
  if (const uint32_t chosen = connected.preferred ? connected.preferred : connected.first)
    popup.SetValueByItemID(chosen, 1);
}

void apCreateClipDialog::FillOutputPopup() {
  if (!outputPopup_) return;
  Orvane::OVPopupList& popup = *outputPopup_;
  popup.DeleteAllItems();
  outputChoices_.clear();
  popup.AppendAnItem(kNoOutput, kNoConnectionItem);
  const std::vector<apClipConnection> candidates = clipData_.GetOutputConnections(nodes_);
  if (candidates.empty()) return;
  AppendSeparator(popup);
  // The label is the node's name alone, so several outputs of one node share a text and only the
  // first in a group is listed.
  auto label = [](nxBase& node, const apClipConnection&) { return std::string(node.Name().Str()); };
  uint32_t next = 1;
  // Here the preferred mark decides the group, where the input pop-up splits by connected and uses
  // preferred only to select.
  const Group outside = AppendGroup(
      popup, candidates, [](const apClipConnection& c) { return c.preferred == 1; }, label, next,
      outputChoices_);
  if (outside.listed == 0) AppendPlaceholder(popup, kNoConnectedOutputs, kNoConnectedOutputsItem);
  if (outside.listed < candidates.size()) {
    AppendSeparator(popup);
    AppendGroup(
        popup, candidates, [](const apClipConnection& c) { return c.preferred == 0; }, label, next,
        outputChoices_);
  }
  if (outside.first) popup.SetValueByItemID(outside.first, 1);
}

// Copies the controls into the description given to SetClipData. A control that was not found
// leaves its field as it was, except the category, which then becomes empty. Without a description
// only the dialog's own state changes.
void apCreateClipDialog::HandleOK() {
  Hide();
  if (description_) {
    apClipDescription& d = *description_;
    d.nodes = nodes_;
    d.category =
        nxString(categoryPopup_ ? CategoryName(categoryPopup_->GetValue()) : std::string());
    std::string text;
    if (descriptionText_) {
      descriptionText_->GetText(text);
      d.description = nxString(text);
    }
    if (tipsText_) {
      tipsText_->GetText(text);
      d.connectionTips = nxString(text);
    }
    if (tagsText_) {
      tagsText_->GetText(text);
      // Tags are added to those the description already has; none are removed first.
      for (const nxString& tag : nxStringTokenise(nxString(text), nxString(","), 1))
        d.tags.insert(tag);
    }
    // Goes from the selected position to the item's identifier and from there to the connection.
    // The "no connection" item has no entry in the map, so choosing it leaves out untouched.
    auto take = [](Orvane::OVPopupList* popup, const std::map<uint32_t, apClipConnection>& choices,
                   std::shared_ptr<apClipConnection>& out) {
      if (!popup) return;
      const int value = popup->GetValue();
      if (value < 1) return;
      const auto found = choices.find(popup->GetItemID(static_cast<uint32_t>(value)));
      // Makes a copy, so the description does not depend on the dialog's map after the dialog is
      // gone.
      if (found != choices.end()) out = std::make_shared<apClipConnection>(found->second);
    };
    take(inputPopup_, inputChoices_, d.inputConnection);
    take(outputPopup_, outputChoices_, d.outputConnection);
  }
  cancelled = 0;
}

void apCreateClipDialog::HandleCancel() {
  Hide();
  // Set again rather than left at its starting value, so a cancel after an earlier OK on the same
  // dialog is reported too. The description is not touched.
  cancelled = 1;
}
