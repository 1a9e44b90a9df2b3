// The network view's context menus (background, node, shader, heightfield), what their answers
// do, and the chooser behind an input port.
#include <string>
#include <vector>

#include "lvlib/animation/anim_key_selection.h"
#include "lvlib/animation/animation_pane_manager.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_runner.h"
#include "lvlib/app/core.h"
#include "lvlib/app/population_presets.h"
#include "lvlib/app/secondary_window_view_style.h"
#include "lvlib/builtinnodes/heightfield_save.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/mainwindow/file_filter_item.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/link_param_menu.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/report.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace {
// Background menu commands.
enum : int32_t {
  kBackCommand = 100,
  kForwardCommand = 101,
  kUpOneLevelCommand = 102,
  kDefaultViewCommand = 103,
  kGoToGroupCommand = 104,
  kNewViewTabCommand = 105,
  kNewPreviewTabCommand = 106,
  kNewWindowCommand = 107,
  kCloseViewCommand = 108,
  kSaveClipCommand = 200,
  kInsertClipCommand = 201,
};
// Node menu commands.
enum : int32_t {
  kSettingsCommand = 3,
  kInternalNetworkCommand = 4,
  kPreviewWindowCommand = 5,
  kCaptureCommand = 6,
  kReleaseCommand = 7,
  kNodeSaveClipCommand = 8,
  kNodeInsertClipCommand = 9,
  kDeleteNodeCommand = 10,
  kSaveObjectCommand = 12,
  kSaveHeightfieldCommand = 13,
  kExportVdbCommand = 14,
  kAnimationPanelCommand = 15,
  kDeleteMenuCommand = 101,
  kReplaceMenuCommand = 102,
};
constexpr int32_t kClassAnswerEnd = 2000;
constexpr int32_t kPopulationAnswerEnd = 3000;
constexpr int kPlacementOffsetY = -120;
// The framework's answer for a path that names a folder.
constexpr int32_t kPathIsFolder = -99997;
constexpr char kSaveFailed[] =
    "There was a problem saving the file. Check the Errors and Warnings window for details.";
constexpr char kHeightfieldNotSaved[] = "File not saved";
constexpr char kUntitledHeightfield[] = "Untitled.lvt";

struct Filter {
  const char* description;
  std::vector<const char*> extensions;
};
const std::vector<Filter> kObjectFilters = {
    {"Lumivale Object Files", {"lvo"}},
    {"Wavefront Object Files", {"obj"}},
    {"Lightwave Object Files", {"lwo"}},
};
const std::vector<Filter> kHeightfieldFilters = {
    {"Lumivale heightfield", {"lvt"}},
    {"OpenEXR image", {"exr"}},
    {"16-bit RAW data", {"raw", "r16"}},
    {"16-bit TIFF image", {"tif", "tiff"}},
};

std::vector<apFileFilterItem> MakeFilters(const std::vector<Filter>& table, bool generic) {
  std::vector<apFileFilterItem> filters;
  for (const Filter& row : table) {
    apFileFilterItem item;
    item.SetDescription(row.description);
    for (const char* extension : row.extensions) item.AddExtension(extension);
    filters.push_back(item);
  }
  if (generic) {
    apFileFilterItem all;
    all.MakeGeneric(0);
    filters.push_back(all);
  }
  return filters;
}

nxString DeleteText(const nxBase* node) { return "Delete \"" + node->Name() + "\""; }

void CopyInto(apPopupMenu* menu, const apPopupMenu* list) {
  if (menu && list) menu->AppendCopyOf(*list);
}

// A copy of each creation list, under the sub-menu titles in natural order.
void AddCreationMenus(apPopupMenu& menu) {
  const std::pair<const char*, apPopupMenu*> lists[] = {
      {"Create Atmosphere", gAtmosphereMenu},
      {"Create Function", gFunctionMenu},
      {"Create Heightfield Operator", gHeightfieldOperatorMenu},
      {"Create Lighting", gLightingMenu},
      {"Create Object", gObjectMenu},
      {"Create Other", gOtherNodeMenu},
      {"Create Population", gPopulationMenu},
      {"Create Shader", gShaderMenu},
  };
  apPopupMenu* made[8] = {};
  apPopupMenu::SubMenuMap subMenus;
  for (size_t i = 0; i < 8; ++i) subMenus.emplace(lists[i].first, std::make_pair(&made[i], 0));
  menu.AddSubMenusFromMap(subMenus);
  for (size_t i = 0; i < 8; ++i) CopyInto(made[i], lists[i].second);
}

