// Tests of the Objects pane: populations made from an object class, plain objects, the list of
// objects with their inputs, and the action menu.
#include "lvlib/mainwindow/objects_project_view.h"

#include <gtest/gtest.h>

#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_test_world.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/commander.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"

namespace {

using lvpanetest::ClassIndex;

// Drives the Objects pane of a real window and checks the nodes it makes, the rows it lists and
// the messages it sends. SetUp opens the pane. The tests then pick menu items by id through Choose
// or call the view directly, and read added.records for the nodes made and added.ids for the
// messages. Tests that make nodes themselves call UpdateList before they read rows or select one.
// The preferences are one shared instance, so a test that changes them keeps a copy and writes it
// back.
class ObjectsPane : public lvpanetest::PaneWorld {
 protected:
  void SetUp() override {
    view = dynamic_cast<apObjectsProjectView*>(window->ShowProjectView(8));
    // A failed cast stops here, and gtest then skips the test body, so the tests can use view
    // without checking it again.
    ASSERT_NE(view, nullptr);
  }
  // Obtained from the window; the fixture never deletes it.
  apObjectsProjectView* view = nullptr;
};

TEST_F(ObjectsPane, APopulationHoldsItsObjectAndIsNamedAfterIt) {
  // A population's menu id is 7001 plus the position of its object class, so position 2 gives
  // 7003. Plain objects use the same positions from 6001.
  Choose(view->GetMenuButton(apObjectsProjectView::kAdd),
         apObjectsProjectView::kPopulationBase + ClassIndex("pane_object"));
  // Records come in the order the nodes were added: the population first, then the object inside
  // it.
  ASSERT_EQ(added.records.size(), 2u);
  nxBase* pop = added.records[0].node;
  nxBase* object = added.records[1].node;
  EXPECT_EQ(pop->RegisteredClassName(), nxString("populator_v4"));
  EXPECT_EQ(object->Parent(), pop);
  // The object's own name follows the prefix, so the population's final name depends on the object
  // already having one.
  EXPECT_EQ(pop->Name(), nxString("Pop ") + object->Name());
  EXPECT_EQ(added.records[1].offsetY, -120);
  EXPECT_EQ(added.records[1].related, nullptr);
  // The population refers to its object through a string parameter that holds the object's name,
  // not a pointer.
  nxString maker;
  pop->GetParam("object_maker", maker, nullptr);
  EXPECT_EQ(maker, object->Name());
  // Without an object to stand beside, the population goes at the network's origin.
  EXPECT_EQ(added.records[0].reference, nullptr);
  EXPECT_EQ(added.records[0].related, nullptr);
  EXPECT_EQ(added.records[0].offsetY, -120);
  EXPECT_EQ(added.records[1].reference, nullptr);
  EXPECT_EQ(added.records[1].flagB, 0);  // no group assigned
}

// The object's creation fails for this class, but the population stays and takes its name from the
// class instead of from an object.
TEST_F(ObjectsPane, APopulationWhoseObjectCannotBeMadeIsNamedAfterTheClass) {
  Choose(view->GetMenuButton(apObjectsProjectView::kAdd),
         apObjectsProjectView::kPopulationBase + ClassIndex("pane_unmakeable_object"));
  // A single record shows that the failed object was never reported as added.
  ASSERT_EQ(added.records.size(), 1u);
  nxBase* pop = added.records[0].node;
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->RegisteredClassName(), nxString("populator_v4"));
  EXPECT_EQ(pop->Name(), nxString("Pop Pane unmakeable object 01"));
  // Only the population's own parts below it, no object.
  for (int i = 0; i < pop->NumChildren(); ++i)
    EXPECT_FALSE(pop->Child(i)->IsTrue("is_scene_maker")) << pop->Child(i)->Name().Str();
  EXPECT_EQ(window->GetDockedParamNode(), pop);
  // The failing path must also leave updates switched on, or the project views would no longer
  // follow the project.
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // A plain object of that class: nothing at all.
  const int before = project->NumChildren();
  Choose(view->GetMenuButton(apObjectsProjectView::kAdd),
         apObjectsProjectView::kObjectBase + ClassIndex("pane_unmakeable_object"));
  // The record count stays at 1 because added still holds the population from the first choice and
  // the failed object adds nothing.
  EXPECT_EQ(project->NumChildren(), before);
  EXPECT_EQ(added.records.size(), 1u);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(ObjectsPane, TheControlsTheirTextsAndPlaces) {
  EXPECT_EQ(view->GetTitle(), "Objects");
  // The lower row of controls starts 5 below the list, so its expected places follow the list's
  // actual bounds.
  const int32_t below = view->GetList()->GetBounds().bottom + 5;
  const int32_t width = view->GetPane()->GetWidth();
  const Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int32_t gear = metrics->GetMetric(1015, 20);
  // With metrics of 20 and 10, for instance, this is 20 + 10 + 5 = 35, and Populate All would span
  // 35 to 120.
  const int32_t populate = gear + metrics->GetMetric(-9963, 10) + 5;
  struct Case {
    size_t control;
    const char* text;
    const char* tooltip;
    Orvane::OVRect bounds;  // top, left, bottom, right
  };
  // Sizes and gaps are fixed here while positions follow the pane: the preview toggle is 20 wide
  // and ends 5 short of the pane's right edge, whatever the pane's width.
  const Case kCases[] = {
      {apObjectsProjectView::kAdd,
       "Add Object",
       "Add a new object or population.",
       {0, 0, 20, 109}},
      {apObjectsProjectView::kPopulate,
       "Populate All",
       "Choose a way to repopulate all populations.",
       {below, populate, below + 20, populate + 85}},
      {apObjectsProjectView::kAction,
       "",
       "Perform an action",
       {below, 5, below + metrics->GetMetric(1016, 20), 5 + gear}},
      {apObjectsProjectView::kPreview,
       "",
       "Show/hide object preview.",
       {0, width - 25, 20, width - 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tooltip);
    Orvane::OVControl* control = view->GetControl(c.control);
    ASSERT_NE(control, nullptr);
    // Text and tooltip are read from the recording platform's control, which shows what reached
    // the platform and not only what the view holds.
    auto* imp = dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
        control->GetImplementation());
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->text, c.text);
    EXPECT_EQ(imp->tooltip, c.tooltip);
    const Orvane::OVRect b = control->GetBounds();
    // The four edges are compared as one vector, so a failure prints all of them together.
    EXPECT_EQ(std::vector<int32_t>({b.top, b.left, b.bottom, b.right}),
              std::vector<int32_t>({c.bounds.top, c.bounds.left, c.bounds.bottom, c.bounds.right}));
  }
  EXPECT_EQ(view->GetControl(apObjectsProjectView::kAdd)->GetContainer(), view->GetButtonBar());

