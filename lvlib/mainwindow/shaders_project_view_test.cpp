// Tests of the Shaders pane: the surface chain it lists, adding layers and child layers, and
// moving and dragging rows with undo.
#include "lvlib/mainwindow/shaders_project_view.h"

#include <gtest/gtest.h>

#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_test_world.h"
#include "lvlib/undo/move_project_view_list_item_undo_object.h"
#include "orvane/controls/pane.h"
#include "orvane/graphics/rect.h"
#include "orvane/testing/recording_platform.h"

namespace {

// Checks the Shaders pane by driving its menus, moves and drops and then reading back three
// things: the rows, the links between the nodes, and the messages recorded in added. Chain() comes
// first in every test here, since it builds the object, makes it the active one and fetches the
// view. Links run from a reader to its input, so the object reads the last layer while the rows
// list the chain the other way round, upstream first. A test that links nodes by hand calls
// UpdateList() before it reads the rows.
class ShadersPane : public lvpanetest::PaneWorld {
 protected:
  // An object whose surface shader is the last of `count` layers L1 ... Ln, each reading the one
  // before.
  void Chain(int count) {
    object = Make("pane_object", nullptr, "Object");
    for (int i = 1; i <= count; ++i) {
      nxBase* layer = Make("surface_layer", nullptr, ("L" + std::to_string(i)).c_str());
      if (!layers.empty()) Link(layer, "input_node", layers.back());
      layers.push_back(layer);
    }
    // With count 3 the object reads L3, L3 reads L2 and L2 reads L1, while layers holds L1, L2,
    // L3, the order the pane lists. With count 0 the object's surface_shader stays unlinked.
    if (!layers.empty()) Link(object, "surface_shader", layers.back());
    window->SetActiveShadableObject(object);
    // The pane is fetched by its number; the cast yields null if that number shows some other kind
    // of pane.
    view = dynamic_cast<apShadersProjectView*>(window->ShowProjectView(5));
    ASSERT_NE(view, nullptr);
    view->UpdateList();
  }
  nxBase* Input(nxBase* node) { return node->LinkedNode(nxString("input_node")); }

  nxBase* object = nullptr;
  std::vector<nxBase*> layers;
  apShadersProjectView* view = nullptr;
};

TEST_F(ShadersPane, TheButtonsTheirPlacesAndTexts) {
  Chain(1);
  EXPECT_EQ(view->GetTitle(), "Shaders");
  struct Case {
    size_t control;
    const char* text;
    const char* tooltip;
    bool inButtonBar;
    Orvane::OVRect bounds;  // top, left, bottom, right
    bool enabled;
  };
  // The add buttons share the button bar edge to edge, 0 to 85 and 85 to 190 across. The move
  // buttons are stacked in the layer controls, each 20 high with a gap of 5: 5 to 25, then 30 to
  // 50. No row is selected at this point, so the three buttons that act on a selected layer are
  // expected to be off.
  const Case kCases[] = {
      {apShadersProjectView::kAddLayer,
       "Add Layer",
       "Add a new surface layer to the end of the list.",
       true,
       {0, 0, 20, 85},
       true},
      {apShadersProjectView::kAddChildLayer,
       "Add Child Layer",
       "Add a new surface layer as a child of the layer that you have selected.",
       true,
       {0, 85, 20, 190},
       false},
      {apShadersProjectView::kMoveUp,
       "Move",
       "Move the selected layer up.",
       false,
       {5, 5, 25, 85},
       false},
      {apShadersProjectView::kMoveDown,
       "Move",
       "Move the selected layer down.",
       false,
       {30, 5, 50, 85},
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tooltip);
    Orvane::OVControl* control = view->GetControl(c.control);
    ASSERT_NE(control, nullptr);
    // The recording platform's side of the control holds the text and tooltip, so they are read
    // from there and not from the control.
    auto* imp = dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
        control->GetImplementation());
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->text, c.text);
    EXPECT_EQ(imp->tooltip, c.tooltip);
    EXPECT_EQ(control->GetContainer(), c.inButtonBar
                                           ? static_cast<Orvane::OVControl*>(view->GetButtonBar())
                                           : view->GetLayerControls());
    const Orvane::OVRect b = control->GetBounds();
    // Both rectangles are turned into vectors, which gtest can compare and print element by
    // element.
    EXPECT_EQ(std::vector<int32_t>({b.top, b.left, b.bottom, b.right}),
              std::vector<int32_t>({c.bounds.top, c.bounds.left, c.bounds.bottom, c.bounds.right}));
    if (!c.enabled) {
      EXPECT_FALSE(control->AreYouEnabled());
    }
  }
}

