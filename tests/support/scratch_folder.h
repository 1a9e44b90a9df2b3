// Fresh folders in the run's temporary folder for tests, each removed with all it holds when the
// test binary ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace lvtest {

// A test may hand a folder's path to code that keeps it past the test (a cache, a static), so
// the folders go at exit rather than at the end of each test; a folder left by every run would
// fill the temporary folder on a machine that runs the suite again and again.
class ScratchFolders {
 public:
  // A new empty folder "<temporary folder>/<prefix>_XXXXXX"; a failed test and an empty path when
  // none can be made.
  static std::string Make(const std::string& prefix) { return Instance().Add(prefix); }

  ScratchFolders(const ScratchFolders&) = delete;
  ScratchFolders& operator=(const ScratchFolders&) = delete;

 private:
  ScratchFolders() = default;
  ~ScratchFolders() {
    namespace fs = std::filesystem;
    for (const std::string& folder : made_) {
      std::error_code ec;
      // A test may have left the folder or one inside it read-only; its owner may write it
      // again, each before the walk enters it.
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
      for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
          fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(folder, ec);
    }
  }
  static ScratchFolders& Instance() {
    static ScratchFolders folders;
    return folders;
  }
  std::string Add(const std::string& prefix) {
    std::string pattern = TemporaryPattern(prefix + "_");
    if (!mkdtemp(&pattern[0])) {
      ADD_FAILURE() << "no scratch folder " << pattern;
      return std::string();
    }
    const std::lock_guard<std::mutex> guard(lock_);
    made_.push_back(pattern);
    return pattern;
  }

  std::mutex lock_;
  std::vector<std::string> made_;
};

}  // namespace lvtest
