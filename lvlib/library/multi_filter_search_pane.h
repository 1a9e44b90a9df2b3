// apMultiFilterSearchPane: stacked text filters, one per row, combined under "Any" or "All" and
// with or without case; apMFSearchElementPane is one row with its "-" and "+" buttons,
// apMFSearchElementGUIBase the controls a row's filter is edited with, apMFSearchElementGUIBasic
// those of a basic text filter (match type and text).
#pragma once

#include <memory>
#include <vector>

#include "lvlib/library/search_filter.h"
#include "lvlib/library/search_object.h"
#include "orvane/pane.h"

namespace Orvane {
class OVCheckBox;
class OVEditText;
class OVPanelButton;
class OVPopupList;
class OVScroller;
class OVStaticText;
}  // namespace Orvane

class apMFSearchElementGUIBase : public Orvane::OVMessenger {
 public:
  virtual int GetRequiredHeight() = 0;
  virtual void CreateControls(Orvane::OVControl* container) = 0;
  virtual void LayoutControls(const int& width, const int& height) = 0;
  // kLibrarySearchElementChangedMessage, no data.
  virtual void SendChanged();
};

class apMFSearchElementGUIBasic : public apMFSearchElementGUIBase {
 public:
  void SetFilter(std::shared_ptr<apSearchFilterBasic> filter) { filter_ = std::move(filter); }
  // The larger of the pop-up's and the field's heights.
  int GetRequiredHeight() override;
  void CreateControls(Orvane::OVControl* container) override;
  void LayoutControls(const int& width, const int& height) override;
  // The chosen item's match type to the filter (item ids outside the table change nothing).
  void HandleMatchTypeChanged();
  // The field's text to the filter; the search's own text stays empty.
  void HandleTextChanged();

  Orvane::OVPopupList* GetMatchTypePopup() const { return matchType_; }
  Orvane::OVEditText* GetSearchField() const { return field_; }

 private:
  std::shared_ptr<apSearchFilterBasic> filter_;
  Orvane::OVPopupList* matchType_ = nullptr;  // owned by the container
  Orvane::OVEditText* field_ = nullptr;       // owned by the container
};

class apMFSearchElementPane : public Orvane::OVPane {
 public:
  // Takes the next row id (from 1, never reused) and makes the buttons and the inner pane.
  apMFSearchElementPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);

  // The filter's control set in the inner pane; the row takes the set's height and then sends
  // kLibrarySearchElementResizedMessage.
  void SetupBasicElement(std::shared_ptr<apSearchFilterBasic> filter);
  void CentreButtons();
  void EnableRemoveButton();
  void DisableRemoveButton();
  // kLibraryFilterRemoveRequestedMessage with the row id; kLibraryFilterAddRequestedMessage.
  void SendRemoveRequest();
  void SendAddRequest();

  int GetID() const { return id_; }
  Orvane::OVPanelButton* GetRemoveButton() const { return remove_; }
  Orvane::OVPanelButton* GetAddButton() const { return add_; }
  Orvane::OVPane* GetInnerPane() const { return inner_; }
  apMFSearchElementGUIBasic* GetControlSet() const { return controls_.get(); }

 private:
  void CreateControls();

  int id_;
  Orvane::OVPane* inner_ = nullptr;          // owned by the row
  Orvane::OVPanelButton* remove_ = nullptr;  // owned by the row
  Orvane::OVPanelButton* add_ = nullptr;     // owned by the row
  std::shared_ptr<apMFSearchElementGUIBasic> controls_;
};

class apMultiFilterSearchPane : public Orvane::OVPane {
 public:
  // The header ("Match case", "Match:", "Any"/"All") and an empty rows scroller over a new
  // search that ignores case and matches all; the owner adds the first row.
  apMultiFilterSearchPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apMultiFilterSearchPane() override;

  virtual bool HasFilters();
  // kLibrarySearchChangedMessage, no data.
  virtual void SendSearchChanged();
  // The search's answer for the text: all rows or any, as chosen.
  virtual bool Matches(const nxString& text);
  // A new row with a new filter at the bottom.
  virtual void AddFilterElement();

  // The 1-based row; 0 does nothing, a position past the last removes nothing but still lays
  // the rows out and sends kLibrarySearchChangedMessage.
  void RemoveFilterElement(const unsigned int& position);
  // The 1-based position of the row with the id; 0 for id 0 or when no row has it.
  unsigned int FindFilterElement(const int& id) const;
  // The id of the row at the 1-based position; 0 outside the rows.
  int GetFilterElementID(const unsigned int& position) const;
  int GetFilterElementsHeight();
  void LayoutFilterElements();
  void HandleMatchCaseChanged();
  void HandleMatchModeChanged();
  // A row's "-": the row with the id the message carries goes, unless it is the only one.
  void HandleRemoveFilterRequest(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  const std::vector<apMFSearchElementPane*>& GetRows() const { return rows_; }
  const std::shared_ptr<apSearchObject>& GetSearch() const { return search_; }
  Orvane::OVCheckBox* GetMatchCaseBox() const { return matchCase_; }
  Orvane::OVPopupList* GetMatchModePopup() const { return matchMode_; }

 private:
  void CreateControls();
  void UpdateRemoveButtons();

  Orvane::OVCheckBox* matchCase_ = nullptr;     // owned by the pane
  Orvane::OVStaticText* matchLabel_ = nullptr;  // owned by the pane
  Orvane::OVPopupList* matchMode_ = nullptr;    // owned by the pane
  Orvane::OVScroller* scroller_ = nullptr;      // owned by the pane
  // The rows are controls of the scroller's content, which owns them. Removed rows stay there,
  // hidden, until the pane goes: a row never goes inside its own message.
  std::vector<apMFSearchElementPane*> rows_;
  std::vector<apMFSearchElementPane*> retiredRows_;
  std::shared_ptr<apSearchObject> search_;
};
