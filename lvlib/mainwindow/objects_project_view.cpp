// The Objects pane.
#include "lvlib/mainwindow/objects_project_view.h"

#include <memory>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/library/library_window_global_filter.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/paramview/popup_menu.h"
#include "lvlib/population/populator_conversion.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/commander.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Runs a project pane that lists objects with the nodes linked to them, and offers buttons to add,
// populate, change and preview them. The constructor lays out the controls and connects their
// messages; menus whose content or state can change are prepared just before they open. A choice
// is read back from its button as an item identifier, whose range decides what is done. Changes to
// many nodes walk the project tree and, for the most part, tell the core when they begin and end.
constexpr uint32_t kCommandCode = 0x41504C56;  // 'APLV'

struct ActionItem {
  int id;
  const char* text;
};
// A null text is a separator.
constexpr ActionItem kActionMenu[] = {
    {apObjectsProjectView::kColoursOn, "Turn all preview colours on"},
    {apObjectsProjectView::kColoursOff, "Turn all preview colours off"},
    {0, nullptr},
    {apObjectsProjectView::kBoxesOn, "Turn all preview bounding boxes on"},
    {apObjectsProjectView::kBoxesOff, "Turn all preview bounding boxes off"},
    {0, nullptr},
    {apObjectsProjectView::kHidden, "Set all objects to hidden"},
    {apObjectsProjectView::kBoundingBox, "Set all objects to bounding box"},
    {apObjectsProjectView::kWireframe, "Set all objects to wireframe"},
    {apObjectsProjectView::kSmoothShaded, "Set all objects to smooth shaded"},
    {apObjectsProjectView::kTextured, "Set all objects to textured"},
    {0, nullptr},
    {apObjectsProjectView::kUpgradePopulation, "Upgrade selected population to v4"},
};

// The display modes of the "Set all objects to ..." items, in item order from kHidden.
const char* const kDisplayModeParams[] = {
    apPreviewDisplayOptions::ms_mainHiddenParam,
    apPreviewDisplayOptions::ms_mainBoundingBoxParam,
    apPreviewDisplayOptions::ms_mainWireframeParam,
    apPreviewDisplayOptions::ms_mainSmoothShadedParam,
    apPreviewDisplayOptions::ms_mainTexturedParam,
};

// A node without a preview handler, or with one of another type, gives a null cast and counts as
// not taking the options. The node itself must not be null.
bool TakesDisplayOptions(nxBase* node) {
  auto* handler = dynamic_cast<apPreviewHandler*>(node->PreviewHandler());
  return handler && handler->SupportsPreviewDisplayOptions();
}

// Does nothing on a node without the parameter, so it can be called on every node of a tree.
void SetBoolAsUser(nxBase* node, const char* param, bool on) {
  int index = 0;
  if (node->FindParam(index, param))
    node->SetParam(index, static_cast<unsigned char>(on ? 1 : 0), nxWhoUser, true);
}

}  // namespace

