// Tests of the Terrain pane: the chain it lists, the Add Terrain set-ups and where they join the
// chain, the Add Operator rules, and the suspension of project-view updates on every exit.
#include "lvlib/mainwindow/terrain_project_view.h"

#include <gtest/gtest.h>

#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_test_world.h"
#include "orvane/controls/panel_button.h"
#include "orvane/windows/menu.h"

namespace {

using lvpanetest::ClassIndex;

// Each test drives the pane through its menus and reads the outcome from three places: the links
// between the nodes, the rows of the view, and the records in added, which say where a new node is
// to be placed. The chain hangs upstream of compute, so its newest item is the one linked directly
// to compute.
class TerrainPane : public lvpanetest::PaneWorld {
 protected:
  // An object whose surface shader is a Compute Terrain without input.
  void SetUp() override {
    object = Make("pane_object", nullptr, "Planet");
    compute = Make("compute_terrain", nullptr, "Compute Terrain");
    Link(object, "surface_shader", compute);
    // The surface shader is linked and the object made active before the pane is shown, so the
    // view starts on an object it can build on.
    window->SetActiveShadableObject(object);
    view = dynamic_cast<apTerrainProjectView*>(window->ShowProjectView(6));
    // The cast gives null if view 6 is of another class; the fatal check in SetUp then keeps the
    // test body from running on a null view.
    ASSERT_NE(view, nullptr);
  }
  // Returns the text that came out while the item was handled, which is where the refusal tests
  // look for the pane's message.
  std::string Add(int id) {
    return Choose(view->GetMenuButton(apTerrainProjectView::kAddTerrain), id);
  }
  // One step upstream, null at the top of the chain. After adding A and then B, Input(compute) is
  // B, Input(B) is A and Input(A) is null.
  nxBase* Input(nxBase* node) { return node->LinkedNode(nxString("input_node")); }

  nxBase* object = nullptr;
  nxBase* compute = nullptr;
  apTerrainProjectView* view = nullptr;
};

TEST_F(TerrainPane, TheButtonsAndTheirTexts) {
  EXPECT_EQ(view->GetTitle(), "Terrain");
  struct Case {
    size_t control;
    const char* text;
    const char* tooltip;
    bool enabled;
  };
  const Case kCases[] = {
      {apTerrainProjectView::kAddTerrain, "Add Terrain", "Add a new terrain.", true},
      {apTerrainProjectView::kAddOperator, "Add Operator", "Add a new heightfield operator.",
       false},
      {apTerrainProjectView::kMoveUp, "Move", "Move the selected item up.", false},
      {apTerrainProjectView::kMoveDown, "Move", "Move the selected item down.", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // The texts are read from the recording implementation, so they must have reached the platform
    // layer and not just the control object.
    auto* imp = dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
        view->GetControl(c.control)->GetImplementation());
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->text, c.text);
    EXPECT_EQ(imp->tooltip, c.tooltip);
    // With nothing selected, the operator and move buttons start off; selecting a heightfield
    // shader is what turns them on.
    if (!c.enabled) {
      EXPECT_FALSE(view->GetControl(c.control)->AreYouEnabled());
    }
  }
}

