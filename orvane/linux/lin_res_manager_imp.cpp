// Linux resource lookup.
#include "orvane/linux/lin_res_manager_imp.h"

#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace Orvane::details {

const char OVLinResManagerImp::kResourceFolderExtension[] = ".ovr";

bool OVLinResManagerImp::GetResourcePath(const std::string& folder, const std::string& name,
                                         const std::string& extension, std::string& path) {
  const std::string folderPath = basePath_ + folder + kResourceFolderExtension + separator_;
  const std::string fileName = name + "." + extension;
  for (const std::string* sub : {&platformFolder_, &genericFolder_}) {
    const std::string candidate = folderPath + *sub + fileName;
    if (OVCheckFileExists(candidate)) {
      path = candidate;
      return true;
    }
  }
  path.clear();
  return false;
}

void OVLinResManagerImp::SetupBaseResourcePath() {
  OVFile folder;
  if (OVFileManager::Instance()->GetApplicationFolder(folder) != kOVFileErrNone) return;
  std::string full;
  if (folder.GetFullPath(full)) basePath_ = full + separator_;
}

}  // namespace Orvane::details