apObjectsProjectView::apObjectsProjectView(apApplicationWindow* mainWindow, apProject* project,
                                           Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 8, window) {
  // The list makes room for the two menu buttons below it.
  ShortenList(30);
  const Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int gear = metrics->GetMetric(1015, 20);
  // Read after ShortenList, so the buttons sit 5 below the shortened list.
  const int below = GetList() ? GetList()->GetBounds().bottom + 5 : 0;
  const int width = GetPane() ? GetPane()->GetWidth() : 185;
  AddMenuButton(kInButtonBar, 0, 0, 109, 20, "Add Object", "Add a new object or population.");
  // Starts to the right of the gear button, which begins at 5. With a gear of 20 and a gap of 10,
  // the gear covers 5 to 25 and this button starts at 35.
  AddMenuButton(kInPane, below, gear + metrics->GetMetric(-9963, 10) + 5, 85, 20, "Populate All",
                "Choose a way to repopulate all populations.");
  AddMenuButton(kInPane, below, 5, gear, metrics->GetMetric(1016, 20), "", "Perform an action");
  AddButton(kInPane, 0, width - 25, 20, 20, "", "Show/hide object preview.",
            Orvane::kOVPanelButtonToggles);
  for (size_t control : {size_t(kPopulate), size_t(kAction)})
    if (Orvane::OVControl* button = GetControl(control); button && GetPane())
      button->Bind(Orvane::kOVEdgeVertical, GetPane(), Orvane::kOVEdgeBottom);
  if (Orvane::OVPanelButton* preview = GetButton(kPreview)) {
    preview->SetImage("", "open_preview_window");
    const bool shown =
        LV2PreferencesManager::Instance()->GetPreferences().GetObjectsNodeListShowObjectPreview();
    // Set from the stored preference before the listener is attached, so this first value is not
    // taken for a click.
    preview->SetValue(shown ? 1 : 0, 0);
    ListenTo(preview, Orvane::kOVActionMessage,
             Orvane::OVMessageRouter<apObjectsProjectView>(
                 this, &apObjectsProjectView::PreviewButtonClicked));
  }
  // These items carry commands under this code, and no handler is attached to the button here. The
  // action items below carry item identifiers instead, which ActionChosen reads.
  if (Orvane::OVMenu* populate = GetMenu(kPopulate)) {
    const struct {
      const char* text;
      uint32_t command;
    } kPopulateItems[] = {{"Needing update", 49}, {"Force update", 50}};
    for (const auto& entry : kPopulateItems) {
      Orvane::OVMenuItem item;
      item.SetText(entry.text);
      item.SetCommand(Orvane::OVCommand(kCommandCode, entry.command));
      populate->AppendAMenuItem(item);
    }
  }
  if (Orvane::OVMenu* actions = GetMenu(kAction)) {
    for (const ActionItem& entry : kActionMenu) {
      if (!entry.text) {
        actions->AppendASeparator();
        continue;
      }
      Orvane::OVMenuItem item;
      item.SetText(entry.text);
      item.SetItemID(static_cast<uint32_t>(entry.id));
      actions->AppendAMenuItem(item);
    }
  }
  using Router = Orvane::OVMessageRouter<apObjectsProjectView>;
  if (auto* add = GetMenuButton(kAdd)) {
    // The Add menu gets no items here; BuildAddMenu fills it each time it is about to open, so it
    // follows a rebuild of the class menus.
    ListenTo(add, Orvane::kOVPrepareMenuMessage, Router(this, &apObjectsProjectView::BuildAddMenu));
    ListenTo(add, Orvane::kOVValueChangedMessage,
             Router(this, &apObjectsProjectView::AddObjectChosen));
  }
  if (auto* action = GetMenuButton(kAction)) {
    action->SetImage("", "action_gear");
    ListenTo(action, Orvane::kOVPrepareMenuMessage,
             Router(this, &apObjectsProjectView::PrepareActionMenu));
    ListenTo(action, Orvane::kOVValueChangedMessage,
             Router(this, &apObjectsProjectView::ActionChosen));
  }
}

// Nodes that the pane does not accept can still have rows, as linked nodes under an object; they
// show their plain name.
nxString apObjectsProjectView::GetItemLabel(nxBase* node) const {
  if (!node) return nxString();
  return AcceptsNode(node) ? NameOrPathBelowRoot(node) : node->Name();
}

void apObjectsProjectView::UpdateList() {
  // Leaves before BeginRows, so the present rows stay as they are while updates are suspended.
  if (mainWindow_ && mainWindow_->AreProjectViewUpdatesSuspended()) return;
  BeginRows();
  for (nxBase* node : AcceptedByLabel()) AddObjectRows(0, node);
  KeepSelection();
}

// Lists a node together with everything it uses. If C takes its input from B and B from A, the
// rows are A, B, C at the same level; a shader linked to B stands one level deeper, between B and
// C. A group is skipped along with its links.
void apObjectsProjectView::AddObjectRows(int level, nxBase* node) {
  if (!node || node->IsTrue("is_group")) return;
  // Stays -1 when the node has no such parameter. The loop below then skips nothing, as its index
  // starts at 0.
  int input = -1;
  node->FindParam(input, "input_node");
  // A chain of inputs is listed top-down before the node that uses it.
  if (input >= 0)
    if (nxBase* upstream = apParamLink(*node, input)) AddObjectRows(level, upstream);
  AppendRow(node, level);
  // Leaves out the input link, which already has its row above; otherwise it would be listed a
  // second time, one level deeper.
  for (int i = 0; i < node->NumParams(); ++i)
    if (i != input)
      if (nxBase* linked = apParamLink(*node, i)) AddObjectRows(level + 1, linked);
  // Parts are children of the shader and not parameter links, so the loop above does not reach
  // them.
  if (node->RegisteredClassName() == nxString("parts_shader"))
    for (int i = 0; i < node->NumChildren(); ++i)
      if (nxBase* part = node->Child(i))
        if (part->RegisteredClassName() == nxString("object_part")) AddObjectRows(level + 1, part);
}

