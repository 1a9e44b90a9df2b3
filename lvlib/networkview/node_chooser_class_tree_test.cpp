// Tests of the node class tree over a class pool of the test's own: categories, class entries,
// sorting, icons, ids, the menu and list rows, and the favourites file.
#include "lvlib/networkview/node_chooser_class_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/networkview/node_chooser_icons_for_tests.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/lists/1d_list.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// The create and destroy pair handed to the pool: what new allocates here, delete frees below. The
// classes the fixture adds share it, so they differ only in type, name and display name.
nxBase* MakeNode() { return new nxBase(); }
void DestroyNode(nxBase* node) { delete node; }

// Turns entries into plain strings in their given order, duplicates included, so that a whole list
// can be compared in one EXPECT_EQ and printed readably when it differs.
std::vector<std::string> Paths(const std::vector<LV2NodeChooserEntry>& entries) {
  std::vector<std::string> out;
  for (const LV2NodeChooserEntry& entry : entries) out.push_back(entry.path.Str());
  return out;
}

std::vector<std::string> ClassNames(const std::vector<LV2NodeChooserEntry>& entries) {
  std::vector<std::string> out;
  for (const LV2NodeChooserEntry& entry : entries) out.push_back(entry.className.Str());
  return out;
}

// The using-declaration makes Items a public member here, which lets a test fill a menu through
// the tree and then read its items directly.
struct ReadableMenu : Orvane::OVMenu {
  using Orvane::OVMenu::Items;
};

// Counts the favourites announcements and ignores other messages. It hears nothing until a test
// calls ListenTo, so what happens before that is not in the count.
struct FavouritesCounter : Orvane::OVMessenger {
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kNodeChooserFavouritesChangedMessage) ++count;
  }
  int count = 0;
};

