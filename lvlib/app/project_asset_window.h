// apProjectAssetWindow: the project's assets as the collector found them, one row per use or
// one row per file with its uses below it; it marks missing files and files found in a content
// folder, previews the selected file, reveals it, and saves or copies the asset report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/project_asset_collector.h"
#include "orvane/graphics/colour.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/window.h"

class apImagePreviewPane;
class apProject;
class apSeeView;
class nxBase;

namespace Orvane {
class OVCheckBox;
class OVHierarchicList;
class OVList;
class OVPane;
class OVPanelButton;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane

// The colours of a missing file in the asset lists: orange for a sequence, red for a file.
inline constexpr Orvane::OVColour kApMissingSequenceColour{255, 150, 0, 255};
inline constexpr Orvane::OVColour kApMissingFileColour{255, 0, 0, 255};

// Sorts use rows by the name of each row's node, ascending, in natural order ignoring case;
// rows whose node is not found keep their order after every found one.
void apSortUseRowsByNodeName(std::vector<apAssetUseRow>& rows, nxBase* project);
// The node's name, or "Node not found"; the parameter's display name, or "Param not found".
std::string apAssetNodeText(nxBase* node);
std::string apAssetParamText(nxBase* node, uint32_t paramIndex);
// The project's file's base name (without extension), else the project node's name; "Project"
// without a project.
std::string apProjectBaseName(apProject* project);
// The open project and its asset collector, looked up afresh at each call; null without.
apProject* apAssetWindowProject();
std::shared_ptr<apProjectAssetCollector> apAssetWindowCollector();

// The columns of a list of asset uses.
struct apAssetUseColumns {
  uint32_t node = 0, param = 0, asset = 0;
};
// Empties the list, then lists the collector's use rows sorted by node name: node, parameter and
// file, missing files in their colours; a row is listed only when `listed` takes its entry (after
// its existence was checked), and `added` sees each listed row. Rows and positions are the
// window's copies, filled afresh; without a project, collector or list they stay empty.
void apFillAssetUseList(Orvane::OVList* list, const apAssetUseColumns& columns,
                        std::vector<apAssetUseRow>& rows, std::map<uint32_t, int>& positions,
                        const std::function<bool(const apAssetEntry&)>& listed,
                        const std::function<void(uint32_t row, const apAssetUseRow&)>& added);

class apProjectAssetWindow : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PRAS");
  enum ControlNumber : uint32_t {
    kList = 1,
    kFlatButton = 2,
    kByAssetButton = 3,
    kProblemsOnlyBox = 4,
    kRefreshButton = 5,
    kNodePathText = 6,
    kAssetPathText = 7,
    kRevealButton = 8,
    kSaveReportButton = 9,
    kCopyReportButton = 10,
    kLabel = 11,
    kPreviewButton = 12,
  };
  static constexpr int16_t kMinimumWidth = 420;
  static constexpr int16_t kMinimumHeight = 340;
  // The preview panes' width, and how much the window grows for them.
  static constexpr int32_t kPreviewWidth = 250;
  static constexpr int32_t kPreviewGrowth = 260;

  apProjectAssetWindow(Orvane::OVCommander* commander, const std::string& description,
                       const std::string& windowName);
  ~apProjectAssetWindow() override;

  void Setup() override;

  void ShowFlatView();
  void ShowByAssetView();
  void FillFlatList();
  void FillAssetTree();
  // Fills the view button 2 or 3 selects.
  void FillCurrentView();
  void RefreshAndFill();
  void HandleFlatSelection();
  void HandleTreeSelection();
  void HandleFlatDoubleClick();
  void HandleTreeDoubleClick();
  // Previews the parameter's file; nothing with the preview off.
  void ShowPreview(nxBase* node, int paramIndex);
  void HandlePreviewToggle();
  void Reveal();
  void SaveReport();
  void CopyReport();
  std::string ReportBaseName() const;

  Orvane::OVList* GetList() const { return list_; }
  Orvane::OVHierarchicList* GetTree() const { return tree_; }
  Orvane::OVPanelButton* GetFlatButton() const { return flatButton_; }
  Orvane::OVPanelButton* GetByAssetButton() const { return byAssetButton_; }
  Orvane::OVPanelButton* GetPreviewButton() const { return previewButton_; }
  Orvane::OVCheckBox* GetProblemsOnlyBox() const { return problemsOnly_; }
  Orvane::OVStaticText* GetNodePathText() const { return nodePath_; }
  Orvane::OVStaticText* GetAssetPathText() const { return assetPath_; }
  bool IsPreviewOn() const { return previewOn_; }
  apImagePreviewPane* GetImagePane() const { return imagePane_; }
  apSeeView* GetSeeView() const { return seeView_; }
  Orvane::OVPane* GetNoPreviewPane() const { return noPreviewPane_; }
  Orvane::OVStaticText* GetNoPreviewText() const { return noPreviewText_; }
  // The list or tree row's position in the use rows or groups; -1 for a row not mapped.
  int PositionOfRow(uint32_t row) const;
  const std::vector<apAssetUseRow>& UseRows() const { return rows_; }
  const std::vector<apAssetGroup>& Groups() const { return groups_; }
  uint32_t NodeColumn() const { return nodeColumn_; }
  uint32_t ParamColumn() const { return paramColumn_; }
  uint32_t IconColumn() const { return iconColumn_; }
  uint32_t AssetColumn() const { return assetColumn_; }
  uint32_t TreeColumn() const { return treeColumn_; }

 private:
  bool ProblemsOnly() const;
  bool InByAssetView() const;
  // The pane's place right of list 1; made panes are hidden, moved there and resumed.
  Orvane::OVRect PreviewBounds() const;
  void PlacePane(Orvane::OVControl& pane, bool suspended);
  void MakeNoPreviewPane();
  void ShowOnly(Orvane::OVControl* pane);
  void CentreNoPreviewText();
  // The group of the selected tree row, and the use it stands for (-1 for a top row).
  const apAssetGroup* SelectedGroup(int* use) const;
  const apAssetUseRow* SelectedUseRow() const;

  Orvane::OVList* list_ = nullptr;  // the window owns its controls
  Orvane::OVHierarchicList* tree_ = nullptr;
  Orvane::OVPanelButton* flatButton_ = nullptr;
  Orvane::OVPanelButton* byAssetButton_ = nullptr;
  Orvane::OVCheckBox* problemsOnly_ = nullptr;
  Orvane::OVPushButton* refreshButton_ = nullptr;
  Orvane::OVStaticText* nodePath_ = nullptr;
  Orvane::OVStaticText* assetPath_ = nullptr;
  Orvane::OVPushButton* revealButton_ = nullptr;
  Orvane::OVPushButton* saveButton_ = nullptr;
  Orvane::OVPushButton* copyButton_ = nullptr;
  Orvane::OVPanelButton* previewButton_ = nullptr;
  apImagePreviewPane* imagePane_ = nullptr;
  apSeeView* seeView_ = nullptr;
  Orvane::OVPane* noPreviewPane_ = nullptr;
  Orvane::OVStaticText* noPreviewText_ = nullptr;
  Orvane::OVBitmap contentFolderIcon_;
  std::vector<apAssetUseRow> rows_;
  std::vector<apAssetGroup> groups_;
  std::map<uint32_t, int> rowPositions_;
  bool previewOn_ = false;
  uint32_t nodeColumn_ = 0, paramColumn_ = 0, iconColumn_ = 0, assetColumn_ = 0;
  uint32_t treeColumn_ = 0;
};