TEST_F(TerrainPane, PowerFractalsJoinAChainlessComputeTerrainThenFollowEachOther) {
  Add(apTerrainProjectView::kPowerFractal);
  nxBase* first = Input(compute);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), nxString("Fractal terrain 01"));
  // The ready set-up, every value read back from the new fractal.
  enum Type { kReal, kInt, kFlag };
  struct Case {
    const char* param;
    Type type;
    // One double holds reals, ints and flags alike. The fractions listed, such as 0.875 and 0.25,
    // are exact in binary, so comparing with plain equality works.
    double value;
  };
  const Case kCases[] = {
      {"apply_high_colour", kFlag, 0},          {"feature_scale", kReal, 5000.0},
      {"lead-in_scale", kReal, 25000.0},        {"displacement_amplitude", kReal, 2000.0},
      {"displacement_roughness", kReal, 0.875}, {"displacement_spike_limit", kReal, 0.25},
      {"continue_spike_limit", kFlag, 1},       {"noise_flavour", kInt, 3},
      {"noise_variation", kReal, 2.0},          {"buoyancy_from_variation", kReal, 0.5},
      {"clumping_of_variation", kReal, 0.25},   {"lead-in_warp_effect", kInt, 1},
      {"lead-in_warp_amount", kReal, 0.75},     {"less_warp_at_feature_scale", kFlag, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    // No expected value is -1, so a result that was never written cannot pass.
    double value = -1;
    // The type of the output variable selects the GetParam overload, so each kind of parameter is
    // read into a variable of its own type before it is compared as a double.
    if (c.type == kReal) {
      ASSERT_TRUE(first->GetParam(c.param, value, nullptr));
    } else if (c.type == kInt) {
      int n = -1;
      ASSERT_TRUE(first->GetParam(c.param, n, nullptr));
      value = n;
    } else {
      // Starts at 9 because flags are expected as 0 or 1: a flag left unwritten fails even where 0
      // is expected.
      unsigned char on = 9;
      ASSERT_TRUE(first->GetParam(c.param, on, nullptr));
      value = on;
    }
    EXPECT_EQ(value, c.value);
  }
  // Announced once the pane's batch is over, so that the network views draw it.
  EXPECT_EQ(
      added.Only({kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage, kNetworkNodeAddedMessage}),
      (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage,
                             kNetworkNodeAddedMessage, kNetworkEndUpdateMessage,
                             kNetworkEndUpdateMessage}));
  // The first item has no earlier one to follow, so it is placed against compute. The offset is
  // +120 when the new node feeds its reference and -120 when the reference feeds the new node, as
  // with the second fractal below.
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].node, first);
  EXPECT_EQ(added.records[0].reference, compute);
  EXPECT_EQ(added.records[0].placeNearReference, 0);
  EXPECT_EQ(added.records[0].offsetY, 120);

  Add(apTerrainProjectView::kPowerFractal);
  nxBase* second = Input(compute);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Name(), nxString("Fractal terrain 02"));
  // The second fractal takes over the link to compute and gets the first as its own input, giving
  // first, second, compute from upstream down.
  EXPECT_EQ(Input(second), first);
  ASSERT_EQ(added.records.size(), 2u);
  EXPECT_EQ(added.records[1].reference, first);
  EXPECT_EQ(added.records[1].placeNearReference, 1);
  EXPECT_EQ(added.records[1].offsetY, -120);
  // Listed upstream first, the newest revealed and its parameters open.
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{first, second}));
  EXPECT_EQ(view->GetRevealedNode(), second);
  EXPECT_EQ(window->GetDockedParamNode(), second);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

