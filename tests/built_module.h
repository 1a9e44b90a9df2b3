// A plug-in module of the build tree loaded into the class pool, once per program, for the
// benchmarks that measure its nodes.
#pragma once

#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "tests/module_path.h"

// Whether the module is built (for example "corenodes.lvp"); the first call for it loads it.
// Every benchmark asks, so the module is loaded once whichever of them runs first.
inline bool lvLoadBuiltModule(const char* module) {
  static std::mutex lock;
  static std::map<std::string, bool> built;
  const std::lock_guard<std::mutex> hold(lock);
  const auto known = built.find(module);
  if (known != built.end()) return known->second;
  const std::string path = lvBuiltModulePath(module);
  const bool readable = access(path.c_str(), R_OK) == 0;
  if (readable) nxClasses.LoadPlugin(path.c_str(), "");
  built[module] = readable;
  return readable;
}
