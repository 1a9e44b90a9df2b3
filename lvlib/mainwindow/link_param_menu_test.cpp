// Tests of the link-parameter menu: what it offers, and what each choice does.
#include "lvlib/mainwindow/link_param_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/node_type.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/window.h"

namespace {

// {identifier, text, enabled}; a separator is {0, "-", true}; a sub-menu's items follow its
// opener indented by two blanks.
struct Row {
  int id;
  // The indent is part of the text, so comparing two rows also compares how deep they are nested.
  std::string text;
  bool enabled;
  bool operator==(const Row& o) const {
    return id == o.id && text == o.text && enabled == o.enabled;
  }
};
// Lets a failed comparison print the rows readably.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.id << ", \"" << row.text << "\", " << row.enabled << "}";
}

// Lists a menu from top to bottom, each opener followed by its items. The depth is the number of
// sub-menu levels still to be opened: 0 lists the openers alone, 1 their direct items too.
void Flatten(const apPopupMenu& menu, const std::string& indent, std::vector<Row>& out, int depth) {
  for (const apPopupMenuItem* item : menu.Entries()) {
    // A null entry stands for a separator.
    if (!item) {
      out.push_back({0, indent + "-", true});
      continue;
    }
    out.push_back({item->GetCommand(), indent + item->GetText().Str(), item->IsEnabled()});
    if (item->GetSubMenu() && depth > 0)
      Flatten(*item->GetSubMenu(), indent + "  ", out, depth - 1);
  }
}
std::vector<Row> Rows(const apPopupMenu& menu, int depth = 9) {
  std::vector<Row> out;
  Flatten(menu, "", out, depth);
  return out;
}

// With DestroyNode this is the factory pair that the test classes are registered with. Plain nodes
// will do, since the tests look at menu items and parents and not at what a class does.
nxBase* MakeNode() { return new nxBase(); }
void DestroyNode(nxBase* node) { delete node; }

// A project with one node, "Owner", whose texture parameter is the link that the menus are built
// for. The class pool belongs to the fixture and starts empty in every test, so class numbers
// follow the order of AddClass: the first class is 1000, the next 1001. Tests build a menu,
// compare it as rows and pass an identifier straight to the handler, so no menu has to be shown.
class ApLinkParamMenu : public lvundotest::UndoWorld {
 protected:
  ApLinkParamMenu() {
    owner = AddNode();
    owner->SetName("Owner");
    // An external link is what makes the menu offer "Break connection". A test that needs the
    // other case switches this back.
    owner->f.SetIsExternal();
    param = static_cast<int>(lvundotest::P(lvundotest::kTexture));
  }
  nxBase* Tagged(nxBase* parent, const char* name, const char* tag) {
    nxBase* node = AddNode(parent);
    node->SetName(name);
    // An empty tag declares nothing, which gives a node that may hold matches but is none itself.
    if (*tag) node->DeclareTrue(tag);
    return node;
  }
  lvundotest::TypesNode* owner = nullptr;
  int param = 0;
  nxClassPool pool;
};

