// Tests of the project panes' controls: the header and button places, the list's rows and what
// its messages do (selection, keys, drags), folding, and the size limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/mainwindow/atmosphere_project_view.h"
#include "lvlib/mainwindow/button_project_view.h"
#include "lvlib/mainwindow/camera_project_view.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/project_pane_test_world.h"
#include "lvlib/mainwindow/shaders_project_view.h"
#include "lvlib/mainwindow/terrain_project_view.h"
#include "lvlib/networkview/network_view.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/commander.h"
#include "orvane/core/event.h"
#include "orvane/graphics/point.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/picture.h"
#include "orvane/testing/recording_platform.h"

namespace {

// Builds small node networks in the fixture's project, shows a pane for them in the main window
// and drives its list as the user would. The checks then read back the rows, the control bounds,
// the undo entries and the node whose parameters are docked. Terrain() sets up the chain that
// several tests share, and Pick, Text and Data reach the list through row ids, which GetRowAtIndex
// gives for positions counted from 1. Nodes are linked before UpdateList, since the tests read the
// rows that call builds.
class ProjectViewPane : public lvpanetest::PaneWorld {
 protected:
  // The terrain chain: a heightfield shader reading a loader, after a fractal.
  apTerrainProjectView* Terrain() {
    // Each link goes from a node to its input: Planet to Compute Terrain, to HF, to Fractal. The
    // list puts an input above the node that reads it, so the rows are Fractal, HF and, nested
    // under HF, Loader; Planet and Compute Terrain get none.
    nxBase* object = Make("pane_object", nullptr, "Planet");
    nxBase* compute = Make("compute_terrain", nullptr, "Compute Terrain");
    Link(object, "surface_shader", compute);
    fractal = Make("power_fractal_shader_v3", nullptr, "Fractal");
    shader = Make("heightfield_shader", nullptr, "HF");
    loader = Make("geog_heightfield_load", nullptr, "Loader");
    Link(shader, "heightfield", loader);
    Link(shader, "input_node", fractal);
    Link(compute, "input_node", shader);
    // The pane shows the chain of the active shadable object, so the object is set before the pane
    // is shown and its list built.
    window->SetActiveShadableObject(object);
    auto* view = dynamic_cast<apTerrainProjectView*>(window->ShowProjectView(6));
    EXPECT_NE(view, nullptr);
    if (view) view->UpdateList();
    return view;
  }
  static std::string Text(Orvane::OV1DHierarchicList* list, uint32_t row) {
    std::string text;
    list->GetRowText(row, text);
    return text;
  }
  static nxBase* Data(Orvane::OV1DHierarchicList* list, uint32_t row) {
    // The row's data is the address of a stored node pointer, not the node itself, hence the extra
    // dereference. A row without data gives null.
    void* data = list->GetRowData(row);
    return data ? *static_cast<nxBase**>(data) : nullptr;
  }
  // The user picks the row in the list.
  static void Pick(Orvane::OV1DHierarchicList* list, uint32_t row) {
    // The row is selected before the message is delivered, so the pane's handler finds the list
    // already in its new state.
    list->SetSelectedRow(row);
    list->HandleRowsSelected({row});
  }

  nxBase* fractal = nullptr;
  nxBase* shader = nullptr;
  nxBase* loader = nullptr;
};

TEST_F(ProjectViewPane, TheListShowsTheRowsNestedWithTheirNodesAndTheButtonsSitInTheirPlaces) {
  apTerrainProjectView* view = Terrain();
  ASSERT_NE(view, nullptr);
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetNumRows(), 3u);
  // Positions are turned into row ids once, because GetRowParent answers with an id and the
  // nesting checks below compare ids.
  const uint32_t rows[3] = {list->GetRowAtIndex(1), list->GetRowAtIndex(2), list->GetRowAtIndex(3)};
  EXPECT_EQ(Text(list, rows[0]), "Fractal");
  EXPECT_EQ(Data(list, rows[1]), shader);
  EXPECT_EQ(list->GetRowParent(rows[2]), rows[1]);  // the loader under its shader
  // Parent 0 means a row at the top level, so HF is not nested under Fractal although it reads
  // from it.
  EXPECT_EQ(list->GetRowParent(rows[1]), 0u);