  // The preview toggle starts as the preference says.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // Use only EXPECT between this copy and its write-back: a failing ASSERT would return early and
  // leave the changed preference to later tests.
  const LV2PreferencesData saved = prefs;
  EXPECT_EQ(view->GetButton(apObjectsProjectView::kPreview)->GetValue(), 1);
  prefs.SetBoolean("objectsNodeList_showObjectPreview", false);
  {
    // The toggle takes its state when the pane is constructed, so the changed preference needs a
    // second pane. The window is passed twice, once as the application window and once as the
    // window that holds the controls. The block destroys this pane before the preferences are
    // restored.
    apObjectsProjectView off(window.get(), project, window.get());
    EXPECT_EQ(off.GetButton(apObjectsProjectView::kPreview)->GetValue(), 0);
  }
  prefs = saved;
}

TEST_F(ObjectsPane, TheMenusHoldTheirItemsInOrder) {
  apBuildNodeCreationMenus();
  using lvpanetest::MenuRow;
  Orvane::OVMenuPanelButton* add = view->GetMenuButton(apObjectsProjectView::kAdd);
  ASSERT_NE(add, nullptr);
  // Nothing clicks the button here, so the menu is prepared by hand before its rows are read.
  add->PrepareMenu();
  EXPECT_EQ(lvpanetest::MenuRows(add->GetMenu()), (std::vector<MenuRow>{{5101, "From Library..."},
                                                                        {0, "Displaceable Object"},
                                                                        {0, "Populatable Object"},
                                                                        {0, "Population"}}));

  Orvane::OVMenu* populate = view->GetMenuButton(apObjectsProjectView::kPopulate)->GetMenu();
  ASSERT_NE(populate, nullptr);
  ASSERT_EQ(populate->CountMenuItems(), 2u);
  EXPECT_EQ(lvpanetest::MenuRows(populate)[0].text, "Needing update");
  EXPECT_EQ(lvpanetest::MenuRows(populate)[1].text, "Force update");
  // Menu items count from 1 while the MenuRows vector counts from 0, so "Needing update" is item 1
  // and row 0. It sends command 49, and "Force update" sends 50.
  for (uint32_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    const Orvane::OVSignature command = populate->FindCommandFromIndex(i).GetSignature();
    EXPECT_EQ(command.code, 0x41504C56u);  // 'APLV'
    EXPECT_EQ(command.number, i == 1 ? 49u : 50u);
  }

  Orvane::OVMenuPanelButton* action = view->GetMenuButton(apObjectsProjectView::kAction);
  action->PrepareMenu();
  // Separators appear as rows with id 0 and no text. The ids follow the Action enum from 1000
  // without gaps, so an enumerator inserted in the middle would shift every later id in this list.
  EXPECT_EQ(lvpanetest::MenuRows(action->GetMenu()),
            (std::vector<MenuRow>{{1000, "Turn all preview colours on"},
                                  {1001, "Turn all preview colours off"},
                                  {0, ""},
                                  {1002, "Turn all preview bounding boxes on"},
                                  {1003, "Turn all preview bounding boxes off"},
                                  {0, ""},
                                  {1004, "Set all objects to hidden"},
                                  {1005, "Set all objects to bounding box"},
                                  {1006, "Set all objects to wireframe"},
                                  {1007, "Set all objects to smooth shaded"},
                                  {1008, "Set all objects to textured"},
                                  {0, ""},
                                  {1009, "Upgrade selected population to v4"}}));
}

