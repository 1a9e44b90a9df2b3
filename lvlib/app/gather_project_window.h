// apGatherProjectWindow: gathers the saved project and every file it reads into one folder,
// the assets into "Project_Assets", and rewrites the copied project file to point at them. It
// lists the asset uses with their state, says whether gathering can go ahead, and runs the
// gathering with its questions and messages.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lvlib/app/project_asset_collector.h"
#include "orvane/files/file.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVCheckBox;
class OVDisclosureTriangle;
class OVEditText;
class OVList;
class OVPicture;
class OVPrimaryGroup;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane

class apGatherProjectWindow : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PRGA");
  enum ControlNumber : uint32_t {
    kNameField = 1,
    kFolderField = 2,
    kChooseFolderButton = 3,
    kRevealFolderButton = 4,
    kWriteReportBox = 5,
    kOptionsLabel = 6,
    kOptionsSeparator = 7,
    kStatusPicture = 8,
    kStatusText = 9,
    kRefreshButton = 10,
    kList = 11,
    kDetailsTriangle = 12,
    kDetailsLabel = 13,
    kDetailsGroup = 14,
    kNodePathText = 15,
    kAssetPathText = 16,
    kGatherButton = 17,
    kMissingOnlyBox = 18,
  };
  // The layout metric of the details' height, and its default.
  static constexpr int32_t kDetailsHeightMetric = 1059;
  static constexpr int32_t kDetailsHeightDefault = 104;

  // The states UpdateStatus can show.
  enum class Status { kNoAssets, kReady, kSequences, kProblems };

  apGatherProjectWindow(Orvane::OVCommander* commander, const std::string& description,
                        const std::string& windowName);
  ~apGatherProjectWindow() override;

  void Setup() override;

  void SetDefaultProjectName();
  void FillList();
  Status UpdateStatus();
  void ShowDetails(bool shown);
  void HandleSelection();
  void HandleDoubleClick();
  void ChooseFolder();
  void RevealFolder();
  void Refresh();
  // The whole sequence; every stop shows its message and leaves the window as it was.
  void Gather();
  // True when the project has no unsaved changes, or the user saved them.
  bool EnsureProjectSaved();
  // Copies the project's saved file into the destination folder under field 1's name.
  bool CopyProjectFile(Orvane::OVFile& copied, bool& cancelled);

  Orvane::OVList* GetList() const { return list_; }
  Orvane::OVEditText* GetNameField() const { return nameField_; }
  Orvane::OVEditText* GetFolderField() const { return folderField_; }
  Orvane::OVStaticText* GetStatusText() const { return statusText_; }
  Orvane::OVPushButton* GetGatherButton() const { return gatherButton_; }
  Orvane::OVPrimaryGroup* GetDetailsGroup() const { return detailsGroup_; }
  Orvane::OVStaticText* GetNodePathText() const { return nodePath_; }
  Orvane::OVStaticText* GetAssetPathText() const { return assetPath_; }
  Orvane::OVDisclosureTriangle* GetDetailsTriangle() const { return triangle_; }
  Orvane::OVCheckBox* GetMissingOnlyBox() const { return missingOnly_; }
  Orvane::OVCheckBox* GetWriteReportBox() const { return writeReport_; }
  // The icon the status shows by name, "" before the first status.
  const std::string& GetStatusIconName() const { return statusIcon_; }
  int PositionOfRow(uint32_t row) const;
  const std::vector<apAssetUseRow>& UseRows() const { return rows_; }
  uint32_t NodeColumn() const { return nodeColumn_; }
  uint32_t ParamColumn() const { return paramColumn_; }
  uint32_t AssetColumn() const { return assetColumn_; }

 private:
  void HandleMissingOnly();
  void HandleTriangle();
  void ShowStatus(const char* icon, const char* text, bool canGather);
  std::string FieldText(Orvane::OVEditText* field) const;
  const apAssetUseRow* SelectedRow() const;

  Orvane::OVEditText* nameField_ = nullptr;  // the window owns its controls
  Orvane::OVEditText* folderField_ = nullptr;
  Orvane::OVPushButton* chooseButton_ = nullptr;
  Orvane::OVPushButton* revealButton_ = nullptr;
  Orvane::OVCheckBox* writeReport_ = nullptr;
  Orvane::OVPicture* statusPicture_ = nullptr;
  Orvane::OVStaticText* statusText_ = nullptr;
  Orvane::OVPushButton* refreshButton_ = nullptr;
  Orvane::OVList* list_ = nullptr;
  Orvane::OVDisclosureTriangle* triangle_ = nullptr;
  Orvane::OVPrimaryGroup* detailsGroup_ = nullptr;
  Orvane::OVStaticText* nodePath_ = nullptr;
  Orvane::OVStaticText* assetPath_ = nullptr;
  Orvane::OVPushButton* gatherButton_ = nullptr;
  Orvane::OVCheckBox* missingOnly_ = nullptr;
  Orvane::OVBitmap tickIcon_, errorIcon_, infoIcon_, warningIcon_;
  std::string statusIcon_;
  std::vector<apAssetUseRow> rows_;
  std::map<uint32_t, int> rowPositions_;
  uint32_t nodeColumn_ = 0, paramColumn_ = 0, assetColumn_ = 0;
  bool detailsShown_ = true;
};
