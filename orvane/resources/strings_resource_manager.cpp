// String tables: their file format and the loaded-table cache.
#include "orvane/resources/strings_resource_manager.h"

#include <cstdio>

#include "orvane/core/utilities.h"
#include "orvane/resources/resource_manager.h"

namespace Orvane::details {

// Localised text is looked up in tables that are read from disk on first use and then kept in
// tables_. CopyString loads the table if need be: LoadStringsFile finds the path through the
// owner, reads the bytes and passes them to ParseStrings, which cuts them into entries for
// ProcessLine. A loaded table is served from memory, whatever happens to its file, until
// DisposeOfStrings drops it.
const char OVStringsResourceManager::stringsFileExtension[] = "ovs";

namespace {
constexpr char kQuote = '"';
constexpr char kBackslash = '\\';

// Reads a quoted run starting after its opening quote; answers whether the closing quote
// was found (pos then stands on it).
bool ReadQuoted(const std::string& entry, size_t& pos, std::string& out) {
  // HandleSpecialChar leaves pos on the escaped character and the loop then steps past it, so an
  // escaped quote does not end the run.
  for (; pos < entry.size(); ++pos) {
    const char c = entry[pos];
    if (c == kQuote) return true;
    if (c == kBackslash)
      OVStringsResourceManager::HandleSpecialChar(entry, pos, out);
    else
      out += c;
  }
  return false;
}
}  // namespace

void OVStringsTable::AddString(const std::string& key, const std::string& text) {
  strings_.emplace(key, text);
}

bool OVStringsTable::CopyString(const std::string& key, std::string& text) const {
  auto it = strings_.find(key);
  // text is written on success alone, so a caller's value survives a miss.
  if (it == strings_.end()) return false;
  text = it->second;
  return true;
}

void OVStringsResourceManager::MakeKeyName(const std::string& folder, const std::string& table,
                                           std::string& key) {
  // Loading, lookup and disposal all build the key here; a key built differently would miss the
  // table.
  key = folder + table;
}

bool OVStringsResourceManager::IsFileLoaded(const std::string& folder,
                                            const std::string& table) const {
  std::string key;
  MakeKeyName(folder, table, key);
  return tables_.count(key) != 0;
}

void OVStringsResourceManager::HandleSpecialChar(const std::string& entry, size_t& pos,
                                                 std::string& out) {
  if (pos + 1 >= entry.size()) return;  // a trailing backslash is dropped
  ++pos;
  switch (entry[pos]) {
    case 't':
      out += '\t';
      break;
    case 'r':
      out += '\r';
      break;
    case 'n':
      out += '\n';
      break;
    // Covers the escaped quote and backslash. Another character stands for itself, so \x gives x.
    default:
      out += entry[pos];
  }
}

void OVStringsResourceManager::ProcessLine(const std::string& entry, OVStringsTable& table) {
  size_t pos = entry.find(kQuote);
  if (pos == std::string::npos) return;
  ++pos;
  std::string key;
  if (!ReadQuoted(entry, pos, key)) return;
  // pos stands on the key's closing quote, so the search starts one further. In "Hello" = "World"
  // the key closes at index 6 and the text opens at index 10.
  pos = entry.find(kQuote, pos + 1);
  if (pos == std::string::npos) return;
  ++pos;
  std::string text;
  ReadQuoted(entry, pos, text);  // an unclosed text runs to the end of the entry
  table.AddString(key, text);
}

void OVStringsResourceManager::ParseStrings(const char* data, size_t size, OVStringsTable& table) {
  std::string entry;
  for (size_t i = 0; i < size; ++i) {
    // Quotes play no part here: "k" "ab;cd"; is cut after ab, which ProcessLine accepts as an
    // unclosed text, and the remaining cd" is dropped for want of a complete key.
    if (IsEndOfSequence(data[i])) {
      ProcessLine(entry, table);
      entry.clear();
    } else {
      entry += data[i];
    }
  }
}

bool OVStringsResourceManager::LoadStringsFile(const std::string& folder,
                                               const std::string& table) {
  std::string key;
  MakeKeyName(folder, table, key);
  std::string path;
  if (!owner_ || !owner_->GetResourcePath(folder, table, stringsFileExtension, path)) return false;
  FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) return false;
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, got);
  std::fclose(stream);
  OVStringsTable loaded;
  ParseStrings(bytes.data(), bytes.size(), loaded);
  // A file without a usable entry is still recorded, as an empty table, so later lookups fail
  // without reading it again.
  tables_.emplace(key, std::move(loaded));
  return true;
}

bool OVStringsResourceManager::CopyStringFromTable(const std::string& folder,
                                                   const std::string& table, const std::string& key,
                                                   std::string& text) const {
  std::string tableKey;
  MakeKeyName(folder, table, tableKey);
  auto it = tables_.find(tableKey);
  return it != tables_.end() && it->second.CopyString(key, text);
}

bool OVStringsResourceManager::CopyString(const std::string& folder, const std::string& table,
                                          const std::string& key, std::string& text) {
  // Since a failed load records nothing, the next request for the same table tries the file again.
  if (!IsFileLoaded(folder, table) && !LoadStringsFile(folder, table)) return false;
  return CopyStringFromTable(folder, table, key, text);
}

void OVStringsResourceManager::DisposeOfStrings(const std::string& folder,
                                                const std::string& table) {
  std::string key;
  MakeKeyName(folder, table, key);
  tables_.erase(key);
}

void OVStringsResourceManager::Dump() const {
  OVLogMessage("### Dumping Strings Resource Manager...");
  if (tables_.empty()) {
    OVLogMessage("No string tables.");
    return;
  }
  OVLogMessage("Dumping " + std::to_string(tables_.size()) + " string tables...");
  for (const auto& entry : tables_) OVLogMessage("Table key = " + entry.first);
}

}  // namespace Orvane::details