TEST_F(ObjectsPane, APlainObjectGoesBesideTheLastObjectInItsGroup) {
  nxBase* group = AddNode();
  group->SetName("Rocks");
  nxBase* rock = Make("pane_object", group, "Rock");
  // The parameter holds the group's name as text, so it must match the name given to the group
  // above.
  ASSERT_TRUE(rock->SetParam("gui_group", nxString("Rocks"), nxWhoSystem));
  // The list has to know the rock before the menu choice, because the new object is placed
  // relative to the last listed one.
  view->UpdateList();
  Choose(view->GetMenuButton(apObjectsProjectView::kAdd),
         apObjectsProjectView::kObjectBase + ClassIndex("pane_object"));
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].node->Parent(), group);
  EXPECT_EQ(added.records[0].reference, rock);
  // Half the offset of -120 that a population and its object get.
  EXPECT_EQ(added.records[0].offsetY, -60);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // Listed by path without its leading separator.
  EXPECT_EQ(view->GetItemLabel(rock), nxString(rock->NameAndPath().Str() + 1));
}

TEST_F(ObjectsPane, AnObjectsInputChainComesFirstAndItsLinksNestBelow) {
  nxBase* object = Make("pane_object", nullptr, "Tree");
  nxBase* shader = Make("pane_plain_shader", nullptr, "Bark");
  Link(object, "surface_shader", shader);
  Make("lake", nullptr, "Lake");  // water is not an object here
  view->UpdateList();
  // The lake has no row, so only the object and the shader linked to it remain.
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{object, shader}));
  // Row numbers count from 1, so row 2 is the shader, one level below its object.
  EXPECT_EQ(view->GetRowLevel(2), 1);
  view->SelectNode(object);
  // Rebuilding the rows must not lose the selection.
  view->UpdateList();
  EXPECT_EQ(view->GetSelectedNode(), object);
}

