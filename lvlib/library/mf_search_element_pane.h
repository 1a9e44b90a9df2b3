// apMFSearchElementPane: one filter row of the multi-filter search pane ("-" and "+" beside an
// inner pane), and the control sets that edit a row's filter inside that inner pane.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/library/search_object.h"
#include "orvane/controls/pane.h"

namespace Orvane {
class OVEditText;
class OVPanelButton;
class OVPopupList;
}  // namespace Orvane

// The controls that edit one filter, placed in a container control; a sender, not a control.
class apMFSearchElementGUIBase : public Orvane::OVMessenger {
 public:
  ~apMFSearchElementGUIBase() override;

  virtual int32_t GetRequiredHeight() = 0;
  virtual void CreateControls(Orvane::OVControl& container) = 0;
  virtual void LayoutControls(const int32_t& width, const int32_t& height) = 0;
  // kLibrarySearchElementChangedMessage, no data.
  virtual void SendChanged();
};

// A match-type pop-up and a search field over one basic filter.
class apMFSearchElementGUIBasic : public apMFSearchElementGUIBase {
 public:
  apMFSearchElementGUIBasic();
  ~apMFSearchElementGUIBasic() override;

  void SetFilter(const std::shared_ptr<apSearchFilterBasic>& filter) { filter_ = filter; }
  int32_t GetRequiredHeight() override;
  void CreateControls(Orvane::OVControl& container) override;
  void LayoutControls(const int32_t& width, const int32_t& height) override;
  void HandleMatchTypeChanged();
  void HandleTextChanged();

  const std::shared_ptr<apSearchFilterBasic>& GetFilter() const { return filter_; }
  Orvane::OVPopupList* GetMatchTypePopup() const { return matchType_; }
  Orvane::OVEditText* GetSearchField() const { return searchField_; }

 private:
  std::shared_ptr<apSearchFilterBasic> filter_;
  // Children of the container, which destroys them.
  Orvane::OVPopupList* matchType_ = nullptr;
  Orvane::OVEditText* searchField_ = nullptr;
};

class apMFSearchElementPane : public Orvane::OVPane {
 public:
  // Takes the next row id, which is never handed out again, and makes the buttons.
  apMFSearchElementPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apMFSearchElementPane() override;

  // A basic control set over the filter; sizes the row to it and announces the new height.
  void SetupBasicElement(const std::shared_ptr<apSearchFilterBasic>& filter);
  void CentreButtons();
  void EnableRemoveButton();
  void DisableRemoveButton();
  // kLibraryFilterRemoveRequestedMessage with a pointer to the row id.
  void SendRemoveRequest();
  // kLibraryFilterAddRequestedMessage, no data.
  void SendAddRequest();

  int32_t GetID() const { return id_; }
  Orvane::OVPane* GetInnerPane() const { return innerPane_; }
  Orvane::OVPanelButton* GetRemoveButton() const { return removeButton_; }
  Orvane::OVPanelButton* GetAddButton() const { return addButton_; }
  const std::shared_ptr<apMFSearchElementGUIBase>& GetControlSet() const { return controls_; }

 private:
  void CreateControls();

  int32_t id_;
  // Children of the row, which destroys them.
  Orvane::OVPane* innerPane_ = nullptr;
  Orvane::OVPanelButton* removeButton_ = nullptr;
  Orvane::OVPanelButton* addButton_ = nullptr;
  std::shared_ptr<apMFSearchElementGUIBase> controls_;
};