  std::string title;
  view->GetTitleText()->GetText(title);
  EXPECT_EQ(title, "Terrain");
  EXPECT_EQ(view->GetPane()->GetContainer(), window->GetProjectViewsPane());
  EXPECT_EQ(view->GetControl(apTerrainProjectView::kAddTerrain)->GetContainer(),
            view->GetButtonBar());
  for (size_t control : {apTerrainProjectView::kAddOperator, apTerrainProjectView::kMoveUp,
                         apTerrainProjectView::kMoveDown})
    EXPECT_EQ(view->GetControl(control)->GetContainer(), view->GetLayerControls()) << control;
  // The list starts below the buttons and ends where the layer controls begin.
  EXPECT_EQ(list->GetBounds().top, view->GetButtonBar()->GetBounds().bottom);
  EXPECT_EQ(list->GetBounds().bottom, view->GetLayerControls()->GetBounds().top);
  EXPECT_EQ(view->GetLayerControls()->GetHeight(), 55);

  // The header: the picture and the title at its left, the hidden delete button square at the
  // button bar's right end, where it stays as the pane widens.
  auto expectBounds = [](Orvane::OVControl* control, Orvane::OVRect expected) {
    // OVRect lists top, left, bottom, right, and the expected values below follow that order.
    const Orvane::OVRect bounds = control->GetBounds();
    EXPECT_EQ(bounds.top, expected.top);
    EXPECT_EQ(bounds.left, expected.left);
    EXPECT_EQ(bounds.bottom, expected.bottom);
    EXPECT_EQ(bounds.right, expected.right);
  };
  EXPECT_EQ(view->GetPicture()->GetContainer(), view->GetHeader());
  // A square of 20 by 20, four in from the left edge. The title begins where it ends, at 24, and
  // is 150 wide.
  expectBounds(view->GetPicture(), {0, 4, 20, 24});
  EXPECT_EQ(view->GetTitleText()->GetContainer(), view->GetHeader());
  expectBounds(view->GetTitleText(), {0, 24, 20, 174});
  Orvane::OVPanelButton* remove = view->GetDeleteButton();
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->GetContainer(), view->GetButtonBar());
  EXPECT_TRUE(remove->AreYouHidden());
  auto* imp =
      dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(remove->GetImplementation());
  ASSERT_NE(imp, nullptr);
  EXPECT_EQ(imp->tooltip, "Remove the selected item");
  const int32_t right = view->GetButtonBar()->GetWidth();
  // The place is worked out from the bar's width: in a bar 200 wide the button spans 180 to 200,
  // and after the pane grows by 40 it spans 220 to 240.
  expectBounds(remove, {0, right - 20, 20, right});
  view->GetPane()->SetWidth(view->GetPane()->GetWidth() + 40);
  EXPECT_EQ(view->GetButtonBar()->GetWidth(), right + 40);
  expectBounds(remove, {0, right + 20, 20, right + 40});
}

TEST_F(ProjectViewPane, PickingARowOpensItsParametersAndARebuildKeepsSelectionAndFolding) {
  apTerrainProjectView* view = Terrain();
  ASSERT_NE(view, nullptr);
  Orvane::OV1DHierarchicList* list = view->GetList();
  Pick(list, list->GetRowAtIndex(2));
  EXPECT_EQ(view->GetSelectedNode(), shader);
  EXPECT_EQ(window->GetDockedParamNode(), shader);
  EXPECT_TRUE(view->GetControl(apTerrainProjectView::kAddOperator)->AreYouEnabled());

  // Folds HF's row, which hides Loader, so that the rebuild has a folding state to carry over as
  // well as a selection.
  list->SetRowNodeCollapsedState(list->GetRowAtIndex(2), 1, 0);
  // Docks a node other than the selected one. If the rebuild picked HF again, its parameters would
  // replace Fractal's and the last check would fail.
  window->OpenParamView(fractal, false, nullptr);
  view->UpdateList();
  // The row is looked up again by position, as the test does not count on a row id lasting through
  // a rebuild.
  const uint32_t again = list->GetRowAtIndex(2);
  EXPECT_EQ(Data(list, again), shader);
  EXPECT_EQ(list->GetRowNodeCollapsedState(again), 1);
  EXPECT_EQ(list->GetSelectedRow(), again);
  EXPECT_EQ(window->GetDockedParamNode(), fractal);  // nothing reopened
}

