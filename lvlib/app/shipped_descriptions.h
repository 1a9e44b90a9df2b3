// For tests of windows made from the application's own GUI descriptions and string tables: the
// shipped resources, found as the program finds them beside its executable (the build copies
// resources/ into bin/), while a ScopedShippedDescriptions lives.
#pragma once

#include <memory>
#include <string>

#include "lvlib/app/lvd_application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/resource_manager.h"
#include "tests/support/test_paths.h"

namespace lvtest {

// The Linux lookup over the build's bin/ folder, in the application's own resource folder
// whatever folder a test's application names.
class ShippedDescriptions : public Orvane::details::OVLinResManagerImp {
 public:
  bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                       std::string& path) override {
    return OVLinResManagerImp::GetResourcePath(LVDApplication::kApplicationName, name, extension,
                                               path);
  }
  void SetupBaseResourcePath() override { SetBasePath(BinFolder()); }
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
