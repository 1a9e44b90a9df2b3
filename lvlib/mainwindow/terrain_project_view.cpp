// The Terrain pane and its terrain set-ups.
#include "lvlib/mainwindow/terrain_project_view.h"

#include <functional>
#include <memory>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/library/library_window_global_filter.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shader.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/point.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"

namespace {

// Lists the shaders that shape the active terrain and adds terrains and heightfield operators to
// them. The chain has two possible sources: the active terrain set or, without one, the input of
// the Compute Terrain in the active object's surface chain. Listing, membership and adding each
// make that choice for themselves, so a change to the rule has to be made in UpdateList,
// apIsTerrainChainNode and FindChainPosition alike. An addition finds its position, creates the
// node, links it, and then announces it to the network views with the placement that linking
// returned.
constexpr char kComputeTerrain[] = "compute_terrain";
// Handed to SetName as it stands; the number is not filled in here.
constexpr char kFractalName[] = "Fractal terrain %02d";

// The power fractal's ready set-up, in the order it is applied.
struct FractalValue {
  const char* param;
  enum { kBool, kReal, kInt } type;
  // One double serves all three kinds: a bool is true for any value but 0, and an int drops the
  // fraction.
  double value;
};
constexpr FractalValue kPowerFractalDefaults[] = {
    {"apply_high_colour", FractalValue::kBool, 0},
    {"feature_scale", FractalValue::kReal, 5000.0},
    {"lead-in_scale", FractalValue::kReal, 25000.0},
    {"displacement_amplitude", FractalValue::kReal, 2000.0},
    {"displacement_roughness", FractalValue::kReal, 0.875},
    {"displacement_spike_limit", FractalValue::kReal, 0.25},
    {"continue_spike_limit", FractalValue::kBool, 1},
    {"noise_flavour", FractalValue::kInt, 3},
    {"noise_variation", FractalValue::kReal, 2.0},
    {"buoyancy_from_variation", FractalValue::kReal, 0.5},
    {"clumping_of_variation", FractalValue::kReal, 0.25},
    {"lead-in_warp_effect", FractalValue::kInt, 1},
    {"lead-in_warp_amount", FractalValue::kReal, 0.75},
    {"less_warp_at_feature_scale", FractalValue::kBool, 1},
};

void ApplyPowerFractalDefaults(nxBase& node) {
  for (const FractalValue& v : kPowerFractalDefaults) {
    int index = 0;
    // A node without the parameter keeps going with the rest of the table, so one missing entry
    // does not stop the set-up.
    if (!node.FindParam(index, v.param)) continue;
    switch (v.type) {
      case FractalValue::kBool:
        node.SetParam(index, static_cast<unsigned char>(v.value != 0), nxWhoSystem, false);
        break;
      case FractalValue::kReal:
        node.SetParam(index, v.value, nxWhoSystem, false);
        break;
      case FractalValue::kInt:
        node.SetParam(index, static_cast<int>(v.value), nxWhoSystem, false);
        break;
    }
  }
}

// A link parameter's node type (heightfield links are type 3); -1 without the parameter.
bool ReadsHeightfield(nxBase& node) {
  int index = 0;
  // The order matters: index is only meaningful once FindParam has found the parameter. A
  // parameter of that name but of another type does not count.
  return node.FindParam(index, "heightfield") && node.ParamType(index) == kNxParamFile;
}

}  // namespace

// Decides which nodes belong in the pane. A terrain set takes precedence, and the Compute Terrain
// is looked for only without one. Null nodes, groups and projects with neither source give false.
bool apIsTerrainChainNode(nxBase* node, apProject* project) {
  if (!node || !project || node->IsTrue("is_group")) return false;
  if (nxShader* set = project->PActiveTerrainSet(nullptr))
    return node->IsLinkedTo(set, nxString("terrain_shader"));
  nxShader* surface = nullptr;
  if (!project->PActiveShadableObject(&surface) || !surface) return false;
  // The surface shader may itself be the Compute Terrain, so it is tested before its inputs are
  // searched.
  nxShader* compute = surface->RegisteredClassName() == nxString(kComputeTerrain)
                          ? surface
                          : surface->FindNearestInputShaderByClass(nxString(kComputeTerrain));
  return compute && node->IsLinkedTo(compute, nxString("input_node"));
}

