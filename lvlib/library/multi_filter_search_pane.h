// apMultiFilterSearchPane: stacked filter rows over one search, with "Match case" and a choice
// of any or all rows; removing a row announces kLibrarySearchChangedMessage.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/library/mf_search_element_pane.h"
#include "lvlib/library/search_object.h"
#include "nxlib/foundation/string.h"
#include "orvane/controls/pane.h"

namespace Orvane {
class OVCheckBox;
class OVPopupList;
class OVScroller;
class OVStaticText;
}  // namespace Orvane

class apMultiFilterSearchPane : public Orvane::OVPane {
 public:
  // Makes the search and the header controls; the owner adds the first row.
  apMultiFilterSearchPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apMultiFilterSearchPane() override;

  virtual bool HasFilters();
  virtual void SendSearchChanged();
  virtual bool Matches(const nxString& text);
  // A new row with a new filter, always at the bottom; sends no search change.
  virtual void AddFilterElement();

  // 1-based; 0 does nothing at all.
  void RemoveFilterElement(const uint32_t& position);
  // 1-based; 0 for id 0 or an id no row has.
  uint32_t FindFilterElement(const int& id) const;
  // 0 for position 0 or past the last row.
  int GetFilterElementID(const uint32_t& position) const;
  int32_t GetFilterElementsHeight() const;
  void LayoutFilterElements();
  void HandleMatchCaseChanged();
  void HandleMatchModeChanged();
  void HandleRemoveFilterRequest(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  Orvane::OVCheckBox* GetMatchCaseBox() const { return matchCase_; }
  Orvane::OVStaticText* GetMatchLabel() const { return matchLabel_; }
  Orvane::OVPopupList* GetMatchModePopup() const { return matchMode_; }
  Orvane::OVScroller* GetScroller() const { return scroller_; }
  const std::vector<std::shared_ptr<apMFSearchElementPane>>& GetRows() const { return rows_; }
  const std::vector<std::shared_ptr<apMFSearchElementPane>>& GetRetiredRows() const {
    return retired_;
  }
  const std::shared_ptr<apSearchObject>& GetSearch() const { return search_; }

 private:
  void CreateControls();
  void UpdateRemoveButton();

  // Children of the pane, which destroys them.
  Orvane::OVCheckBox* matchCase_ = nullptr;
  Orvane::OVStaticText* matchLabel_ = nullptr;
  Orvane::OVPopupList* matchMode_ = nullptr;
  Orvane::OVScroller* scroller_ = nullptr;
  // The rows sit in the scroller's content but are owned here: released before the base pane
  // destroys its children, each row leaves the content as it goes.
  std::vector<std::shared_ptr<apMFSearchElementPane>> rows_;
  // Removed rows, hidden: a row that asked for its removal must outlive its own message.
  std::vector<std::shared_ptr<apMFSearchElementPane>> retired_;
  std::shared_ptr<apSearchObject> search_;
};