class NodeChooserClassTreeTest : public ::testing::Test {
 protected:
  // The pool must give the class a nonzero number. A failed ASSERT leaves only Add, not the test
  // that called it, so the test goes on without the class.
  void Add(const char* type, const char* name, const char* display = "Display") {
    ASSERT_GT(pool.AddClass(type, name, &MakeNode, &DestroyNode, display), 0u) << name;
  }
  std::string FavouritesFolder() const { return env.Config() + "/Brightfold-Software/Lumivale-4"; }
  std::string FavouritesPath() const { return FavouritesFolder() + "/Favourite-Nodes.txt"; }
  // The folder is created first because an ofstream does not create directories. Binary mode keeps
  // the line endings as given, and the temporary stream closes at the end of its statement, so the
  // bytes are on file when the method returns.
  void WriteFavourites(const std::string& bytes) const {
    boost::filesystem::create_directories(FavouritesFolder());
    std::ofstream(FavouritesPath(), std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, the same as an empty file. A test that
  // needs to tell them apart asks for the file's existence instead.
  std::string ReadFavourites() const {
    std::ifstream in(FavouritesPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Favourites(const LV2NodeChooserClassTree& t) const {
    return ClassNames(t.GetFavouriteEntries());
  }

  // Members are destroyed in reverse order: the tree goes first, while the environment still
  // stands, so a save from the tree's destructor still finds the test's config folder. Keep env at
  // the top and tree at the bottom.
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::recording::RecordingPlatform platform;
  nxClassPool pool;
  LV2NodeChooserClassTree tree;
};

// The map is both input and expectation: its keys become the types of the classes, and the same
// pairs have to come back. "/shader/atmosphere" shows a name's own icon winning over the parent's,
// "/function/f" shows the parent's icon being taken, and "/displacement/other" has neither.
TEST_F(NodeChooserClassTreeTest, CategoriesTakeTheirIconByOwnNameThenByParent) {
  const std::map<std::string, std::string> kIcons = {
      {"/camera", "viewprojectcameras"},
      {"/function", "viewprojectshaders"},
      {"/function/f", "viewprojectshaders"},
      {"/heightfield_operator", "viewprojectterrain"},
      {"/lighting", "viewprojectlighting"},
      {"/micro_handler", ""},
      {"/render", "viewprojectrenderers"},
      {"/water", "viewprojectwater"},
      {"/shader", "viewprojectshaders"},
      {"/shader/atmosphere", "viewprojectatmosphere"},
      // Its own name says no icon, before the rule of its parent is asked.
      {"/shader/micro_handler", ""},
      {"/displacement", ""},
      {"/displacement/other", ""},
      {"/other", ""},
  };
  int n = 0;
  for (const auto& [path, icon] : kIcons) {
    const std::string name = "icon_class_" + std::to_string(++n);
    // Types go into the pool without the leading slash, so "/camera" is added as "camera"; the
    // tree's paths come back with it.
    Add(path.c_str() + 1, name.c_str());
  }
  tree.Build(pool);
  std::map<std::string, std::string> icons;
  for (const LV2NodeChooserEntry& category : tree.GetAllCategories())
    icons[category.path.Str()] = category.iconName.Str();
  // Comparing whole maps also catches a missing or an extra category. The root is not among
  // GetAllCategories, so the map has no "/" key.
  EXPECT_EQ(icons, kIcons);
}

TEST_F(NodeChooserClassTreeTest, BuildListsVisibleTypesUnderTheirCategories) {
  // None of these first three may appear in the lists below: neither the capital H nor a longer
  // first name such as "hiddenx" gets a type listed.
  Add("hidden/sky_paint", "sky_paint");
  Add("Hidden/x", "hidden_x");
  Add("hiddenx", "hiddenx");
  Add("", "no_type");  // the pool files it under "/"
  Add("/", "top_class", "Top Class");
  Add("shader/displacement/heightfield", "hf_shader");
  Add("shader", "plain_shader");
  Add("shader/surface", "surface_shader");
  // Only "/a" comes of this type. The category is listed, but it holds no class, and
  // "behind_empty_level" is found neither there nor under the root.
  Add("a//b", "behind_empty_level");
  // Put in before Build and still expected afterwards: Build has to keep what was added by path.
  // With no pool entry behind it, its display name is made from the class name, as checked at the
  // end.
  tree.AddClassAtPath("object/population", "rock_population", nullptr);
  tree.Build(pool);

  const LV2NodeChooserEntry& root = tree.GetRoot();
  EXPECT_STREQ(root.name.Str(), "!#ROOT#!");
  EXPECT_STREQ(root.path.Str(), "/");

  const std::vector<LV2NodeChooserEntry> categories = tree.GetAllCategories();
  EXPECT_EQ(Paths(categories),
            (std::vector<std::string>{"/a", "/object", "/object/population", "/shader",
                                      "/shader/displacement", "/shader/displacement/heightfield",
                                      "/shader/surface"}));
  // One icon for each category, in the order of the paths above. "/a" has none,
  // "/object/population" has its own, and "/shader/displacement/heightfield" differs from its
  // parents.
  const std::vector<std::string> icons = {"",
                                          "viewobject",
                                          "population_icon",
                                          "viewprojectshaders",
                                          "viewprojectshaders",
                                          "viewprojectterrainshaders",
                                          "viewprojectshaders"};
  // Ids follow the listed order, parents before their children, and start at 2 because the root
  // has 1. "/shader" stands at index 3 and so has id 5. Both directions of the lookup must agree.
  for (size_t i = 0; i < categories.size(); ++i) {
    SCOPED_TRACE(categories[i].path.Str());
    EXPECT_EQ(categories[i].iconName.Str(), icons[i]);
    EXPECT_EQ(tree.GetIDForPath(categories[i].path), i + 2);
    EXPECT_EQ(tree.GetPathForID(static_cast<uint32_t>(i + 2)), categories[i].path);
  }
  // The parent is given by its bare name and not by its path. A category of the first level names
  // the root's marker as its parent.
  EXPECT_STREQ(categories[2].parentName.Str(), "object");
  EXPECT_STREQ(categories[0].parentName.Str(), "!#ROOT#!");

  // Own classes first, then the sub-categories' in order; the empty level's classes nowhere.
  EXPECT_EQ(ClassNames(tree.GetClassesInCategory("/")),
            (std::vector<std::string>{"no_type", "top_class", "rock_population", "plain_shader",
                                      "hf_shader", "surface_shader"}));
  EXPECT_EQ(ClassNames(tree.GetClassesInCategory("/shader")),
            (std::vector<std::string>{"plain_shader", "hf_shader", "surface_shader"}));
  // A category without classes, a path with an empty level and an unknown path all give the same
  // empty list, so a caller cannot tell them apart by the result.
  EXPECT_TRUE(tree.GetClassesInCategory("/a").empty());
  EXPECT_TRUE(tree.GetClassesInCategory("/a//b").empty());
  EXPECT_TRUE(tree.GetClassesInCategory("/nothing").empty());

  const std::vector<LV2NodeChooserEntry> top = tree.GetClassesInCategory("/");
  // In a class entry, name is the last component of its category, while the class itself is in
  // className. A class filed at the top therefore carries the root's marker.
  EXPECT_STREQ(top[1].name.Str(), "!#ROOT#!");
  EXPECT_STREQ(top[1].displayName.Str(), "Top Class");
  EXPECT_STREQ(top[2].name.Str(), "population");
  EXPECT_STREQ(top[2].displayName.Str(), "Rock population");
  EXPECT_STREQ(top[4].name.Str(), "heightfield");
}

// Id 0 means that no such path was found, and an empty path means that no such id was found. The
// tree here has the root and "/object", so 3 is the first id not in use.
TEST_F(NodeChooserClassTreeTest, RootFavouritesAndUnknownIds) {
  Add("object", "sphere");
  tree.Build(pool);
  EXPECT_STREQ(tree.GetPathForID(kNodeChooserRootID).Str(), "/");
  EXPECT_EQ(tree.GetIDForPath("/"), 1u);
  EXPECT_EQ(tree.GetIDForPath("/object"), 2u);
  EXPECT_EQ(kNodeChooserFavouritesID, 8000000u);
  // Favourites are no category: their id is set far above the counted ones, and asking for its
  // path gives the empty string.
  EXPECT_STREQ(tree.GetPathForID(kNodeChooserFavouritesID).Str(), "");
  EXPECT_STREQ(tree.GetPathForID(3).Str(), "");
  EXPECT_STREQ(tree.GetPathForID(0).Str(), "");
  // Lookup by path needs the leading slash; "object" is not taken for "/object".
  EXPECT_EQ(tree.GetIDForPath("object"), 0u);
  EXPECT_EQ(tree.GetIDForPath(""), 0u);
}

// Digits are compared as numbers, so "water2" comes before "water10" and "a_9" before "a_10",
// where plain text order would turn both round.
TEST_F(NodeChooserClassTreeTest, SortsNaturallyCategoriesByNameAndClassesByClassName) {
  Add("water/water10", "w10");
  Add("water/water2", "w2");
  Add("water", "a_10");
  Add("water", "a_9");
  // The two classes have equal names and differ only in the display name. They must stay in the
  // order in which the pool got them.
  Add("water", "dup", "First");
  Add("water", "dup", "Second");
  // Case counts in category names: "/Water" and "/water" are two categories, and "upper" must not
  // turn up among the classes of the second.
  Add("Water", "upper");
  tree.Build(pool);
  EXPECT_EQ(Paths(tree.GetAllCategories()),
            (std::vector<std::string>{"/Water", "/water", "/water/water2", "/water/water10"}));
  const std::vector<LV2NodeChooserEntry> classes = tree.GetClassesInCategory("/water");
  EXPECT_EQ(ClassNames(classes),
            (std::vector<std::string>{"a_9", "a_10", "dup", "dup", "w2", "w10"}));
  EXPECT_STREQ(classes[2].displayName.Str(), "First");
  EXPECT_STREQ(classes[3].displayName.Str(), "Second");
}

// The palette window stores the serial in its list rows and finds the entry again by it. That
// works only if a copy keeps the serial and a newly made entry gets another one. No other entry
// may be made between these two, or the step would not be 1.
TEST(NodeChooserEntry, SerialsComeFromOneCounterAndCopiesKeepThem) {
  const LV2NodeChooserEntry a;
  const LV2NodeChooserEntry b;
  EXPECT_EQ(b.serial, a.serial + 1);
  const LV2NodeChooserEntry copy = a;
  EXPECT_EQ(copy.serial, a.serial);
}

// Slashes at either end add no component, but an empty level in the middle is kept as an empty
// string, so "a//b" has three components. A lone "/" becomes the root's marker, and the empty path
// gives nothing.
TEST(NodeChooserClassTreeSplit, SplitPathTable) {
  struct Case {
    const char* path;
    std::vector<std::string> components;
  };
  const Case kCases[] = {
      {"", {}},
      {"/", {"!#ROOT#!"}},
      {"shader", {"shader"}},
      {"/shader/surface", {"shader", "surface"}},
      {"shader/surface/", {"shader", "surface"}},
      {"a//b", {"a", "", "b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> got;
    for (const nxString& component : LV2NodeChooserClassTree::SplitPath(c.path))
      got.push_back(component.Str());
    EXPECT_EQ(got, c.components);
  }
}

// The five items are the two fixed ones, the separator and the two first-level categories.
// Categories get their ids in sorted order: "/camera" 2, "/object" 3 and "/object/populatable" 4.
TEST_F(NodeChooserClassTreeTest, MenuHoldsFavouritesAllNodesAndCategoryItems) {
  Add("object/populatable", "rock");
  Add("camera", "cam");
  tree.Build(pool);
  ReadableMenu menu;
  tree.FillNodeMenu(menu);
  EXPECT_TRUE(menu.IsButtonMenu());
  const std::vector<Orvane::OVMenuItem>& items = menu.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].GetText(), "Favourites");
  EXPECT_TRUE(items[0].IsThisYou(Orvane::OVCommand(kNodeChooserCommandCode, 8000000)));
  EXPECT_EQ(items[1].GetText(), "All Nodes");
  EXPECT_TRUE(items[1].IsThisYou(Orvane::OVCommand(kNodeChooserCommandCode, 1)));
  EXPECT_TRUE(items[2].IsSeparator());
  EXPECT_EQ(items[3].GetText(), "Camera");
  EXPECT_TRUE(items[3].IsThisYou(Orvane::OVCommand(kNodeChooserCommandCode, 2)));
  // A category without sub-categories is a plain item that carries its own command.
  EXPECT_EQ(items[3].GetSubMenu(), nullptr);
  EXPECT_EQ(items[4].GetText(), "Object");
  ASSERT_NE(items[4].GetSubMenu(), nullptr);
  // An item that opens a sub-menu carries the empty command. The category's own id 3 moves into
  // the sub-menu, to the item "All Object nodes".
  EXPECT_TRUE(items[4].IsThisYou(Orvane::OVCommand()));
  Orvane::OVMenu& object = *items[4].GetSubMenu();
  EXPECT_TRUE(object.IsButtonMenu());
  // The cast holds because the fixture's recording platform supplies the menu implementations; it
  // keeps the texts in the order they were added.
  auto* imp = static_cast<Orvane::recording::MenuImp*>(object.GetImplementation());
  EXPECT_EQ(imp->texts, (std::vector<std::string>{"All Object nodes", "Populatable"}));
  // Each command names one item: deleting by command finds it once.
  for (uint32_t id : {3u, 4u}) {
    // Id 3 belongs to "All Object nodes" and 4 to "Populatable". The second deletion must fail,
    // which shows that no other item had the same command.
    SCOPED_TRACE(id);
    EXPECT_TRUE(object.DeleteAMenuItem(Orvane::OVCommand(kNodeChooserCommandCode, id)));
    EXPECT_FALSE(object.DeleteAMenuItem(Orvane::OVCommand(kNodeChooserCommandCode, id)));
  }
}

// An item without an image gives an empty string, so a missing icon shows up as a failed
// comparison and not as a null dereference.
std::string IconOf(const Orvane::OVMenuItem& item) {
  return item.GetImage() ? item.GetImage()->GetResourceName() : std::string();
}

TEST_F(NodeChooserClassTreeTest, MenuItemsAndListRowsShowTheIconsOfTheirNames) {
  // Only names no other test's resources use: loaded bitmaps stay cached for the process.
  const nctest::TemporaryIcons icons(
      {"favourites", "node_chooser_all_nodes", "node_chooser_library"});
  // The icon folder has to be in place before the menu and the list are filled, because they ask
  // for their icons then.
  ASSERT_TRUE(icons.Installed());
  Add("camera", "cam");
  Add("object", "ball");
  tree.Build(pool);
  ReadableMenu menu;
  tree.FillNodeMenu(menu);
  const std::vector<Orvane::OVMenuItem>& items = menu.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(IconOf(items[0]), "favourites");
  EXPECT_EQ(IconOf(items[1]), "node_chooser_all_nodes");

  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  Orvane::OV1DHierarchicList list{Orvane::OVRect{0, 0, 100, 120}, 1, window, 0, 1};
  tree.FillCategoryList(list);
  ASSERT_GE(list.GetNumRows(), 1u);
  Orvane::OVBitmap icon;
  // List rows are counted from 1, so this is the "All Nodes" row. It has a different icon from the
  // menu item of the same text.
  ASSERT_TRUE(list.GetRowImage(list.GetRowAtIndex(1), icon));
  EXPECT_EQ(icon.GetResourceName(), "node_chooser_library");
}

// The list has no row for the favourites: it starts with "All Nodes", and the categories hang
// below it with the same ids as in the menu.
TEST_F(NodeChooserClassTreeTest, CategoryListRowsCarryTheIds) {
  Add("object/populatable", "rock");
  Add("camera", "cam");
  tree.Build(pool);
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  Orvane::OVRect bounds{0, 0, 100, 120};
  Orvane::OV1DHierarchicList list{bounds, 1, window, 0, 1};
  tree.FillCategoryList(list);
  struct Row {
    std::string text;
    uint32_t id;
    std::string parent;
    unsigned char expandable;
  };
  const std::vector<Row> expected = {{"All Nodes", 1, "", 1},
                                     {"Camera", 2, "All Nodes", 0},
                                     {"Object", 3, "All Nodes", 1},
                                     {"Populatable", 4, "Object", 0}};
  ASSERT_EQ(list.GetNumRows(), expected.size());
  for (uint32_t index = 1; index <= expected.size(); ++index) {
    const Row& want = expected[index - 1];
    SCOPED_TRACE(want.text);
    const uint32_t row = list.GetRowAtIndex(index);
    std::string text;
    list.GetRowText(row, text);
    EXPECT_EQ(text, want.text);
    // The size is asserted first because the next line reads the row's data as a four-byte id.
    ASSERT_EQ(list.GetRowDataSize(row), 4u);
    EXPECT_EQ(*static_cast<const uint32_t*>(list.GetRowData(row)), want.id);
    std::string parent;
    // Parent row 0 means a row of the top level. The string then stays empty, which is what the
    // table holds for "All Nodes".
    if (const uint32_t p = list.GetRowParent(row)) list.GetRowText(p, parent);
    EXPECT_EQ(parent, want.parent);
    // Rows with children must have node state 1. For the others the state is not checked.
    if (want.expandable) {
      EXPECT_EQ(list.GetRowNodeState(row), 1);
    }
  }
}

// In both texts the second line is empty and the fourth repeats x, which leaves x and y in the
// order of their first appearance. The second text has the same lines ended by CR LF, and no CR
// may stay in a name.
TEST_F(NodeChooserClassTreeTest, FavouritesLoadSkipsEmptyAndRepeatedLinesAndSaveWritesThem) {
  for (const std::string bytes : {"x\n\ny\nx\n", "x\r\n\r\ny\r\nx\r\n"}) {
    SCOPED_TRACE(bytes);
    WriteFavourites(bytes);
    tree.LoadFavourites();
    EXPECT_EQ(Favourites(tree), (std::vector<std::string>{"x", "y"}));
    // Saving writes the file anew from the list, so the empty and repeated lines are gone and the
    // CR LF endings have become LF.
    tree.SaveFavourites();
    EXPECT_EQ(ReadFavourites(), "x\ny\n");
  }
}

TEST_F(NodeChooserClassTreeTest, AFavouritesLineKeepsItsFirst1023Characters) {
  WriteFavourites(std::string(2000, 'q') + "\nnext\n");
  tree.LoadFavourites();
  const std::vector<std::string> favourites = Favourites(tree);
  // The 977 characters past the limit are dropped. They must not come back as an entry of their
  // own, which would make three.
  ASSERT_EQ(favourites.size(), 2u);
  EXPECT_EQ(favourites[0], std::string(1023, 'q'));
  EXPECT_EQ(favourites[1], "next");
}

// A list read only in part is never saved over: the lines after the failure would be lost.
TEST_F(NodeChooserClassTreeTest, AFavouritesFileThatFailsPartWayIsReportedAndNotSavedOver) {
  // The middle line is 1048577 bytes long, one more than the 1048576 the tree accepts. The x
  // before it can still be loaded; the y behind it is what a later save would lose.
  const std::string longLine = "x\n" + std::string((size_t{1} << 20) + 1, 'q') + "\ny\n";
  struct Case {
    const char* name;
    bool throughMem;  // a link to /proc/self/mem: a regular file whose first read fails
    // What the list holds after the failure: the lines read before it.
    std::vector<std::string> loaded;
    const char* reason;
  };
  const Case cases[] = {
      {"read error", true, {}, "line 1 cannot be read: Input/output error"},
      {"endless line", false, {"x"}, "is longer than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFavourites(longLine);
    // The regular file is written first, which also creates the folder, and is then replaced by
    // the link.
    if (c.throughMem) {
      boost::filesystem::remove(FavouritesPath());
      boost::filesystem::create_symlink("/proc/self/mem", FavouritesPath());
    }
    testing::internal::CaptureStderr();
    tree.LoadFavourites();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The second round also shows that loading replaces the list: the z added in the first round
    // is no longer there.
    EXPECT_EQ(Favourites(tree), c.loaded);
    EXPECT_NE(errors.find(std::string("ERROR: ") + FavouritesPath()), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    EXPECT_NE(errors.find("; the favourite nodes are not saved over it"), std::string::npos);
    // Both the saving add and the explicit save must leave the file alone, while the list in
    // memory still takes the new favourite.
    tree.AddFavourite("z", true);
    tree.SaveFavourites();
    EXPECT_EQ(Favourites(tree).back(), "z");
    if (c.throughMem) {
      EXPECT_TRUE(boost::filesystem::is_symlink(FavouritesPath()));
      // The link has to go before the next WriteFavourites, which would otherwise follow it and
      // write to the process's own memory.
      boost::filesystem::remove(FavouritesPath());
    } else {
      EXPECT_EQ(ReadFavourites(), longLine);
    }
  }
  // A file that reads whole is saved again.
  WriteFavourites("x\n");
  // A complete load lifts the block that the failed one left, so the add below writes the file
  // again.
  tree.LoadFavourites();
  tree.AddFavourite("z", true);
  EXPECT_EQ(ReadFavourites(), "x\nz\n");
}

TEST_F(NodeChooserClassTreeTest, AddingAndRemovingFavourites) {
  WriteFavourites("x\ny\n");
  tree.LoadFavourites();
  FavouritesCounter counter;
  // Listening starts after the load, so the count covers only the changes made below.
  counter.ListenTo(&tree);
  // A marker that differs from any saved list: if one of the next three calls saved, this text
  // would be overwritten.
  WriteFavourites("untouched");
  tree.AddFavourite("x", true);  // already one: no message, no save
  tree.AddFavourite("", true);
  tree.RemoveFavourite("z");  // not one: nothing
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(ReadFavourites(), "untouched");

  tree.AddFavourite("z", true);
  EXPECT_EQ(counter.count, 1);
  // The file is written from the list in memory, x, y and z; the marker text on disk plays no
  // part.
  EXPECT_EQ(ReadFavourites(), "x\ny\nz\n");
  EXPECT_TRUE(tree.IsFavourite("z"));
  tree.RemoveFavourite("x");
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(ReadFavourites(), "y\nz\n");
  // With false the change is still announced but not written, so the file stays as the removal
  // left it.
  tree.AddFavourite("w", false);
  EXPECT_EQ(counter.count, 3);
  EXPECT_EQ(ReadFavourites(), "y\nz\n");
  const std::vector<LV2NodeChooserEntry> entries = tree.GetFavouriteEntries();
  ASSERT_EQ(entries.size(), 3u);
  // A favourite is known only by its class name. That name serves as the display name too, and
  // there is no category path or category name.
  EXPECT_STREQ(entries[2].displayName.Str(), "w");
  EXPECT_TRUE(entries[2].path.Length() == 0 && entries[2].name.Length() == 0);
}

// The trees live in inner blocks so that their destructors have run before the file is read.
TEST_F(NodeChooserClassTreeTest, DestructionSavesOnlyLoadedAndChangedFavourites) {
  WriteFavourites("kept\n");
  {
    LV2NodeChooserClassTree unloaded;  // as on the command line: never loaded
    // Adding a class is no change to the favourites. A save from this tree would replace the file
    // with its empty list.
    unloaded.AddClassAtPath("object", "preset", nullptr);
  }
  EXPECT_EQ(ReadFavourites(), "kept\n");
  {
    LV2NodeChooserClassTree loaded;
    loaded.LoadFavourites();
  }
  EXPECT_EQ(ReadFavourites(), "kept\n");
  {
    LV2NodeChooserClassTree changed;
    changed.LoadFavourites();
    // The add is told not to save, so the new line can reach the file only through the destructor.
    changed.AddFavourite("new", false);
  }
  EXPECT_EQ(ReadFavourites(), "kept\nnew\n");
}

// WriteFavourites is not called here, so the data folder does not exist. The favourite is still
// taken into the list, and saving must not create the file.
TEST_F(NodeChooserClassTreeTest, WithoutTheDataFolderNothingIsSaved) {
  tree.LoadFavourites();
  tree.AddFavourite("x", true);
  EXPECT_EQ(Favourites(tree), std::vector<std::string>{"x"});
  EXPECT_FALSE(boost::filesystem::exists(FavouritesPath()));
}

}  // namespace
