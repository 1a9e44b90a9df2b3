// For tests of windows made from the application's own GUI descriptions: every "gui" file is
// looked up in the repository's resource folder (LV_SOURCE_DIR, else the working folder) while
// a ScopedShippedDescriptions lives.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "orvane/gui_parser_manager.h"
#include "orvane/res_manager_imp.h"
#include "orvane/resource_manager.h"

namespace lvtest {

class ShippedDescriptions : public Orvane::details::OVResManagerImp {
 public:
  bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                       std::string& path) override {
    const char* source = std::getenv("LV_SOURCE_DIR");
    path = std::string(source ? source : ".") + "/resources/Lumivale-4.ovr/Generic/" + name + "." +
           extension;
    return std::ifstream(path).good();
  }
  void SetupBaseResourcePath() override {}
};

// Puts the shipped descriptions in place for the GUI parser, and takes them away again.
class ScopedShippedDescriptions {
 public:
  ScopedShippedDescriptions() { parser_->SetResourceManager(&resources_); }
  ~ScopedShippedDescriptions() { parser_->SetResourceManager(nullptr); }
  ScopedShippedDescriptions(const ScopedShippedDescriptions&) = delete;
  ScopedShippedDescriptions& operator=(const ScopedShippedDescriptions&) = delete;

 private:
  Orvane::OVResourceManager resources_{std::make_unique<ShippedDescriptions>()};
  Orvane::details::OVGUIParserManager* parser_ = Orvane::details::OVGUIParserManager::Instance();
};

}  // namespace lvtest