TEST_F(ShadersPane, TheAddMenusHoldTheSurfaceLayerTheShaderKindsAndTheImageMapLoad) {
  Chain(1);
  apBuildNodeCreationMenus();
  using lvpanetest::MenuRow;
  // Submenu titles and separators carry id 0; only items that can be chosen have an id of their
  // own.
  const std::vector<MenuRow> kinds = {{0, "Colour Shader"},
                                      {0, "Displacement Shader"},
                                      {0, "Surface Shader"},
                                      {0, "Transform/Warp Shader"}};
  std::vector<MenuRow> child = {{5001, "Surface Layer"}, {0, ""}};
  child.insert(child.end(), kinds.begin(), kinds.end());
  // The layer menu is the child menu plus a separator and the image map load, so it starts as a
  // copy and the two expectations differ in nothing else.
  std::vector<MenuRow> layer = child;
  layer.push_back({0, ""});
  layer.push_back({5003, "Load Multiple Geog Image Map Shaders"});
  for (size_t button :
       {size_t(apShadersProjectView::kAddLayer), size_t(apShadersProjectView::kAddChildLayer)}) {
    SCOPED_TRACE(button);
    Orvane::OVMenuPanelButton* menuButton = view->GetMenuButton(button);
    ASSERT_NE(menuButton, nullptr);
    // The menu is filled when the button prepares it, so this has to run before the rows are read.
    menuButton->PrepareMenu();
    EXPECT_EQ(lvpanetest::MenuRows(menuButton->GetMenu()),
              button == apShadersProjectView::kAddLayer ? layer : child);
  }
}

TEST_F(ShadersPane, TheChainIsListedUpstreamFirstAndANewLayerFollowsTheLast) {
  Chain(3);
  EXPECT_EQ(view->GetRows(), layers);
  Choose(view->GetMenuButton(apShadersProjectView::kAddLayer), apShadersProjectView::kSurfaceLayer);
  // The object now reads the new layer, which in turn reads L3: the layer was put in at the
  // downstream end, between L3 and the object.
  nxBase* l4 = object->LinkedNode(nxString("surface_shader"));
  ASSERT_NE(l4, nullptr);
  EXPECT_EQ(l4->RegisteredClassName(), nxString("surface_layer"));
  EXPECT_EQ(Input(l4), layers[2]);
  ASSERT_EQ(added.records.size(), 1u);
  // The layer it follows is the anchor for placing the new node, not the object at the end of the
  // chain.
  EXPECT_EQ(added.records[0].reference, layers[2]);
  EXPECT_EQ(added.records[0].offsetY, -120);
  EXPECT_EQ(view->GetRows().back(), l4);
  EXPECT_EQ(window->GetDockedParamNode(), l4);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // Announced after the batch ends, so that the network views draw it.
  EXPECT_EQ(
      added.Only({kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage, kNetworkNodeAddedMessage}),
      (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage,
                             kNetworkNodeAddedMessage, kNetworkEndUpdateMessage,
                             kNetworkEndUpdateMessage}));
}

TEST_F(ShadersPane, AnEmptyObjectTakesTheLayerAsItsSurfaceShader) {
  Chain(0);
  Choose(view->GetMenuButton(apShadersProjectView::kAddLayer), apShadersProjectView::kSurfaceLayer);
  nxBase* layer = object->LinkedNode(nxString("surface_shader"));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(added.records.size(), 1u);
  const apNetworkNodeAddedRecord& r = added.records[0];
  // With no layer to follow, the object itself is the anchor and the offset is 100, 120 in place
  // of the -120 used after an existing layer.
  EXPECT_EQ(r.reference, object);
  EXPECT_EQ(r.placeNearReference, 0);
  EXPECT_EQ(r.flagB, 0);  // no group assigned
  EXPECT_EQ(r.offsetX, 100);
  EXPECT_EQ(r.offsetY, 120);
}

