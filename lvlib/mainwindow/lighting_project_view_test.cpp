// Tests of the Renderers, Lighting and Water panes: where a new node goes, what the network view
// is told, the Water list and the message without a water group.
#include "lvlib/mainwindow/lighting_project_view.h"

#include <gtest/gtest.h>

#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/mainwindow/project_pane_test_world.h"
#include "lvlib/mainwindow/renderer_project_view.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/windows/menu.h"

namespace {

using lvpanetest::ClassIndex;
using Orvane::recording::RecordingPlatform;

// Opens the Renderers, Lighting and Water panes of a window by their kind number, presses their
// add buttons and checks what followed. Additions to the network view land in added.records, with
// the new node, the reference it is placed beside, the related group and the offsets. The records
// pile up within a test, so a second addition is read at index 1 unless the test clears them
// first. Menu choices go through Choose with a class identifier, and the text it returns is where
// messages to the user are looked for.
class Panes : public lvpanetest::PaneWorld {
 protected:
  template <class Pane>
  Pane* Show(unsigned kind) {
    // The cast gives null when the kind number opens a pane of another class. EXPECT only notes
    // the failure and goes on, so callers must assert the pointer before they use it.
    auto* view = dynamic_cast<Pane*>(window->ShowProjectView(kind));
    EXPECT_NE(view, nullptr);
    return view;
  }
  static std::string Text(Orvane::OVControl* control, bool tooltip = false) {
    // Texts are read from the recording platform's side of the control. A control with another
    // implementation gives an empty string, which shows up as a text mismatch instead of a crash.
    auto* imp = dynamic_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
    return imp ? (tooltip ? imp->tooltip : imp->text) : std::string();
  }
  // The menu identifier of a class is the create base plus its index among the classes. It does
  // the same for a class that is no light, and the water tests use it for "lake".
  int Light(const char* cls) { return kApCreateClassBase + ClassIndex(cls); }
};

TEST_F(Panes, TheButtonsAndHeaderTexts) {
  auto* renderers = Show<apRendererProjectView>(4);
  auto* lighting = Show<apLightingProjectView>(3);
  auto* water = Show<apWaterProjectView>(7);
  ASSERT_TRUE(renderers && lighting && water);
  EXPECT_EQ(renderers->GetTooltip(),
            "Renderers  -  Render settings and commands for rendering images");
  EXPECT_EQ(lighting->GetTooltip(), "Lighting  -  Sunlight, fill lights and other light sources");
  EXPECT_EQ(Text(renderers->GetAddButton()), "Add Renderer");
  EXPECT_EQ(Text(renderers->GetAddButton(), true), "Add a new renderer.");
  EXPECT_EQ(Text(lighting->GetAddButton()), "Add Light Source");
  EXPECT_EQ(Text(lighting->GetAddButton(), true),
            "Add a new light source. You can choose from a few different types.");
  EXPECT_EQ(Text(water->GetAddButton()), "Add Water Object");
  EXPECT_EQ(Text(water->GetAddButton(), true), "Add a new water object.");
  // Each at the button bar's origin: the renderer's 109 wide, the two menu buttons 116.
  struct Case {
    const char* name;
    Orvane::OVControl* button;
    apProjectView* pane;
    int32_t width;
  };
  const Case kCases[] = {
      {"renderers", renderers->GetAddButton(), renderers, 109},
      {"lighting", lighting->GetAddButton(), lighting, 116},
      {"water", water->GetAddButton(), water, 116},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Orvane::OVRect b = c.button->GetBounds();
    // The bounds are compared as one list in the order top, left, bottom, right, so a failure
    // prints all four: {0, 0, 20, 109} for the renderer's button.
    EXPECT_EQ(std::vector<int32_t>({b.top, b.left, b.bottom, b.right}),
              std::vector<int32_t>({0, 0, 20, c.width}));
    EXPECT_EQ(c.button->GetContainer(), c.pane->GetButtonBar());
  }
}

// With no renderer in the project the new one goes under the root, without a reference and 120 up
// or down by sign, here -120.
TEST_F(Panes, ARendererGoesUnderTheRootOrBesideTheLastOneInItsGroup) {
  auto* view = Show<apRendererProjectView>(4);
  ASSERT_NE(view, nullptr);
  nxtest::Capture([&] { view->GetAddButton()->Action(); });
  ASSERT_EQ(added.records.size(), 1u);
  nxBase* first = added.records[0].node;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), project);
  EXPECT_EQ(added.records[0].reference, nullptr);
  EXPECT_EQ(added.records[0].offsetY, -120);
  // One press must reach three places: the pane's rows, the revealed row and the docked parameter
  // view.
  EXPECT_EQ(view->GetRows(), std::vector<nxBase*>{first});
  EXPECT_EQ(view->GetRevealedNode(), first);
  EXPECT_EQ(window->GetDockedParamNode(), first);
}

