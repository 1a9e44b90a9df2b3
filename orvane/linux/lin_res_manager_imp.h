// Linux resource lookup: resource folders beside the executable, "Linux/" before "Generic/".
#pragma once

#include <string>

#include "orvane/resources/res_manager_imp.h"

namespace Orvane::details {

class OVLinResManagerImp : public OVResManagerImp {
 public:
  OVLinResManagerImp() = default;
  ~OVLinResManagerImp() override = default;

  // base path + folder + ".ovr/" + "Linux/" (then "Generic/") + name + "." + extension.
  bool GetResourcePath(const std::string& folder, const std::string& name,
                       const std::string& extension, std::string& path) override;
  // The executable's folder and "/"; left empty when that folder cannot be found.
  void SetupBaseResourcePath() override;

  const std::string& GetBasePath() const { return basePath_; }
  // Test seam: resources looked for below another folder (ending with "/").
  void SetBasePath(const std::string& path) { basePath_ = path; }

  static const char kResourceFolderExtension[];

 private:
  std::string basePath_;
  std::string platformFolder_ = "Linux/";
  std::string genericFolder_ = "Generic/";
  std::string separator_ = "/";
};

}  // namespace Orvane::details
