// apSearchFilterBase, the abstract test of one text in a search, and apSearchFilterBasic, the
// text filter with five match types that every search pane uses.
#pragma once

#include "nxlib/foundation/string.h"

class apSearchObject;

using apSearchMatchType = int;
inline constexpr apSearchMatchType kSearchMatchContains = 1;
inline constexpr apSearchMatchType kSearchMatchDoesNotContain = 2;
inline constexpr apSearchMatchType kSearchMatchStartsWith = 3;
inline constexpr apSearchMatchType kSearchMatchEndsWith = 4;
inline constexpr apSearchMatchType kSearchMatchWholeWords = 5;

class apSearchFilterBase {
 public:
  apSearchFilterBase();
  apSearchFilterBase(const apSearchFilterBase&) = delete;
  apSearchFilterBase& operator=(const apSearchFilterBase&) = delete;
  virtual ~apSearchFilterBase();

  // Whether `text` passes, under the options of `search`.
  virtual bool Matches(const nxString& text, const apSearchObject& search) const = 0;
  virtual void SetSearchText(const nxString& text);
  virtual nxString GetDescription() const = 0;

  // From a process-wide counter starting at 1; the multi-filter pane overwrites it with the id
  // of the row that edits the filter.
  int id;
  nxString kindName;
};

class apSearchFilterBasic : public apSearchFilterBase {
 public:
  apSearchFilterBasic();

  bool Matches(const nxString& text, const apSearchObject& search) const override;
  void SetSearchText(const nxString& text) override;
  nxString GetDescription() const override;
  // Stored unchecked: a value outside 1 to 5 matches nothing.
  void SetMatchType(const int& type);

  const nxString& GetSearchText() const { return searchText_; }
  int GetMatchType() const { return matchType_; }

 private:
  nxString searchText_;
  int matchType_ = kSearchMatchContains;
};