TEST_F(ProjectViewPane, PickingARowTakesAShownNetworkViewToTheNode) {
  nxBase* group = AddNode();
  group->SetName(nxString("Group"));
  nxBase* inside = Make("pane_object", group, "Inside");
  // Layout 9 shows the network view together with the plain node list of kind 9; the asserts below
  // make sure of both before the pick.
  window->SwitchToLayout(9, true);
  apProjectView* view = window->FindProjectView(9);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(window->GetCurrentLayout()->GetNetworkViewShown());
  ASSERT_NE(window->GetNetworkView(), nullptr);
  view->UpdateList();
  ASSERT_EQ(view->GetRows(), (std::vector<nxBase*>{group, inside}));
  Orvane::OV1DHierarchicList* list = view->GetList();
  nxtest::Capture([&] { Pick(list, list->GetRowAtIndex(2)); });
  EXPECT_EQ(window->GetDockedParamNode(), inside);
  // The network view goes to the network that contains the picked node, so it shows Group, the
  // parent of Inside, and not Inside itself.
  EXPECT_EQ(window->GetNetworkView()->GetShownNode(), group);
}

TEST_F(ProjectViewPane, KeysFromTheListAreConsumedAndDeleteOnlyWhileUnfolded) {
  nxBase* render = Make("render", nullptr, "Render 1");
  apProjectView* view = window->ShowProjectView(4);
  ASSERT_NE(view, nullptr);
  view->UpdateList();
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_EQ(list->GetNumRows(), 1u);
  Pick(list, list->GetRowAtIndex(1));
  EXPECT_EQ(view->GetSelectedNode(), render);

  view->Collapse();
  // Folded, the pane is 21 high and its list is hidden.
  EXPECT_EQ(view->GetPane()->GetHeight(), 21);
  EXPECT_TRUE(list->AreYouHidden());
  // The event keeps its default values; the pane's answer does not depend on the test filling in a
  // key.
  Orvane::OVKeyEvent key;
  EXPECT_TRUE(list->HandleKeyEvent(key));
  // The key counts as handled although nothing is deleted while the pane is folded.
  EXPECT_EQ(key.handled, 1);
  // The delete button and the Delete command are both tried on the folded pane with the row still
  // selected, and the one child must survive both.
  nxtest::Capture([&] {
    view->GetDeleteButton()->Action();
    list->ProcessCommand(Orvane::OVCommand(Orvane::kOVDeleteCommand));
  });
  EXPECT_EQ(project->NumChildren(), 1);

  view->Expand();
  EXPECT_FALSE(list->AreYouHidden());
  // Unfolding leaves the pane with no maximum height, unlike a list rebuild, which caps a pane of
  // this kind at 300 as SizeLimits shows.
  EXPECT_EQ(view->GetPane()->GetMaximumHeight(), Orvane::OVControl::kNoMaximum);
  // A fresh event, since the first one is already marked as handled.
  Orvane::OVKeyEvent again;
  nxtest::Capture([&] { list->HandleKeyEvent(again); });
  EXPECT_EQ(project->NumChildren(), 0);
  EXPECT_EQ(list->GetNumRows(), 0u);

  // The Delete command from the focused list reaches the pane.
  Make("render", nullptr, "Render 2");
  // The row for the new node must exist before it can be picked, hence the rebuild.
  view->UpdateList();
  Pick(list, list->GetRowAtIndex(1));
  bool handled = false;
  nxtest::Capture(
      [&] { handled = list->ProcessCommand(Orvane::OVCommand(Orvane::kOVDeleteCommand)); });
  EXPECT_TRUE(handled);
  EXPECT_EQ(project->NumChildren(), 0);
}

