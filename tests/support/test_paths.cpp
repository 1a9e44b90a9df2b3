// The two folders are fixed when the build is configured.
#include "tests/support/test_paths.h"

namespace lvtest {

std::string SourcePath(const std::string& relative) {
  return std::string(LV_TEST_SOURCE_DIR) + "/" + relative;
}

std::string BinFolder() { return std::string(LV_TEST_BIN_DIR) + "/"; }

}  // namespace lvtest