nxVector ReadVector(const nxBase* node, const char* name, const nxVector& fallback) {
  nxVector value = fallback;
  int index = 0;
  if (node->FindParam(index, name)) node->GetParam(index, value, nxWhoSystem);
  return value;
}

// Replaces every separator the framework knows by its standard one.
nxString WithStandardSeparators(const nxString& path) {
  std::string standard;
  Orvane::OVFileManager::Instance()->GetStandardPathSeparator(standard);
  std::string text = path.Str();
  if (standard.empty()) return path;
  std::string out;
  for (char c : text) {
    if (c == '/' || c == '\\')
      out += standard;
    else
      out += c;
  }
  return nxString(out.c_str());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The background menu

void apNetworkView::BuildNetworkContextMenu(nxBase* group, apPopupMenu& menu) {
  apBuildGroupNodeMenu(group ? group->Root() : nullptr);
  CopyInto(menu.AddSubMenu(kGoToGroupCommand, "Go to Group"), gGroupNodeMenu);
  menu.AddItem(kBackCommand, "Back")->SetEnabled(CanGoBack());
  menu.AddItem(kForwardCommand, "Forward")->SetEnabled(false);
  menu.AddItem(kUpOneLevelCommand, "Up One Level")->SetEnabled(group && group->Parent());
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  apLayout* layout = appWindow ? appWindow->GetCurrentLayout() : nullptr;
  nxBase* root = layout ? layout->GetNetworkRoot() : nullptr;
  menu.AddItem(kDefaultViewCommand, "Default View")->SetEnabled(root && root != group);
  menu.AddSeparator();
  if (mainView_) {
    menu.AddItem(kNewWindowCommand, "Open in New Window");
  } else {
    menu.AddItem(kNewViewTabCommand, "Open New Network View in Tab");
    menu.AddItem(kNewPreviewTabCommand, "Open New 3D Preview in Tab");
    menu.AddItem(kCloseViewCommand, "Close This View");
  }
  menu.AddSeparator();
  menu.AddItem(kSaveClipCommand, "Save Nodes as Clip File...")
      ->SetEnabled(CountSelectedItems() > 0);
  menu.AddItem(kInsertClipCommand, "Insert Clip File...");
  menu.AddSeparator();
  AddCreationMenus(menu);
}

void apNetworkView::ShowNetworkContextMenu(nxBase* group) {
  apPopupMenu menu;
  BuildNetworkContextMenu(group, menu);
  HandleNetworkMenuAnswer(group, menu.Show(this, nullptr));
}

void apNetworkView::HandleNetworkMenuAnswer(nxBase* group, int32_t answer) {
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  switch (answer) {
    case kBackCommand:
      GoBack();
      return;
    case kUpOneLevelCommand:
      GoUp();
      return;
    case kDefaultViewCommand: {
      apLayout* layout = appWindow ? appWindow->GetCurrentLayout() : nullptr;
      if (nxBase* root = layout ? layout->GetNetworkRoot() : nullptr)
        ShowNetwork(root, nullptr, false);
      return;
    }
    case kNewViewTabCommand:
      RequestNetworkViewTab();
      return;
    case kNewPreviewTabCommand:
      Request3DPreviewTab();
      return;
    case kNewWindowCommand:
      if (LV2Core* core = LV2Core::Instance())
        core->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kNetworkView, nullptr);
      return;
    case kCloseViewCommand:
      Close();
      return;
    case kSaveClipCommand:
      SaveSelectedNodesAsClip();
      return;
    case kInsertClipCommand:
      if (appWindow) appWindow->InsertClipFile(nullptr, nullptr, -1);
      return;
    default:
      break;
  }
  if (!group) return;
  auto* project = dynamic_cast<apProject*>(group->Root());
  if (answer >= kApCreateClassBase && answer < kClassAnswerEnd) {
    const int index = answer - kApCreateClassBase;
    if (index >= nxClasses.NumClasses()) return;
    nxBase* child = group->CreateChild(nxClasses.ClassName(index));
    if (!child) return;
    child->UserCreate(1);
    if (project) AnnounceNewNode(*project, child);
  } else if (answer >= kApCreatePopulationBase && answer < kPopulationAnswerEnd) {
    const int index = answer - kApCreatePopulationBase;
    if (index >= nxClasses.NumClasses()) return;
    for (nxBase* made : apCreatePopulationIn(group, nxClasses.ClassName(index)))
      if (project) AnnounceNewNode(*project, made);
  } else if (answer >= kApNodeItemBase) {
    const int position = answer - kApNodeItemBase;
    if (gGroupNodeTable && position < gGroupNodeCount) GoToNode(gGroupNodeTable[position], true);
  }
}

