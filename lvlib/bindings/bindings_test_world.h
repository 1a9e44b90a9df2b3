// Test helper of the bindings windows and writer: string tables of the application's own
// folder written into a temporary resource base, and the binding manager's bindings put back
// as they were afterwards.
#pragma once

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace lvbindingstest {

using lvtest::ScopedShippedDescriptions;

class BindingsWorld {
 public:
  using Table = std::vector<std::pair<std::string, std::string>>;

  BindingsWorld() : saved_(manager->GetBindingMap()) {
    lookup_ = dynamic_cast<Orvane::details::OVLinResManagerImp*>(
        Orvane::OVResourceManager::Instance()->GetImplementation());
    if (lookup_) {
      savedBase_ = lookup_->GetBasePath();
      lookup_->SetBasePath(env_.Root() + "/");
    }
    Orvane::OVApplication* application = Orvane::OVApplication::Instance();
    folder_ =
        env_.Root() + "/" + (application ? application->GetApplicationName() : "") + ".ovr/Generic";
    boost::filesystem::create_directories(folder_);
    manager->ClearBindings();
  }
  ~BindingsWorld() {
    manager->ClearBindings();
    for (const auto& [binding, action] : saved_) manager->AddBinding(binding, action);
    for (const std::string& table : tables_)
      Orvane::OVResourceManager::Instance()->DisposeOfLocalisedStrings("", table);
    if (lookup_) lookup_->SetBasePath(savedBase_);
  }
  BindingsWorld(const BindingsWorld&) = delete;
  BindingsWorld& operator=(const BindingsWorld&) = delete;

  // Writes the table (key, text) and forgets any copy read before.
  void WriteTable(const std::string& name, const Table& entries) {
    std::ofstream out(folder_ + "/" + name + ".ovs");
    for (const auto& [key, text] : entries) out << '"' << key << "\" = \"" << text << "\";\n";
    out.close();
    Orvane::OVResourceManager::Instance()->DisposeOfLocalisedStrings("", name);
    tables_.push_back(name);
  }
  // Puts the shipped table of that name in place, as the program finds it beside itself.
  void UseShippedTable(const std::string& name) {
    const std::string file = name + ".ovs";
    std::filesystem::copy_file(
        lvtest::BinFolder() + LVDApplication::kApplicationName + ".ovr/Generic/" + file,
        folder_ + "/" + file, std::filesystem::copy_options::overwrite_existing);
    Orvane::OVResourceManager::Instance()->DisposeOfLocalisedStrings("", name);
    tables_.push_back(name);
  }
  bool HasResources() const { return lookup_ != nullptr; }
  const Orvane::testing::ScopedTestEnvironment& Environment() const { return env_; }

  LV2InputBindingManager* manager = LV2InputBindingManager::Instance();

 private:
  Orvane::testing::ScopedTestEnvironment env_;
  Orvane::details::OVLinResManagerImp* lookup_ = nullptr;
  std::string savedBase_;
  std::string folder_;
  std::vector<std::string> tables_;
  LV2InputBindingManager::BindingMap saved_;
};

}  // namespace lvbindingstest
