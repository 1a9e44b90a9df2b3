// The Linux file-manager platform object: real files through boost filesystem; the dialogs,
// prompts, revealing, exchanging and replacing do nothing.
#pragma once

#include <string>

#include "orvane/files/file_imp.h"

namespace Orvane::details {

class OVLinFileManagerImp : public OVFileManagerImp {
 public:
  explicit OVLinFileManagerImp(OVFileManager* owner) : OVFileManagerImp(owner) {}
  ~OVLinFileManagerImp() override = default;

  bool GetFileForOpening(const std::string&, const OVFileFilterList&, const OVFile*, OVFile&,
                         int32_t&, OVWindow*, const OVFileAcceptPredicate&) override {
    return false;
  }
  bool GetFilesForOpening(const std::string&, const OVFileFilterList&, const OVFile*, OVFileList&,
                          int32_t&, OVWindow*, const OVFileAcceptPredicate&) override {
    return false;
  }
  bool GetFileForSaving(const std::string&, const std::string&, const std::string&,
                        const OVFileFilterList&, OVFile&, int32_t&, OVWindow*,
                        const void*) override {
    return false;
  }
  bool ChooseFolder(const std::string&, OVFile&, int32_t&, OVWindow*) override { return false; }
  int32_t CreateFileFromPath(const std::string& path, OVFile& file, bool create) override;
  int32_t CreateFileWithParent(const OVFile& folder, const std::string& name, OVFile& file,
                               bool create) override;
  int32_t CreateFolderFromPath(const std::string& path, OVFile& folder, bool create) override;
  int32_t CreateFolderWithParent(const OVFile& folder, const std::string& name, OVFile& child,
                                 bool create) override;
  bool CreateTempFile(const std::string& name, const std::string& extension, OVFile& file) override;
  int32_t CopyFileToFolder(const OVFile& source, const OVFile& folder, const std::string& name,
                           bool replace) override;
  int32_t ExchangeFiles(OVFile&, OVFile&) override { return kOVFileErrFailed; }
  int32_t ReplaceFile(OVFile&, OVFile&) override { return kOVFileErrFailed; }
  int32_t DeleteFile(OVFile& file) override;
  int32_t DeleteFolder(OVFile& folder) override;
  void GetStandardPathSeparator(std::string& text) override { text = "/"; }
  void GetAllPathSeparators(OVPathSeparatorList& list) override { list.push_back("/"); }
  int32_t GetApplicationFolder(OVFile& folder) override;
  int32_t GetSpecialFolder(uint32_t which, uint32_t domain, bool create, OVFile& folder) override;
  int32_t AskReviewChanges() override { return 2; }
  int32_t AskSaveChanges(const std::string&) override { return 0; }
  bool RevealFile(const OVFile&) override { return false; }

  // Copies a folder tree into a destination that must not exist yet; the reason of a failure
  // goes out as a debug message and what was copied stays.
  bool DoFolderCopy(const std::string& source, const std::string& destination);

  // The text of a special folder; empty when it has none.
  static std::string GetSpecialFolderPath(uint32_t which);
};

}  // namespace Orvane::details
