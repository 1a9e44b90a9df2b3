// For tests: platform menus that accept every item and record the calls and the positions the
// portable menu passes, keeping the item texts in the order the platform would show them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "orvane/linux/lin_menu_imp.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace Orvane::recording {

class MenuImp : public details::OVLinMenuImp {
 public:
  explicit MenuImp(OVMenu* owner) : OVLinMenuImp(owner) {}

  bool AppendAMenuItem(const OVMenuItem& item) override {
    calls.push_back("Append " + item.GetText());
    if (!accept) return false;
    texts.push_back(item.GetText());
    return true;
  }
  bool InsertAMenuItem(const OVMenuItem& item, uint32_t position) override {
    calls.push_back("Insert " + item.GetText() + " " + std::to_string(position));
    if (!accept) return false;
    texts.insert(texts.begin() + std::min<size_t>(position, texts.size()), item.GetText());
    return true;
  }
  bool DeleteAMenuItem(uint32_t position) override {
    calls.push_back("Delete " + std::to_string(position));
    if (position >= 1 && position <= texts.size()) texts.erase(texts.begin() + (position - 1));
    return true;
  }
  void DeleteAllMenuItems() override {
    calls.push_back("DeleteAll");
    texts.clear();
  }
  void SetTitle(const std::string& title) override { calls.push_back("Title " + title); }
  void EnableMenuItem(uint32_t position) override {
    calls.push_back("Enable " + std::to_string(position));
  }
  void DisableMenuItem(uint32_t position) override {
    calls.push_back("Disable " + std::to_string(position));
  }
  void CheckMenuItem(uint32_t position) override {
    calls.push_back("Check " + std::to_string(position));
  }
  void UncheckMenuItem(uint32_t position) override {
    calls.push_back("Uncheck " + std::to_string(position));
  }
  void SetMenuItemText(uint32_t position, const std::string& text) override {
    calls.push_back("Text " + std::to_string(position) + " " + text);
    if (position >= 1 && position <= texts.size()) texts[position - 1] = text;
  }

  // Whether the last enabling call for the item at position enabled it: items come enabled, also
  // when added again after the menu was emptied.
  bool LastEnabled(uint32_t position) const {
    const std::string p = std::to_string(position);
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (*it == "Enable " + p || *it == "DeleteAll") return true;
      if (*it == "Disable " + p) return false;
    }
    return true;
  }

  // Whether items are accepted; the calls are recorded either way.
  bool accept = true;
  std::vector<std::string> calls;
  std::vector<std::string> texts;
};

// Item ids the next contextual menus shown choose, one each, first first; a menu shown while
// the queue is empty chooses nothing. Tests that fill it empty it again.
inline std::deque<uint32_t>& ContextualMenuChoices() {
  static std::deque<uint32_t> choices;
  return choices;
}

// A contextual menu that pops up: Show records the point, chooses the next queued item id (or,
// with none queued, the platform's standing choice *choice when it is not 0) and answers true.
class ContextualMenuImp : public MenuImp {
 public:
  explicit ContextualMenuImp(OVMenu* owner, const uint32_t* choice = nullptr)
      : MenuImp(owner), choice_(choice) {}
  bool Show(OVControl*, const OVPoint& point) override {
    calls.push_back("Show " + std::to_string(point.x) + "," + std::to_string(point.y));
    std::deque<uint32_t>& choices = ContextualMenuChoices();
    if (!choices.empty()) {
      const uint32_t choice = choices.front();
      choices.pop_front();
      if (choice) GetAbstraction()->HandleMenuItemSelected(choice);
    } else if (choice_ && *choice_) {
      GetAbstraction()->HandleMenuItemSelected(*choice_);
    }
    return true;
  }

 private:
  const uint32_t* choice_;
};

}  // namespace Orvane::recording
