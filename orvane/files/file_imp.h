// Platform interfaces behind files, the file manager and persistent file references, with the
// framework's file operation codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "orvane/core/absolute_time.h"
#include "orvane/files/file_filter_item.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// Defines what a platform has to implement for files, the file manager and persistent file
// references. Each front-end class is known here only by a forward declaration, and the platform
// object points back to it without owning it. OVFile holds its OVFileImp, forwards calls to it and
// copies it through the virtual assignment, then sets the owner again. Operations that return
// int32_t use the result codes below, while those that return bool report only success or failure.
class OVFile;
class OVFileManager;
class OVPersistentFile;
class OVWindow;

// Results of file operations: 0 or one of these.
constexpr int32_t kOVFileErrNone = 0;
// OVFile::GetParentFolder returns this itself when it has no platform object to ask.
constexpr int32_t kOVFileErrNoPlatformObject = -99995;
constexpr int32_t kOVFileErrPathIsFolder = -99997;
constexpr int32_t kOVFileErrCreateFailed = -99998;
constexpr int32_t kOVFileErrNotFound = -99999;
constexpr int32_t kOVFileErrFailed = -100000;

using OVFileFilterList = std::vector<OVFileFilterItem>;
using OVFileList = std::vector<OVFile>;
// Asked by an open dialog for each file it offers: whether the file may be chosen.
using OVFileAcceptPredicate = std::function<bool(OVFile* file)>;
using OVPathSeparatorList = std::vector<std::string>;

}  // namespace Orvane

namespace Orvane::details {

// One object serves one OVFile, which holds it in a unique_ptr. A platform class stores the path
// and derives its answers from it; the open stream and the lock flag stay in OVFile.
class OVFileImp : public OVObject {
 public:
  OVFileImp() = default;
  explicit OVFileImp(OVFile* owner) : owner_(owner) {}
  ~OVFileImp() override = default;

  // The target keeps no owner: the front end sets it again afterwards.
  virtual OVFileImp& operator=(const OVFileImp& other) {
    // OVFile assigns through base references, so a platform class has to override this very
    // signature to copy its own state. Its implicit copy assignment takes the derived type and
    // would not be called. The guard keeps the owner on self-assignment.
    if (this != &other) owner_ = nullptr;
    return *this;
  }
  virtual void SetAbstraction(OVFile* file) { owner_ = file; }
  virtual bool DoYouExist() const = 0;
  virtual bool AreYouAFolder() const = 0;
  virtual bool AreYouInTheTrash() const = 0;
  // The argument is the front end, so an implementation reaches the other platform object through
  // its GetImplementation, which may be null.
  virtual bool DoYouMatch(const OVFile& other) const = 0;
  virtual bool GetFileName(std::string& text) const = 0;
  virtual bool GetDisplayName(std::string& text) const = 0;
  virtual bool GetFilePath(std::string& text) const = 0;
  virtual bool GetFullPath(std::string& text) const = 0;
  virtual int32_t GetParentFolder(OVFile& parent) const = 0;
  virtual OVAbsoluteTime GetModificationDate() const = 0;
  // OVFile passes its own handle and records the lock only on true. The stream remains OVFile's to
  // close.
  virtual bool LockFileForC(FILE* stream) = 0;
  virtual bool UnlockFileForC(FILE* stream) = 0;
  // The block is new[]-allocated; the caller frees it with delete[].
  virtual bool GetPersistentRepresentation(void*& block, size_t& size) const = 0;
  // Takes the block and size that GetPersistentRepresentation produced; the block is const here
  // and stays the caller's.
  virtual bool SetupFromPersistentRepresentation(const void* block, size_t size) = 0;

  OVFile* GetAbstraction() const { return owner_; }

 protected:
  // A copy starts with a null owner instead of sharing the source's. Being protected, it is open
  // to derived classes only.
  OVFileImp(const OVFileImp&) : OVObject() {}

 private:
  OVFile* owner_ = nullptr;
};

// Unlike a file's platform object, this one gets its owner once, at construction, and has no way
// to change it. It covers the dialogs, the creation, copying and deletion of files and folders,
// and the lookup of standard places.
class OVFileManagerImp : public OVObject {
 public:
  explicit OVFileManagerImp(OVFileManager* owner) : owner_(owner) {}
  ~OVFileManagerImp() override = default;