apTerrainProjectView::apTerrainProjectView(apApplicationWindow* mainWindow, apProject* project,
                                           Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 6, window) {
  AddMenuButton(kInButtonBar, 0, 0, 109, 20, "Add Terrain", "Add a new terrain.");
  AddMenuButton(kInLayerControls, 30, 95, 120, 20, "Add Operator",
                "Add a new heightfield operator.");
  AddMoveButtons("Move the selected item up.", "Move the selected item down.");
  if (Orvane::OVPane* pane = GetPane()) {
    // Room for the header, the shortest list and the layer controls; at most 300 high.
    const int32_t margin = Orvane::OVMetrics::Instance()->GetMetric(1021, 0);
    const int32_t height = GetHeader()->GetMinimumHeight() + GetList()->GetMinimumHeight() +
                           2 * margin + kLayerControlsHeight;
    pane->SetMinimumSize(Orvane::OVPoint(200, static_cast<int16_t>(height)));
    pane->SetMaximumSize(Orvane::OVPoint(Orvane::OVControl::kNoMaximum, 300));
  }
  using Router = Orvane::OVMessageRouter<apTerrainProjectView>;
  // The menu is rebuilt whenever the button prepares it. A choice can arrive as a changed value or
  // as an action, and both lead to the same handler.
  if (auto* add = GetMenuButton(kAddTerrain)) {
    ListenTo(add, Orvane::kOVPrepareMenuMessage,
             Router(this, &apTerrainProjectView::BuildAddTerrainMenu));
    ListenTo(add, Orvane::kOVValueChangedMessage,
             Router(this, &apTerrainProjectView::AddTerrainChosen));
    ListenTo(add, Orvane::kOVActionMessage, Router(this, &apTerrainProjectView::AddTerrainChosen));
  }
  if (auto* op = GetMenuButton(kAddOperator)) {
    // Off until NodeSelected meets a node that an operator could be attached to.
    op->Disable();
    ListenTo(op, Orvane::kOVPrepareMenuMessage,
             Router(this, &apTerrainProjectView::BuildAddOperatorMenu));
    ListenTo(op, Orvane::kOVValueChangedMessage,
             Router(this, &apTerrainProjectView::AddOperatorChosen));
  }
}

nxString apTerrainProjectView::GetItemLabel(nxBase* node) const {
  return node ? node->Name() : nxString();
}

bool apTerrainProjectView::AcceptsNode(nxBase* node) const {
  return apIsTerrainChainNode(node, project_);
}

void apTerrainProjectView::UpdateList() {
  // Returning before BeginRows keeps the old rows intact during a batch; a rebuild has to follow
  // once the batch is over.
  if (mainWindow_ && mainWindow_->AreProjectViewUpdatesSuspended()) return;
  BeginRows();
  nxShader* last = nullptr;
  // An active set with nothing in it still takes this branch: last is then null and no rows are
  // added, so the Compute Terrain is not used as a substitute.
  if (project_ && project_->PActiveTerrainSet(&last)) {
    AddTerrainRows(0, last);
  } else {
    const ChainPosition at = project_ ? FindChainPosition() : ChainPosition();
    // The Compute Terrain gets no row of its own; the listing starts at its input.
    if (at.computeTerrain) AddTerrainRows(0, at.computeTerrain->InputShader());
  }
  KeepSelection();
}

// Adds a node's rows depth first, inputs before the node and side links after it. If C reads B, B
// reads A, and C also has a heightfield H, the rows are A, B, C at one level and H one level
// deeper.
void apTerrainProjectView::AddTerrainRows(int level, nxBase* node) {
  if (!node) return;
  int input = -1;
  int heightfield = -1;
  node->FindParam(input, "input_node");
  node->FindParam(heightfield, "heightfield");
  // The main-input chain comes first, whatever it holds.
  if (input >= 0)
    if (nxBase* upstream = apParamLink(*node, input)) AddTerrainRows(level, upstream);
  AppendRow(node, level);
  if (heightfield >= 0 && heightfield != input)
    if (nxBase* hf = apParamLink(*node, heightfield))
      if (AcceptsNode(hf)) AddTerrainRows(level + 1, hf);
  // Whatever else the node links to is nested as well, but only if it belongs to the terrain
  // chain. The two parameters handled above are skipped so that their nodes are not listed twice.
  for (int i = 0; i < node->NumParams(); ++i) {
    if (i == input || i == heightfield) continue;
    if (nxBase* linked = apParamLink(*node, i))
      if (AcceptsNode(linked)) AddTerrainRows(level + 1, linked);
  }
}

void apTerrainProjectView::AddItem(nxBase* node) {
  // The whole list is rebuilt, not appended to, because a node's row and level follow from its
  // links.
  if (AcceptsNode(node)) UpdateList();
}

void apTerrainProjectView::ChildParamChanged(nxBase* node, int param, nxBase*) {
  // The changed node itself is not tested for membership, since a new link may be what brings
  // nodes into the chain or takes them out.
  if (node && apIsNodeLinkParam(*node, param)) UpdateList();
}

