// The file manager singleton, forwarded to its platform object.
#include "orvane/files/file_manager.h"

#include "orvane/core/platform_factory.h"
#include "orvane/files/file.h"
#include "orvane/windows/message_box.h"

namespace Orvane {

namespace {
// The answer of a question box that could not be shown, and of one whose middle button (the
// platform's own, Cancel where there is one) was chosen.
constexpr int32_t kNoBoxAnswer = 3;

constexpr const char* kSaveTitle = "Save Changes";
constexpr const char* kSaveButton = "Save";
constexpr const char* kDontSaveButton = "Don't Save";
constexpr const char* kReviewTitle = "Review Unsaved Changes";
// clang-format off
constexpr const char* kReviewMessage = "You have several documents with unsaved changes. Would you like to review these changes before quitting?";
// clang-format on
constexpr const char* kReviewButton = "Review Changes...";
constexpr const char* kDiscardButton = "Discard Changes";

// Both questions: the first button is the default, the platform's own button the cancel one, so
// a box without a platform object answers the cancel button too. Save questions are boxes of
// type 1, the review question one of type 0.
int32_t AskThreeWay(OVMessageBox::MessageBoxType type, const char* title,
                    const std::string& message, const char* first, const char* third,
                    int32_t firstAnswer) {
  OVMessageBox box(type, title, message, first, OVMessageBox::kDefaultTextForButton, third, 1, 2);
  switch (box.Show()) {
    case 0:
      return firstAnswer;
    case 2:
      return 2;
    default:
      return kNoBoxAnswer;
  }
}
}  // namespace

OVFileManager::OVFileManager() { CreateImplementation(); }
OVFileManager::~OVFileManager() = default;

void OVFileManager::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateFileManagerImp(this) : nullptr);
}

bool OVFileManager::GetFileForOpening(const std::string& prompt, const OVFileFilterList& filters,
                                      const OVFile* startFolder, OVFile& file, int32_t& accepted,
                                      OVWindow* window, const OVFileAcceptPredicate& predicate) {
  return imp_ &&
         imp_->GetFileForOpening(prompt, filters, startFolder, file, accepted, window, predicate);
}
bool OVFileManager::GetFilesForOpening(const std::string& prompt, const OVFileFilterList& filters,
                                       const OVFile* startFolder, OVFileList& files,
                                       int32_t& accepted, OVWindow* window,
                                       const OVFileAcceptPredicate& predicate) {
  return imp_ &&
         imp_->GetFilesForOpening(prompt, filters, startFolder, files, accepted, window, predicate);
}
bool OVFileManager::GetFileForSaving(const std::string& prompt, const std::string& defaultName,
                                     const std::string& defaultExtension,
                                     const OVFileFilterList& filters, OVFile& file,
                                     int32_t& accepted, OVWindow* window,
                                     const void* extendedInformation) {
  return imp_ && imp_->GetFileForSaving(prompt, defaultName, defaultExtension, filters, file,
                                        accepted, window, extendedInformation);
}
bool OVFileManager::ChooseFolder(const std::string& prompt, OVFile& folder, int32_t& accepted,
                                 OVWindow* window) {
  return imp_ && imp_->ChooseFolder(prompt, folder, accepted, window);
}

int32_t OVFileManager::CreateFileFromPath(const std::string& path, OVFile& file, bool create) {
  return imp_ ? imp_->CreateFileFromPath(path, file, create) : kOVFileErrFailed;
}
int32_t OVFileManager::CreateFileWithParent(const OVFile& folder, const std::string& name,
                                            OVFile& file, bool create) {
  return imp_ ? imp_->CreateFileWithParent(folder, name, file, create) : kOVFileErrFailed;
}
int32_t OVFileManager::CreateFolderFromPath(const std::string& path, OVFile& folder, bool create) {
  return imp_ ? imp_->CreateFolderFromPath(path, folder, create) : kOVFileErrFailed;
}
int32_t OVFileManager::CreateFolderWithParent(const OVFile& folder, const std::string& name,
                                              OVFile& child, bool create) {
  return imp_ ? imp_->CreateFolderWithParent(folder, name, child, create) : kOVFileErrFailed;
}
bool OVFileManager::CreateTempFile(const std::string& name, const std::string& extension,
                                   OVFile& file) {
  return imp_ && imp_->CreateTempFile(name, extension, file);
}
int32_t OVFileManager::CopyFileToFolder(const OVFile& source, const OVFile& folder,
                                        const std::string& name, bool replace) {
  return imp_ ? imp_->CopyFileToFolder(source, folder, name, replace) : kOVFileErrFailed;
}
int32_t OVFileManager::ExchangeFiles(OVFile& a, OVFile& b) {
  if (!a.DoYouExist() || !b.DoYouExist()) return kOVFileErrNotFound;
  return imp_ ? imp_->ExchangeFiles(a, b) : kOVFileErrFailed;
}
int32_t OVFileManager::ReplaceFile(OVFile& a, OVFile& b) {
  if (!a.DoYouExist() || !b.DoYouExist()) return kOVFileErrNotFound;
  return imp_ ? imp_->ReplaceFile(a, b) : kOVFileErrFailed;
}
int32_t OVFileManager::DeleteAFile(OVFile& file) {
  return imp_ ? imp_->DeleteFile(file) : kOVFileErrFailed;
}
int32_t OVFileManager::DeleteAFolder(OVFile& folder) {
  return imp_ ? imp_->DeleteFolder(folder) : kOVFileErrFailed;
}
void OVFileManager::GetStandardPathSeparator(std::string& text) {
  if (imp_) imp_->GetStandardPathSeparator(text);
}
void OVFileManager::GetAllPathSeparators(OVPathSeparatorList& list) {
  if (imp_) imp_->GetAllPathSeparators(list);
}
int32_t OVFileManager::GetApplicationFolder(OVFile& folder) {
  return imp_ ? imp_->GetApplicationFolder(folder) : kOVFileErrFailed;
}
int32_t OVFileManager::GetSpecialFolder(uint32_t which, uint32_t domain, bool create,
                                        OVFile& folder) {
  return imp_ ? imp_->GetSpecialFolder(which, domain, create, folder) : kOVFileErrFailed;
}
bool OVFileManager::RevealFile(const OVFile& file) { return imp_ && imp_->RevealFile(file); }

bool OVFileManager::CheckPathForTerminatingSeparator(const std::string& path) {
  if (path.empty()) return false;
  OVPathSeparatorList separators;
  GetAllPathSeparators(separators);
  for (const std::string& s : separators)
    if (!s.empty() && path.back() == s.front()) return true;
  return false;
}

std::string OVFileManager::MakeSaveChangesQuestion(const std::string& kind,
                                                   const std::string& name) {
  if (!kind.empty() && !name.empty())
    return "Do you want to save changes you made to the " + kind + " \"" + name + "\"?";
  if (!name.empty())
    return "Do you want to save changes you made to the document \"" + name + "\"?";
  return "Do you want to save the changes you've made to this document?";
}

int32_t OVFileManager::AskSaveChanges(const std::string& kind, const std::string& name) {
  return AskThreeWay(1, kSaveTitle, MakeSaveChangesQuestion(kind, name), kSaveButton,
                     kDontSaveButton, 0);
}

int32_t OVFileManager::AskReviewChanges() {
  return AskThreeWay(0, kReviewTitle, kReviewMessage, kReviewButton, kDiscardButton, 1);
}

}  // namespace Orvane