TEST_F(ShadersPane, ChildLayersNestAndANewOneFollowsTheLastChild) {
  Chain(1);
  nxBase* k1 = Make("surface_layer", nullptr, "K1");
  nxBase* k2 = Make("surface_layer", nullptr, "K2");
  // A child chain has the same shape as the main one: L1's child_layers names the downstream end
  // K2, and K2 reads K1. K1 is therefore listed before K2, both one level below L1.
  Link(k2, "input_node", k1);
  Link(layers[0], "child_layers", k2);
  view->UpdateList();
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{layers[0], k1, k2}));
  // Row numbers start at 1 while the GetRows() vector starts at 0, so rows 2 and 3 are K1 and K2.
  EXPECT_EQ(view->GetRowLevel(2), 1);
  EXPECT_EQ(view->GetRowLevel(3), 1);

  view->SelectNode(layers[0]);
  EXPECT_TRUE(view->GetControl(apShadersProjectView::kAddChildLayer)->AreYouEnabled());
  Choose(view->GetMenuButton(apShadersProjectView::kAddChildLayer),
         apShadersProjectView::kSurfaceLayer);
  // L1's child_layers has moved on from K2 to the new K3, and K3 reads K2, so the children now run
  // K1, K2, K3.
  nxBase* k3 = layers[0]->LinkedNode(nxString("child_layers"));
  ASSERT_NE(k3, nullptr);
  EXPECT_NE(k3, k2);
  EXPECT_EQ(Input(k3), k2);
  // The pane's batch, the room made beside the layer's main input, the node announced after
  // the batch, then the network view's own batch closed and a redraw.
  EXPECT_EQ(
      added.Only({kNetworkBeginUpdateMessage, kNetworkPlaceNewNodeMessage, kNetworkEndUpdateMessage,
                  kNetworkNodeAddedMessage, kNetworkRedrawNowMessage}),
      (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkBeginUpdateMessage,
                             kNetworkPlaceNewNodeMessage, kNetworkEndUpdateMessage,
                             kNetworkNodeAddedMessage, kNetworkEndUpdateMessage,
                             kNetworkRedrawNowMessage, kNetworkEndUpdateMessage}));
  const auto place = std::find(added.ids.begin(), added.ids.end(), kNetworkPlaceNewNodeMessage);
  ASSERT_NE(place, added.ids.end());
  // The ids and data lists run in parallel, so the position of the message also finds its data.
  // That data is the layer's main input, which this chain never linked.
  EXPECT_EQ(added.data[static_cast<size_t>(place - added.ids.begin())], Input(layers[0]));
  ASSERT_EQ(added.records.size(), 1u);
  // Once children exist, the last of them is the anchor, not the layer that owns them.
  EXPECT_EQ(added.records[0].reference, k2);
  EXPECT_EQ(added.records[0].placeNearReference, 1);
  EXPECT_EQ(added.records[0].offsetX, 0);
  EXPECT_EQ(added.records[0].offsetY, -120);
  // A shader without a layer parameter turns the button off.
  nxBase* plain = Make("pane_plain_shader");
  // As L1's main input the plain shader becomes part of the listed chain; without a row it could
  // not be selected.
  Link(layers[0], "input_node", plain);
  view->UpdateList();
  view->SelectNode(plain);
  EXPECT_FALSE(view->GetControl(apShadersProjectView::kAddChildLayer)->AreYouEnabled());
}

