// What the files of nxBase share and nothing else includes: quoting for messages, and the
// children's index by name with the numbering of unique names.
#pragma once

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nxlib/nodes/base.h"

namespace nxbase_detail {

// The parameter at member, of its declared type.
template <class T>
const T& Member(void* member) {
  return *static_cast<const T*>(member);
}

inline nxString Quoted(const nxString& text) { return "\"" + text + "\""; }

struct NameHash {
  size_t operator()(const nxString& name) const {
    return std::hash<std::string_view>()(std::string_view(name.Str(), name.Length()));
  }
};

// stem followed by n the way unique naming numbers names.
inline nxString Numbered(const nxString& stem, int n) {
  return stem + nxString().SetInt(n, "%02d");
}

// Calls f(stem length, n) for every way name reads as a stem followed by a number n of 1 or
// more printed with "%02d" ("Rock 123" is "Rock " and 123, and also "Rock 1" and 23).
template <class F>
void ForEachNumbering(const nxString& name, F f) {
  const char* text = name.Str();
  const size_t length = name.Length();
  size_t digits = length;
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  for (size_t p = digits; p + 2 <= length; ++p) {
    const size_t count = length - p;
    // "%02d" pads to two places only: "07" is a number, "007" and "00" are not.
    if (text[p] == '0' && (count != 2 || text[p + 1] == '0')) continue;
    if (count > 10) continue;
    int64_t n = 0;
    for (size_t i = p; i < length; ++i) n = n * 10 + (text[i] - '0');
    if (n < 1 || n > INT_MAX) continue;
    f(p, static_cast<int>(n));
  }
}

}  // namespace nxbase_detail

// The children of one node by name: for each name the children that bear it in slot order (the
// first is the one a look-up finds), and for each stem of numbered names whose number 1 is taken
// the lowest number that is free, so that numbering a new node does not try every taken one.
struct nxBase::ChildIndex {
  std::unordered_map<nxString, std::vector<nxBase*>, nxbase_detail::NameHash> byName;
  std::unordered_map<nxString, int, nxbase_detail::NameHash> firstFree;

  void NameArrived(const nxString& name) {
    nxbase_detail::ForEachNumbering(name, [&](size_t stemLength, int n) {
      const nxString stem = name.SubString(0, static_cast<int>(stemLength));
      auto it = firstFree.find(stem);
      int lowest = it == firstFree.end() ? 1 : it->second;
      if (n != lowest) return;
      while (lowest < INT_MAX && byName.count(nxbase_detail::Numbered(stem, lowest)) != 0) ++lowest;
      if (it == firstFree.end()) {
        firstFree.emplace(stem, lowest);
      } else {
        it->second = lowest;
      }
    });
  }

  void NameLeft(const nxString& name) {
    if (firstFree.empty()) return;
    nxbase_detail::ForEachNumbering(name, [&](size_t stemLength, int n) {
      auto it = firstFree.find(name.SubString(0, static_cast<int>(stemLength)));
      if (it == firstFree.end() || n >= it->second) return;
      if (n == 1) {
        firstFree.erase(it);
      } else {
        it->second = n;
      }
    });
  }

  void Append(nxBase* child, const nxString& name) {
    std::vector<nxBase*>& entry = byName[name];
    entry.push_back(child);
    if (entry.size() == 1) NameArrived(name);
  }

  // Every entry of child under name; the others keep their order.
  void Drop(const nxBase* child, const nxString& name) {
    auto it = byName.find(name);
    if (it == byName.end()) return;
    std::vector<nxBase*>& entry = it->second;
    entry.erase(std::remove(entry.begin(), entry.end(), child), entry.end());
    if (entry.empty()) {
      byName.erase(it);
      NameLeft(name);
    }
  }

  void Clear() {
    byName.clear();
    firstFree.clear();
  }
};