TEST_F(ProjectViewPane, ARenamedNodesRowShowsItsNewNameWithoutARebuild) {
  nxBase* first = Make("render", nullptr, "Render 1");
  Make("render", nullptr, "Render 2");
  apProjectView* view = window->ShowProjectView(4);
  ASSERT_NE(view, nullptr);
  view->UpdateList();
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_EQ(list->GetNumRows(), 2u);
  // Taken before the rename, so that an equal count afterwards shows that the row's text was
  // changed in place.
  const int rebuilds = view->GetRebuildCount();
  // Renamed as the user does, through its parameter.
  nxtest::Capture([&] { ASSERT_TRUE(first->SetParam("name", nxString("Final"), nxWhoUser)); });
  // Rows of this pane show the name with its path, so the expected text comes from the node and is
  // not spelled out as "Final".
  EXPECT_EQ(Text(list, list->GetRowAtIndex(1)), first->NameAndPath().Str());
  EXPECT_NE(Text(list, list->GetRowAtIndex(1)).find("Final"), std::string::npos);
  EXPECT_NE(Text(list, list->GetRowAtIndex(2)).find("Render 2"), std::string::npos);
  EXPECT_EQ(view->GetRebuildCount(), rebuilds);
  // A node without a row changes no row.
  nxBase* plain = AddNode();
  nxtest::Capture([&] { plain->SetParam("name", nxString("Elsewhere"), nxWhoUser); });
  EXPECT_NE(Text(list, list->GetRowAtIndex(2)).find("Render 2"), std::string::npos);
  EXPECT_EQ(list->GetNumRows(), 2u);
}

TEST_F(ProjectViewPane, IconsGoByClassForSpotlightsAndObjectParts) {
  struct Case {
    const char* cls;
    const char* icon;
  };
  // Sunlight and spotlight are both lighting classes, yet only the spotlight has an icon named
  // after its class. That makes sunlight the check that the special case is not applied to every
  // light.
  const Case kCases[] = {
      {"spotlight", "spotlight"},
      {"sunlight", "viewprojectlighting"},
      {"object_part", "object_part_icon"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cls);
    nxBase* node = Make(c.cls);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(apProjectView::IconName(node), c.icon);
  }
}

// Notes what a kind pane finds when its own follow-up of a pick runs.
class NotingShadersPane : public apShadersProjectView {
 public:
  using apShadersProjectView::apShadersProjectView;
  void NodeSelected(nxBase* node) override {
    // The base runs first, so the pane behaves as it normally does; the docked node is noted
    // afterwards and is null when there is no window.
    apShadersProjectView::NodeSelected(node);
    openWhenFollowing = mainWindow_ ? mainWindow_->GetDockedParamNode() : nullptr;
  }
  nxBase* openWhenFollowing = nullptr;
};

TEST_F(ProjectViewPane, APickOpensTheParametersBeforeTheKindPaneFollowsAndSelectNodeOpensNothing) {
  nxBase* object = Make("pane_object", nullptr, "Object");
  nxBase* layer = Make("surface_layer", nullptr, "L1");
  Link(object, "surface_shader", layer);
  window->SetActiveShadableObject(object);
  // Constructed directly, because ShowProjectView would make the ordinary shaders pane and not
  // this noting one.
  NotingShadersPane view(window.get(), project, window.get());
  view.UpdateList();
  Orvane::OV1DHierarchicList* list = view.GetList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetNumRows(), 1u);
  // Selected by the program: the pane follows, nothing opens.
  view.SelectNode(layer);
  EXPECT_EQ(view.openWhenFollowing, nullptr);
  EXPECT_EQ(window->GetDockedParamNode(), nullptr);
  // A null openWhenFollowing would also be seen if NodeSelected had never run. The enabled move
  // button shows that the pane did follow the selection.
  EXPECT_TRUE(view.GetControl(apShadersProjectView::kMoveUp)->AreYouEnabled());
  // Picked by the user: the parameters are open when the pane's own follow-up runs.
  nxtest::Capture([&] { Pick(list, list->GetRowAtIndex(1)); });
  EXPECT_EQ(view.openWhenFollowing, layer);
  EXPECT_EQ(window->GetDockedParamNode(), layer);
}

