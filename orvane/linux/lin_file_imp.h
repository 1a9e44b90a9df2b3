// The Linux file and persistent-file platform objects: a stored path, examined on every call.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "orvane/files/file_imp.h"

namespace Orvane::details {

// Represents a file as nothing more than its path text, so existence, kind and date are asked of
// the filesystem afresh and can change between two calls. The persistent counterpart holds the
// same text, takes it from an existing file and can later write it back into a file object. Either
// can also be saved as a raw byte block and set up again from one.
class OVLinFileImp : public OVFileImp {
 public:
  OVLinFileImp() = default;
  explicit OVLinFileImp(OVFile* owner) : OVFileImp(owner) {}
  OVLinFileImp(const OVLinFileImp&) = delete;
  ~OVLinFileImp() override = default;

  OVFileImp& operator=(const OVFileImp& other) override;
  // A missing path (also one through a non-folder) is absence; any other failure to examine
  // the path is raised as boost::filesystem::filesystem_error.
  bool DoYouExist() const override;
  bool AreYouAFolder() const override;
  bool AreYouInTheTrash() const override { return false; }
  bool DoYouMatch(const OVFile& other) const override;
  bool GetFileName(std::string& text) const override;
  bool GetDisplayName(std::string& text) const override { return GetFileName(text); }
  bool GetFilePath(std::string& text) const override;
  bool GetFullPath(std::string& text) const override;
  int32_t GetParentFolder(OVFile& parent) const override;
  OVAbsoluteTime GetModificationDate() const override;
  // Takes an exclusive lock and waits for it; the matching unlock does not wait.
  bool LockFileForC(FILE* stream) override;
  bool UnlockFileForC(FILE* stream) override;
  // On success the caller owns the block and frees it with delete[] as a char array.
  bool GetPersistentRepresentation(void*& block, size_t& size) const override;
  bool SetupFromPersistentRepresentation(const void* block, size_t size) override;
  virtual OVLinFileImp& operator=(const OVLinFileImp& other);

  // Stored verbatim: never normalised or expanded.
  void SetFSPath(const std::string& path) { path_ = path; }
  void SetFSPath(const boost::filesystem::path& path) { path_ = path.string(); }
  const std::string& GetFSPath() const { return path_; }

 private:
  // May be empty, or name something that does not exist; setting it checks nothing.
  std::string path_;
};

class OVLinPersistentFileImp : public OVPersistentFileImp {
 public:
  OVLinPersistentFileImp() = default;
  explicit OVLinPersistentFileImp(OVPersistentFile* owner) : OVPersistentFileImp(owner) {}
  OVLinPersistentFileImp(const OVLinPersistentFileImp&) = delete;
  ~OVLinPersistentFileImp() override = default;

  OVPersistentFileImp& operator=(const OVPersistentFileImp& other) override;
  bool DoYouExist() const override;
  bool CreateFromFile(const OVFile& file) override;
  bool CreateFileFrom(OVFile& file) const override;
  bool GetPersistentRepresentation(void*& block, size_t& size) const override;
  bool SetupFromPersistentRepresentation(const void* block, size_t size) override;

  const std::string& GetPath() const { return path_; }

 private:
  // Empty until set, and again after a failed CreateFromFile.
  std::string path_;
};

}  // namespace Orvane::details