void apTerrainProjectView::NodeSelected(nxBase* node) {
  apPaneSuspension suspension(mainWindow_);
  apButtonProjectView::NodeSelected(node);
  // The base class still hears of a null selection, but the buttons are then left as they were.
  if (!node) return;
  EnableMoveButtons();
  if (auto* op = GetMenuButton(kAddOperator)) {
    const nxString cls = node->RegisteredClassName();
    int index = 0;
    // The two shader classes qualify by name, other nodes by having a heightfield parameter or by
    // being a heightfield. This test is wider than the one in AddOperatorChosen, which also looks
    // at the parameter's type.
    if (cls == nxString("heightfield_shader") ||
        cls == nxString("heightfield_displacement_shader") ||
        node->FindParam(index, "heightfield") || node->IsTrue("is_heightfield"))
      op->Enable();
    else
      op->Disable();
  }
}

void apTerrainProjectView::Collapse() { apButtonProjectView::Collapse(); }
void apTerrainProjectView::Expand() { apButtonProjectView::Expand(); }

void apTerrainProjectView::BuildAddTerrainMenu() {
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAddTerrain);
  if (!button) return;
  auto model = std::make_unique<apPopupMenu>();
  model->AddItem(400, "From Library...");
  model->AddSeparator();
  model->AddItem(0, "Heightfield (load file)");
  model->AddItem(1, "Heightfield (generate)");
  model->AddItem(2, "Heightfield (load DEM)");
  model->AddItem(3, "Heightfield (load multiple DEMs)");
  model->AddSeparator();
  model->AddItem(100, "Power Fractal");
  model->AddItem(101, "Alpine Fractal");
  model->AddSeparator();
  // The submenu appears even if its shared menu has not been built; it is then empty.
  if (apPopupMenu* sub = model->AddSubMenu(200, "Displacement Shader"))
    if (gDisplacementShaderMenu) sub->AppendCopyOf(*gDisplacementShaderMenu);
  if (apPopupMenu* sub = model->AddSubMenu(300, "Transform/Warp Shader"))
    if (gTransformShaderMenu) sub->AppendCopyOf(*gTransformShaderMenu);
  // The old items go first, or each opening of the menu would append the whole list again.
  button->DeleteAllMenuItems();
  model->FillMenu(button->GetMenu());
}

// Finds where the next terrain goes: last is the node to follow, null for an empty chain, and
// parent is where the new node is created. ok stays false when there is neither a terrain set nor
// a Compute Terrain, and callers must check it before using the rest.
apTerrainProjectView::ChainPosition apTerrainProjectView::FindChainPosition() {
  ChainPosition at;
  if (!project_) return at;
  nxShader* last = nullptr;
  if ((at.terrainSet = project_->PActiveTerrainSet(&last))) {
    at.last = last;
    // A new node is created beside the last shader or, if the set is empty, inside the set.
    at.parent = last ? last->Parent() : at.terrainSet;
    at.ok = at.parent != nullptr;
    return at;
  }
  nxShader* surface = nullptr;
  if (project_->PActiveShadableObject(&surface) && surface)
    at.computeTerrain = surface->RegisteredClassName() == nxString(kComputeTerrain)
                            ? surface
                            : surface->FindNearestInputShaderByClass(nxString(kComputeTerrain));
  if (!at.computeTerrain) return at;
  at.last = at.computeTerrain->InputShader();
  // An empty chain has no shader to sit beside, so the Compute Terrain's own parent is used.
  at.parent = at.last ? at.last->Parent() : at.computeTerrain->Parent();
  at.ok = at.parent != nullptr;
  return at;
}

// Needs a position whose ok is set, which guarantees either a last node or an owner to link to. It
// makes the link and returns the placement for the later announcement.
apPanePlacement apTerrainProjectView::LinkIntoChain(const ChainPosition& at, nxBase* node) {
  apPanePlacement place;
  if (at.last) {
    project_->InsertNodeIntoChain(node, at.last);
    place.group = at.last->GuiGroupNode();
    place.anchor = at.last;
    place.y = -120;
  } else {
    // The first item of an empty chain: it becomes the set's terrain or the Compute Terrain's
    // input, and sits above that node.
    nxBase* owner = at.terrainSet ? static_cast<nxBase*>(at.terrainSet) : at.computeTerrain;
    // The link text is worked out from both nodes, because the new one may lie inside the set or
    // beside the Compute Terrain.
    owner->SetParam(at.terrainSet ? "terrain_shader" : "input_node", apLinkText(*owner, *node),
                    nxWhoSystem);
    place.group = owner->GuiGroupNode();
    place.anchor = owner;
    place.relative = false;
    place.y = 120;
  }
  return place;
}