// The passes share one chain, so each new node must also take the previous pass's node as its
// input.
TEST_F(TerrainPane, TheLoadFileAlpineAndClassItemsMakeTheirOwnNodes) {
  struct Case {
    int id;
    const char* cls;
    const char* name;  // null: not the fractals' name
  };
  // An id of 6001 plus a class index picks the bare class, unlike 5101, whose ready set-up brings
  // the numbered name and a feature_scale of 5000.
  const Case kCases[] = {
      {apTerrainProjectView::kHeightfieldLoad, "heightfield_shader", nullptr},
      {apTerrainProjectView::kAlpineFractal, "alpine_fractal_shader_v2", "Fractal terrain 01"},
      {6001 + ClassIndex("power_fractal_shader_v3"), "power_fractal_shader_v3", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cls);
    // Read before the item is chosen, since adding replaces this link; null on the first pass.
    nxBase* last = Input(compute);
    Add(c.id);
    nxBase* made = Input(compute);
    ASSERT_NE(made, nullptr);
    // Had the item made nothing, compute would still lead to the previous node, and the checks
    // below would examine the wrong one.
    ASSERT_NE(made, last);
    EXPECT_EQ(made->RegisteredClassName(), nxString(c.cls));
    EXPECT_EQ(Input(made), last);
    if (c.name) {
      EXPECT_EQ(std::string(made->Name().Str()), c.name);
    } else {
      // Searching backwards from position 0 can match only at the very start, so npos means the
      // name does not begin with the fractals' prefix.
      EXPECT_EQ(std::string(made->Name().Str()).rfind("Fractal terrain", 0), std::string::npos);
    }
    // Nothing beyond the node itself: no heightfield of its own, no power-fractal set-up.
    EXPECT_EQ(made->LinkedNode(nxString("heightfield")), nullptr);
    double scale = -1;
    // GetParam returns false for a class without this parameter, and the check is then skipped.
    // Where it exists, 0 shows that the set-up's 5000 was not applied.
    if (made->GetParam("feature_scale", scale, nullptr)) {
      EXPECT_EQ(scale, 0);
    }
    EXPECT_EQ(window->GetDockedParamNode(), made);
  }
}

TEST_F(TerrainPane, AnEmptyTerrainSetTakesTheFirstItemAsItsTerrain) {
  nxBase* planet = Make("planet", nullptr, "Planet 2");
  nxBase* set = Make("terrain_set", nullptr, "Terrain set");
  Link(planet, "surface_shader", set);
  // From here the pane works on this planet; the fixture's compute still exists but is not reached
  // from it.
  window->SetActiveShadableObject(planet);
  Add(apTerrainProjectView::kPowerFractal);
  // No Compute Terrain is needed here: the set's own link plays the part that the input of compute
  // plays in the other tests.
  nxBase* first = set->LinkedNode(nxString("terrain_shader"));
  ASSERT_NE(first, nullptr);
  // The terrain set also becomes the parent of the new node, not just the holder of a link to it.
  EXPECT_EQ(first->Parent(), set);
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].reference, set);
  EXPECT_EQ(added.records[0].placeNearReference, 0);
  EXPECT_EQ(added.records[0].offsetY, 120);
  Add(apTerrainProjectView::kPowerFractal);
  // The same link now gives the newest item, and the first has moved one step upstream to become
  // its input.
  nxBase* second = set->LinkedNode(nxString("terrain_shader"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Input(second), first);
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{first, second}));
}

TEST_F(TerrainPane, ADemNamesTheShaderAndItsLoaderAfterTheFile) {
  // The files are joined in the order given, so the last one, andes, ends up next to compute and
  // alps feeds it.
  view->LoadDEMFiles({nxString("/maps/alps.tif"), nxString("/maps/andes.tif")});
  nxBase* andes = Input(compute);
  ASSERT_NE(andes, nullptr);
  EXPECT_EQ(andes->Name(), nxString("andes.tif shader"));
  nxBase* alps = Input(andes);
  ASSERT_NE(alps, nullptr);
  EXPECT_EQ(alps->Name(), nxString("alps.tif shader"));
  nxBase* loader = alps->LinkedNode(nxString("heightfield"));
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->Name(), nxString("alps.tif loader"));
  nxString file;
  loader->GetParam("filename", file, nullptr);
  // Only the names are cut down to the last part of the path; the loader keeps the full path to
  // read from.
  EXPECT_EQ(file, nxString("/maps/alps.tif"));
  // Listed once the load is over, each loader nested under its shader.
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{alps, loader, andes,
                                                   andes->LinkedNode(nxString("heightfield"))}));
  // Rows count from one here: row 2 is the loader of alps, one level below its shader.
  EXPECT_EQ(view->GetRowLevel(2), 1);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // The whole load is one batch: the shaders are announced inside it.
  EXPECT_EQ(
      added.Only({kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage, kNetworkNodeAddedMessage}),
      (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkNodeAddedMessage,
                             kNetworkNodeAddedMessage, kNetworkEndUpdateMessage,
                             kNetworkEndUpdateMessage}));
}