TEST_F(ApLinkParamMenu, AnEmptyShaderLinkOffersEveryShaderAndACopyOfTheShaderMenu) {
  pool.AddClass("shader/colour", "red", &MakeNode, &DestroyNode, "Red shader");
  // Builds the shared shader menu from this pool. Without it the create sub-menu would fall back
  // to a flat list of classes.
  apBuildNodeCreationMenus(pool);
  // Zinc is made before the group, so it is met first and numbered 16000, although it is listed
  // after the group.
  Tagged(project, "Zinc", "is_shader");
  nxBase* group = Tagged(project, "Group", "");
  Tagged(group, "Amber", "is_shader");
  Tagged(project, "Plain", "");

  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "", kNxNodeTypeShader, pool);
  const std::vector<Row> expected = {
      {0, "Go to \"\"", false},
      {1, "Break connection with \"\"", false},
      {0, "-", true},
      {2, "Assign Shader", true},
      {1000, "  Group ", true},
      {16001, "    Amber", true},
      {16000, "  Zinc", true},
      {3, "Create new Shader", true},
      {211, "  Colour Shader", true},
      {212, "  Displacement Shader", true},
      {213, "  Surface Shader", true},
      {214, "  Transform/Warp Shader", true},
      {205, "  Other Shader", true},
      {201, "  Function", true},
      {0, "-", true},
      {4, "Insert Clip File...", true},
  };
  // Below the shader kinds only the colour kind's copy is looked at.
  std::vector<Row> shallow;
  // Two levels are opened because Amber lies two levels down. That also brings in the items of the
  // shader kinds, which have the same indent of four blanks; they are dropped unless their
  // identifier marks them as nodes.
  for (const Row& row : Rows(built.menu, 2))
    if (row.text.rfind("    ", 0) != 0 || row.id >= 16000) shallow.push_back(row);
  EXPECT_EQ(shallow, expected);
  // Entry 4 is the create sub-menu, after "Go to", "Break connection", the separator and "Assign".
  // Its first entry is the colour kind.
  const apPopupMenu* create = built.menu.Entries()[4]->GetSubMenu();
  ASSERT_TRUE(create);
  EXPECT_EQ(Rows(*create->Entries()[0]->GetSubMenu()), (std::vector<Row>{{1000, "Red", true}}));
  ASSERT_EQ(built.table.size(), 2u);
  // The table is in the order of the walk, not in the sorted order of the menu.
  EXPECT_EQ(built.table[0]->Name(), nxString("Zinc"));
  EXPECT_EQ(built.table[1]->Name(), nxString("Amber"));

  // Choosing a listed node answers it and creates nothing.
  const int children = project->NumChildren();
  EXPECT_EQ(apHandleLinkParamChoice(16001, built, owner, param, "", 0, nullptr, pool),
            built.table[1]);
  // The table has two slots, so 16002 is the first number past its end. The negative number below
  // is under every range. Both must give null without creating anything.
  EXPECT_EQ(apHandleLinkParamChoice(16002, built, owner, param, "", 0, nullptr, pool), nullptr);
  EXPECT_EQ(apHandleLinkParamChoice(-5001, built, owner, param, "", 0, nullptr, pool), nullptr);
  EXPECT_EQ(project->NumChildren(), children);
}