TEST_F(Panes, ARendererInAGroupTakesTheNewOneBesideIt) {
  auto* view = Show<apRendererProjectView>(4);
  ASSERT_NE(view, nullptr);
  nxBase* group = AddNode();
  group->SetName("Renders");
  nxBase* inGroup = Make("render", group);
  // The renderer names the group in gui_group as well as being its child, and the group carries
  // the same name.
  ASSERT_TRUE(inGroup->SetParam("gui_group", nxString("Renders"), nxWhoSystem));
  view->UpdateList();
  nxtest::Capture([&] { view->GetAddButton()->Action(); });
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].node->Parent(), group);
  // Beside an existing renderer the vertical offset is -60, where a first renderer without a
  // reference gets -120.
  EXPECT_EQ(added.records[0].reference, inGroup);
  EXPECT_EQ(added.records[0].related, group);
  EXPECT_EQ(added.records[0].offsetY, -60);
  // Adding must leave the pane's updates running, or later changes to the project would not show
  // in the lists.
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(Panes, ALightOfTheChosenClassAndTheMenuOfItsCategory) {
  auto* view = Show<apLightingProjectView>(3);
  ASSERT_NE(view, nullptr);
  // The menu is filled just before it shows, so it has to be prepared here before its items can be
  // looked up.
  view->GetAddButton()->PrepareMenu();
  Orvane::OVMenu* menu = view->GetAddButton()->GetMenu();
  ASSERT_NE(menu, nullptr);
  // An index of 0 counts as not found here.
  EXPECT_NE(menu->FindIndexFromID(static_cast<uint32_t>(Light("spotlight"))), 0u);
  Choose(view->GetAddButton(), Light("spotlight"));
  ASSERT_EQ(added.records.size(), 1u);
  nxBase* spot = added.records[0].node;
  EXPECT_EQ(spot->RegisteredClassName(), nxString("spotlight"));
  // The first light has nothing to stand beside, so there is no reference and the offset is -120.
  // The second one below takes the spotlight as its reference and -60.
  EXPECT_EQ(added.records[0].reference, nullptr);
  EXPECT_EQ(added.records[0].offsetY, -120);
  EXPECT_EQ(apProjectView::IconName(spot), "spotlight");
  Choose(view->GetAddButton(), Light("sunlight"));
  ASSERT_EQ(added.records.size(), 2u);
  EXPECT_EQ(added.records[1].reference, spot);
  EXPECT_EQ(added.records[1].offsetY, -60);
  // Unlike the spotlight, whose icon has the name of its class, the sunlight gets the icon of the
  // Lighting pane.
  EXPECT_EQ(apProjectView::IconName(added.records[1].node), "viewprojectlighting");
  EXPECT_EQ(view->GetRows().size(), 2u);
}