void apObjectsProjectView::AddItem(nxBase* node) {
  // Rebuilds the whole list, because one new object can bring several rows and its place depends
  // on labels and links.
  if (AcceptsNode(node)) UpdateList();
}

void apObjectsProjectView::BuildAddMenu() {
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAdd);
  if (!button) return;
  auto model = std::make_unique<apPopupMenu>();
  model->AddItem(100, "From Library...");
  // Built on each call, since a rebuild of the class menus replaces the objects behind these
  // pointers. Before the first build they are null and the sub-menu stays empty.
  const struct {
    int command;
    const char* text;
    apPopupMenu* source;
  } kSubMenus[] = {{100, "Displaceable Object", gDisplaceableObjectMenu},
                   {101, "Populatable Object", gPopulatableObjectMenu},
                   {102, "Population", gPopulationMenu}};
  for (const auto& entry : kSubMenus)
    if (apPopupMenu* sub = model->AddSubMenu(entry.command, entry.text))
      if (entry.source) sub->AppendCopyOf(*entry.source);
  // Clears what the previous opening put in; without this the items would pile up.
  button->DeleteAllMenuItems();
  model->FillMenu(button->GetMenu());
}

void apObjectsProjectView::AddObjectChosen() {
  if (!project_) return;
  apPaneSuspension suspension(mainWindow_);
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAdd);
  const int id = button ? static_cast<int>(button->GetMenuValueID()) : 0;
  // Without a button the identifier is 0, so this also covers that case.
  if (id < 5001) return;
  // The new node goes in beside an existing one of this pane's kind. If there is none, or it has
  // no parent, the project becomes the parent.
  nxBase* found = FindNodeOfKind(project_);
  if (found && !found->Parent()) found = nullptr;
  nxBase* parent = found ? found->Parent() : project_;
  if (id == kFromLibrary) {
    std::shared_ptr<apLibraryWindowGlobalFilter> filter =
        std::make_shared<apLibraryWindowObjectGlobalFilter>();
    LV2Core::Instance()->OpenLibraryWindow(filter);
    return;
  }
  // The range alone tells a population from a plain object. The population range is tested first
  // and wins where both would fit.
  const bool population = id >= kPopulationBase && id <= 8000;
  if (!population && !(id >= kObjectBase && id <= 7000)) return;
  // Taking off the base of the range leaves the class index in the pool. An empty name means there
  // is nothing to create.
  const nxString cls = nxClasses.ClassName(id - (population ? kPopulationBase : kObjectBase));
  if (cls.Length() == 0) return;
  // For a population the chosen class is not the node created here: the populator comes first and
  // the object is then made as its child.
  nxBase* node = parent->CreateChild(population ? nxString("populator_v4") : cls);
  if (!node) return;
  const apPanePlacement place = apPlacementBeside(found, -60, -120);
  // Null for a plain object and also when the child could not be created. The steps below test
  // this pointer, not the kind of choice.
  nxBase* object = population ? node->CreateChild(cls) : nullptr;
  if (object) {
    // The populator takes its name from the object, then refers to it by name and is bundled with
    // it. All of this is done before UserCreate runs on either node.
    node->SetName(nxString("Pop ") + object->Name());
    node->SetParam("object_maker", object->Name(), node);
    object->SetBundledWith(node);
    node->UserCreate(1);
    object->UserCreate(0);
  } else {
    // A population left without an object is named after the class instead, with a number pattern
    // at the end.
    if (population) node->SetName(nxString("Pop ") + cls.Humanized() + " %02d");
    node->UserCreate(1);
  }
  // Ends the suspension before the node is handed to the views, because UpdateList ignores calls
  // while updates are suspended.
  suspension.Restore();
  if (mainWindow_) mainWindow_->AddProjectViewItem(node);
  apAnnouncePaneNode(project_, node, place);
  if (object) {
    project_->AddProjectViewItem(object);
    apPanePlacement objectPlace;
    // The object lives inside the new populator, so it is announced separately, with a placement
    // of its own that leaves the group unset.
    objectPlace.setGroup = false;
    objectPlace.y = -120;
    apAnnouncePaneNode(project_, object, objectPlace);
  }
  if (mainWindow_) {
    mainWindow_->RefreshNodePreview();
    mainWindow_->OpenParamView(node, false, nullptr);
  }
  RevealNodeRow(node);
}