TEST_F(ApLinkParamMenu, TheLinkedNodeIsNamedOrReportedMissing) {
  Tagged(project, "Rock", "is_heightfield");
  struct Case {
    const char* path;
    std::vector<Row> head;
  };
  const Case cases[] = {
      {"/Rock", {{0, "Go to \"Rock\"", true}, {1, "Break connection with \"Rock\"", true}}},
      {"/Gone", {{0, "Cannot find \"/Gone\"", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    apLinkParamMenu built;
    apBuildLinkParamMenu(built, owner, param, c.path, kNxNodeTypeHeightfield, pool);
    std::vector<Row> rows = Rows(built.menu, 0);
    // Only the first rows matter here, so the rest of the menu is cut off before the comparison.
    rows.resize(c.head.size());
    EXPECT_EQ(rows, c.head);
  }
  // An internal link cannot be broken from here.
  owner->f.SetIsInternal();
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "/Rock", kNxNodeTypeHeightfield, pool);
  // The separator comes straight after "Go to", where "Break connection" stood before.
  EXPECT_EQ(Rows(built.menu, 0)[1], (Row{0, "-", true}));
}

TEST_F(ApLinkParamMenu, WithoutANodeNothingIsAssignableAndNothingIsCreated) {
  pool.AddClass("camera", "cam", &MakeNode, &DestroyNode, "Camera");
  pool.AddClass("object", "thing", &MakeNode, &DestroyNode, "Thing");
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, nullptr, 0, "", kNxNodeTypeCamera, pool);
  // A null node has no link to go to or break, so the menu starts at "Assign" with no separator
  // above it. The class "thing" has the type "object" and is left out of the camera list.
  EXPECT_EQ(Rows(built.menu), (std::vector<Row>{{2, "Assign Camera", true},
                                                {0, "  No nodes available", false},
                                                {3, "Create new Camera", true},
                                                {1000, "  Camera", true},
                                                {0, "-", true},
                                                {4, "Insert Clip File...", true}}));
  // 1000 is a valid class number here, so the null result comes from the missing node alone.
  EXPECT_EQ(apHandleLinkParamChoice(1000, built, nullptr, 0, "", 1, nullptr, pool), nullptr);
  EXPECT_EQ(apHandleLinkParamChoice(kApLinkAssign, built, nullptr, 0, "", 1, nullptr, pool),
            nullptr);
}

TEST_F(ApLinkParamMenu, ARenderLayerIsOfferedWhenItsClassExistsAndMadeBesideOnRequest) {
  {
    apLinkParamMenu built;
    apBuildLinkParamMenu(built, owner, param, "", kNxNodeTypeRenderLayer, pool);
    // The pool is still empty, so the class is not found and the item is left out, not shown
    // disabled.
    for (const Row& row : Rows(built.menu))
      EXPECT_EQ(row.text.find("Create new"), std::string::npos);
  }
  // The filler takes index 0 and pushes the render layer to 1001. With index 0 for the render
  // layer, an item that left out the index would go unnoticed.
  pool.AddClass("object", "filler", &MakeNode, &DestroyNode, "Filler");
  pool.AddClass("render_layer", "render_layer", &MakeNode, &DestroyNode, "Render layer");
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "", kNxNodeTypeRenderLayer, pool);
  const std::vector<Row> rows = Rows(built.menu, 0);
  ASSERT_GE(rows.size(), 3u);
  // The last three entries are the create item, a separator and "Insert Clip File...", so the
  // create item is third from the end.
  EXPECT_EQ(rows[rows.size() - 3], (Row{1001, "Create new Render layer", true}));

  const int besideCount = project->NumChildren();
  // The same choice is made twice. With createBeside 1 the node lands under the owner's parent,
  // the project; with 0 it lands inside the owner.
  nxBase* beside = apHandleLinkParamChoice(1001, built, owner, param, "", 1, nullptr, pool);
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside->Parent(), project);
  EXPECT_EQ(project->NumChildren(), besideCount + 1);
  nxBase* inside = apHandleLinkParamChoice(1001, built, owner, param, "", 0, nullptr, pool);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->Parent(), owner);
  // A class number outside the pool creates nothing.
  EXPECT_EQ(apHandleLinkParamChoice(1999, built, owner, param, "", 0, nullptr, pool), nullptr);
}

TEST_F(ApLinkParamMenu, AssignableNodesFollowTheTreeWithATaggedParentBeforeItsSubMenu) {
  nxBase* tagged = Tagged(project, "Lamp", "is_light");
  Tagged(tagged, "Bulb", "is_light");
  nxBase* plain = Tagged(project, "Box", "");
  Tagged(plain, "Spot", "is_light");
  Tagged(plain, "Lid", "");
  nxBase* empty = Tagged(project, "Empty", "");
  // A branch whose nodes all lack the tag must not appear in the menu, so "Empty" has a child to
  // be searched in vain.
  Tagged(empty, "Nothing", "");

  apPopupMenu menu;
  std::vector<nxBase*> table;
  int counter = 0;
  EXPECT_EQ(apAppendAssignableNodeItems(project, "is_light", &menu, table, counter), 3);
  EXPECT_EQ(counter, 3);
  // The walk meets Lamp, Bulb and Spot in that order and gives them 16000, 16001 and 16002.
  // Sorting then puts Box first. Lamp appears twice, as an item to assign and as the opener of the
  // sub-menu that holds Bulb. The openers all have 1000 and use up no slot.
  EXPECT_EQ(Rows(menu), (std::vector<Row>{{1000, "Box ", true},
                                          {16002, "  Spot", true},
                                          {16000, "Lamp", true},
                                          {1000, "Lamp ", true},
                                          {16001, "  Bulb", true}}));
  EXPECT_EQ(table, (std::vector<nxBase*>{tagged, tagged->Child(0), plain->Child(0)}));
}