TEST_F(ShadersPane, AFirstChildLayerSitsBesideItsLayerInTheLayersGroup) {
  Chain(2);
  nxBase* group = Make("group", nullptr, "Layers");
  ASSERT_NE(group, nullptr);
  // The layer joins the group by the group's name. The next check makes sure the name was
  // resolved, since the expectations on the record below depend on it.
  ASSERT_TRUE(layers[1]->SetParam("gui_group", nxString("Layers"), nxWhoSystem));
  ASSERT_EQ(layers[1]->GuiGroupNode(), group);
  view->SelectNode(layers[1]);
  Choose(view->GetMenuButton(apShadersProjectView::kAddChildLayer),
         apShadersProjectView::kSurfaceLayer);
  nxBase* child = layers[1]->LinkedNode(nxString("child_layers"));
  ASSERT_NE(child, nullptr);
  // Nesting exists only through the child_layers link: in the node tree the child is a sibling of
  // its layer.
  EXPECT_EQ(child->Parent(), layers[1]->Parent());
  ASSERT_EQ(added.records.size(), 1u);
  const apNetworkNodeAddedRecord& r = added.records[0];
  EXPECT_EQ(r.node, child);
  // There is no earlier child to follow, so the layer is the anchor, with an offset of 200, 180
  // where a second child would get 0, -120 from the first.
  EXPECT_EQ(r.reference, layers[1]);
  EXPECT_EQ(r.related, group);
  EXPECT_EQ(r.placeNearReference, 0);
  // Set because the layer has a group, which the record carries as related; the ungrouped cases
  // expect 0.
  EXPECT_EQ(r.flagB, 1);
  EXPECT_EQ(r.offsetX, 200);
  EXPECT_EQ(r.offsetY, 180);
  EXPECT_EQ(r.offsetZ, 0);
  EXPECT_EQ(window->GetDockedParamNode(), child);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(ShadersPane, ComputeTerrainAndTheTerrainChainAreNotListed) {
  Chain(1);
  nxBase* compute = Make("compute_terrain");
  nxBase* fractal = Make("power_fractal_shader_v3");
  Link(compute, "input_node", fractal);
  // L1 reads the Compute Terrain, which reads the fractal. The listing has to stop before the
  // Compute Terrain, so the rows are still just L1.
  Link(layers[0], "input_node", compute);
  view->UpdateList();
  EXPECT_EQ(view->GetRows(), layers);
}

TEST_F(ShadersPane, TheThirdOfFiveDraggedOntoTheFirstMovesTwoPlacesInOneEntry) {
  Chain(5);
  EXPECT_TRUE(view->AcceptsDrop(3, 1));
  // The arguments are the dragged row and the target row, both counted from 1, and the result is
  // the number of places moved: 3 - 1 = 2.
  EXPECT_EQ(view->ReceiveDrop(3, 1), 2);
  EXPECT_EQ(view->GetRows(),
            (std::vector<nxBase*>{layers[2], layers[0], layers[1], layers[3], layers[4]}));
  // The rows alone could be reordered without touching the nodes; this shows that L1 really reads
  // L3 now.
  EXPECT_EQ(Input(layers[0]), layers[2]);
  // Moving two places still leaves one undo entry, so the single Undo() below brings back the
  // whole order.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Rearrange Shaders list");
  manager->Undo();
  EXPECT_EQ(view->GetRows(), layers);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(ShadersPane, MovesOfTheFirstRowAndMovesInsideABatch) {
  Chain(3);
  view->SelectRow(1);
  view->MoveSelectedUp();
  // Row 1 has nothing above it, so the move has to leave no trace: no undo entry, no kept record,
  // and the suspend flag as it was.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  EXPECT_EQ(view->GetMoveUndo(), nullptr);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());

  // Suspended before: still suspended after, the chain moved all the same.
  window->SetProjectViewUpdatesSuspended(true);
  view->SelectRow(2);
  view->MoveSelectedUp();
  EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
  // L2 was moved above L1, so the link between them is reversed: L1 reads L2.
  EXPECT_EQ(Input(layers[0]), layers[1]);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  window->SetProjectViewUpdatesSuspended(false);
  // Undo moves it back and the kept record turns round for the next application.
  manager->Undo();
  EXPECT_EQ(Input(layers[1]), layers[0]);
  EXPECT_FALSE(view->GetMoveUndo()->movedUp);
  // A node without a row is not moved.
  view->MoveItem(object, true, 1);
  EXPECT_EQ(view->GetRows(), layers);
  // The undo above took the only entry, so a count of 0 shows that MoveItem added none.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(ShadersPane, AnEmptyShaderSetTakesTheLayerBesideItWithoutAGroup) {
  Chain(0);
  nxBase* planet = Make("planet", nullptr, "Planet 2");
  nxBase* set = Make("shader_set", nullptr, "Shader set");
  Link(planet, "surface_shader", set);
  // Takes over from the object that Chain(0) made active, so the menu now works on the planet and
  // its set.
  window->SetActiveShadableObject(planet);
  Choose(view->GetMenuButton(apShadersProjectView::kAddLayer), apShadersProjectView::kSurfaceLayer);
  nxBase* layer = set->LinkedNode(nxString("surface_shader"));
  ASSERT_NE(layer, nullptr);
  // The layer is made inside the set, and the set, not the planet, is the anchor for placing it.
  EXPECT_EQ(layer->Parent(), set);
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].reference, set);
  EXPECT_EQ(added.records[0].placeNearReference, 0);
  EXPECT_EQ(added.records[0].flagB, 0);
  EXPECT_EQ(added.records[0].offsetX, 100);
  EXPECT_EQ(added.records[0].offsetY, 120);
}

TEST_F(ShadersPane, DropsOnlyBetweenSiblings) {
  Chain(2);
  nxBase* k1 = Make("surface_layer", nullptr, "K1");
  Link(layers[1], "child_layers", k1);
  view->UpdateList();
  ASSERT_EQ(view->GetRows(), (std::vector<nxBase*>{layers[0], layers[1], k1}));
  // Row 3 is K1, a child of L2, and row 1 is L1 at the top level; they belong to different chains,
  // so no order of siblings could express the move.
  EXPECT_FALSE(view->AcceptsDrop(3, 1));
  // The drop is tried even though it was refused: it must return 0 places and leave neither an
  // undo entry nor a move record.
  EXPECT_EQ(view->ReceiveDrop(3, 1), 0);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  EXPECT_EQ(view->GetMoveUndo(), nullptr);
  // The parent row takes its child along.
  EXPECT_TRUE(view->AcceptsDrop(2, 1));
}

