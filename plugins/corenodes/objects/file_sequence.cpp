// Gathering numbered file sequences from a folder listing, and making output folders.
#include "plugins/corenodes/objects/file_sequence.h"

#include <exception>
#include <system_error>

#include "nxlib/foundation/name_sequence.h"
#include "nxlib/nodes/report.h"

namespace fs = std::filesystem;

std::vector<nxString> ListRegularFiles(const fs::path& folder) {
  std::vector<nxString> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // The status follows links, so a link to a file counts, while subfolders and dangling links
    // are left out.
    if (fs::is_regular_file(entry.status())) names.emplace_back(entry.path().filename().string());
  }
  return names;
}

int32_t GetFilesInSequence(std::vector<fs::path>& files, const nxString& fileName,
                           FolderLister lister) {
  int32_t count = 0;
  try {
    const fs::path path(fileName.Str());
    const fs::path folder = path.parent_path();
    // A bare name has an empty parent path, which does not exist, so it takes the branch below
    // that tests the path itself.
    if (fs::exists(folder)) {
      std::vector<nxString> names;
      // A parent that is a plain file leaves the list empty and is no error.
      if (fs::is_directory(folder)) names = lister(folder);
      nxNameSequenceDetector detector;
      for (const nxString& name :
           detector.CollectSequence(nxString(path.filename().string()), names)) {
        files.push_back(folder / name.Str());
        ++count;
      }
    } else if (fs::exists(path)) {
      files.push_back(path);
      ++count;
    }
  } catch (const fs::filesystem_error& e) {
    nxError(e.what());
    nxError(nxString(filesequence::kListingFailed) + fileName);
  } catch (...) {
    nxError(nxString(filesequence::kUnknownFailure) + fileName);
  }
  return count;
}

bool MakeDirForFileIfNecessary(const fs::path& file) {
  try {
    const fs::path folder = file.parent_path();
    // A bare file name gives false, although the current folder exists.
    if (folder.empty()) return false;
    std::error_code ignored;
    // The error is dropped because the check below decides the result, which also makes an already
    // existing folder a success.
    fs::create_directories(folder, ignored);
    std::error_code error;
    return fs::is_directory(folder, error);
  } catch (...) {
    return false;
  }
}