TEST_F(ObjectsPane, ANodeUnderTwoObjectsIsRevealedAtItsFirstOrItsLastRow) {
  nxBase* tree = Make("pane_object", nullptr, "Tree");
  nxBase* bush = Make("pane_object", nullptr, "Bush");
  nxBase* bark = Make("pane_plain_shader", nullptr, "Bark");
  Link(tree, "surface_shader", bark);
  Link(bush, "surface_shader", bark);
  view->UpdateList();
  // Bush is listed before Tree although it was made later, and the shared shader has one row under
  // each object.
  ASSERT_EQ(view->GetRows(), (std::vector<nxBase*>{bush, bark, tree, bark}));
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_NE(list, nullptr);
  // Rows count from 1: Bush is 1, its shader 2, Tree 3 and the second shader row 4.
  const uint32_t bushRow = list->GetRowAtIndex(1);
  const uint32_t treeRow = list->GetRowAtIndex(3);
  auto folded = [list](uint32_t row) {
    unsigned char state = list->GetRowNodeCollapsedState(row);
    return state != 0;
  };
  // Both objects start folded, so the one that opens tells which of the shader's two rows was
  // revealed.
  for (uint32_t row : {bushRow, treeRow}) list->SetRowNodeCollapsedState(row, 1, 0);
  view->RevealNode(bark);
  // RevealNode goes to the last row, under Tree, and leaves Bush folded.
  EXPECT_TRUE(folded(bushRow));
  EXPECT_FALSE(folded(treeRow));
  EXPECT_EQ(view->GetRevealedNode(), bark);
  // RevealNodeRow goes to the first row instead, so now Bush opens.
  view->RevealNodeRow(bark);
  EXPECT_FALSE(folded(bushRow));
  // A node without a row reveals nothing.
  view->RevealNode(nullptr);
  view->RevealNode(project);
  EXPECT_EQ(view->GetRevealedNode(), bark);
}

TEST_F(ObjectsPane, TheActionMenuHoldsItsItemsAndSeparators) {
  Orvane::OVMenuPanelButton* action = view->GetMenuButton(apObjectsProjectView::kAction);
  ASSERT_NE(action, nullptr);
  action->PrepareMenu();
  Orvane::OVMenu* menu = action->GetMenu();
  const uint32_t index = menu->FindIndexFromID(apObjectsProjectView::kUpgradePopulation);
  // FindIndexFromID gives 0 for an id that is not in the menu, as items count from 1.
  ASSERT_NE(index, 0u);
  // Ten actions and three separators.
  EXPECT_EQ(menu->CountMenuItems(), 13u);
  // The upgrade waits for an old population's row.
  // The platform menu's last word on the item.
  auto enabled = [menu, index] {
    auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
    // If the menu has no recording implementation this returns true, so the EXPECT_FALSE checks
    // fail instead of passing without having looked.
    return !imp || imp->LastEnabled(index);
  };
  EXPECT_FALSE(enabled());
  // A current population is no old one. (The old class belongs to the population tests.)
  nxBase* current = Make("populator_v4", nullptr, "Current");
  view->UpdateList();
  view->SelectNode(current);
  // The item's state is worked out when the menu is prepared, so it must be prepared again after
  // the selection changes.
  action->PrepareMenu();
  EXPECT_EQ(view->GetSelectedNode(), current);
  EXPECT_FALSE(enabled());
}