TEST_F(ProjectViewPane, DragsInTheListGoOnlyBetweenSiblingsAndRearrangeInOneEntry) {
  nxBase* object = Make("pane_object", nullptr, "Object");
  std::vector<nxBase*> layers;
  for (const char* name : {"L1", "L2", "L3"}) {
    nxBase* layer = Make("surface_layer", nullptr, name);
    // Each layer reads the one made before it, so L3 is the end of the chain and the node the
    // object links to. With K1 nested under L3, the rows are L1, L2, L3, K1.
    if (!layers.empty()) Link(layer, "input_node", layers.back());
    layers.push_back(layer);
  }
  nxBase* child = Make("surface_layer", nullptr, "K1");
  Link(layers[2], "child_layers", child);
  Link(object, "surface_shader", layers.back());
  window->SetActiveShadableObject(object);
  auto* view = dynamic_cast<apShadersProjectView*>(window->ShowProjectView(5));
  ASSERT_NE(view, nullptr);
  view->UpdateList();
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_EQ(list->GetNumRows(), 4u);
  EXPECT_TRUE(list->IsDragAndDropEnabled());
  Orvane::OVDragDropEvent event;
  // Row 4 is K1, a child of L3, and so no sibling of L1 in row 1. Row 3 is L3, at the same level
  // as L1, and that drag is accepted.
  EXPECT_FALSE(list->AcceptListDrag(list->GetRowAtIndex(1), list->GetRowAtIndex(4), event));
  EXPECT_TRUE(list->AcceptListDrag(list->GetRowAtIndex(1), list->GetRowAtIndex(3), event));

  list->ReceiveListDrag(list->GetRowAtIndex(1), list->GetRowAtIndex(3), event);
  // L1, L2, L3, K1 has become L3, K1, L1, L2: the row given second has moved up two places to the
  // row given first, and its child has gone with it.
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{layers[2], child, layers[0], layers[1]}));
  // The drag covers two places but makes a single entry, so one undo takes back the whole move.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Rearrange Shaders list");
  EXPECT_EQ(Data(list, list->GetRowAtIndex(1)), layers[2]);
  // Updates suspended during the move must be on again afterwards, or the panes would stop
  // following changes.
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(ProjectViewPane, TheHierarchyNestsNodesSortedNaturallyAndAddsOnlyUnderAListedParent) {
  // An empty project lists nothing.
  apProjectView* view = window->ShowProjectView(0);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->GetRows().empty());
  EXPECT_EQ(view->firstNode(), nullptr);

  // The higher number is made first, so creation order cannot give the expected result. Compared
  // as text without case, "node 10" would come before "Node 2"; compared by number, 2 comes first.
  nxBase* ten = Make("pane_object", nullptr, "node 10");
  nxBase* two = Make("pane_object", nullptr, "Node 2");
  nxBase* twin = Make("pane_object", nullptr, "NODE 2");  // equal but for case: left out
  nxBase* inner = Make("pane_object", two, "Inner");
  view->UpdateList();
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{two, inner, ten}));
  // Row numbers count from 1 and levels from 0, so row 2, Inner, is one level below its parent.
  EXPECT_EQ(view->GetRowLevel(2), 1);
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetNumRows(), 3u);
  EXPECT_EQ(list->GetRowParent(list->GetRowAtIndex(2)), list->GetRowAtIndex(1));
  EXPECT_EQ(Text(list, list->GetRowAtIndex(3)), "node 10");

  // A new child goes after the rows already under its parent; one under an unlisted parent is
  // not added.
  nxBase* added = Make("pane_object", two, "Added");
  // AddItem does not sort: by name Added would come before Inner, but it goes in after it as row
  // 3.
  view->AddItem(added);
  // The parent here is the twin left out above. It has no row, so there is nowhere to nest Orphan
  // and the rows stay at four.
  nxBase* orphan = Make("pane_object", twin, "Orphan");
  view->AddItem(orphan);
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{two, inner, added, ten}));
  EXPECT_EQ(view->GetRowLevel(3), 1);
}

