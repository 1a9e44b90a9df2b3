// OVTypeSelector: type-ahead selection. The characters a user types are matched against
// lower-cased names in natural order; the first name starting with them gives its value.
// A pause of more than ms_lastKeyDelay milliseconds starts the typed text over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orvane/core/natural_order.h"
#include "orvane/core/system_time.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVTypeSelector : public OVMessenger {
 public:
  using Pairs = std::multimap<std::string, uint32_t, OVNaturalOrderSort_Less>;

  OVTypeSelector() = default;
  OVTypeSelector(const OVTypeSelector& other);
  OVTypeSelector& operator=(const OVTypeSelector& other);
  ~OVTypeSelector() override = default;

  // Each text's value is its position in the list.
  void SetSelectionStrings(const std::vector<std::string>& texts);
  void SetSelectionPairs(const std::vector<std::pair<std::string, uint32_t>>& pairs);
  // Only the first byte counts; bytes outside 0 to 127 are ignored.
  void AddSearchChar(const std::string& text);
  // Letters, digits and a few symbols of the keypad; other codes are ignored.
  void AddSearchKey(uint32_t keyCode);
  void Refine();
  bool GetFirstCandidateValue(uint32_t& value) const;
  // Forgets what was typed; the names stay.
  void Reset();
  void Clear();
  void DumpStrings() const;
  void DumpCandidates() const;

  const Pairs& GetPairs() const { return pairs_; }
  const Pairs& GetCandidates() const { return candidates_; }
  const std::string& GetSearchText() const { return searchText_; }

  static int32_t ms_lastKeyDelay;

 private:
  Pairs pairs_;
  Pairs candidates_;
  std::string searchText_;
  OVSystemTime lastKeyTime_;
};

}  // namespace Orvane
