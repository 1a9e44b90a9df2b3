// OVPopupList: the choice control; its value is the 1-based position of the current item (0
// for none), and its items are mirrored into the platform's pop-up-list core.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/control.h"
#include "orvane/controls/control_imp.h"
#include "orvane/controls/popup_list_item.h"

namespace Orvane {

class OVPopupList : public OVControl {
 public:
  // The text a separator item reads as.
  static constexpr const char* kSeparatorText = "---";

  OVPopupList();
  // The copies of the items keep their identifiers; the first becomes current.
  OVPopupList(const OVRect& bounds, const std::vector<OVPopupListItem>& items, OVWindow& window,
              unsigned char small);
  ~OVPopupList() override;

  void CreateImplementation() override;
  // The user picked an item.
  void Action() override;

  virtual uint32_t GetValueAsItemID();
  // Nothing when no item has the identifier.
  virtual void SetValueByItemID(const uint32_t& id, unsigned char notify);
  virtual uint32_t GetNumberOfItems();
  // Answers 0 in every case.
  virtual uint32_t CopyItemAtIndex(uint32_t index, OVPopupListItem& item);
  virtual void AppendAnItem(OVPopupListItem& item);
  virtual void AppendAnItem(const std::string& text, const uint32_t& id);
  // Does nothing: items are only appended.
  virtual void InsertAnItem(OVPopupListItem& item, uint32_t index);
  // The core hears of the index even when it is out of range; the maximum stays.
  virtual void DeleteAnItem(uint32_t index);
  virtual void DeleteAllItems();
  virtual uint32_t GetItemID(uint32_t index);
  virtual uint32_t GetIndexFromItemID(uint32_t id);
  virtual void GetItemText(uint32_t index, std::string& text);
  virtual void SetItemText(uint32_t index, const std::string& text);
  virtual void EnableItem(uint32_t index);
  virtual void DisableItem(uint32_t index);

  details::OVPopupListCoreImp* GetCore() const { return core_.get(); }

 private:
  bool InRange(uint32_t index) const { return index >= 1 && index <= items_.size(); }

  std::unique_ptr<details::OVPopupListCoreImp> core_;
  std::vector<OVPopupListItem> items_;
};

}  // namespace Orvane
