// Loading of plug-in modules and library classes into the class pool, and plug-in source builds.
#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/nodes/report.h"

extern char** environ;

const nxKnownOutsidePlugin kNxKnownOutsidePlugins[1] = {
    {"skyforge_bridge",
     "Skyforge Bridge was built for an earlier version: ask its vendor for an update, or remove "
     "it from the plugin folder.\n"},
};

namespace {

using StartupFunction = int (*)(nxPluginStartupInfo*);

// Opens a library with lazy binding; null after reporting the loader's error, as an error or,
// for a module of a plug-in folder that the frame does not depend on, as a warning.
void* LoadLibrary(const nxString& path, void (*report)(const nxString&) = nxError) {
  // A path without a separator names a file of the current folder, never a library that the
  // loader would look for in its search path.
  const nxString target = std::strchr(path.Str(), '/') ? path : "./" + path;
  void* handle = dlopen(target.Str(), RTLD_LAZY);
  if (!handle) {
    const char* why = dlerror();
    report(nxClassPoolText::kLoadLibrary + nxString(why ? why : ""));
  }
  return handle;
}

void* FindSymbol(void* handle, const char* name) {
  dlerror();
  return dlsym(handle, name);
}

// Escapes fnmatch's special characters so that text matches only itself.
std::string LiteralPattern(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The paths folder + name of the entries matching pattern, sorted as the system's globbing sorts
// them. Only the pattern is a pattern: the folder text (from the environment) is taken
// literally. Returns 0, or -1 for no match, or -2 for a failed search.
int SearchFolder(const nxString& folder, const nxString& pattern, std::vector<std::string>& out) {
  const std::string search = std::string(folder.Str()) + pattern.Str();
  // Folder texts normally end in a separator; otherwise their tail is the start of file names.
  const size_t folderLength = folder.Length();
  const size_t slash = std::string(folder.Str()).rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : std::string(folder.Str(), slash + 1);
  const std::string namePattern = LiteralPattern(std::string(folder.Str() + directory.size(),
                                                             folderLength - directory.size())) +
                                  pattern.Str();

  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  // Like globbing without flags, a folder that cannot be read simply matches nothing.
  if (!dir) return -1;
  std::vector<std::string> names;
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    if (fnmatch(namePattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
      names.push_back(entry->d_name);
    errno = 0;
  }
  const bool failed = errno != 0;
  closedir(dir);
  if (failed) return -2;
  if (names.empty()) return -1;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) out.push_back(directory + name);
  return 0;
}

// Runs a program with an argument list, no command interpreter; waits for it to end.
void RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool ContainsIgnoringCase(const nxString& text, const char* part) {
  return text.ToLower().Contains(nxString(part).ToLower());
}

}  // namespace

unsigned nxClassPool::LoadClass(const nxString& type, const nxString& className,
                                const nxString& symbolBase, const nxString& libraryPath) {
  void* handle = LoadLibrary(libraryPath);
  if (!handle) {
    nxError(nxClassPoolText::kLoadClassCannotLoad + libraryPath);
    return 0;
  }
  const nxString createNames[2] = {symbolBase + "_create__Fv", symbolBase + "_create"};
  const nxString destroyNames[2] = {symbolBase + "_destroy__FP6nxBase", symbolBase + "_destroy"};
  void* create = FindSymbol(handle, createNames[0].Str());
  if (!create) create = FindSymbol(handle, createNames[1].Str());
  void* destroy = FindSymbol(handle, destroyNames[0].Str());
  if (!destroy) destroy = FindSymbol(handle, destroyNames[1].Str());
  const auto missing = [&](const nxString& name) {
    nxError(nxClassPoolText::kLoadClass + libraryPath + "\n" +
            nxClassPoolText::kCannotLocateFunction + name);
  };
  if (!create) missing(createNames[1]);
  if (!destroy) missing(destroyNames[1]);
  if (!create || !destroy) return 0;
  return AddClass(type, className, reinterpret_cast<nxCreateFunction>(create),
                  reinterpret_cast<nxDestroyFunction>(destroy), nxString());
}

unsigned nxClassPool::LoadPlugins(const nxString& folder, const nxString& pattern) {
  nxOutMsg(nxClassPoolText::kLoadingPluginsIn + folder);
  unsigned count = 0;
  std::vector<std::string> paths;
  const int found = SearchFolder(folder, pattern, paths);
  if (found == -1) {
    nxOutMsg(nxClassPoolText::kNoFilesMatching + pattern + nxClassPoolText::kInThisDirectory);
  } else if (found != 0) {
    nxError(nxClassPoolText::kGlobError);
  } else {
    for (const std::string& path : paths) {
      if (LoadPluginAutoCompile(nxString(path), pattern, folder) != 0) ++count;
    }
  }
  nxString number;
  number.SetDouble(static_cast<double>(count), "%.6g");
  nxOutMsg(nxClassPoolText::kLoaded + number + nxClassPoolText::kModulesInThisDirectory);

  if (!failedPlugins_.empty()) {
    nxString text = nxClassPoolText::kFailedHeader;
    for (const nxString& path : failedPlugins_) {
      text += path + "\n";
      for (const nxKnownOutsidePlugin& known : kNxKnownOutsidePlugins) {
        if (ContainsIgnoringCase(path, known.fileName)) text += nxString("\n") + known.note;
      }
    }
    text += "\n";
    text += nxClassPoolText::kFailedFooter;
    nxWarning(text);
    failedPlugins_.clear();
  }
  return count;
}

unsigned nxClassPool::LoadPluginAutoCompile(const nxString& path, const nxString& pattern,
                                            const nxString& folder) {
  if (pattern != nxString("*.cpp")) return LoadPlugin(path, folder);

  namespace fs = std::filesystem;
  using namespace nxPluginNames;
  std::error_code ignored;
  const std::string plugins = folder.Str();
  const std::string build = plugins + kAutoCompileFolder;
  const std::string stem = build + kAutoCompileStem;
  fs::copy_file(std::string(nxAppPath.Str()) + kAutoCompileBuildFile,
                plugins + kAutoCompileBuildFile, fs::copy_options::overwrite_existing, ignored);
  nxOutMsg(nxClassPoolText::kAttemptingAutoCompile + path);
  fs::create_directories(build, ignored);
  fs::copy_file(path.Str(), stem + ".cpp", fs::copy_options::overwrite_existing, ignored);
  nxOutMsg(nxString("make -f ") + kAutoCompileBuildFile + " -C " + folder);
  RunProgram({"make", "-f", kAutoCompileBuildFile, "-C", plugins});

  // The module is named after the source: folder/name.cpp builds autocompiled/name.lvp_linux_intel.
  std::string name = path.Str();
  if (name.compare(0, plugins.size(), plugins) == 0) name.erase(0, plugins.size());
  name.resize(name.size() >= 4 ? name.size() - 4 : 0);
  const std::string module = build + name + kAutoCompileModuleExtension;
  fs::rename(stem + kAutoCompileModuleExtension, module, ignored);
  for (const char* leftover : {kAutoCompileModuleExtension, ".cpp", ".o"})
    fs::remove(stem + leftover, ignored);
  return LoadPlugin(nxString(module), folder);
}

unsigned nxClassPool::LoadPlugin(const nxString& path, const nxString& folder) {
  // The loader would wait for ever on a named pipe: only regular files are opened. A stray file
  // of a plug-in folder only leaves its classes out, so it is a warning, not a failed job.
  nxString refusal;
  void* handle = nullptr;
  if (!nxRegularFileCheck(path.Str(), &refusal))
    nxWarning(nxClassPoolText::kLoadLibrary + refusal);
  else
    handle = LoadLibrary(path, [](const nxString& text) { nxWarning(text); });
  if (!handle) {
    nxOutWarning(nxClassPoolText::kLoadPluginCannotLoad + path);
    failedPlugins_.push_back(path);
    return 0;
  }
  // Modules are never unloaded: their classes stay registered for the process's lifetime.
  auto startup =
      reinterpret_cast<StartupFunction>(FindSymbol(handle, nxPluginNames::kStartupSymbol));
  if (!startup) {
    nxError(nxClassPoolText::kLoadPlugin + path + "\n" + nxClassPoolText::kCannotLocateFunction +
            nxPluginNames::kStartupSymbol);
    return 0;
  }
  nxPluginStartupInfo info(folder);
  return static_cast<unsigned>(startup(&info));
}
