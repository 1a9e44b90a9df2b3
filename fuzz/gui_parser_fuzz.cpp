// Fuzzes the GUI description reader: any bytes give a tree or none, never a crash, and a tree's
// windows and menus can be walked and released.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "orvane/resources/gui_menu_object.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/gui_tree.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/windows/menu_item.h"

namespace {

// Every name is the fuzz input's file.
class InputLookup : public Orvane::details::OVResManagerImp {
 public:
  bool GetResourcePath(const std::string&, const std::string&, const std::string&,
                       std::string& path) override {
    path = file;
    return true;
  }
  void SetupBaseResourcePath() override {}
  std::string file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Orvane::details;
  static InputLookup* lookup = nullptr;
  static Orvane::OVResourceManager* resources = [] {
    // Debug messages of refused values would flood the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    auto imp = std::make_unique<InputLookup>();
    lookup = imp.get();
    return new Orvane::OVResourceManager(std::move(imp));
  }();
  lookup->file = lvFuzzInputFile("gui_parser", data, size);
  OVGUIParserManager* parser = OVGUIParserManager::Instance();
  parser->SetResourceManager(resources);
  const uint32_t id = parser->CreateTreeFromFile("fuzz", "input");
  if (OVGUITree* tree = parser->FindTree(id)) {
    for (OVGUIBaseObject* child = tree->GetNextChild(nullptr); child;
         child = tree->GetNextChild(child)) {
      if (child->GetKind() != kOVGUIMenuKind) continue;
      std::vector<Orvane::OVMenuItem> items;
      std::string text;
      static_cast<OVGUIMenuObject*>(child)->GetMenuItems(items);
      static_cast<OVGUIMenuObject*>(child)->GetDelimitedMenuItemString(text);
    }
  } else if (id != 0) {
    std::abort();  // an id names a kept tree
  }
  parser->DestroyAllTrees();
  return 0;
}