void apNetworkView::AnnounceNewNode(apProject& project, nxBase* node) {
  project.AddProjectViewItem(node);
  project.AddNetworkViewNode(node, true, false, nullptr, nullptr, true, 0, kPlacementOffsetY, 0);
}

// ---------------------------------------------------------------------------------------------
// Node menus

void apNetworkView::AddNodeMenuHead(nxBase* node, apPopupMenu& menu, bool previewWindow) {
  menu.AddItem(kSettingsCommand, "Settings")->SetChecked(true);
  menu.AddItem(kInternalNetworkCommand, "Internal Network");
  if (previewWindow) menu.AddItem(kPreviewWindowCommand, "Open Preview in New Window");
  menu.AddItem(kAnimationPanelCommand, "Show in Animation Panel")
      ->SetEnabled(nxAnimationManager::Instance()->IsNodeAnimated(node));
  menu.AddSeparator();
  menu.AddSubMenu(kDeleteMenuCommand, DeleteText(node))
      ->AddItem(kDeleteNodeCommand, DeleteText(node));
}

void apNetworkView::AddNodeMenuClipItems(nxBase* node, apPopupMenu& menu) {
  ngNode* item = FindNodeItem(node);
  menu.AddItem(kNodeSaveClipCommand, "Save Nodes as Clip File...")
      ->SetEnabled(CountSelectedItems() > 0 && item && item->IsSelected());
  menu.AddItem(kNodeInsertClipCommand, "Insert Clip File...");
}

void apNetworkView::BuildNodeContextMenu(nxBase* node, apPopupMenu& menu) {
  AddNodeMenuHead(node, menu, false);
  ngNode* item = FindNodeItem(node);
  if (item && item->IsGroup()) {
    menu.AddSeparator();
    menu.AddItem(kCaptureCommand, "Group: Capture Nodes");
    menu.AddItem(kReleaseCommand, "Group: Release Nodes");
  }
  if (node->IsTrue("is_object_reader") || node->IsTrue("is_object_generator")) {
    CopyInto(menu.AddSubMenu(kReplaceMenuCommand, "Replace with another object"),
             gPopulatableObjectMenu);
    menu.AddItem(kSaveObjectCommand, "Save Object File...")
        ->SetEnabled(dynamic_cast<nxSceneMaker*>(node) != nullptr);
  }
  menu.AddSeparator();
  AddNodeMenuClipItems(node, menu);
}

void apNetworkView::BuildShaderContextMenu(nxBase* node, apPopupMenu& menu) {
  AddNodeMenuHead(node, menu, true);
  if (node->IsTrue("has_voxel_server")) menu.AddItem(kExportVdbCommand, "Export VDB File...");
  menu.AddSeparator();
  AddNodeMenuClipItems(node, menu);
  menu.AddSeparator();
  auto* shader = dynamic_cast<nxShader*>(node);
  if (shader && shader->IsFunction())
    CopyInto(&menu, gFunctionMenu);
  else if (shader && shader->IsAtmosShader())
    CopyInto(&menu, gAtmosphereMenu);
  else
    CopyInto(&menu, gShaderMenu);
}

void apNetworkView::BuildHeightfieldContextMenu(nxBase* node, apPopupMenu& menu) {
  AddNodeMenuHead(node, menu, true);
  menu.AddSeparator();
  menu.AddItem(kSaveHeightfieldCommand, "Save file as...");
  menu.AddSeparator();
  AddNodeMenuClipItems(node, menu);
  menu.AddSeparator();
  CopyInto(&menu, gHeightfieldOperatorMenu);
}