TEST_F(ProjectViewPane,
       TheAtmosphereCameraAndWelcomePanesPlaceTheirControlsAndTheStripFoldsWithTheList) {
  struct Case {
    unsigned kind;
    const char* title;
  };
  // These are the kinds whose panes take the container and its bounds when they are made, so each
  // is checked for sitting in the views pane with its list right below the button bar.
  const Case kCases[] = {{1, "Atmosphere"}, {2, "Cameras"}, {10, "Welcome"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.title);
    apProjectView* view = window->ShowProjectView(c.kind);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetPane(), nullptr);
    EXPECT_EQ(view->GetPane()->GetContainer(), window->GetProjectViewsPane());
    std::string title;
    view->GetTitleText()->GetText(title);
    EXPECT_EQ(title, c.title);
    ASSERT_NE(view->GetList(), nullptr);
    EXPECT_EQ(view->GetList()->GetBounds().top, view->GetButtonBar()->GetBounds().bottom);
  }
  auto* camera = dynamic_cast<apCameraProjectView*>(window->ShowProjectView(2));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetAddButton()->GetContainer(), camera->GetButtonBar());

  // The atmosphere's strip takes the list's lower part: labels and buttons inside it. The
  // window's area has no height here, so the pane stands alone at a height of its own.
  Orvane::OVRect bounds;
  // A width of 230 and a height of 300, which the strip's expected place below is worked out from.
  Orvane::OVRectSetWidthHeight(bounds, 0, 0, 230, 300);
  apAtmosphereProjectView atmosphere(window.get(), project, bounds, nullptr, window.get());
  Orvane::OVPane* strip = atmosphere.GetInfoPane();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetContainer(), atmosphere.GetPane());
  EXPECT_EQ(atmosphere.GetAddButton()->GetContainer(), atmosphere.GetButtonBar());
  for (Orvane::OVControl* control :
       {static_cast<Orvane::OVControl*>(atmosphere.GetSettingsButton()),
        static_cast<Orvane::OVControl*>(atmosphere.GetPatternButton()),
        static_cast<Orvane::OVControl*>(atmosphere.GetBaseLabel()),
        static_cast<Orvane::OVControl*>(atmosphere.GetTopLabel())})
    EXPECT_EQ(control->GetContainer(), strip);
  EXPECT_EQ(atmosphere.GetList()->GetBounds().top, atmosphere.GetButtonBar()->GetBounds().bottom);
  EXPECT_EQ(atmosphere.GetList()->GetBounds().bottom, strip->GetBounds().top);
  // The strip is 65 high, so in a pane of 300 it runs from 235 to 300 and the list ends at 235.
  EXPECT_EQ(strip->GetBounds().top, 300 - 65);
  EXPECT_EQ(strip->GetBounds().bottom, 300);

  // Folding takes the strip along with the list; unfolding gives both back at the old height.
  atmosphere.Collapse();
  EXPECT_TRUE(strip->AreYouHidden());
  EXPECT_TRUE(atmosphere.GetList()->AreYouHidden());
  EXPECT_EQ(atmosphere.GetPane()->GetHeight(), 21);
  atmosphere.Expand();
  EXPECT_FALSE(strip->AreYouHidden());
  EXPECT_FALSE(atmosphere.GetList()->AreYouHidden());
  // The height from before the fold has to be remembered, because the folded pane is only 21 high.
  EXPECT_EQ(atmosphere.GetPane()->GetHeight(), 300);
}

