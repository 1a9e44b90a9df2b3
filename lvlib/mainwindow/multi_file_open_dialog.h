// apMultiFileOpenDialog: builds a list of files to open in one go, picked in an open dialog or
// found by scanning a folder (and its subfolders) and kept when they pass the caller's check or
// the search pane's filter rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lvlib/mainwindow/file_filter_item.h"
#include "orvane/files/file.h"
#include "orvane/files/file_imp.h"
#include "orvane/windows/dialog.h"

class apMultiFilterSearchPane;
namespace Orvane {
class OV1DList;
class OVCheckBox;
class OVPushButton;
class OVRadioButton;
}  // namespace Orvane

class apMultiFileOpenDialog : public Orvane::OVDialog {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("MFOD");
  // The numbers of the controls, with the description's code.
  enum ControlNumber : uint32_t {
    kChooseFilesButton = 1,
    kScanLabel = 2,
    kScanSeparator = 3,
    kCheckOption = 4,
    kFilterOption = 5,
    kSearchPanePlaceholder = 6,
    kScanButton = 7,
    kFileList = 8,
    kRemoveButton = 9,
    kOkButton = 10,
    kCancelButton = 11,
    kRecursiveBox = 12,
  };
  static constexpr int16_t kMinimumWidth = 680;
  static constexpr int16_t kMinimumHeight = 380;
  using FileCheck = std::function<bool(Orvane::OVFile*)>;

  apMultiFileOpenDialog();
  // Callers pass the description "MultiFileOpenDialog" and the window "Window". An empty title
  // becomes "Open Multiple Files"; the check may be empty.
  apMultiFileOpenDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                        const std::string& descriptionFile, const std::string& windowName,
                        const std::string& title, std::vector<apFileFilterItem>& filters,
                        FileCheck check);
  ~apMultiFileOpenDialog() override;

  // Shows the dialog modally. The result then holds the chosen files after OK, is empty after
  // Cancel and stays as it was when the dialog was closed another way.
  void Run(std::vector<Orvane::OVFile>* result);

  // Finds the controls (stopping silently at the first missing one), puts the search pane in
  // the placeholder's place, binds and listens.
  void Setup() override;
  // Select All while the list has the focus.
  void HandleCommand(const Orvane::OVCommand& command) override;
  void EnableMenuItems() override;

  void ChooseFiles();
  void ScanFolder();
  // Whether a scanned file is kept (see the options); the scan always goes on.
  bool AcceptScannedFile(Orvane::OVFile& file);
  // Appended to the chosen files and as rows of the list, duplicates too.
  void AddFiles(const std::vector<Orvane::OVFile>& files);
  void RemoveSelectedFiles();
  void OnListKey(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void OnOK();
  void OnCancel();

  const std::vector<Orvane::OVFile>& GetChosenFiles() const { return chosen_; }
  const std::vector<Orvane::OVFile>& GetScanResults() const { return scanResults_; }
  Orvane::OV1DList* GetList() const { return list_; }
  apMultiFilterSearchPane* GetSearchPane() const { return searchPane_; }
  Orvane::OVPushButton* GetOkButton() const { return okButton_; }

 private:
  // Not owned: the window owns its controls.
  Orvane::OVPushButton* chooseButton_ = nullptr;
  Orvane::OVCheckBox* recursiveBox_ = nullptr;
  Orvane::OVRadioButton* checkOption_ = nullptr;
  Orvane::OVRadioButton* filterOption_ = nullptr;
  apMultiFilterSearchPane* searchPane_ = nullptr;
  Orvane::OVPushButton* scanButton_ = nullptr;
  Orvane::OV1DList* list_ = nullptr;
  Orvane::OVPushButton* removeButton_ = nullptr;
  Orvane::OVPushButton* okButton_ = nullptr;
  Orvane::OVPushButton* cancelButton_ = nullptr;
  FileCheck check_;
  Orvane::OVFileFilterList filters_;
  std::vector<Orvane::OVFile> chosen_;
  std::vector<Orvane::OVFile> scanResults_;
  std::vector<Orvane::OVFile>* result_ = nullptr;  // the caller's
  std::string title_;
};

// Makes the dialog from "MultiFileOpenDialog" / "Window", shows it and closes it; files then hold
// the chosen files (unchanged unless OK or Cancel ended it). False when the dialog could not be
// made, its description or one of its controls being missing.
bool apChooseMultipleFiles(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                           const std::string& title, apMultiFileOpenDialog::FileCheck check,
                           std::vector<Orvane::OVFile>& files);
