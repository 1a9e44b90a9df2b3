// A file reference that can be stored and restored as a block of bytes.
#pragma once

#include <cstddef>
#include <memory>

#include "orvane/files/file_imp.h"

namespace Orvane {

class OVPersistentFile {
 public:
  OVPersistentFile();
  OVPersistentFile(const OVPersistentFile& other);
  OVPersistentFile& operator=(const OVPersistentFile& other);
  virtual ~OVPersistentFile();

  bool DoYouExist() const;
  // Remembers the file; false when it does not exist.
  bool CreateFromFile(const OVFile& file);
  // Points the reference at the remembered file; true when it exists.
  bool CreateFileFrom(OVFile& file) const;
  // The block is new[]-allocated; the caller frees it with delete[].
  bool GetPersistentRepresentation(void*& block, size_t& size) const;
  bool SetupFromPersistentRepresentation(const void* block, size_t size);
  bool AreYouInTheTrash() const;
  bool DoYouMatch(const OVPersistentFile& other) const;

  details::OVPersistentFileImp* GetImplementation() const { return imp_.get(); }

 protected:
  virtual void CreateImplementation();

 private:
  std::unique_ptr<details::OVPersistentFileImp> imp_;
};

}  // namespace Orvane