TEST_F(Panes, WaterWithoutAWaterGroupSaysSoAndStillAddsTheObject) {
  auto* view = Show<apWaterProjectView>(7);
  ASSERT_NE(view, nullptr);
  const std::string out = Choose(view->GetAddButton(), Light("lake"));
  EXPECT_NE(out.find("There is no Water Group in this project. You should copy it from the "
                     "default project.\n\nYour water object will be created anyway."),
            std::string::npos)
      << out;
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].node->Parent(), project);
  // With neither a water group nor earlier water there is nothing to place the object by, so the
  // reference is null and both offsets stay 0.
  EXPECT_EQ(added.records[0].reference, nullptr);
  EXPECT_EQ(added.records[0].placeNearReference, 0);
  EXPECT_EQ(added.records[0].offsetX, 0);
  EXPECT_EQ(added.records[0].offsetY, 0);
  // The next one goes beside it.
  Choose(view->GetAddButton(), Light("lake"));
  ASSERT_EQ(added.records.size(), 2u);
  EXPECT_EQ(added.records[1].reference, added.records[0].node);
  // A second water object keeps -120 even with a reference, where a second light gets -60.
  EXPECT_EQ(added.records[1].offsetY, -120);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(Panes, NothingChosenAddsNothing) {
  auto* water = Show<apWaterProjectView>(7);
  auto* lighting = Show<apLightingProjectView>(3);
  ASSERT_TRUE(water && lighting);
  // The handlers are called directly, with no menu item chosen before. They must return without a
  // record and without leaving the updates suspended.
  water->AddWaterObjectChosen();
  lighting->AddLightChosen();
  EXPECT_TRUE(added.records.empty());
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(Panes, TheWaterListDropsEqualTextsAndNestsWhatTheWaterLinks) {
  nxBase* lake = Make("lake", nullptr, "Lake");
  // This name differs from the first lake's only in case, which is enough for the list to treat
  // the texts as equal and keep the first.
  Make("lake", nullptr, "LAKE");
  nxBase* shader = Make("surface_layer", nullptr, "Water surface");
  nxBase* inner = Make("pane_plain_shader", nullptr, "Ripples");
  // The links form a chain, lake to shader to inner, so the inner node can be reached only through
  // the shader.
  Link(lake, "water_shader", shader);
  Link(shader, "child_layers", inner);
  auto* view = Show<apWaterProjectView>(7);
  ASSERT_NE(view, nullptr);
  view->UpdateList();
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{lake, shader, inner}));
  // Rows count from 1, so row 3 is the inner shader, two levels below the lake.
  EXPECT_EQ(view->GetRowLevel(3), 2);
  EXPECT_EQ(view->GetItemLabel(lake), nxString("Lake"));
  // The selection survives a rebuild.
  view->SelectNode(shader);
  view->UpdateList();
  EXPECT_EQ(view->GetSelectedNode(), shader);
  // Row 2 is the second entry of GetRows, the shader.
  EXPECT_EQ(view->GetSelectedRow(), 2u);
}

}  // namespace

namespace {

TEST_F(Panes, TheFirstWaterGoesBesideTheWaterGroupByItsItemsWidth) {
  nxBase* group = Make("group", nullptr, "Water");
  ASSERT_TRUE(group->SetParam("special_group", 4, nxWhoSystem, false));
  apNetworkView* network = window->GetNetworkView();
  ASSERT_NE(network, nullptr);
  ngNode* item = network->FindNodeItem(group);
  // The offset is worked out from the width of the group's item, so one must exist. It is added
  // only if the network view has none yet.
  if (!item) item = network->AddNodeItem(group, false);
  ASSERT_NE(item, nullptr);
  auto* view = Show<apWaterProjectView>(7);
  ASSERT_NE(view, nullptr);
  struct Case {
    double width;
    int x;
  };
  // x = (160 - width) / 2 + 40, both steps towards zero.
  const Case kCases[] = {{160.0, 40}, {100.0, 70}, {203.0, 19}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width);
    // Width 100 gives 60 / 2 + 40 = 70. Width 203 gives -43 / 2 = -21 and so 19; rounding down
    // would give -22 and 18, which is why a width above 160 is among the cases.
    item->SetSize(nxVector(c.width, 20.0, 1.0));
    // Emptied for each width, so that record 0 is the one made in this pass.
    added.records.clear();
    const std::string out = Choose(view->GetAddButton(), Light("lake"));
    EXPECT_EQ(out.find("There is no Water Group"), std::string::npos);
    ASSERT_EQ(added.records.size(), 1u);
    EXPECT_EQ(added.records[0].reference, group);
    EXPECT_EQ(added.records[0].related, group);
    EXPECT_EQ(added.records[0].placeNearReference, 0);
    EXPECT_EQ(added.records[0].offsetX, c.x);
    // Only the first water node is placed by the group; start again without it.
    nxBase* lake = added.records[0].node;
    nxtest::Capture([&] { lake->Parent()->DestroyChild(lake->Name(), false); });
    window->RemoveProjectViewItem(lake);
  }
}

}  // namespace