  // The predicate may be an empty std::function, and calling an empty one throws
  // std::bad_function_call, so test it before use. startFolder is a pointer and can be null.
  virtual bool GetFileForOpening(const std::string& prompt, const OVFileFilterList& filters,
                                 const OVFile* startFolder, OVFile& file, int32_t& accepted,
                                 OVWindow* window, const OVFileAcceptPredicate& predicate) = 0;
  virtual bool GetFilesForOpening(const std::string& prompt, const OVFileFilterList& filters,
                                  const OVFile* startFolder, OVFileList& files, int32_t& accepted,
                                  OVWindow* window, const OVFileAcceptPredicate& predicate) = 0;
  virtual bool GetFileForSaving(const std::string& prompt, const std::string& defaultName,
                                const std::string& defaultExtension,
                                const OVFileFilterList& filters, OVFile& file, int32_t& accepted,
                                OVWindow* window, const void* extendedInformation) = 0;
  virtual bool ChooseFolder(const std::string& prompt, OVFile& folder, int32_t& accepted,
                            OVWindow* window) = 0;
  // The outcome is the returned code, and the file reference comes back through the parameter.
  virtual int32_t CreateFileFromPath(const std::string& path, OVFile& file, bool create) = 0;
  virtual int32_t CreateFileWithParent(const OVFile& folder, const std::string& name, OVFile& file,
                                       bool create) = 0;
  virtual int32_t CreateFolderFromPath(const std::string& path, OVFile& folder, bool create) = 0;
  virtual int32_t CreateFolderWithParent(const OVFile& folder, const std::string& name,
                                         OVFile& child, bool create) = 0;
  virtual bool CreateTempFile(const std::string& name, const std::string& extension,
                              OVFile& file) = 0;
  virtual int32_t CopyFileToFolder(const OVFile& source, const OVFile& folder,
                                   const std::string& name, bool replace) = 0;
  virtual int32_t ExchangeFiles(OVFile& a, OVFile& b) = 0;
  virtual int32_t ReplaceFile(OVFile& a, OVFile& b) = 0;
  virtual int32_t DeleteFile(OVFile& file) = 0;
  virtual int32_t DeleteFolder(OVFile& folder) = 0;
  virtual void GetStandardPathSeparator(std::string& text) = 0;
  virtual void GetAllPathSeparators(OVPathSeparatorList& list) = 0;
  virtual int32_t GetApplicationFolder(OVFile& folder) = 0;
  virtual int32_t GetSpecialFolder(uint32_t which, uint32_t domain, bool create,
                                   OVFile& folder) = 0;
  virtual int32_t AskReviewChanges() = 0;
  virtual int32_t AskSaveChanges(const std::string& name) = 0;
  virtual bool RevealFile(const OVFile& file) = 0;

  OVFileManager* GetOwner() const { return owner_; }

 private:
  OVFileManager* owner_ = nullptr;
};

// Follows the owner rules of OVFileImp but does not derive from OVObject, so it declares its own
// virtual destructor for deletion through a base pointer.
class OVPersistentFileImp {
 public:
  OVPersistentFileImp() = default;
  explicit OVPersistentFileImp(OVPersistentFile* owner) : owner_(owner) {}
  virtual ~OVPersistentFileImp() = default;

  virtual OVPersistentFileImp& operator=(const OVPersistentFileImp& other) {
    // As with OVFileImp, the target loses its owner and needs SetAbstraction afterwards.
    if (this != &other) owner_ = nullptr;
    return *this;
  }
  virtual bool DoYouExist() const = 0;
  // Fills this reference from a file, which stays unchanged; CreateFileFrom goes the other way and
  // writes into the file it is given.
  virtual bool CreateFromFile(const OVFile& file) = 0;
  virtual bool CreateFileFrom(OVFile& file) const = 0;
  virtual bool GetPersistentRepresentation(void*& block, size_t& size) const = 0;
  virtual bool SetupFromPersistentRepresentation(const void* block, size_t size) = 0;
  virtual void SetAbstraction(OVPersistentFile* file) { owner_ = file; }

  OVPersistentFile* GetAbstraction() const { return owner_; }

 protected:
  // The source's owner is not copied, so the new object begins with the null default.
  OVPersistentFileImp(const OVPersistentFileImp&) {}

 private:
  OVPersistentFile* owner_ = nullptr;
};

}  // namespace Orvane::details