// Makes a heightfield shader with a file loader feeding it. Null means that not even the shader
// could be made. Without a loader or a path the shader is still returned, so the caller links it
// into the chain all the same.
nxBase* apTerrainProjectView::CreateDemShader(nxBase* parent, const nxString& chosen,
                                              bool askForFile) {
  nxBase* shader = parent->CreateChild(nxString("heightfield_shader"));
  if (!shader) return nullptr;
  nxBase* loader = parent->CreateChild(nxString("geog_heightfield_load"));
  if (!loader) return shader;
  shader->SetParam("heightfield", loader->Name(), nxWhoSystem);
  loader->SetBundledWith(shader);
  nxString path = chosen;
  if (askForFile) {
    // Every file is offered: the loader reports the ones it cannot read.
    std::vector<apFileFilterItem> filters;
    path = apGetOpenFilename(nullptr, nxString(), filters, nullptr);
  }
  // No path, as when no file is picked in the dialog, leaves both nodes in place with the names
  // they were created with.
  if (path.Length() == 0) return shader;
  loader->SetParam("filename", path, nxWhoSystem);
  nxString folder, file;
  nxExtractFilePathAndName(path, folder, file);
  if (file.Length() > 0) {
    // For "/maps/a.tif" the nodes become "a.tif shader" and "a.tif loader".
    shader->SetName(file + " shader");
    loader->SetName(file + " loader");
    // The link is held as a name, so it is written again now that the loader has a new one.
    shader->SetParam("heightfield", loader->Name(), nxWhoSystem);
  }
  return shader;
}

void apTerrainProjectView::AddTerrainChosen() {
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAddTerrain);
  if (!project_ || !button) return;
  // Looked up before anything is created, so a project without a place for terrain gets the
  // message and no stray node.
  const ChainPosition at = FindChainPosition();
  if (!at.ok) {
    nxInfoMsg(kNotConfiguredMessage);
    return;
  }
  const int id = static_cast<int>(button->GetMenuValueID());
  if (id == 0) return;
  nxBase* node = nullptr;
  switch (id) {
    case kFromLibrary: {
      std::shared_ptr<apLibraryWindowGlobalFilter> filter =
          std::make_shared<apLibraryWindowHeightfieldGlobalFilter>();
      LV2Core::Instance()->OpenLibraryWindow(filter);
      // No node is made on this path: the library window takes over from here.
      return;
    }
    case kHeightfieldDems:
      LoadMultipleDEMs();
      return;
    case kHeightfieldLoad:
      node = at.parent->CreateChild(nxString("heightfield_shader"));
      break;
    case kHeightfieldGenerate:
      if ((node = at.parent->CreateChild(nxString("heightfield_shader")))) {
        // If the generator cannot be made, the shader is still added, with no heightfield linked.
        if (nxBase* generator = at.parent->CreateChild(nxString("heightfield_generate"))) {
          node->SetParam("heightfield", generator->Name(), nxWhoSystem);
          generator->SetBundledWith(node);
        }
      }
      break;
    case kHeightfieldDem:
      node = CreateDemShader(at.parent, nxString(), true);
      break;
    case kPowerFractal:
    case kAlpineFractal:
      node = at.parent->CreateChild(
          nxString(id == kPowerFractal ? "power_fractal_shader_v3" : "alpine_fractal_shader_v2"));
      if (node) {
        node->SetName(nxString(kFractalName));
        if (id == kPowerFractal) ApplyPowerFractalDefaults(*node);
      }
      break;
    default: {
      // The remaining ids come from the class submenus and count from 6001, so 6001 is class index
      // 0 and 6004 is index 3. An id without a class name makes no node, and the method ends at
      // the null check below.
      const nxString cls = nxClasses.ClassName(id - 6001);
      if (cls.Length() > 0) node = at.parent->CreateChild(cls);
      break;
    }
  }
  if (!node) return;
  // Held while the node is set up and linked, so the panes do not rebuild around a half-linked
  // chain.
  apPaneSuspension suspension(mainWindow_);
  node->UserCreate(1);
  const apPanePlacement place = LinkIntoChain(at, node);
  // The network views hear of the node once their batch is over, so that they draw it.
  suspension.Restore();
  apAnnouncePaneNode(project_, node, place);
  suspension.Restore();
  apShowPaneNode(*this, mainWindow_, node);
}

