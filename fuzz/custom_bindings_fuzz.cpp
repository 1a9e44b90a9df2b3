// Fuzzes the custom bindings reader: any bytes give an answer, never a crash; whatever was read
// keeps the basic index in step and writes a file the reader takes back whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lvlib/bindings/custom_input_binding_parser.h"
#include "lvlib/bindings/input_binding_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LV2InputBindingManager* manager = [] {
    // Dumps and debug lines would flood the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return LV2InputBindingManager::Instance();
  }();
  LV2CustomInputBindingParser* parser = LV2CustomInputBindingParser::Instance();
  manager->ApplyMouseButtonPreset4();
  parser->ParseCustomBindings(reinterpret_cast<const char*>(data), size);

  size_t basic = 0;
  for (const auto& [binding, action] : manager->GetBindingMap()) {
    if (binding.domain != kLV2BasicDomain) continue;
    ++basic;
    const auto it = manager->GetBasicIndex().find(binding);
    if (it == manager->GetBasicIndex().end() || it->second != action) std::abort();
  }
  if (basic != manager->GetBasicIndex().size()) std::abort();
  // Descriptions of every binding end, whatever basic actions the file named.
  std::vector<std::string> texts;
  for (int domain = 1; domain <= 7; ++domain)
    for (LV2InputAction action :
         manager->GetActionsForDomain(static_cast<LV2InputDomain>(domain), kLV2AllActionGroups))
      manager->GetBindingDescriptions(static_cast<LV2InputDomain>(domain), action, true, true,
                                      texts);

  const std::string text = manager->CustomBindingsText();
  manager->ClearBindings();
  if (!parser->ParseCustomBindings(text.data(), text.size())) std::abort();
  return 0;
}