TEST_F(TerrainPane, DemsLoadedInsideABatchWaitForItsEnd) {
  // The caller's own suspension is already on, so the load has to put back the state it found
  // instead of simply switching updates on at its end.
  window->SetProjectViewUpdatesSuspended(true);
  const int rebuilds = view->GetRebuildCount();
  view->LoadDEMFiles({nxString("/maps/alps.tif")});
  EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
  // No rebuild may happen during the caller's batch, even though the load has finished its own
  // work.
  EXPECT_EQ(view->GetRebuildCount(), rebuilds);
  // Only the listing waits; the nodes and their links exist as soon as the call returns.
  ASSERT_NE(Input(compute), nullptr);
  window->SetProjectViewUpdatesSuspended(false);
}

// Answers the multi-file dialog with the files it is given, and keeps the title it was asked with.
class PickingTerrainPane : public apTerrainProjectView {
 public:
  using apTerrainProjectView::apTerrainProjectView;
  // Returning true reports that the dialog was made and answered, so the load goes ahead without a
  // beep.
  bool ChooseMultipleFiles(const std::string& title, std::vector<nxString>& paths) override {
    asked = title;
    paths = picked;
    return true;
  }
  std::string asked;
  // Must be filled before the menu item is chosen, since it is copied out while the choice is
  // handled.
  std::vector<nxString> picked;
};

TEST_F(TerrainPane, MultipleDemsComeFromTheMultiFileDialogAndABeepWhenItCannotBeMade) {
  // No dialog description here: the dialog cannot be made.
  const int before = project->NumChildren();
  Add(apTerrainProjectView::kHeightfieldDems);
  EXPECT_EQ(platform.beeps, 1);
  // A failed dialog must leave no node behind in the project.
  EXPECT_EQ(project->NumChildren(), before);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());

  // A second pane over the same project and window. It does the loading, while the fixture's view,
  // the one the window shows, is checked for the rows.
  PickingTerrainPane picking(window.get(), project, window.get());
  picking.picked = {nxString("/dem/a.tif"), nxString(), nxString("/dem/b.tif"),
                    nxString("/dem/c.tif")};
  Choose(picking.GetMenuButton(apTerrainProjectView::kAddTerrain),
         apTerrainProjectView::kHeightfieldDems);
  EXPECT_EQ(picking.asked, "Open Multiple DEM Files");
  // Still the one beep from the first half, so the successful load added none.
  EXPECT_EQ(platform.beeps, 1);
  // Each after the previous, the file without a path skipped; the last ends the chain.
  std::vector<std::string> chain;
  // Walks upstream from compute, meeting c, b and a in turn; inserting at the front turns that
  // back into load order.
  for (nxBase* n = Input(compute); n; n = Input(n)) chain.insert(chain.begin(), n->Name().Str());
  EXPECT_EQ(chain, (std::vector<std::string>{"a.tif shader", "b.tif shader", "c.tif shader"}));
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // The pane the window shows lists them, each with its loader.
  std::vector<std::string> rows;
  for (nxBase* node : view->GetRows()) rows.push_back(node->Name().Str());
  EXPECT_EQ(rows, (std::vector<std::string>{"a.tif shader", "a.tif loader", "b.tif shader",
                                            "b.tif loader", "c.tif shader", "c.tif loader"}));
}

