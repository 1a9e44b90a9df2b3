// The Linux preference store: each set's file lives in the user's configuration folder, in a
// folder named after the application.
#pragma once

#include "orvane/files/prefs_manager_imp.h"

namespace Orvane::details {

class OVLinPrefsManagerImp : public OVBasePrefsManagerImp {
 public:
  OVLinPrefsManagerImp() = default;
  ~OVLinPrefsManagerImp() override = default;

  // first, ".", second.
  void CreateSetKey(const std::string& first, const std::string& second, std::string& key) override;
  // The configuration folder, "/", the application name, "/" and the set key.
  bool GetPrefsFilePath(uint32_t id, std::string& path) override;
  // The path with ".preferences.xml"; the missing folders above it are made.
  bool SetupPrefsFile(uint32_t id, std::string& path) override;
  bool CreateFileWithDirectories(uint32_t) override { return true; }
};

}  // namespace Orvane::details