TEST_F(ProjectViewPane, TheLayerPanesFitTheAreaToTheirListAndControlsAndTheOthersTakeItBack) {
  Orvane::OVPane* area = window->GetProjectViewsPane();
  Orvane::OVSplitPane* views = window->GetViewsArea();
  // The first layout's terrain pane fills the views area: the list runs from the button bar
  // down to the layer controls at the bottom, and the area is held to that height.
  auto* terrain = dynamic_cast<apButtonProjectView*>(window->ShowProjectView(6));
  // apButtonProjectView gives access to the layer controls of both the terrain and the shaders
  // pane, so the test needs neither concrete type.
  ASSERT_NE(terrain, nullptr);
  const int32_t height = views->GetHeight();
  // The area must be higher than 176, so that there is room left for a list above the 55 of the
  // layer controls.
  ASSERT_GT(height, 21 + 55 + 100);
  EXPECT_EQ(terrain->GetList()->GetBounds().top, terrain->GetButtonBar()->GetBounds().bottom);
  EXPECT_EQ(terrain->GetList()->GetBounds().bottom, height - 55);
  EXPECT_EQ(terrain->GetLayerControls()->GetBounds().top, height - 55);
  EXPECT_EQ(terrain->GetLayerControls()->GetBounds().bottom, height);
  EXPECT_EQ(area->GetHeight(), height);
  EXPECT_EQ(area->GetMaximumHeight(), height);

  // A pane made in a higher area keeps its height as its limit: the user drags the column's
  // splitter down first.
  area->SetMaximumHeight(Orvane::OVControl::kNoMaximum);
  // The maximum is lifted first because the terrain pane has just capped the area at its own
  // height. The move is the difference to 400: from a height of 250 it would be 150.
  int32_t dx = 0, dy = 400 - height;
  window->GetLeftColumn()->HandleSplitterMove(dx, dy, 1);
  ASSERT_EQ(area->GetHeight(), 400);
  auto* shaders = dynamic_cast<apButtonProjectView*>(window->ShowProjectView(5));
  ASSERT_NE(shaders, nullptr);
  ASSERT_NE(shaders->GetLayerControls(), nullptr);
  // The list ends at 345, where the 55 of the layer controls begin.
  EXPECT_EQ(shaders->GetList()->GetBounds().bottom + 55, 400);
  EXPECT_EQ(shaders->GetLayerControls()->GetBounds().bottom, 400);
  EXPECT_EQ(area->GetHeight(), 400);
  EXPECT_EQ(area->GetMaximumHeight(), 400);

  // A pane of another kind rebuilding sets the area's limits of its own again.
  apProjectView* renderers = window->ShowProjectView(4);
  ASSERT_NE(renderers, nullptr);
  // The rebuild is what replaces the limits: the maximum of 400 left by the shaders pane becomes
  // 300.
  renderers->UpdateList();
  EXPECT_GE(area->GetMinimumHeight(), 100);
  EXPECT_EQ(area->GetMaximumHeight(), 300);
}

// A new pane lets the views area lay out its content again: the area holding the panes fills the
// views area whatever size it was left at.
TEST_F(ProjectViewPane, ANewPaneRefitsTheAreaToTheViewsArea) {
  Orvane::OVPane* area = window->GetProjectViewsPane();
  Orvane::OVSplitPane* views = window->GetViewsArea();
  ASSERT_NE(window->ShowProjectView(7), nullptr);
  ASSERT_GT(views->GetHeight(), 100);
  // Sixty high and ninety wide, smaller than the views area, so a refit is plain to see.
  area->SetBounds(Orvane::OVRect{0, 0, 60, 90});
  // Kind 3 has not been shown in this test, so a new pane is made and the area is laid out again.
  ASSERT_NE(window->ShowProjectView(3), nullptr);
  const Orvane::OVRect bounds = area->GetBounds();
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.bottom, views->GetHeight());
  EXPECT_EQ(bounds.right, views->GetWidth());
  // Showing a pane made before lays nothing out again.
  area->SetBounds(Orvane::OVRect{0, 0, 60, 90});
  ASSERT_NE(window->ShowProjectView(7), nullptr);
  // Kind 7 was made at the start, so it is only shown again and the area stays 60 high.
  EXPECT_EQ(area->GetHeight(), 60);
}

TEST_F(ProjectViewPane, SizeLimits) {
  apProjectView* renderers = window->ShowProjectView(4);
  ASSERT_NE(renderers, nullptr);
  renderers->UpdateList();
  EXPECT_EQ(renderers->GetPane()->GetMinimumHeight(), 100);
  EXPECT_EQ(renderers->GetPane()->GetMaximumHeight(), 300);
  // A lower bound only, because the header may ask for more than 185.
  EXPECT_GE(renderers->GetHeader()->GetMinimumWidth(), 185);

  apTerrainProjectView* terrain = Terrain();
  ASSERT_NE(terrain, nullptr);
  Orvane::OVPoint least, most;
  // These calls fill a point, with the width in x and the height in y.
  terrain->GetPane()->GetMinimumSize(least);
  terrain->GetPane()->GetMaximumSize(most);
  EXPECT_GE(least.x, 200);
  EXPECT_EQ(most.y, 300);
}

}  // namespace
