// Numbered file sequences on disk and the folders of output files: the file-system side of the
// image-file processor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "nxlib/foundation/string.h"

namespace filesequence {
inline constexpr char kListingFailed[] =
    "An error occurred in nxGetFilesInSequence with filename: ";
inline constexpr char kUnknownFailure[] =
    "Unknown error occurred in nxGetFilesInSequence with filename: ";
}  // namespace filesequence

// The names of the regular files (links followed) directly in folder, in listing order; throws
// std::filesystem::filesystem_error when the folder cannot be read.
using FolderLister = std::vector<nxString> (*)(const std::filesystem::path& folder);
std::vector<nxString> ListRegularFiles(const std::filesystem::path& folder);

// Appends the files of the numbered sequence fileName belongs to, found in its folder, in frame
// order, and returns how many it appended. A name without an existing folder stands for itself
// when it exists. A file-system failure is reported as two error lines; what was found before
// it is kept. The lister is a seam for tests.
int32_t GetFilesInSequence(std::vector<std::filesystem::path>& files, const nxString& fileName,
                           FolderLister lister = &ListRegularFiles);

// Creates the folder that is to hold file, with every missing folder above it; whether that
// folder exists afterwards. Reports nothing.
bool MakeDirForFileIfNecessary(const std::filesystem::path& file);