TEST_F(ApLinkParamMenu, NoChoiceIsMadeWithoutAControl) {
  Tagged(project, "Rock", "is_heightfield");
  // The path resolves, so "Go to" would be a live item with identifier 0. The call has to end with
  // null before any identifier is handled.
  EXPECT_EQ(apShowLinkParamMenu(owner, param, "/Rock", kNxNodeTypeHeightfield, 0, nullptr, nullptr,
                                nullptr),
            nullptr);
}

}  // namespace

namespace {

TEST_F(ApLinkParamMenu, BreakingAConnectionEmptiesTheLinkThroughTheNetworkView) {
  nxBase* rock = Tagged(project, "Rock", "is_heightfield");
  ASSERT_TRUE(owner->SetParam(param, nxString("Rock"), nxWhoUser));
  apNetworkView* view = window->GetNetworkView();
  ASSERT_NE(view, nullptr);
  // The handler breaks a link only if the view has an item for the node, so the project's network
  // has to be shown first.
  view->ShowNetwork(project, nullptr, true);
  ASSERT_NE(view->FindNodeItem(owner), nullptr);
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "Rock", kNxNodeTypeHeightfield, pool);
  // Makes sure that the break item is offered before its identifier is handed to the handler.
  ASSERT_EQ(built.menu.Entries()[1]->GetText(), nxString("Break connection with \"Rock\""));

  // Without a view nothing changes.
  EXPECT_EQ(apHandleLinkParamChoice(kApLinkBreak, built, owner, param, "Rock", 0, nullptr, pool),
            nullptr);
  // Without a view the handler returns early, and the link must still lead to the rock. The second
  // call differs only in its view, so the emptied link is due to that.
  EXPECT_EQ(owner->NodeByPath(owner->f.LinkString()), rock);
  EXPECT_EQ(apHandleLinkParamChoice(kApLinkBreak, built, owner, param, "Rock", 0, view, pool),
            nullptr);
  EXPECT_EQ(owner->f.LinkString(), nxString(""));
}

// The window that holds the floating parameter view of the node; null when none is open.
Orvane::OVWindow* FloaterParentOf(apApplicationWindow& window, nxBase* node) {
  for (apParamView* view : window.GetParamFloaterList()->GetViews())
    if (view->GetNode() == node && view->GetOwningWindow())
      return view->GetOwningWindow()->GetParentWindow();
  return nullptr;
}

TEST_F(ApLinkParamMenu, GoingToTheLinkedNodeFloatsItsParametersOverTheNetworkViewsWindow) {
  // A second window apart from the main one. The network view below works for it, so the two cases
  // can tell which window the floating view was given as its parent.
  Orvane::OVWindow host(nullptr, 4);
  std::vector<int32_t> attributes;
  apNetworkView view(nullptr, Orvane::OVRect{0, 0, 200, 200}, host, attributes);
  struct Case {
    const char* name;
    apNetworkView* view;
    Orvane::OVWindow* parent;
  };
  // Without a view the floater belongs to the main window, with one to the window that the view
  // works for.
  const Case cases[] = {{"Rock", nullptr, window.get()}, {"Sand", &view, &host}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case links to a node of its own, so the floater opened by the first case cannot be
    // taken for that of the second.
    nxBase* linked = Tagged(project, c.name, "is_heightfield");
    const nxString path = nxString("/") + c.name;
    apLinkParamMenu built;
    apBuildLinkParamMenu(built, owner, param, path, kNxNodeTypeHeightfield, pool);
    EXPECT_EQ(apHandleLinkParamChoice(kApLinkGoTo, built, owner, param, path, 0, c.view, pool),
              nullptr);
    EXPECT_EQ(FloaterParentOf(*window, linked), c.parent);
  }
  // A path that no longer resolves opens nothing.
  const int open = window->GetParamFloaterList()->GetCount();
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "/Gone", kNxNodeTypeHeightfield, pool);
  apHandleLinkParamChoice(kApLinkGoTo, built, owner, param, "/Gone", 0, &view, pool);
  EXPECT_EQ(window->GetParamFloaterList()->GetCount(), open);
}

