// The platform interface of resource lookup behind the resource manager.
#pragma once

#include <string>

namespace Orvane::details {

class OVResManagerImp {
 public:
  virtual ~OVResManagerImp() = default;

  // The full path of resource name.extension of the resource folder; false (path empty) when
  // there is none.
  virtual bool GetResourcePath(const std::string& folder, const std::string& name,
                               const std::string& extension, std::string& path) = 0;
  virtual void Initialise() { SetupBaseResourcePath(); }
  virtual void SetupBaseResourcePath() = 0;
};

}  // namespace Orvane::details