TEST_F(TerrainPane, GenerateBundlesTheGeneratorAndTheDialogOffOnlyLeavesDefaultNames) {
  Add(apTerrainProjectView::kHeightfieldGenerate);
  nxBase* shader = Input(compute);
  ASSERT_NE(shader, nullptr);
  // The shader and its generator come from the single menu choice, already linked.
  nxBase* generator = shader->LinkedNode(nxString("heightfield"));
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->RegisteredClassName(), nxString("heightfield_generate"));
  // Message boxes off: no file chosen, the loader keeps its empty file.
  apCommandLine.messageBoxesAllowed = 0;
  Add(apTerrainProjectView::kHeightfieldDem);
  nxBase* dem = Input(compute);
  ASSERT_NE(dem, nullptr);
  // A terrain of another kind still joins the same chain, taking the generated one as its input.
  EXPECT_EQ(Input(dem), shader);
  EXPECT_EQ(dem->RegisteredClassName(), nxString("heightfield_shader"));
  // The loader is made and linked even though no file was chosen.
  ASSERT_NE(dem->LinkedNode(nxString("heightfield")), nullptr);
}

TEST_F(TerrainPane, WithoutComputeTerrainEveryExitLeavesTheSuspensionAsItWas) {
  // Replaces compute as the surface shader, so neither a terrain set nor a Compute Terrain can be
  // found from the object.
  Link(object, "surface_shader", Make("pane_plain_shader"));
  // Both starting states are needed: false shows a suspension that is left on, true shows one that
  // is wrongly lifted.
  for (bool suspended : {false, true}) {
    SCOPED_TRACE(suspended);
    window->SetProjectViewUpdatesSuspended(suspended);
    const int before = project->NumChildren();
    for (int id :
         {int(apTerrainProjectView::kPowerFractal), int(apTerrainProjectView::kFromLibrary)}) {
      const std::string out = Add(id);
      EXPECT_NE(out.find("You cannot add terrain to this planet or object, because it is not "
                         "configured correctly.\n\n\nYou must have a \"Compute Terrain\" node "
                         "attached to the planet or object.\n\nHeightfields and procedural "
                         "terrains should be connected above the Compute Terrain.\nThe default "
                         "project is an example of how the shader network should be configured."),
                std::string::npos)
          << out;
    }
    view->LoadDEMFiles({nxString("/a.tif")});
    // Checked once after both menu choices and the direct load, so a node made by any of the three
    // would show.
    EXPECT_EQ(project->NumChildren(), before);
    EXPECT_EQ(window->AreProjectViewUpdatesSuspended(), suspended);
  }
  // The last pass ran with updates suspended and left them so.
  window->SetProjectViewUpdatesSuspended(false);
}

TEST_F(TerrainPane, AnOperatorGoesAfterTheSelectedShadersHeightfield) {
  nxBase* shader = Make("heightfield_shader", nullptr, "HF");
  nxBase* loader = Make("geog_heightfield_load", nullptr, "L");
  Link(shader, "heightfield", loader);
  Link(compute, "input_node", shader);
  // The chain was linked by hand, not through the pane, so the view is asked to list it before its
  // rows are read.
  view->UpdateList();
  ASSERT_EQ(view->GetRows(), (std::vector<nxBase*>{shader, loader}));
  EXPECT_EQ(view->GetRowLevel(2), 1);

  // Without a selection: the message, nothing made.
  const int op = kApCreateClassBase + ClassIndex("heightfield_smooth");
  std::string out = Choose(view->GetMenuButton(apTerrainProjectView::kAddOperator), op);
  EXPECT_NE(out.find("Please select a heightfield or heightfield shader from the list."),
            std::string::npos);

  // The selection decides what the operator acts on, and it also switches the buttons.
  view->SelectNode(shader);
  EXPECT_TRUE(view->GetControl(apTerrainProjectView::kAddOperator)->AreYouEnabled());
  EXPECT_TRUE(view->GetControl(apTerrainProjectView::kMoveUp)->AreYouEnabled());
  Choose(view->GetMenuButton(apTerrainProjectView::kAddOperator), op);
  // The operator is spliced in between: the shader now reads smooth, and smooth reads the loader
  // that the shader read before.
  nxBase* smooth = shader->LinkedNode(nxString("heightfield"));
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(smooth->RegisteredClassName(), nxString("heightfield_smooth"));
  EXPECT_EQ(smooth->LinkedNode(nxString("input_node")), loader);
  ASSERT_FALSE(added.records.empty());
  EXPECT_EQ(added.records.back().reference, loader);
  EXPECT_EQ(added.records.back().offsetY, -120);

  // A fractal reads no heightfield: the button goes off.
  nxBase* fractal = Make("power_fractal_shader_v3");
  // The shader now has two separate inputs: its heightfield, which operators change, and
  // input_node, which continues the terrain chain.
  Link(shader, "input_node", fractal);
  view->UpdateList();
  view->SelectNode(fractal);
  EXPECT_FALSE(view->GetControl(apTerrainProjectView::kAddOperator)->AreYouEnabled());
  // The choice is sent although the button is off, so the handler itself must refuse the fractal.
  // Its message differs from the one for an empty selection.
  out = Choose(view->GetMenuButton(apTerrainProjectView::kAddOperator), op);
  EXPECT_NE(out.find("The selected item does not appear to work with heightfields."),
            std::string::npos);
}