void apNetworkView::ShowNodeContextMenu(nxBase* node) {
  apPopupMenu menu;
  BuildNodeContextMenu(node, menu);
  HandleNodeMenuAnswer(node, menu.Show(this, nullptr), false);
}

void apNetworkView::ShowShaderContextMenu(nxBase* node) {
  apPopupMenu menu;
  BuildShaderContextMenu(node, menu);
  HandleNodeMenuAnswer(node, menu.Show(this, nullptr), true);
}

void apNetworkView::ShowHeightfieldContextMenu(nxBase* node) {
  apPopupMenu menu;
  BuildHeightfieldContextMenu(node, menu);
  HandleNodeMenuAnswer(node, menu.Show(this, nullptr), true);
}

void apNetworkView::HandleNodeMenuAnswer(nxBase* node, int32_t answer, bool chain) {
  if (!node) return;
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  auto* project = dynamic_cast<apProject*>(node->Root());
  switch (answer) {
    case kSettingsCommand:
      if (appWindow) appWindow->OpenParamView(node, true, window_);
      return;
    case kInternalNetworkCommand:
      ShowNetwork(node, nullptr, false);
      return;
    case kPreviewWindowCommand: {
      LV2SecondaryWindowShaderViewStyleData data;
      data.shader = node;
      data.name = node->Name();
      data.window = window_;
      if (LV2Core* core = LV2Core::Instance())
        core->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kShaderPreview, &data);
      return;
    }
    case kAnimationPanelCommand:
      // The node's own row: all of its animated parameters.
      apAnimationPaneManager::Instance()->ShowAnimationPaneFor(apAnimCurveRef(node, -1, -1));
      return;
    case kCaptureCommand:
      if (client_) client_->CaptureIntoGroup(FindNodeItem(node));
      LayoutNetworkButtons();
      return;
    case kReleaseCommand:
      if (client_) client_->ReleaseFromGroup(FindNodeItem(node));
      LayoutNetworkButtons();
      return;
    case kNodeSaveClipCommand:
      SaveSelectedNodesAsClip();
      return;
    case kNodeInsertClipCommand:
      if (appWindow) appWindow->InsertClipFile(node, nullptr, -1);
      return;
    case kDeleteNodeCommand:
      if (project) project->UserDeleteSingleNode(node, true, true, false, true);
      return;
    case kSaveObjectCommand:
      SaveObjectFile(node);
      return;
    case kSaveHeightfieldCommand:
      SaveHeightfieldFile(node);
      return;
    case kExportVdbCommand:
      apExportCloudLayerToVDBInteractive(node, window_, project_);
      return;
    default:
      break;
  }
  if (answer < kApCreateClassBase || answer >= kClassAnswerEnd) return;
  const int index = answer - kApCreateClassBase;
  if (index >= nxClasses.NumClasses()) return;
  if (chain)
    InsertIntoChain(node, nxClasses.ClassName(index));
  else
    ReplaceNode(node, nxClasses.ClassName(index));
}

nxBase* apNetworkView::ReplaceNode(nxBase* node, const nxString& className) {
  auto* project = dynamic_cast<apProject*>(node->Root());
  nxBase* parent = node->Parent();
  // In the node's own network, so that the replacement takes its item's place there.
  nxBase* replacement = parent ? parent->CreateChild(className) : nullptr;
  if (!replacement || !project) return nullptr;
  replacement->UserCreate(1);
  project->AddProjectViewItem(replacement);
  project->AddNetworkViewNode(replacement, true, true, node->GuiGroupNode(), node, false, 0, 0, 0);
  const struct {
    const char* name;
    nxVector fallback;
  } kCarried[] = {{"translate", nxVector(0, 0, 0)},
                  {"rotate", nxVector(0, 0, 0)},
                  {"scale", nxVector(1, 1, 1)}};
  for (const auto& carried : kCarried)
    replacement->SetParam(carried.name, ReadVector(node, carried.name, carried.fallback),
                          nxWhoSystem, true);
  project->UserDeleteSingleNode(node, true, true, false, true);
  return replacement;
}

