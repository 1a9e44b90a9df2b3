// Where the build tree keeps a plug-in module, seen from a benchmark or fuzz program.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

// Programs in bench/ and fuzz/ sit one folder below the build root, the modules in bin/plugins/.
inline std::string lvBuiltModulePath(const char* module) {
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string path(exe, n > 0 ? static_cast<size_t>(n) : 0);
  path = path.substr(0, path.find_last_of('/') + 1);
  return path + "../bin/plugins/" + module;
}