TEST_F(ObjectsPane, BoundingBoxesReachNodesAtAnyDepthThatHaveTheParameter) {
  nxBase* group = AddNode();
  // This node sits inside another boxed object inside the group, so a walk over direct children
  // alone would miss it.
  nxBase* deep = Make("pane_boxed_object", Make("pane_boxed_object", group));
  nxBase* plain = Make("pane_object", group);
  // Off comes before on, so both writes are seen whatever value the parameter starts with.
  Choose(view->GetMenuButton(apObjectsProjectView::kAction), apObjectsProjectView::kBoxesOff);
  // Starts as 1 so that the 0 expected below can only come from the node.
  unsigned char on = 1;
  ASSERT_TRUE(deep->GetParam("show_b-box_in_preview", on, nullptr));
  EXPECT_EQ(on, 0);
  Choose(view->GetMenuButton(apObjectsProjectView::kAction), apObjectsProjectView::kBoxesOn);
  deep->GetParam("show_b-box_in_preview", on, nullptr);
  EXPECT_EQ(on, 1);
  int index = 0;
  // The walk must pass over nodes without the parameter and not add it to them.
  EXPECT_FALSE(plain->FindParam(index, "show_b-box_in_preview"));
  // Only the presence of the three messages is checked, not their order or number.
  for (uint32_t id :
       {kPreviewOptionsBeginUpdateMessage, kPreviewOptionsEndUpdateMessage, kPreviewRedrawMessage})
    EXPECT_NE(std::find(added.ids.begin(), added.ids.end(), id), added.ids.end()) << id;
}

TEST_F(ObjectsPane, ColoursAndDisplayModesReachEveryObjectWhosePreviewTakesThem) {
  nxBase* top = Make("card", nullptr, "Top");
  nxBase* deep = Make("card", Make("card", AddNode()), "Deep");
  // Gives -1 for a node without the parameter. The starting 9 is neither of the expected values,
  // so a read that writes nothing cannot pass.
  auto flag = [](nxBase* node, const char* param) {
    unsigned char value = 9;
    return node->GetParam(param, value, nullptr) ? int(value) : -1;
  };
  struct Case {
    int id;
    const char* param;
    int value;
  };
  // Colours go on before they go off, so the 0 in the second case is a real change and not the
  // starting value.
  const Case kCases[] = {
      {apObjectsProjectView::kColoursOn, "preview_options_use_preview_colour", 1},
      {apObjectsProjectView::kColoursOff, "preview_options_use_preview_colour", 0},
      {apObjectsProjectView::kHidden, "preview_options_main_hidden", 1},
      {apObjectsProjectView::kBoundingBox, "preview_options_main_bounding_box", 1},
      {apObjectsProjectView::kWireframe, "preview_options_main_wireframe", 1},
      {apObjectsProjectView::kSmoothShaded, "preview_options_main_smooth_shaded", 1},
      {apObjectsProjectView::kTextured, "preview_options_main_textured", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // Without this, the redraw messages of the colour items would still be counted for the display
    // modes.
    added.ids.clear();
    Choose(view->GetMenuButton(apObjectsProjectView::kAction), c.id);
    EXPECT_EQ(flag(top, c.param), c.value);
    EXPECT_EQ(flag(deep, c.param), c.value);
    // Only the colour items bracket their changes for the preview.
    const bool colours = c.id <= apObjectsProjectView::kColoursOff;
    // The colour items have the two lowest ids, 1000 and 1001, so the comparison picks just them.
    // The check works both ways: kHidden, 1004, must send no redraw at all.
    EXPECT_EQ(std::count(added.ids.begin(), added.ids.end(), kPreviewRedrawMessage) > 0, colours);
  }
}

TEST_F(ObjectsPane, TurningThePreviewOffHidesItAndStoresFalse) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const LV2PreferencesData saved = prefs;
  nxBase* rock = Make("pane_object", nullptr, "Rock");
  view->UpdateList();
  view->SelectNode(rock);
  Orvane::OVPanelButton* preview = view->GetButton(apObjectsProjectView::kPreview);
  ASSERT_NE(preview, nullptr);
  // The handler takes its decision from the button's state, so the value is set before
  // PreviewButtonClicked is called by hand.
  preview->SetValue(1, 0);
  view->PreviewButtonClicked();
  EXPECT_EQ(window->GetNodePreviewNode(), rock);
  EXPECT_TRUE(window->IsNodePreviewShown());
  preview->SetValue(0, 0);
  view->PreviewButtonClicked();
  EXPECT_FALSE(window->IsNodePreviewShown());
  EXPECT_FALSE(prefs.GetObjectsNodeListShowObjectPreview());
  // The preference would otherwise stay false for tests that run later in the same process.
  prefs = saved;
}

}  // namespace