nxBase* apNetworkView::InsertIntoChain(nxBase* node, const nxString& className) {
  auto* project = dynamic_cast<apProject*>(node->Root());
  nxBase* parent = node->Parent();
  nxBase* child = parent ? parent->CreateChild(className) : nullptr;
  if (!child) return nullptr;
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  const bool wasSuspended = appWindow && appWindow->AreProjectViewUpdatesSuspended();
  if (appWindow) appWindow->SetProjectViewUpdatesSuspended(true);
  child->UserCreate(1);
  if (project) project->InsertNodeIntoChain(child, node);
  if (appWindow) {
    appWindow->SetProjectViewUpdatesSuspended(wasSuspended);
    appWindow->AddProjectViewItem(child);
    // The node and what feeds it move up; the new node takes its place.
    apAddNetworkNodeData data;
    data.view = nullptr;
    data.firstView = 1;
    data.node = child;
    data.flagA = 1;
    data.flagB = 1;
    data.related = node->GuiGroupNode();
    data.reference = node;
    data.placeNearReference = 1;
    data.offsetX = 0;
    data.offsetY = kPlacementOffsetY;
    data.offsetZ = 0;
    Rebroadcast(kNetworkNodeAddedMessage, &data);
    appWindow->OpenParamView(child, true, window_);
    appWindow->RefreshNodePreview();
  }
  return child;
}

// ---------------------------------------------------------------------------------------------
// Saving and the input-port chooser

void apNetworkView::SaveObjectFile(nxBase* node) {
  std::vector<apFileFilterItem> filters = MakeFilters(kObjectFilters, true);
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  const nxString path = apGetSaveFilename(window_, node->Name(), filters, chosen, cancelled);
  if (path.Length() == 0) return;
  auto* maker = dynamic_cast<nxSceneMaker*>(node);
  if (!maker || !maker->WriteObjectFile(path.Str(), nullptr)) apReportWarning(kSaveFailed);
}

void apNetworkView::SaveHeightfieldFile(nxBase* node) {
  std::vector<apFileFilterItem> filters = MakeFilters(kHeightfieldFilters, false);
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  const nxString path =
      apGetSaveFilename(window_, kUntitledHeightfield, filters, chosen, cancelled);
  if (path.Length() == 0) return;
  HeightfieldSave save;
  save.Init(node->Parent(), 0);
  save.SetParam("input_node", node->NameAndPath(), nxWhoSystem);
  save.SetParam("filename", path, nxWhoSystem);
  if (save.HfOperateTS() != 1) nxWarning(kHeightfieldNotSaved);
  // The link goes before the node does, so the input keeps no output to it.
  save.SetParam("input_node", nxString(), nxWhoSystem);
}

void apNetworkView::EditInputParameter(nxBase* node, int param) {
  if (!node || param < 0 || param >= node->NumParams()) return;
  nxFile link;
  if (!node->GetParam(param, link, nxWhoUser)) return;
  if (link.OpenMode() == kNxFileNodeLink) {
    nxBase* chosen =
        apShowLinkParamMenu(node, param, link.LinkString(),
                            static_cast<unsigned int>(link.NodeType()), 1, this, nullptr, this);
    if (!chosen) return;
    const bool near = chosen->Parent() == node || chosen->Parent() == node->Parent();
    node->SetParam(param, near ? chosen->Name() : chosen->NameAndPath(), nxWhoUserIndirect);
    return;
  }
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  const std::string path = WithStandardSeparators(link.FullPath()).Str();
  Orvane::OVFile chosen;
  int32_t accepted = 0;
  bool answered = false;
  if (link.OpenMode() == kNxFileWrite) {
    answered = files->GetFileForSaving("", path, "", {}, chosen, accepted, window_);
  } else {
    Orvane::OVFile start;
    if (files->CreateFileFromPath(path, start, false) == kPathIsFolder)
      files->CreateFolderFromPath(path, start, false);
    answered = files->GetFileForOpening("", {}, &start, chosen, accepted, window_);
  }
  std::string full;
  if (!answered || !accepted || !chosen.GetFullPath(full)) return;
  node->SetParam(param, nxString(full.c_str()), nxWhoUserIndirect);
}