void apTerrainProjectView::LoadMultipleDEMs() {
  std::vector<nxString> paths;
  // A false result gives the beep. A true one with no paths passes through and ends at the empty
  // check in LoadDEMFiles.
  if (!ChooseMultipleFiles("Open Multiple DEM Files", paths)) {
    Orvane::OVBeep();
    return;
  }
  LoadDEMFiles(paths);
}

void apTerrainProjectView::LoadDEMFiles(const std::vector<nxString>& files) {
  if (files.empty() || !project_) return;
  apPaneSuspension suspension(mainWindow_);
  bool added = false;
  bool configured = true;
  for (const nxString& file : files) {
    // Found anew for each file, because the file before it has become the end of the chain:
    // loading a and then b after L gives L, a, b.
    const ChainPosition at = FindChainPosition();
    if (!at.ok) {
      nxInfoMsg(kNotConfiguredMessage);
      configured = false;
      // Files loaded before this point stay in the chain, and the panes are still rebuilt for them
      // below; only the preview refresh is left out.
      break;
    }
    if (file.Length() == 0) continue;
    nxBase* node = CreateDemShader(at.parent, file, false);
    if (!node) continue;
    node->UserCreate(1);
    // The whole load is one batch: announced and offered while it lasts.
    apAnnouncePaneNode(project_, node, LinkIntoChain(at, node));
    if (mainWindow_) mainWindow_->AddProjectViewItem(node);
    added = true;
  }
  // Restored by hand and not left to the end of the method, so that the next check sees the
  // caller's flag and not the one set here.
  suspension.Restore();
  // Offered while suspended, the new shaders reached no pane: the panes are rebuilt once the
  // batch is over, unless a caller's batch still holds them.
  if (added && mainWindow_ && !mainWindow_->AreProjectViewUpdatesSuspended())
    mainWindow_->UpdateProjectViews();
  if (configured && mainWindow_) mainWindow_->RefreshNodePreview();
}

void apTerrainProjectView::BuildAddOperatorMenu() {
  // AddOperatorChosen turns the ids of these items back into classes by subtracting
  // kApCreateClassBase.
  apAppendClassMenuItems(nxString("heightfield_operator/"), GetMenu(kAddOperator), true);
}

// Puts a new operator after the selected heightfield, or after the one the selected node reads. If
// that node reads none, the operator itself becomes its heightfield.
void apTerrainProjectView::AddOperatorChosen() {
  nxBase* selected = GetSelectedNode();
  if (!selected) {
    nxInfoMsg(kSelectHeightfieldMessage);
    return;
  }
  nxBase* heightfield = nullptr;
  nxBase* parent = selected->Parent();
  if (selected->IsTrue("is_heightfield")) {
    heightfield = selected;
  } else {
    // An enabled button does not guarantee this: a node may have a heightfield parameter of a type
    // that takes no heightfield.
    if (!ReadsHeightfield(*selected)) {
      nxInfoMsg(kNotHeightfieldMessage);
      return;
    }
    heightfield = apParamLink(*selected, "heightfield");
    // The operator is created beside the heightfield it will follow, which may have another parent
    // than the selected node.
    if (heightfield) parent = heightfield->Parent();
  }
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAddOperator);
  const int id = button ? static_cast<int>(button->GetMenuValueID()) : 0;
  if (id == 0 || !parent) return;
  // A linked node that is not a heightfield cannot be followed by an operator, so from here on it
  // is treated as if nothing were linked, and the operator takes its place in the parameter.
  if (heightfield && !heightfield->IsTrue("is_heightfield")) heightfield = nullptr;
  const nxString cls = nxClasses.ClassName(id - kApCreateClassBase);
  nxBase* node = cls.Length() > 0 ? parent->CreateChild(cls) : nullptr;
  if (!node) return;
  apPaneSuspension suspension(mainWindow_);
  // The group comes from the selected node even when the operator is inserted after a different
  // one.
  apSetGroupFrom(*node, selected);
  node->UserCreate(1);
  apPanePlacement place;
  if (heightfield) {
    // Inserting into the chain, not just setting a link, keeps whatever read the heightfield
    // connected, now through the operator.
    project_->InsertNodeIntoChain(node, heightfield);
    place = apPlacementBeside(heightfield, -120, -120);
  } else {
    selected->SetParam("heightfield", node->Name(), nxWhoSystem);
    place.group = selected->GuiGroupNode();
    place.anchor = selected;
    place.relative = false;
    place.x = 200;
    place.y = 60;
  }
  // Lifted before the node is announced and shown, as in AddTerrainChosen, so that the views are
  // free to take it in.
  suspension.Restore();
  apFinishPaneAdd(*this, mainWindow_, project_, node, place);
}
