// The Shaders pane.
#include "lvlib/mainwindow/shaders_project_view.h"

#include <memory>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "lvlib/mainwindow/terrain_project_view.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/scene/shader.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"

// Lists the shaders of the active shader set, or of the active shadable object when there is no
// set, with nested layers indented, and adds new ones. FindTarget picks the target and the last
// shader of its chain; UpdateList walks back from that shader through AddShaderRows, keeping the
// nodes that AcceptsNode passes. The two menu buttons fill their menus on the prepare message, and
// ClassOfItem turns the chosen id into a class. New nodes are linked first and announced after the
// pane suspension's Restore.
int apFindLayerParam(const nxBase& node) {
  // The first name the node has wins, so a node with both child_layers and shader yields
  // child_layers. Index 0 is a valid result, which is why callers test for >= 0.
  for (const char* name : {"child_layers", "surface_layers", "surface_shader", "shader"}) {
    int index = 0;
    if (node.FindParam(index, name)) return index;
  }
  return -1;
}

apShadersProjectView::apShadersProjectView(apApplicationWindow* mainWindow, apProject* project,
                                           Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 5, window) {
  AddMenuButton(kInButtonBar, 0, 0, 85, 20, "Add Layer",
                "Add a new surface layer to the end of the list.");
  AddMenuButton(kInButtonBar, 0, 85, 105, 20, "Add Child Layer",
                "Add a new surface layer as a child of the layer that you have selected.");
  AddMoveButtons("Move the selected layer up.", "Move the selected layer down.");
  using Router = Orvane::OVMessageRouter<apShadersProjectView>;
  if (auto* add = GetMenuButton(kAddLayer)) {
    ListenTo(add, Orvane::kOVPrepareMenuMessage,
             Router(this, &apShadersProjectView::BuildAddLayerMenu));
    ListenTo(add, Orvane::kOVValueChangedMessage,
             Router(this, &apShadersProjectView::AddLayerChosen));
  }
  if (auto* child = GetMenuButton(kAddChildLayer)) {
    // Nothing is selected yet; NodeSelected enables the button once a node with a layer parameter
    // is picked.
    child->Disable();
    ListenTo(child, Orvane::kOVPrepareMenuMessage,
             Router(this, &apShadersProjectView::BuildAddChildLayerMenu));
    ListenTo(child, Orvane::kOVValueChangedMessage,
             Router(this, &apShadersProjectView::AddChildLayerChosen));
  }
}

// Without a project this returns before writing to last or set, so callers initialise theirs to
// null. A valid target can still come with a null last, a case that LinkLayer handles.
nxBase* apShadersProjectView::FindTarget(nxShader** last, nxShader** set) const {
  if (!project_) return nullptr;
  nxShader* end = nullptr;
  nxShader* shaderSet = project_->PActiveShaderSet(&end);
  nxBase* target = shaderSet;
  if (!target) target = project_->PActiveShadableObject(&end);
  if (last) *last = target ? end : nullptr;
  if (set) *set = shaderSet;
  return target;
}

// A node belongs to the list when it is linked to the current target through surface_shader and is
// neither a group, a compute_terrain node nor part of the terrain chain. Null is refused, so
// AddItem can pass its node unchecked.
bool apShadersProjectView::AcceptsNode(nxBase* node) const {
  if (!node || node->IsTrue("is_group") ||
      node->RegisteredClassName() == nxString("compute_terrain"))
    return false;
  nxBase* target = FindTarget(nullptr, nullptr);
  return target && node->IsLinkedTo(target, nxString("surface_shader")) &&
         !apIsTerrainChainNode(node, project_);
}

void apShadersProjectView::UpdateList() {
  if (mainWindow_ && mainWindow_->AreProjectViewUpdatesSuspended()) return;
  BeginRows();
  nxShader* last = nullptr;
  if (FindTarget(&last, nullptr) && last) AddShaderRows(0, last);
  KeepSelection();
}

// Rows come out in chain order though the walk starts at the end, because the input is visited
// before the node's own row. With C fed by B and B by A, a call on C at level 0 lists A, B, C at
// level 0; a layer linked from B follows B at level 1.
void apShadersProjectView::AddShaderRows(int level, nxBase* node) {
  if (!node || !AcceptsNode(node)) return;
  int input = -1;
  node->FindParam(input, "input_node");
  if (input >= 0)
    if (nxBase* upstream = apParamLink(*node, input)) AddShaderRows(level, upstream);
  AppendRow(node, level);
  if (!node->IsTrue("is_shader")) return;
  nxBase* mainInput = static_cast<nxShader*>(node)->InputShader();
  const int layers = apFindLayerParam(*node);
  if (layers >= 0)
    if (nxBase* child = apParamLink(*node, layers))
      if (child != mainInput && AcceptsNode(child)) AddShaderRows(level + 1, child);
  for (int i = 0; i < node->NumParams(); ++i) {
    if (i == input || i == layers) continue;
    if (nxBase* linked = apParamLink(*node, i))
      if (linked != mainInput && AcceptsNode(linked)) AddShaderRows(level + 1, linked);
  }
}

