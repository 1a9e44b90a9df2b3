// Loads the built corenodes module into the class pool once per test process.
#pragma once

#include <gtest/gtest.h>

#include "nxlib/nodes/class_pool.h"

namespace corenodestest {

// True when the module is loaded and started; its start-up output is kept off the test's.
inline bool LoadCoreNodes() {
  static const bool loaded = [] {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const unsigned result = nxClasses.LoadPlugin(LV_CORENODES_MODULE, LV_CORENODES_MODULE_DIR);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (result != 1) ADD_FAILURE() << "corenodes did not load:\n" << out << err;
    return result == 1;
  }();
  return loaded;
}

}  // namespace corenodestest