TEST_F(TerrainPane, AnOperatorOnAnEmptyHeightfieldBecomesIt) {
  nxBase* shader = Make("heightfield_shader", nullptr, "HF");
  Link(compute, "input_node", shader);
  view->UpdateList();
  view->SelectNode(shader);
  // With no heightfield to follow, the operator is linked straight to the shader instead of being
  // spliced in.
  Choose(view->GetMenuButton(apTerrainProjectView::kAddOperator),
         kApCreateClassBase + ClassIndex("heightfield_smooth"));
  nxBase* smooth = shader->LinkedNode(nxString("heightfield"));
  ASSERT_NE(smooth, nullptr);
  ASSERT_FALSE(added.records.empty());
  const apNetworkNodeAddedRecord& r = added.records.back();
  // The shader stands in as the reference because there is no earlier heightfield. The operator
  // goes 200 across and 60 down the Y axis value, not the 120 steps used along a chain.
  EXPECT_EQ(r.reference, shader);
  EXPECT_EQ(r.placeNearReference, 0);
  EXPECT_EQ(r.offsetX, 200);
  EXPECT_EQ(r.offsetY, 60);
}

TEST_F(TerrainPane, TheMenuHoldsTheSetUpsInOrder) {
  apBuildNodeCreationMenus();
  Orvane::OVMenuPanelButton* button = view->GetMenuButton(apTerrainProjectView::kAddTerrain);
  // The menu is prepared before it is fetched and read.
  button->PrepareMenu();
  Orvane::OVMenu* menu = button->GetMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<uint32_t> ids;
  // Menu positions count from one, so the last index equals the item count. The id filter drops
  // separators and submenu titles, which have id 0, and the class items from 6001 up.
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i)
    if (const uint32_t id = menu->FindIDFromIndex(i); id > 5000 && id < 6000) ids.push_back(id);
  const std::vector<uint32_t> expected = {5401, 5001, 5002, 5003, 5004, 5101, 5102};
  // Fatal, because taking the first seven ids below would run past the end of a shorter list.
  ASSERT_GE(ids.size(), expected.size());
  EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + 7), expected);
  using lvpanetest::MenuRow;
  // Compares the whole top level, texts included: a separator reads as id 0 with no text, a
  // submenu as id 0 with its title.
  EXPECT_EQ(lvpanetest::MenuRows(menu),
            (std::vector<MenuRow>{{5401, "From Library..."},
                                  {0, ""},
                                  {5001, "Heightfield (load file)"},
                                  {5002, "Heightfield (generate)"},
                                  {5003, "Heightfield (load DEM)"},
                                  {5004, "Heightfield (load multiple DEMs)"},
                                  {0, ""},
                                  {5101, "Power Fractal"},
                                  {5102, "Alpine Fractal"},
                                  {0, ""},
                                  {0, "Displacement Shader"},
                                  {0, "Transform/Warp Shader"}}));
}

}  // namespace