void apShadersProjectView::AddItem(nxBase* node) {
  if (AcceptsNode(node)) UpdateList();
}

void apShadersProjectView::ChildParamChanged(nxBase* node, int param, nxBase*) {
  if (!node || !apIsNodeLinkParam(*node, param)) return;
  // The shadable object is tested apart because AcceptsNode looks for nodes linked to the target,
  // while a change to the object's own link can alter which chain is shown.
  if ((project_ && node == project_->PActiveShadableObject(nullptr)) || AcceptsNode(node))
    UpdateList();
}

void apShadersProjectView::NodeSelected(nxBase* node) {
  apButtonProjectView::NodeSelected(node);
  if (!node) return;
  EnableMoveButtons();
  if (auto* child = GetMenuButton(kAddChildLayer)) {
    if (apFindLayerParam(*node) >= 0)
      child->Enable();
    else
      child->Disable();
  }
}

void apShadersProjectView::FillMenu(size_t button, bool withLoad) {
  Orvane::OVMenuPanelButton* control = GetMenuButton(button);
  if (!control) return;
  auto model = std::make_unique<apPopupMenu>();
  model->AddItem(0, "Surface Layer");
  model->AddSeparator();
  if (gShaderKindsMenu) model->AppendCopyOf(*gShaderKindsMenu);
  if (withLoad) {
    model->AddSeparator();
    model->AddItem(2, "Load Multiple Geog Image Map Shaders");
  }
  // The menu is refilled at each prepare message, so the old items go first or they would pile up.
  control->DeleteAllMenuItems();
  model->FillMenu(control->GetMenu());
}

void apShadersProjectView::BuildAddLayerMenu() { FillMenu(kAddLayer, true); }
void apShadersProjectView::BuildAddChildLayerMenu() { FillMenu(kAddChildLayer, false); }

nxString apShadersProjectView::ClassOfItem(int id) {
  if (id == kSurfaceLayer) return nxString("surface_layer");
  // Other ids are class indexes shifted by 6001, so 6004 asks for class 3. Callers create nothing
  // when the name comes back empty.
  return nxClasses.ClassName(id - 6001);
}

// Needs a project and a target, which a non-null FindTarget result guarantees. With a last shader
// the node joins the chain there; otherwise the target's surface_shader is pointed at the node,
// which starts the chain.
apPanePlacement apShadersProjectView::LinkLayer(nxBase* node, nxBase* target, nxBase* last) {
  apPanePlacement place;
  if (last) {
    project_->InsertNodeIntoChain(node, last);
    place = apPlacementBeside(last, -120, -120);
  } else {
    target->SetParam("surface_shader", apLinkText(*target, *node), nxWhoSystem);
    place.anchor = target;
    place.relative = false;
    place.setGroup = false;
    place.x = 100;
    place.y = 120;
  }
  return place;
}

void apShadersProjectView::NodeDoubleClicked(nxBase* node) {
  if (mainWindow_ && node) mainWindow_->OpenParamView(node, false, nullptr);
}

void apShadersProjectView::AddLayerChosen() {
  nxShader* last = nullptr;
  nxShader* set = nullptr;
  nxBase* target = FindTarget(&last, &set);
  // Without a shader set or a shadable object there is no chain to add to.
  if (!target) return;
  // A new layer becomes a sibling of the last shader, or a child of the shader set when there is
  // no last shader, or else a sibling of the shadable object.
  nxBase* parent = last ? last->Parent() : set ? static_cast<nxBase*>(set) : target->Parent();
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAddLayer);
  const int id = button ? static_cast<int>(button->GetMenuValueID()) : 0;
  if (id <= 0 || !parent) return;
  if (id == kLoadImageMaps) {
    LoadMultipleGeogImageMaps();
    return;
  }
  const nxString cls = ClassOfItem(id);
  nxBase* node = cls.Length() > 0 ? parent->CreateChild(cls) : nullptr;
  if (!node) return;
  apPaneSuspension suspension(mainWindow_);
  node->UserCreate(1);
  const apPanePlacement place = LinkLayer(node, target, last);
  // The network views hear of the node once their batch is over, so that they draw it.
  suspension.Restore();
  apAnnouncePaneNode(project_, node, place);
  suspension.Restore();
  apShowPaneNode(*this, mainWindow_, node);
}