void apObjectsProjectView::PrepareActionMenu() {
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAction);
  if (!button) return;
  // Disabled first and enabled again only for a selected populator_v3, so no state is left over
  // from an earlier selection.
  button->DisableMenuItem(static_cast<uint32_t>(kUpgradePopulation));
  nxBase* selected = GetSelectedNode();
  if (selected && selected->RegisteredClassName() == nxString("populator_v3"))
    button->EnableMenuItem(static_cast<uint32_t>(kUpgradePopulation));
}

void apObjectsProjectView::ActionChosen() {
  Orvane::OVMenuPanelButton* button = GetMenuButton(kAction);
  const int id = button ? static_cast<int>(button->GetMenuValueID()) : 0;
  if (id == kColoursOn || id == kColoursOff) SetAllPreviewColours(id == kColoursOn);
  if (id == kBoxesOn || id == kBoxesOff) SetAllPreviewBoundingBoxes(id == kBoxesOn);
  // Uses the distance from kHidden as the index into the parameter table: kHidden gives 0 and the
  // fifth mode, kTextured, gives 4. The identifiers must stay consecutive and in the table's
  // order, and a new mode needs an entry in both.
  if (id >= kHidden && id <= kTextured) SetAllDisplayModes(kDisplayModeParams[id - kHidden]);
  if (id == kUpgradePopulation) UpgradeSelectedPopulation();
}

void apObjectsProjectView::SetAllPreviewColours(bool on) {
  LV2SendMessageToCore(this, kPreviewOptionsBeginUpdateMessage, nullptr);
  // Visits the project node itself and then everything below it. The begin and end messages
  // enclose the whole walk, and one redraw follows it.
  for (nxBase* node = project_; node; node = node->NextInTree())
    if (TakesDisplayOptions(node))
      SetBoolAsUser(node, apPreviewDisplayOptions::ms_usePreviewColourParam, on);
  LV2SendMessageToCore(this, kPreviewOptionsEndUpdateMessage, nullptr);
  LV2SendMessageToCore(this, kPreviewRedrawMessage, nullptr);
}

void apObjectsProjectView::SetAllPreviewBoundingBoxes(bool on) {
  LV2SendMessageToCore(this, kPreviewOptionsBeginUpdateMessage, nullptr);
  for (nxBase* node = project_; node; node = node->NextInTree())
    SetBoolAsUser(node, "show_b-box_in_preview", on);
  LV2SendMessageToCore(this, kPreviewOptionsEndUpdateMessage, nullptr);
  LV2SendMessageToCore(this, kPreviewRedrawMessage, nullptr);
}

void apObjectsProjectView::SetAllDisplayModes(const char* modeParam) {
  for (nxBase* node = project_; node; node = node->NextInTree())
    if (TakesDisplayOptions(node)) SetBoolAsUser(node, modeParam, true);
}

void apObjectsProjectView::UpgradeSelectedPopulation() {
  nxBase* selected = GetSelectedNode();
  // Tests the class again and does not rely on the menu item having been disabled, so the
  // conversion is never given another kind of node.
  if (!selected || selected->RegisteredClassName() != nxString("populator_v3")) return;
  apPopulatorConversionPreHook(nullptr);
  {
    // The block ends the suspension before the post hook runs. The begin and end messages to the
    // network lie inside it, so they are sent while pane updates are held back.
    apSuspendProjectViewUpdates scope(true, true, mainWindow_);
    LV2SendMessageToCore(this, kNetworkBeginUpdateMessage, nullptr);
    apConvertPopulatorV3ToV4(nullptr, selected);
    LV2SendMessageToCore(this, kNetworkEndUpdateMessage, nullptr);
    LV2SendMessageToCore(this, kNetworkRedrawNowMessage, nullptr);
  }
  apPopulatorConversionPostHook(nullptr);
}

void apObjectsProjectView::PreviewButtonClicked() {
  Orvane::OVPanelButton* preview = GetButton(kPreview);
  if (!preview) return;
  const bool on = preview->GetValue() != 0;
  // Stored before the window is checked, so the choice is kept even without a window, and the
  // constructor reads it back for the button's first state.
  LV2PreferencesManager::Instance()->GetPreferences().SetBoolean(
      "objectsNodeList_showObjectPreview", on);
  if (!mainWindow_) return;
  if (!on) {
    mainWindow_->HideNodePreview();
  } else if (nxBase* selected = GetSelectedNode()) {
    mainWindow_->OpenNodePreview(selected, false, 0, 0, false, 260, 300);
  }
}
