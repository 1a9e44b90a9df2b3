// Test helper: records what the atomic files sync while it lives.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "nxlib/foundation/atomic_file.h"

namespace nxtest {

// In place of the sync call while alive: each sync appends "data" for a file or "folder" for a
// folder to Synced(), and succeeds. One at a time.
class SyncRecorder {
 public:
  SyncRecorder() : previous_(nxSetFileSyncCall(Record)) { Synced().clear(); }
  ~SyncRecorder() { nxSetFileSyncCall(previous_); }
  SyncRecorder(const SyncRecorder&) = delete;
  SyncRecorder& operator=(const SyncRecorder&) = delete;

  static std::vector<std::string>& Synced() {
    static std::vector<std::string> synced;
    return synced;
  }
  // What a file saved through one atomic file with sync syncs.
  static std::vector<std::string> OneDurableSave() { return {"data", "folder"}; }

 private:
  static int Record(int fd) {
    struct stat st {};
    fstat(fd, &st);
    Synced().push_back(S_ISDIR(st.st_mode) ? "folder" : "data");
    return 0;
  }
  nxFileSyncCall previous_;
};

}  // namespace nxtest
