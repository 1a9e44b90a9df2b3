// Type-ahead selection.
#include "orvane/controls/type_selector.h"

#include "orvane/core/utilities.h"
#include "orvane/input/key_mapper.h"

namespace Orvane {

int32_t OVTypeSelector::ms_lastKeyDelay = 1000;

namespace {

std::string LowerCased(const std::string& text) {
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void DumpPairs(const OVTypeSelector::Pairs& pairs) {
  for (const auto& pair : pairs) OVPrintMessage(pair.first + ", " + std::to_string(pair.second));
}

}  // namespace

OVTypeSelector::OVTypeSelector(const OVTypeSelector& other)
    : OVMessenger(),
      pairs_(other.pairs_),
      candidates_(other.candidates_),
      searchText_(other.searchText_),
      lastKeyTime_(other.lastKeyTime_) {}

OVTypeSelector& OVTypeSelector::operator=(const OVTypeSelector& other) {
  if (this == &other) return *this;
  pairs_ = other.pairs_;
  candidates_ = other.candidates_;
  searchText_ = other.searchText_;
  lastKeyTime_ = other.lastKeyTime_;
  return *this;
}

void OVTypeSelector::SetSelectionStrings(const std::vector<std::string>& texts) {
  pairs_.clear();
  candidates_.clear();
  uint32_t position = 0;
  for (const std::string& text : texts) pairs_.emplace(LowerCased(text), position++);
}

void OVTypeSelector::SetSelectionPairs(const std::vector<std::pair<std::string, uint32_t>>& pairs) {
  pairs_.clear();
  candidates_.clear();
  for (const auto& pair : pairs) pairs_.emplace(LowerCased(pair.first), pair.second);
}

void OVTypeSelector::AddSearchChar(const std::string& text) {
  if (text.empty()) return;
  const OVSystemTime now = OVSystemTime::GetTheCurrentTime();
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte > 127) return;
  const std::string lower = LowerCased(std::string(1, static_cast<char>(byte)));
  if (lastKeyTime_.DeltaTime(now) > ms_lastKeyDelay) {
    searchText_ = lower;
    candidates_.clear();
  } else {
    searchText_ += lower;
  }
  lastKeyTime_ = now;
  Refine();
}

void OVTypeSelector::AddSearchKey(uint32_t keyCode) {
  std::string text;
  if ((keyCode >= 0x1000A && keyCode <= 0x1000D) || (keyCode >= 0x1001A && keyCode <= 0x10048)) {
    text =
        details::OVKeyMapper::Instance()->GetStringForKey(OVKeyCode(static_cast<int32_t>(keyCode)));
  } else {
    switch (keyCode) {
      case 0x10013:
        text = "+";
        break;
      case 0x10014:
        text = "-";
        break;
      case 0x10015:
        text = "=";
        break;
      case 0x10016:
        text = "/";
        break;
      case 0x10017:
        text = "*";
        break;
      case 0x10019:
        text = ".";
        break;
      case 0x10059:
        text = " ";
        break;
      default:
        return;
    }
  }
  AddSearchChar(text);
}

void OVTypeSelector::Refine() {
  if (candidates_.empty()) candidates_ = pairs_;
  for (auto it = candidates_.begin(); it != candidates_.end();) {
    const bool matches = !searchText_.empty() && it->first.size() >= searchText_.size() &&
                         it->first.compare(0, searchText_.size(), searchText_) == 0;
    it = matches ? std::next(it) : candidates_.erase(it);
  }
}

bool OVTypeSelector::GetFirstCandidateValue(uint32_t& value) const {
  if (candidates_.empty()) return false;
  value = candidates_.begin()->second;
  return true;
}

void OVTypeSelector::Reset() {
  lastKeyTime_ = OVSystemTime();
  candidates_.clear();
  searchText_.clear();
}

void OVTypeSelector::Clear() {
  pairs_.clear();
  candidates_.clear();
  searchText_.clear();
  lastKeyTime_ = OVSystemTime();
}

void OVTypeSelector::DumpStrings() const {
  if (pairs_.empty()) {
    OVPrintMessage("Type Selector: No strings");
    return;
  }
  OVPrintMessage("Type Selector strings:");
  DumpPairs(pairs_);
}

void OVTypeSelector::DumpCandidates() const {
  OVPrintMessage("Type selector search string = " + searchText_);
  if (candidates_.empty()) {
    OVPrintMessage("Type Selector: No candidates");
    return;
  }
  OVPrintMessage("Type Selector candidates:");
  DumpPairs(candidates_);
}

}  // namespace Orvane