// Answers the multi-file dialog with the files it is given, and keeps the title it was asked with.
class PickingShadersPane : public apShadersProjectView {
 public:
  using apShadersProjectView::apShadersProjectView;
  // True stands for a dialog that could be made, so the pane goes on to load the picked paths; the
  // beep belongs to the other result.
  bool ChooseMultipleFiles(const std::string& title, std::vector<nxString>& paths) override {
    asked = title;
    paths = picked;
    return true;
  }
  std::string asked;
  std::vector<nxString> picked;
};

TEST_F(ShadersPane, ImageMapsComeFromTheMultiFileDialogAndABeepWhenItCannotBeMade) {
  Chain(1);
  // No dialog description here: the dialog cannot be made.
  const int before = project->NumChildren();
  Choose(view->GetMenuButton(apShadersProjectView::kAddLayer),
         apShadersProjectView::kLoadImageMaps);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(project->NumChildren(), before);

  // This second pane is built on the same window and project, so its layers go into the chain that
  // Chain(1) made.
  PickingShadersPane picking(window.get(), project, window.get());
  picking.picked = {nxString("/maps/a.tif"), nxString("/maps/b.tif"), nxString("/maps/c.tif")};
  Choose(picking.GetMenuButton(apShadersProjectView::kAddLayer),
         apShadersProjectView::kLoadImageMaps);
  EXPECT_EQ(picking.asked, "Open Multiple Geog Image Map Files");
  std::vector<std::string> files;
  // The walk goes upstream from the object, meeting c, b and a before it stops at L1. Inserting
  // each path at the front turns that back into the order in which they were loaded.
  for (nxBase* n = object->LinkedNode(nxString("surface_shader")); n && n != layers[0];
       n = Input(n)) {
    nxString path;
    n->GetParam("image_filename", path, nullptr);
    files.insert(files.begin(), path.Str());
  }
  EXPECT_EQ(files, (std::vector<std::string>{"/maps/a.tif", "/maps/b.tif", "/maps/c.tif"}));
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(ShadersPane, ImageMapsFollowEachOtherInTheOrderGiven) {
  Chain(1);
  view->LoadGeogImageMaps({nxString("/maps/a.tif"), nxString(), nxString("/maps/b.tif")});
  nxBase* b = object->LinkedNode(nxString("surface_shader"));
  ASSERT_NE(b, nullptr);
  // The last file given ends up nearest the object: the object reads b, b reads a, and a reads L1.
  // The empty path between them leaves no gap in the chain.
  nxBase* a = Input(b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Input(a), layers[0]);
  EXPECT_EQ(b->RegisteredClassName(), nxString("geog_image_map_shader"));
  EXPECT_EQ(added.records.size(), 2u);  // the empty path is skipped
  nxString path;
  a->GetParam("image_filename", path, nullptr);
  EXPECT_EQ(path, nxString("/maps/a.tif"));
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // Each map is listed as it comes, and announced after the batch it was made in.
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{layers[0], a, b}));
  EXPECT_EQ(
      added.Only({kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage, kNetworkNodeAddedMessage}),
      (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage,
                             kNetworkNodeAddedMessage, kNetworkEndUpdateMessage,
                             kNetworkNodeAddedMessage, kNetworkEndUpdateMessage,
                             kNetworkEndUpdateMessage}));
}

TEST_F(ShadersPane, ImageMapsLoadedInsideABatchWaitForItsEnd) {
  Chain(1);
  window->SetProjectViewUpdatesSuspended(true);
  // The rebuild count shows that the list was left alone during the batch, which comparing rows
  // could not tell from a rebuild with the same result.
  const int rebuilds = view->GetRebuildCount();
  view->LoadGeogImageMaps({nxString("/maps/a.tif")});
  EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
  EXPECT_EQ(view->GetRebuildCount(), rebuilds);
  // Only the listing waits: the network views are told of the node while the batch is still open.
  EXPECT_EQ(added.records.size(), 1u);
  // Whoever opened the batch also ends it, and here that includes asking for the rebuild. Only
  // then do the two rows, L1 and the map, appear.
  window->SetProjectViewUpdatesSuspended(false);
  window->UpdateProjectViews();
  EXPECT_EQ(view->GetRows().size(), 2u);
}

}  // namespace
