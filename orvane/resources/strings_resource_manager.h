// String tables (".ovs" resource files) and the manager that loads each on first use.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace Orvane {
class OVResourceManager;
}  // namespace Orvane

namespace Orvane::details {

// Key to text, ordered by key bytes; the first text added under a key stays.
class OVStringsTable {
 public:
  void AddString(const std::string& key, const std::string& text);
  bool CopyString(const std::string& key, std::string& text) const;
  size_t GetNumStrings() const { return strings_.size(); }

 private:
  std::map<std::string, std::string> strings_;
};

class OVStringsResourceManager {
 public:
  // Tables are found through the owner's resource lookup.
  explicit OVStringsResourceManager(OVResourceManager* owner) : owner_(owner) {}

  static void MakeKeyName(const std::string& folder, const std::string& table, std::string& key);
  bool IsFileLoaded(const std::string& folder, const std::string& table) const;
  // False when the file is not found or cannot be read; nothing is recorded then.
  bool LoadStringsFile(const std::string& folder, const std::string& table);
  bool CopyStringFromTable(const std::string& folder, const std::string& table,
                           const std::string& key, std::string& text) const;
  bool CopyString(const std::string& folder, const std::string& table, const std::string& key,
                  std::string& text);
  void DisposeOfStrings(const std::string& folder, const std::string& table);
  void Dump() const;

  // The file's bytes cut at every ";"; the bytes after the last ";" are no entry.
  static void ParseStrings(const char* data, size_t size, OVStringsTable& table);
  // One entry: a quoted key, anything without a quote, a quoted text (escapes in both).
  static void ProcessLine(const std::string& entry, OVStringsTable& table);
  // Appends the byte the backslash at pos stands for and moves pos onto it.
  static void HandleSpecialChar(const std::string& entry, size_t& pos, std::string& out);
  static bool IsEndOfSequence(char c) { return c == ';'; }

  static const char stringsFileExtension[];

 private:
  OVResourceManager* owner_;
  std::map<std::string, OVStringsTable> tables_;
};

}  // namespace Orvane::details
