// Fuzzes the preference-file reader: any bytes parse or fail cleanly, and what was read
// writes out to a file that reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orvane/files/prefs_manager_imp.h"

namespace {

// A store that keeps its sets in memory only.
class MemoryStore : public Orvane::details::OVBasePrefsManagerImp {
 public:
  void CreateSetKey(const std::string& a, const std::string& b, std::string& key) override {
    key = a + "." + b;
  }
  bool GetPrefsFilePath(uint32_t, std::string&) override { return false; }
  bool SetupPrefsFile(uint32_t, std::string&) override { return false; }
  bool CreateFileWithDirectories(uint32_t) override { return true; }
};

// Reads bytes into a new set and answers the file written from it.
std::string ReadAndWrite(const char* data, size_t size) {
  MemoryStore store;
  const uint32_t id = store.SelectPreferencesSet("fuzz", "prefs", 1);
  store.ParsePreferencesBuffer(id, data, size);
  std::string out;
  if (!store.FormatPreferences(id, out)) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = ReadAndWrite(reinterpret_cast<const char*>(data), size);
  // The first write may still turn carriage returns from character references into line
  // feeds; from then on a write and a read change nothing.
  const std::string second = ReadAndWrite(first.data(), first.size());
  const std::string third = ReadAndWrite(second.data(), second.size());
  if (second != third) std::abort();
  return 0;
}
