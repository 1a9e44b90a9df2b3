// The file manager singleton: file and folder creation, copying, deletion, special folders,
// path separators, temporary files and the file dialogs, through its platform object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/core/singleton.h"
#include "orvane/files/file_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVFileManager : public OVObject, public OVSingleton<OVFileManager> {
 public:
  enum SpecialFolder : uint32_t { kConfigurationFolder = 0, kTemporaryFolder = 1, kHomeFolder = 2 };
  // Handed to the platform with a special folder; Linux ignores it.
  enum UserDomain : uint32_t { kUserDomain = 1 };

  OVFileManager();
  ~OVFileManager() override;

  // The dialogs: nothing is shown on Linux and the answer is false. `accepted` is set when the
  // user confirmed; an open dialog offers only the files the predicate (when it holds one)
  // accepts.
  bool GetFileForOpening(const std::string& prompt, const OVFileFilterList& filters,
                         const OVFile* startFolder, OVFile& file, int32_t& accepted,
                         OVWindow* window, const OVFileAcceptPredicate& predicate = {});
  bool GetFilesForOpening(const std::string& prompt, const OVFileFilterList& filters,
                          const OVFile* startFolder, OVFileList& files, int32_t& accepted,
                          OVWindow* window, const OVFileAcceptPredicate& predicate = {});
  // The extension is the one a name typed without any gets; the extended information is the
  // platform dialog's own (none on Linux).
  bool GetFileForSaving(const std::string& prompt, const std::string& defaultName,
                        const std::string& defaultExtension, const OVFileFilterList& filters,
                        OVFile& file, int32_t& accepted, OVWindow* window,
                        const void* extendedInformation = nullptr);
  bool ChooseFolder(const std::string& prompt, OVFile& folder, int32_t& accepted, OVWindow* window);

  // Each answers 0 or a file operation code (kOVFileErr...).
  int32_t CreateFileFromPath(const std::string& path, OVFile& file, bool create);
  int32_t CreateFileWithParent(const OVFile& folder, const std::string& name, OVFile& file,
                               bool create);
  int32_t CreateFolderFromPath(const std::string& path, OVFile& folder, bool create);
  int32_t CreateFolderWithParent(const OVFile& folder, const std::string& name, OVFile& child,
                                 bool create);
  // A new file in the temporary folder, named name (or "temp-" and a new identifier) plus
  // "." and the extension when there is one; false when it cannot be made.
  bool CreateTempFile(const std::string& name, const std::string& extension, OVFile& file);
  int32_t CopyFileToFolder(const OVFile& source, const OVFile& folder, const std::string& name,
                           bool replace);
  int32_t ExchangeFiles(OVFile& a, OVFile& b);
  int32_t ReplaceFile(OVFile& a, OVFile& b);
  int32_t DeleteAFile(OVFile& file);
  int32_t DeleteAFolder(OVFile& folder);
  void GetStandardPathSeparator(std::string& text);
  void GetAllPathSeparators(OVPathSeparatorList& list);
  int32_t GetApplicationFolder(OVFile& folder);
  int32_t GetSpecialFolder(uint32_t which, uint32_t domain, bool create, OVFile& folder);
  bool RevealFile(const OVFile& file);

  // Whether the path's last character is one of the platform's separators.
  bool CheckPathForTerminatingSeparator(const std::string& path);

  // The save question for a document, in a message box; answers 0 (save), 2 (don't save) or 3
  // (cancel, or no box).
  int32_t AskSaveChanges(const std::string& kind, const std::string& name);
  // Answers 1 (review), 2 (discard) or 3 (cancel, or no box).
  int32_t AskReviewChanges();
  // The question AskSaveChanges puts.
  static std::string MakeSaveChangesQuestion(const std::string& kind, const std::string& name);

  details::OVFileManagerImp* GetImplementation() const { return imp_.get(); }
  // The platform object, made again from the installed factory (tests install their own).
  virtual void CreateImplementation();

 private:
  std::unique_ptr<details::OVFileManagerImp> imp_;
};

}  // namespace Orvane
