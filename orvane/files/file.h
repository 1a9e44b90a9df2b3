// A reference to a file or folder by path, with C stream opening and whole-file locking.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "orvane/core/absolute_time.h"
#include "orvane/files/file_imp.h"

namespace Orvane {

class OVFile : public OVObject {
 public:
  OVFile();
  // The copy names the same path; the open handle and the lock stay with the original.
  OVFile(const OVFile& other);
  virtual OVFile& operator=(const OVFile& other);
  ~OVFile() override;

  bool DoYouExist() const;
  bool AreYouAFolder() const;
  bool AreYouInTheTrash() const;
  bool DoYouMatch(const OVFile& other) const;
  bool GetFileName(std::string& text) const;
  bool GetDisplayName(std::string& text) const;
  bool GetFilePath(std::string& text) const;
  bool GetFullPath(std::string& text) const;
  int32_t GetParentFolder(OVFile& folder) const;
  OVAbsoluteTime GetModificationDate() const;
  bool GetPersistentRepresentation(void*& block, size_t& size) const;
  bool SetupFromPersistentRepresentation(const void* block, size_t size);
  // The extension of the file name; false (text untouched) when the name cannot be had.
  bool GetExtension(std::string& text) const;

  FILE* OpenForC(const char* mode);
  bool LockFileForC();
  bool UnlockFileForC();
  int CloseForC();
  FILE* GetHandle() const { return handle_; }

  details::OVFileImp* GetImplementation() const { return imp_.get(); }

 protected:
  virtual void CreateImplementation();

 private:
  std::unique_ptr<details::OVFileImp> imp_;
  FILE* handle_ = nullptr;
  bool locked_ = false;
};

}  // namespace Orvane
