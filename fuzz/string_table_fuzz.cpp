// Fuzzes the string-table reader with arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orvane/resources/strings_resource_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Orvane::details::OVStringsResourceManager;
  using Orvane::details::OVStringsTable;
  OVStringsTable table;
  OVStringsResourceManager::ParseStrings(reinterpret_cast<const char*>(data), size, table);
  // Every entry ends at a ";", so there are never more strings than semicolons.
  size_t semicolons = 0;
  for (size_t i = 0; i < size; ++i)
    if (data[i] == ';') ++semicolons;
  if (table.GetNumStrings() > semicolons) std::abort();
  return 0;
}