TEST_F(ApLinkParamMenu, TheAssignItemOnlyExplainsHowToAssign) {
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "", kNxNodeTypeHeightfield, pool);
  const int children = project->NumChildren();
  // The hint is written as a message, so the output is captured and searched for its text.
  const nxtest::Output output = nxtest::Capture([&] {
    EXPECT_EQ(apHandleLinkParamChoice(kApLinkAssign, built, owner, param, "", 0, nullptr, pool),
              nullptr);
  });
  EXPECT_NE(output.out.find("You can assign nodes from the project lists.\n\nTo do this, drag an "
                            "item from the list and drop it onto the button near the parameter "
                            "you wish to assign to."),
            std::string::npos)
      << output.out;
  // The choice must leave the project as it was: assigning is done by dragging, not by this item.
  EXPECT_EQ(project->NumChildren(), children);
}

TEST_F(ApLinkParamMenu, SingleClassKindsOfferOneCreateItemNamedAfterTheKind) {
  // Takes index 0, so that no expected number equals the bare create base. Planet, render layer
  // and group follow as 1001, 1002 and 1003.
  pool.AddClass("object", "filler", &MakeNode, &DestroyNode, "Filler");
  pool.AddClass("planet", "planet", &MakeNode, &DestroyNode, "Planet");
  pool.AddClass("render_layer", "render_layer", &MakeNode, &DestroyNode, "Render layer");
  pool.AddClass("group", "group", &MakeNode, &DestroyNode, "Group");
  struct Case {
    unsigned int kind;
    Row create;
  };
  const Case cases[] = {{kNxNodeTypePlanet, {1001, "Create new Planet", true}},
                        {kNxNodeTypeRenderLayer, {1002, "Create new Render layer", true}},
                        {kNxNodeTypeGroup, {1003, "Create new Group", true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    apLinkParamMenu built;
    apBuildLinkParamMenu(built, owner, param, "", c.kind, pool);
    const std::vector<Row> rows = Rows(built.menu, 0);
    ASSERT_GE(rows.size(), 3u);
    // Counted from the end, because the create item is always followed by the separator and the
    // clip item here, whatever comes before it.
    EXPECT_EQ(rows[rows.size() - 3], c.create);
  }
}

// A clip with a category, about which an insertion without a target node asks.
constexpr char kOneNodeClip[] =
    "<lumivale_clip>\n\t<non_node>\n\t\t<clip_category type=\"Terrain\" />\n\t</non_node>\n"
    "<undo_test_node\n\tname = \"Inserted\"\n\t>\n</undo_test_node>\n"
    "</lumivale_clip>\n";

TEST_F(ApLinkParamMenu, InsertingAClipAtTheParameterAsksForTheFileAndNothingElse) {
  Orvane::testing::ScopedTestEnvironment env;
  const std::string clip = env.Root() + "/one.lvc";
  // The stream is a temporary and closes at the end of the statement, so the whole clip is on disk
  // before the insertion reads it.
  std::ofstream(clip) << kOneNodeClip;
  // The file that the recorded dialog answers with, in place of a user's choice.
  platform.dialogFiles = {clip};
  // Drops what was logged while the fixture was set up, since the log is compared as a whole
  // below.
  platform.log.clear();
  apLinkParamMenu built;
  apBuildLinkParamMenu(built, owner, param, "", kNxNodeTypeHeightfield, pool);
  nxtest::Capture([&] {
    EXPECT_EQ(apHandleLinkParamChoice(kApLinkInsertClip, built, owner, param, "", 0, nullptr, pool),
              nullptr);
  });
  // The clip chooser, and no insertion question: the clip goes in at this parameter.
  EXPECT_EQ(platform.log, std::vector<std::string>{"OpenDialog ||Lumivale Clips;All Files;|"});
  bool inserted = false;
  // Walks the whole tree below the project, so the clip's node is found by its name wherever it
  // was inserted.
  for (nxBase* node = project->NextInTree(); node; node = node->NextInTree())
    inserted = inserted || node->Name() == nxString("Inserted");
  EXPECT_TRUE(inserted);
}

}  // namespace
