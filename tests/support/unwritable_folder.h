// Folders in which a test's writes fail, each with the errno the system gives: a missing folder,
// a plain file used as a folder, and a read-only folder that refuses this process.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace lvtest {

struct UnwritableFolder {
  const char* what;
  std::string folder;  // a file name joined to it with "/" cannot be created
  int error;           // the errno of that creation
};

// The errno of creating a new file in the folder; 0 when the file could be made (it is removed).
inline int CreationError(const std::string& folder) {
  const std::string probe = folder + "/.lv_write_probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  close(fd);
  unlink(probe.c_str());
  return 0;
}

// A read-only folder this process cannot write in: `scratch` (made, then read-only) unless the
// process is root, whom permission bits do not stop; then /sys, where no file can be made by
// anyone. The folder is empty when neither refuses, and the error 0.
inline UnwritableFolder ReadOnlyFolder(const std::string& scratch) {
  mkdir(scratch.c_str(), 0755);
  chmod(scratch.c_str(), 0555);
  for (const std::string& folder : {scratch, std::string("/sys")}) {
    const int error = CreationError(folder);
    if (error != 0) return {"read-only folder", folder, error};
  }
  return {"read-only folder", "", 0};
}

// The three kinds, made inside `scratch` (a writable folder of the test's own). A kind this
// machine cannot give (a read-only folder that refuses root) is left out; `skipped` then says
// why.
inline std::vector<UnwritableFolder> UnwritableFolders(const std::string& scratch,
                                                       std::string* skipped = nullptr) {
  std::vector<UnwritableFolder> kinds;
  kinds.push_back({"missing folder", scratch + "/missing", ENOENT});
  std::ofstream(scratch + "/plain") << "a file";
  kinds.push_back({"file as folder", scratch + "/plain", ENOTDIR});
  const UnwritableFolder readOnly = ReadOnlyFolder(scratch + "/read-only");
  if (readOnly.error != 0) {
    kinds.push_back(readOnly);
  } else if (skipped) {
    *skipped = "no read-only folder refuses this process (root, and /sys accepts files)";
  }
  return kinds;
}

}  // namespace lvtest
