// apBasicSearchPane: a one-line search bar (options menu, search field, clear button) over one
// search with one basic filter; announces every change with kLibrarySearchChangedMessage.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/library/search_object.h"
#include "nxlib/foundation/string.h"
#include "orvane/controls/pane.h"

namespace Orvane {
class OVEditText;
class OVMenu;
class OVMenuPanelButton;
class OVPanelButton;
}  // namespace Orvane

// Options-menu item ids; the library pane relies on them too.
inline constexpr uint32_t kSearchMenuIgnoreCase = 2000;
inline constexpr uint32_t kSearchMenuContains = 2001;
inline constexpr uint32_t kSearchMenuDoesNotContain = 2002;
inline constexpr uint32_t kSearchMenuStartsWith = 2003;
inline constexpr uint32_t kSearchMenuWholeWords = 2004;
inline constexpr uint32_t kSearchMenuEndsWith = 2005;

class apBasicSearchPane : public Orvane::OVPane {
 public:
  // Makes the search and its filter; no controls until Initialise.
  apBasicSearchPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apBasicSearchPane() override;

  // Once, before showing: the controls, then the menu.
  virtual void Initialise();
  virtual bool HasSearchText();
  virtual void SendSearchChanged();
  virtual bool Matches(const nxString& text);
  virtual void BuildOptionsMenu();
  virtual void UpdateOptionsMenu();
  virtual void CreateControls();
  virtual void HandleOptionsMenuChoice();
  virtual void PrepareOptionsMenu();
  virtual void HandleSearchTextChanged();
  virtual void ClearSearch();

  Orvane::OVMenuPanelButton* GetOptionsButton() const { return optionsButton_; }
  Orvane::OVMenu* GetOptionsMenu() const { return optionsMenu_.get(); }
  Orvane::OVEditText* GetSearchField() const { return searchField_; }
  Orvane::OVPanelButton* GetClearButton() const { return clearButton_; }
  const std::shared_ptr<apSearchObject>& GetSearch() const { return search_; }
  const std::shared_ptr<apSearchFilterBasic>& GetFilter() const { return filter_; }

 protected:
  // Appends one item and makes its id choosable on the options button.
  void AppendOptionsItem(uint32_t id, const char* text);

  // The three controls are children of the pane, which destroys them.
  Orvane::OVMenuPanelButton* optionsButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> optionsMenu_;
  Orvane::OVEditText* searchField_ = nullptr;
  Orvane::OVPanelButton* clearButton_ = nullptr;
  std::shared_ptr<apSearchObject> search_;
  std::shared_ptr<apSearchFilterBasic> filter_;
};
