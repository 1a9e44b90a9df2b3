// The pop-up list.
#include "orvane/controls/popup_list.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Keeps the list's items in items_ and repeats changes to them in the platform core, which may be
// absent, so calls to it are guarded. Positions are 1-based throughout: position n lives in
// items_[n - 1], and 0 means no item. The control's value is such a position, while identifiers
// belong to the items and are translated by searching. Appending also raises the control's maximum
// to the item count.
OVPopupList::OVPopupList() = default;

OVPopupList::OVPopupList(const OVRect& bounds, const std::vector<OVPopupListItem>& items,
                         OVWindow& window, unsigned char small)
    : OVControl(window, small) {
  SetKindName("popuplist");
  OVPopupList::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
  // The core is set up before the first append, so it is ready when the items arrive.
  if (core_) core_->SetupNativeControl();
  for (const OVPopupListItem& given : items) {
    // AppendAnItem takes a non-const reference, so the const item is copied first; the copy keeps
    // its identifier and uses up no new one.
    OVPopupListItem copy(given);
    AppendAnItem(copy);
  }
}

OVPopupList::~OVPopupList() {
  // Members would otherwise be destroyed in reverse order, items_ first; resetting here makes the
  // core go while the items still exist.
  core_.reset();
  items_.clear();
}

void OVPopupList::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  if (!factory) return;
  SetImplementation(factory->CreatePopupListControlImp(this));
  core_.reset(factory->CreatePopupListCoreImp(this));
}

void OVPopupList::Action() { SendAMessage(kOVValueChangedMessage, nullptr); }

uint32_t OVPopupList::GetValueAsItemID() {
  const int32_t value = GetValue();
  // A value of 3 reads items_[2]; a value past the end also gives 0, through GetItemID.
  return value > 0 ? GetItemID(static_cast<uint32_t>(value)) : 0;
}

void OVPopupList::SetValueByItemID(const uint32_t& id, unsigned char notify) {
  const uint32_t index = GetIndexFromItemID(id);
  if (index != 0) SetValue(static_cast<int>(index), notify);
}

uint32_t OVPopupList::GetNumberOfItems() { return static_cast<uint32_t>(items_.size()); }

uint32_t OVPopupList::CopyItemAtIndex(uint32_t index, OVPopupListItem& item) {
  // Out of range, the caller's item stays as it was.
  if (InRange(index)) item = items_[index - 1];
  return 0;
}

void OVPopupList::AppendAnItem(OVPopupListItem& item) {
  items_.push_back(item);
  if (core_) core_->AppendAnItem(items_.back());
  SetMaxValue(static_cast<int>(items_.size()));
  // Only the step from empty to one item selects, and with notify set, so listeners get a value
  // message; later appends leave the current item alone.
  if (items_.size() == 1) SetValue(1, 1);
}

void OVPopupList::AppendAnItem(const std::string& text, const uint32_t& id) {
  OVPopupListItem item;
  item.SetText(text);
  item.SetID(id);
  AppendAnItem(item);
}

void OVPopupList::InsertAnItem(OVPopupListItem&, uint32_t) {}

void OVPopupList::DeleteAnItem(uint32_t index) {
  if (InRange(index)) items_.erase(items_.begin() + (index - 1));
  if (core_) core_->DeleteAnItem(index);
}

void OVPopupList::DeleteAllItems() {
  items_.clear();
  if (core_) core_->DeleteAllItems();
  SetMaxValue(0);
}

uint32_t OVPopupList::GetItemID(uint32_t index) {
  return InRange(index) ? items_[index - 1].GetID() : 0;
}

uint32_t OVPopupList::GetIndexFromItemID(uint32_t id) {
  // The lowest position wins when items share an identifier: a match at i = 1 answers 2.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].IsThisYouID(id)) return static_cast<uint32_t>(i + 1);
  return 0;
}

void OVPopupList::GetItemText(uint32_t index, std::string& text) {
  text.clear();
  if (!InRange(index)) return;
  const OVPopupListItem& item = items_[index - 1];
  // A separator reads as dashes even if SetItemText gave it a text.
  if (item.IsSeparator())
    text = kSeparatorText;
  else
    item.GetText(text);
}

void OVPopupList::SetItemText(uint32_t index, const std::string& text) {
  if (!InRange(index)) return;
  items_[index - 1].SetText(text);
  if (core_) core_->SetItemText(index, text);
}

void OVPopupList::EnableItem(uint32_t index) {
  if (!InRange(index)) return;
  items_[index - 1].SetEnabled(true);
  if (core_) core_->SetEnabled(index, true);
}

void OVPopupList::DisableItem(uint32_t index) {
  if (!InRange(index)) return;
  items_[index - 1].SetEnabled(false);
  if (core_) core_->SetEnabled(index, false);
}

}  // namespace Orvane
