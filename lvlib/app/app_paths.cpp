// Application paths: application folder, plug-in search list, default output folders, GDAL and
// PROJ data folders.
#include "lvlib/app/app_paths.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "nxlib/foundation/path_manager.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

std::string apApplicationFolder;
std::vector<std::string> apPluginSearchList;

namespace {

using Orvane::OVFile;
using Orvane::OVFileManager;

constexpr char kApplicationPathVariable[] = "LUMIVALE_PATH";
constexpr char kPluginPathVariable[] = "LUMIVALE_PLUGIN_PATH";
constexpr char kMakerFolderName[] = "Brightfold Software";
constexpr char kApplicationFolderName[] = "Lumivale 4";
constexpr char kProjDataVariable[] = "PROJ_LIB";
constexpr char kProjDataFolder[] = "proj4_data";
constexpr char kGdalDataVariable[] = "GDAL_DATA";
constexpr char kGdalDataFolder[] = "gdal_data";
// Relative to the application folder, after the folder itself.
const char* const kPluginSubfolders[] = {"plugins/", "../../lvdplugins/",
                                         "../../lvdplugins/linux_intel/"};

// Set to a non-empty text: an empty value would make the paths built from it relative to the
// working folder or the root.
bool GetNonEmptyEnv(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (!text || !*text) return false;
  value = text;
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string WithTrailingSeparator(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

enum class FolderState { kReady, kFailed, kRefused };

// A folder in a place others can write to: made private when missing; an existing one must be
// a real folder of this user, else another user could see or redirect what is written there.
FolderState MakeOwnFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return FolderState::kReady;
  if (errno != EEXIST) return FolderState::kFailed;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return FolderState::kFailed;
  if (S_ISLNK(info.st_mode) || info.st_uid != ::geteuid()) return FolderState::kRefused;
  return S_ISDIR(info.st_mode) ? FolderState::kReady : FolderState::kFailed;
}

// The base itself (such as /tmp) may be a link or another user's; one level is made at most.
bool MakeBaseFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string MakePrivateFolder(const std::string& base) {
  std::string pattern = JoinPath(base, std::string(kApplicationFolderName) + "-XXXXXX");
  if (!::mkdtemp(&pattern[0])) return std::string();
  return pattern;
}

std::string TemporaryBaseFolder() {
  std::string base;
  if (GetNonEmptyEnv("TMP", base) || GetNonEmptyEnv("TEMP", base)) return base;
  OVFileManager* files = OVFileManager::Instance();
  OVFile folder;
  if (!files ||
      files->GetSpecialFolder(OVFileManager::kTemporaryFolder, OVFileManager::kUserDomain, true,
                              folder) != Orvane::kOVFileErrNone ||
      !folder.GetFullPath(base))
    return std::string();
  return base;
}

void SetDefaultOutputPaths() {
  nxPathManager* paths = nxPathManager::Instance();
  if (!paths) return;
  paths->SetDefaultPathForKey(nxTemporaryOutputFilesPathKey, apTemporaryFolderPath());
  OVFileManager* files = OVFileManager::Instance();
  OVFile home;
  std::string homePath;
  if (!files ||
      files->GetSpecialFolder(OVFileManager::kHomeFolder, OVFileManager::kUserDomain, false,
                              home) != Orvane::kOVFileErrNone ||
      !home.GetFullPath(homePath) || homePath.empty())
    return;  // both keys keep what they had
  paths->SetDefaultPathForKey(nxSequenceOutputPathKey, nxString(homePath));
  paths->SetDefaultPathForKey(nxRenderOutputPathKey,
                              nxString(JoinPath(homePath, kApplicationFolderName)));
}

}  // namespace

void apNormaliseFolderPath(std::string& path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  if (!path.empty() && path.back() != '/') path += '/';
}

void apSplitSearchPathList(std::vector<std::string>& list, const std::string& text) {
  list.clear();
  size_t start = 0;
  while (start <= text.size() && list.size() < apMaxPluginSearchFolders) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      std::string piece = text.substr(start, end - start);
      apNormaliseFolderPath(piece);
      list.push_back(std::move(piece));
    }
    start = end + 1;
  }
}

std::string apDefaultPluginSearchText(const std::string& applicationFolder) {
  std::string text = applicationFolder;
  for (const char* sub : kPluginSubfolders) text += ":" + applicationFolder + sub;
  return text;
}

std::string apExecutableFolderFromArgv0(const char* argv0) {
  if (!argv0 || std::string(argv0).find('/') == std::string::npos) return std::string();
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(argv0, nullptr), &std::free);
  if (!resolved) return std::string();
  const std::string path = resolved.get();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1);
}

std::string apFindExecutableFolder(const char* argv0) {
  OVFileManager* files = OVFileManager::Instance();
  OVFile folder;
  std::string path;
  if (files && files->GetApplicationFolder(folder) == Orvane::kOVFileErrNone &&
      folder.GetFullPath(path) && !path.empty())
    return WithTrailingSeparator(path);
  return apExecutableFolderFromArgv0(argv0);
}

void apSetupApplicationPaths(const char* argv0) {
  apSetupApplicationPathsWithExecutableFolder(apFindExecutableFolder(argv0));
}

void apSetupApplicationPathsWithExecutableFolder(const std::string& executableFolder) {
  apApplicationFolder = executableFolder;
  std::string moved;
  if (GetNonEmptyEnv(kApplicationPathVariable, moved)) {
    apNormaliseFolderPath(moved);
    apApplicationFolder = moved;
  }

  std::string searchText;
  if (apApplicationFolder.empty()) {
    // The working folder is no substitute: plug-ins found there would be loaded and run.
    nxWarning(
        "The application folder could not be found: no plug-ins are loaded from it. Set "
        "LUMIVALE_PATH to the application folder.");
  } else {
    searchText = apDefaultPluginSearchText(apApplicationFolder);
  }
  if (const char* pluginPath = std::getenv(kPluginPathVariable)) {
    nxOutMsg(std::string(kPluginPathVariable) + "=" + pluginPath);
    searchText = pluginPath;
  }
  apSplitSearchPathList(apPluginSearchList, searchText);
  nxAppPath = nxString(apApplicationFolder);

  SetDefaultOutputPaths();

  if (!executableFolder.empty()) {
    // Plain paths: the libraries take the value as a folder name, quotation marks included.
    // Only a folder the application ships: naming a missing one would hide the system's own
    // data from GDAL and PROJ, and every coordinate transform would fail.
    for (const auto& [variable, name] :
         {std::pair<const char*, const char*>{kProjDataVariable, kProjDataFolder},
          {kGdalDataVariable, kGdalDataFolder}}) {
      const std::string folder = executableFolder + name;
      struct stat st;
      if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        ::setenv(variable, folder.c_str(), 0);
    }
  }
}

nxString apTemporaryFolderPath() {
  const std::string base = TemporaryBaseFolder();
  if (base.empty() || !MakeBaseFolder(base)) return nxString();
  std::string folder = base;
  for (const char* name : {kMakerFolderName, kApplicationFolderName}) {
    const std::string child = JoinPath(folder, name);
    const FolderState state = MakeOwnFolder(child);
    if (state == FolderState::kFailed) return nxString();
    if (state == FolderState::kRefused) {
      const std::string fallback = MakePrivateFolder(base);
      nxWarning("The temporary folder \"" + child +
                "\" is a symbolic link or belongs to another user and is not used" +
                (fallback.empty() ? std::string(".")
                                  : "; using the private folder \"" + fallback + "\" instead."));
      return nxString(fallback);
    }
    folder = child;
  }
  return nxString(folder);
}