void apShadersProjectView::AddChildLayerChosen() {
  nxBase* selected = GetSelectedNode();
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAddChildLayer);
  if (!selected) {
    // The item chosen on this button is the one added at the end of the chain.
    if (button && GetMenuButton(kAddLayer))
      GetMenuButton(kAddLayer)->SetMenuValueByID(button->GetMenuValueID(), 0);
    AddLayerChosen();
    return;
  }
  const int id = button ? static_cast<int>(button->GetMenuValueID()) : 0;
  const int layers = apFindLayerParam(*selected);
  if (id <= 0 || layers < 0 || !selected->Parent()) return;
  // Read before the parameter is overwritten below, since the new node has to take over this link.
  // A linked node that is no shader counts as none, and its link is replaced.
  nxBase* previous = apParamLink(*selected, layers);
  if (previous && !previous->IsTrue("is_shader")) previous = nullptr;
  const nxString cls = ClassOfItem(id);
  nxBase* node = cls.Length() > 0 ? selected->Parent()->CreateChild(cls) : nullptr;
  if (!node) return;
  apPaneSuspension suspension(mainWindow_);
  apSetGroupFrom(*node, selected);
  node->UserCreate(1);
  // The early returns all lie above this line, so the begin message is matched by the end message
  // below.
  LV2SendMessageToCore(this, kNetworkBeginUpdateMessage, nullptr);
  nxBase* mainInput =
      selected->IsTrue("is_shader") ? static_cast<nxShader*>(selected)->InputShader() : nullptr;
  LV2SendMessageToCore(this, kNetworkPlaceNewNodeMessage, mainInput);
  apPanePlacement place;
  // The new layer goes between the selected node and its former layer. If S linked to P, the new
  // node N takes P as input_node and S links to N, so N ends the child chain and is listed after
  // P.
  if (previous) {
    node->SetParam("input_node", previous->NameAndPath(), nxWhoSystem);
    selected->SetParam(layers, node->Name(), nxWhoSystem);
    place = apPlacementBeside(previous, -120, -120);
  } else {
    selected->SetParam(layers, node->Name(), nxWhoSystem);
    place.group = selected->GuiGroupNode();
    place.anchor = selected;
    place.relative = false;
    place.x = 200;
    place.y = 180;
  }
  suspension.Restore();
  apAnnouncePaneNode(project_, node, place);
  LV2SendMessageToCore(this, kNetworkEndUpdateMessage, nullptr);
  LV2SendMessageToCore(this, kNetworkRedrawNowMessage, nullptr);
  apShowPaneNode(*this, mainWindow_, node);
}

void apShadersProjectView::LoadMultipleGeogImageMaps() {
  std::vector<nxString> paths;
  if (!ChooseMultipleFiles("Open Multiple Geog Image Map Files", paths)) {
    Orvane::OVBeep();
    return;
  }
  LoadGeogImageMaps(paths);
}

void apShadersProjectView::LoadGeogImageMaps(const std::vector<nxString>& files) {
  if (files.empty()) return;
  apPaneSuspension suspension(mainWindow_);
  for (const nxString& file : files) {
    // Looked up again for each file, because the previous file's node has changed the chain and
    // may be its new end.
    nxShader* last = nullptr;
    nxShader* set = nullptr;
    nxBase* target = FindTarget(&last, &set);
    if (!target) break;
    nxBase* parent = last ? last->Parent() : set ? static_cast<nxBase*>(set) : target->Parent();
    if (file.Length() == 0 || !parent) continue;
    nxBase* node = parent->CreateChild(nxString("geog_image_map_shader"));
    if (!node) continue;
    node->SetParam("image_filename", file, nxWhoSystem);
    node->UserCreate(1);
    const apPanePlacement place = LinkLayer(node, target, last);
    // Each map is announced and listed as it comes, unless the caller's batch is still open.
    suspension.Restore();
    apAnnouncePaneNode(project_, node, place);
    if (mainWindow_) mainWindow_->AddProjectViewItem(node);
  }
  suspension.Restore();
  // Done once for the whole batch rather than for each map.
  if (mainWindow_) mainWindow_->RefreshNodePreview();
}
