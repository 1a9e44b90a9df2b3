// For the node palette tests: icon bitmaps of the given names in the application's own resource
// folder below a temporary base, for the lifetime of the object.
#pragma once

#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/resource_manager.h"

namespace nctest {

class TemporaryIcons {
 public:
  // With a resource manager of another kind the cast gives null and nothing is changed; callers
  // ask Installed before they rely on the icons.
  explicit TemporaryIcons(std::initializer_list<const char*> names)
      : lookup_(dynamic_cast<Orvane::details::OVLinResManagerImp*>(
            Orvane::OVResourceManager::Instance()->GetImplementation())) {
    if (!lookup_) return;
    saved_ = lookup_->GetBasePath();
    // The process id keeps test processes that run at the same time apart. Within one process the
    // folder is shared, so keep to one object at a time.
    base_ = boost::filesystem::temp_directory_path() /
            ("ncicons" + std::to_string(static_cast<long>(::getpid())));
    Orvane::OVApplication* application = Orvane::OVApplication::Instance();
    const boost::filesystem::path folder =
        base_ / ((application ? application->GetApplicationName() : std::string()) + ".ovr") /
        "Linux";
    boost::filesystem::create_directories(folder);
    // The content is no real image; the file only has to exist under the icon's name.
    for (const char* name : names)
      std::ofstream((folder / (std::string(name) + ".tif")).string()) << "x";
    lookup_->SetBasePath(base_.string() + "/");
  }
  // The old base path is restored before the folder goes, so lookups never point at a deleted
  // folder.
  ~TemporaryIcons() {
    if (!lookup_) return;
    lookup_->SetBasePath(saved_);
    boost::filesystem::remove_all(base_);
  }
  // A copy would restore the path and delete the folder a second time.
  TemporaryIcons(const TemporaryIcons&) = delete;
  TemporaryIcons& operator=(const TemporaryIcons&) = delete;

  bool Installed() const { return lookup_ != nullptr; }

 private:
  Orvane::details::OVLinResManagerImp* lookup_;
  std::string saved_;
  boost::filesystem::path base_;
};

}  // namespace nctest
