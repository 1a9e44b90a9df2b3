// Where the Linux preference files live.
#include "orvane/linux/lin_prefs_manager_imp.h"

#include <boost/filesystem/operations.hpp>

#include "orvane/core/application.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace fs = boost::filesystem;

namespace Orvane::details {

void OVLinPrefsManagerImp::CreateSetKey(const std::string& first, const std::string& second,
                                        std::string& key) {
  key = first + "." + second;
}

bool OVLinPrefsManagerImp::GetPrefsFilePath(uint32_t id, std::string& path) {
  OVFile folder;
  if (OVFileManager::Instance()->GetSpecialFolder(OVFileManager::kConfigurationFolder,
                                                  OVFileManager::kUserDomain, false,
                                                  folder) != kOVFileErrNone)
    return false;
  folder.GetFullPath(path);
  OVApplication* application = OVApplication::Instance();
  path += "/" + (application ? application->GetApplicationName() : std::string()) + "/";
  std::string setKey;
  if (!GetSetKey(id, setKey)) return false;
  path += setKey;
  return true;
}

bool OVLinPrefsManagerImp::SetupPrefsFile(uint32_t id, std::string& path) {
  if (!GetPrefsFilePath(id, path)) return false;
  path += kPrefsFileEnding;
  try {
    const fs::path file(path);
    if (fs::exists(file)) return true;
    const fs::path parent = file.parent_path();
    if (parent.empty() || fs::exists(parent)) return true;
    if (fs::create_directories(parent)) {
      OVPrintDebugMessage("create_directories succeeded");
      return true;
    }
    OVPrintDebugMessage("create_directories failed");
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Orvane::details
