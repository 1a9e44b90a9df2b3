// The Lighting and Water panes.
#include "lvlib/mainwindow/lighting_project_view.h"

#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/group_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/core/message_ids.h"

namespace {

constexpr int kWaterSpecialGroup = 4;
// The width of a network item the water group's placement is measured against.
constexpr int kDefaultItemWidth = 160;

// The class chosen on a class menu (1000 + class index), or null.
nxBase* CreateChosenClass(Orvane::OVMenuPanelButton* button, nxBase* parent) {
  // A missing button and a menu without a choice both give 0, and nothing is created.
  const int id = button ? static_cast<int>(button->GetMenuValueID()) : 0;
  if (id == 0) return nullptr;
  // Turns the menu ID back into a class index: ID 1003 asks for class 3. An empty name ends in
  // null. The parent is used unchecked, so callers must pass a valid one.
  const nxString name = nxClasses.ClassName(id - kApCreateClassBase);
  return name.Length() > 0 ? parent->CreateChild(name) : nullptr;
}

// Connects the two halves of an add button: build fills the menu when the button asks for it, and
// chosen runs once a value is picked. The constructors call this after AddMenuButton, because
// without a button nothing is connected.
template <class Pane>
void RouteAddButton(Pane* pane, void (Pane::*build)(), void (Pane::*chosen)()) {
  Orvane::OVMenuPanelButton* button = pane->GetAddButton();
  if (!button) return;
  using Router = Orvane::OVMessageRouter<Pane>;
  pane->ListenTo(button, Orvane::kOVPrepareMenuMessage, Router(pane, build));
  pane->ListenTo(button, Orvane::kOVValueChangedMessage, Router(pane, chosen));
}

}  // namespace

// The 3 is the index of Lighting in the layout table, as 7 is that of Water.
apLightingProjectView::apLightingProjectView(apApplicationWindow* mainWindow, apProject* project,
                                             Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 3, window) {
  AddMenuButton(kInButtonBar, 0, 0, 116, 20, "Add Light Source",
                "Add a new light source. You can choose from a few different types.");
  RouteAddButton(this, &apLightingProjectView::BuildAddMenu,
                 &apLightingProjectView::AddLightChosen);
}

nxString apLightingProjectView::GetItemLabel(nxBase* node) const {
  return node ? node->NameAndPath() : nxString();
}

void apLightingProjectView::BuildAddMenu() {
  apAppendClassMenuItems(nxString("lighting/"), GetMenu(0), true);
}

void apLightingProjectView::AddLightChosen() {
  if (!project_) return;
  apPaneSuspension suspension(mainWindow_);
  nxBase* found = FindNodeOfKind(project_);
  // A node without a parent can't give the new light a place beside it, so it counts as not found:
  // the light then goes directly under the project and the placement gets null.
  if (found && !found->Parent()) found = nullptr;
  nxBase* node = CreateChosenClass(GetAddButton(), found ? found->Parent() : project_);
  if (!node) return;
  node->UserCreate(1);
  // Creation and UserCreate run under the suspension; it is lifted before the finishing step,
  // which works on this pane.
  suspension.Restore();
  apFinishPaneAdd(*this, mainWindow_, project_, node, apPlacementBeside(found, -60, -120));
}

apWaterProjectView::apWaterProjectView(apApplicationWindow* mainWindow, apProject* project,
                                       Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 7, window) {
  AddMenuButton(kInButtonBar, 0, 0, 116, 20, "Add Water Object", "Add a new water object.");
  RouteAddButton(this, &apWaterProjectView::BuildAddMenu,
                 &apWaterProjectView::AddWaterObjectChosen);
}

nxString apWaterProjectView::GetItemLabel(nxBase* node) const { return NameOrPathBelowRoot(node); }

void apWaterProjectView::UpdateList() {
  // While updates are suspended the old rows stay as they are; the list is not rebuilt later by
  // this call.
  if (mainWindow_ && mainWindow_->AreProjectViewUpdatesSuspended()) return;
  BeginRows();
  for (nxBase* node : AcceptedByLabel()) AddWaterRows(0, node);
  // Comes last, as the rows it works with must exist first.
  KeepSelection();
}

// One new node can add several rows, its own and those of its links, so the whole list is rebuilt
// instead of appending.
void apWaterProjectView::AddItem(nxBase* node) {
  if (AcceptsNode(node)) UpdateList();
}

// Walks depth first, so linked nodes follow directly below the node that links them, one level
// deeper. A node linked from two parameters gets a row for each. Returning at a group also leaves
// out whatever the group links to.
void apWaterProjectView::AddWaterRows(int level, nxBase* node) {
  // A group, the one every "gui_group" names among them, gets no row.
  if (!node || node->IsTrue("is_group")) return;
  AppendRow(node, level);
  for (int i = 0; i < node->NumParams(); ++i)
    if (nxBase* linked = apParamLink(*node, i)) AddWaterRows(level + 1, linked);
}

void apWaterProjectView::BuildAddMenu() {
  apAppendClassMenuItems(nxString("water/"), GetMenu(0), true);
}

void apWaterProjectView::AddWaterObjectChosen() {
  if (!project_) return;
  apPaneSuspension suspension(mainWindow_);
  // Checked before the placement is worked out, so that the message about a missing water group
  // can't appear when nothing was chosen.
  if (!GetAddButton() || GetAddButton()->GetMenuValueID() == 0) return;
  nxBase* found = FindNodeOfKind(project_);
  if (found && !found->Parent()) found = nullptr;
  apPanePlacement place = apPlacementBeside(found, -120, -120);
  if (!found) {
    // Beside the water group, level with it, to the right of its item.
    nxBase* group = apGroupNode::FindSpecialGroup(kWaterSpecialGroup, project_);
    // The message doesn't stop the command: the node is still created under the project, with null
    // as group and anchor.
    if (!group) nxInfoMsg(kNoWaterGroupMessage);
    place.group = place.anchor = group;
    place.relative = false;
    place.y = 0;
    apNetworkView* network = mainWindow_ ? mainWindow_->GetNetworkView() : nullptr;
    const ngNode* item = network && group ? network->FindNodeItem(group) : nullptr;
    // Half the difference in width plus 40: an item 100 wide gives (160 - 100) / 2 + 40 = 70, one
    // 240 wide gives 0. The difference is cut to an integer before it is halved. Without an item,
    // x keeps the value from apPlacementBeside.
    if (item) place.x = static_cast<int>(kDefaultItemWidth - item->GetSize().x) / 2 + 40;
  }
  nxBase* node = CreateChosenClass(GetAddButton(), found ? found->Parent() : project_);
  if (!node) return;
  node->UserCreate(1);
  // UpdateList does nothing while the main window reports suspended updates, so the suspension
  // ends before the add is finished.
  suspension.Restore();
  apFinishPaneAdd(*this, mainWindow_, project_, node, place);
}
