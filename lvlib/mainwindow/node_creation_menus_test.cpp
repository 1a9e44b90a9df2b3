// Tests of the node-creation menus over a class pool of the test's own.
#include "lvlib/mainwindow/node_creation_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Checks the node-creation menus by registering made-up classes in a pool, building the menus and
// comparing each one as a flat list of identifiers and texts. The pool belongs to the fixture and
// is new for each test, whereas the menus are globals that outlive a test, so a test that reads
// them builds them first. Expected identifiers are computed from the index that registration
// returned, which keeps them right when classes are added or reordered. The last two tests call
// the two filling functions directly on menus of their own.
nxBase* MakeNode() { return new nxBase(); }
void DestroyNode(nxBase* node) { delete node; }

using Entry = std::pair<int, std::string>;  // identifier, text; a separator is {0, "-"}

// Flattens the top level only; sub-menus are read by a further call. A null menu gives an empty
// list, just as a menu without items does.
std::vector<Entry> Entries(const apPopupMenu* menu) {
  std::vector<Entry> out;
  if (!menu) return out;
  for (const apPopupMenuItem* item : menu->Entries())
    out.push_back(item ? Entry{item->GetCommand(), item->GetText().Str()} : Entry{0, "-"});
  return out;
}

// Finds the sub-menu by its identifier and returns null when no entry has it. The parent menu
// itself must not be null.
const apPopupMenu* SubMenu(const apPopupMenu* menu, int id) {
  for (const apPopupMenuItem* item : menu->Entries())
    if (item && item->GetCommand() == id) return item->GetSubMenu();
  return nullptr;
}

class ApNodeCreationMenus : public ::testing::Test {
 protected:
  // The class's index in the pool.
  int Add(const char* type, const char* name, const char* display) {
    // AddClass returns the number of classes after adding, so the new index is one less: a return
    // of 1 means index 0. Zero means the class was refused, which fails the test without stopping
    // it.
    const unsigned count = pool.AddClass(type, name, &MakeNode, &DestroyNode, display);
    EXPECT_GT(count, 0u) << name;
    return static_cast<int>(count) - 1;
  }
  nxClassPool pool;
};

// Listed in the order of the texts, not of the identifiers: Constant has the lowest identifier,
// 301, but comes fifth.
const std::vector<Entry> kFunctionSubMenus = {
    {303, "Add"},      {317, "Boolean"},  {308, "Clamp"},  {319, "Colour Shader"},
    {301, "Constant"}, {313, "Convert"},  {318, "Debug"},  {310, "Divide"},
    {302, "Get"},      {306, "Inverse"},  {305, "Mix"},    {309, "Multiply"},
    {314, "Noise"},    {311, "Power"},    {307, "Rotate"}, {312, "Round"},
    {316, "Step"},     {304, "Subtract"}, {315, "Trig"}};

TEST_F(ApNodeCreationMenus, AnEmptyPoolGivesTheFixedStructureAlone) {
  apBuildNodeCreationMenus(pool);
  EXPECT_EQ(Entries(gFunctionMenu), kFunctionSubMenus);
  for (const Entry& sub : kFunctionSubMenus)
    EXPECT_TRUE(Entries(SubMenu(gFunctionMenu, sub.first)).empty()) << sub.second;
  EXPECT_EQ(Entries(gShaderKindsMenu), (std::vector<Entry>{{211, "Colour Shader"},
                                                           {212, "Displacement Shader"},
                                                           {213, "Surface Shader"},
                                                           {214, "Transform/Warp Shader"}}));
  // The two extra sub-menus follow the four shader kinds because the build adds them afterwards;
  // unlike the function sub-menus they are not sorted by text.
  EXPECT_EQ(Entries(gShaderMenu), (std::vector<Entry>{{211, "Colour Shader"},
                                                      {212, "Displacement Shader"},
                                                      {213, "Surface Shader"},
                                                      {214, "Transform/Warp Shader"},
                                                      {205, "Other Shader"},
                                                      {201, "Function"}}));
  // The shader menu's function sub-menu is a copy of the function menu, sub-menus and all.
  EXPECT_EQ(Entries(SubMenu(gShaderMenu, 201)), kFunctionSubMenus);
  for (const apPopupMenu* menu :
       {gObjectMenu, gDisplaceableObjectMenu, gPopulatableObjectMenu, gPopulationMenu,
        gColourShaderMenu, gDisplacementShaderMenu, gSurfaceShaderMenu, gTransformShaderMenu,
        gAtmosphereMenu, gOtherShaderMenu, gLightingMenu, gHeightfieldOperatorMenu,
        gOtherNodeMenu}) {
    // Tested apart because Entries would report a null menu as empty, and the next line
    // dereferences the pointer.
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Entries().empty());
  }
}

TEST_F(ApNodeCreationMenus, EachClassLandsInItsCategoriesAndTheRestInTheUnplacedMenus) {
  const int red = Add("shader/colour", "red_shader", "Red shader");
  const int plain = Add("shader", "plain_shader", "Plain shader");
  const int tree = Add("object/populatable", "tree", "Tree");
  const int rock = Add("object/displaceable", "rock", "Rock");
  // The index is not kept, because this class is expected in none of the menus.
  Add("hidden/internal", "internal", "Internal");
  // No category prefix matches "water", so this class is left for the final catch-all.
  const int sea = Add("water", "sea", "Sea shader");
  // Written with the closing slash, unlike the other types here. Both spellings must reach their
  // category, since the build compares against prefixes that end in a slash.
  const int adder = Add("function/add/", "adder", "Add colours");
  const int free = Add("function", "free", "Free function");
  const int sun = Add("lighting", "sun", "Sun");
  const int erode = Add("heightfield_operator", "erode", "Heightfield erode");
  const int fog = Add("shader/atmosphere", "fog", "Fog shader");
  apBuildNodeCreationMenus(pool);

  // A category menu shows the simplified name, so "Red shader" becomes "Red".
  EXPECT_EQ(Entries(gColourShaderMenu), (std::vector<Entry>{{1000 + red, "Red"}}));
  EXPECT_EQ(Entries(gOtherShaderMenu), (std::vector<Entry>{{1000 + plain, "Plain"}}));
  EXPECT_EQ(Entries(gAtmosphereMenu), (std::vector<Entry>{{1000 + fog, "Fog"}}));
  // Both classes also sit in a narrower object menu, because the object fills do not skip placed
  // classes. Rock comes first by text although Tree was registered earlier.
  EXPECT_EQ(Entries(gObjectMenu),
            (std::vector<Entry>{{1000 + rock, "Rock"}, {1000 + tree, "Tree"}}));
  EXPECT_EQ(Entries(gDisplaceableObjectMenu), (std::vector<Entry>{{1000 + rock, "Rock"}}));
  EXPECT_EQ(Entries(gPopulatableObjectMenu), (std::vector<Entry>{{1000 + tree, "Tree"}}));
  // The same class as in the populatable menu but counted from 2000, so the identifier alone tells
  // a population from a plain object.
  EXPECT_EQ(Entries(gPopulationMenu), (std::vector<Entry>{{2000 + tree, "Tree"}}));
  EXPECT_EQ(Entries(gLightingMenu), (std::vector<Entry>{{1000 + sun, "Sun"}}));
  EXPECT_EQ(Entries(gHeightfieldOperatorMenu), (std::vector<Entry>{{1000 + erode, "Erode"}}));
  // The other-node menu names a class by its display name, never a hidden or placed one.
  EXPECT_EQ(Entries(gOtherNodeMenu), (std::vector<Entry>{{1000 + sea, "Sea shader"}}));

  std::vector<Entry> functions = kFunctionSubMenus;
  // The function without a sub-menu of its own comes after all nineteen sub-menus, not sorted in
  // among them.
  functions.push_back({1000 + free, "Free function"});
  EXPECT_EQ(Entries(gFunctionMenu), functions);
  EXPECT_EQ(Entries(SubMenu(gFunctionMenu, 303)),
            (std::vector<Entry>{{1000 + adder, "Add colours"}}));
  // The Colour Shader sub-menu is a copy, so its item keeps the identifier it has in the colour
  // shader menu.
  EXPECT_EQ(Entries(SubMenu(gFunctionMenu, 319)), (std::vector<Entry>{{1000 + red, "Red"}}));
  EXPECT_EQ(Entries(SubMenu(gShaderMenu, 211)), (std::vector<Entry>{{1000 + red, "Red"}}));
  EXPECT_EQ(Entries(SubMenu(gShaderMenu, 205)), (std::vector<Entry>{{1000 + plain, "Plain"}}));
  EXPECT_EQ(Entries(SubMenu(gShaderKindsMenu, 211)), (std::vector<Entry>{{1000 + red, "Red"}}));

  // A rebuild replaces every menu rather than adding to it.
  apBuildNodeCreationMenus(pool);
  // Two objects are in the pool; items added to the old menu would make four.
  EXPECT_EQ(Entries(gObjectMenu).size(), 2u);
  EXPECT_EQ(Entries(gFunctionMenu), functions);
}

TEST_F(ApNodeCreationMenus, TextsSortNaturallyAndADuplicateKeepsTheFirstClass) {
  // Registered in an order that matches neither sorting. Plain character order would give Beta,
  // Noise 10, Noise 9, alpha, so the expected list shows that digits count as numbers and that
  // case is ignored.
  const int noise10 = Add("lighting", "n10", "Noise 10");
  const int noise9 = Add("lighting", "n9", "Noise 9");
  const int beta = Add("lighting", "beta", "Beta");
  const int alpha = Add("lighting", "alpha", "alpha");
  // Has the same text as the earlier Beta and a higher index, so the first one must win.
  Add("lighting", "beta2", "Beta");
  apBuildNodeCreationMenus(pool);
  EXPECT_EQ(Entries(gLightingMenu), (std::vector<Entry>{{1000 + alpha, "alpha"},
                                                        {1000 + beta, "Beta"},
                                                        {1000 + noise9, "Noise 9"},
                                                        {1000 + noise10, "Noise 10"}}));
  // The duplicate counts as placed: it is not offered among the other nodes either.
  EXPECT_TRUE(Entries(gOtherNodeMenu).empty());
}

TEST_F(ApNodeCreationMenus, AddingClassesHasThreeModes) {
  const int a = Add("shader/colour", "a", "A");
  const int b = Add("shader", "b", "B");
  const int h = Add("hidden", "h", "H");
  struct Case {
    const char* prefix;
    bool onlyUnplaced;
    std::vector<Entry> expected;
  };
  // Class a starts out as placed. The first case lists it all the same, the second skips it, the
  // third takes any unplaced class except the hidden one, and the fourth returns before looking at
  // the pool.
  const Case cases[] = {
      {"shader/", false, {{1000 + a, "A"}, {1000 + b, "B"}}},
      {"shader/", true, {{1000 + b, "B"}}},
      {"", true, {{1000 + b, "B"}}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + (c.onlyUnplaced ? " unplaced" : " all"));
    // Made anew for each case, because the call adds to the set and would otherwise change the
    // next case.
    std::set<int> placed = {a};
    apPopupMenu menu;
    apAddClassesOfTypeToMenu(c.prefix, placed, c.onlyUnplaced, &menu, 1000, pool);
    EXPECT_EQ(Entries(&menu), c.expected);
    // Class b is in every expected list that is not empty, so an empty list stands for the case in
    // which b stays unplaced.
    EXPECT_EQ(placed.count(b), c.expected.empty() ? 0u : 1u);
    // The prefix "shader/" does not match the hidden type and the empty prefix skips it, so h is
    // not marked in any mode.
    EXPECT_EQ(placed.count(h), 0u);
  }
}

TEST_F(ApNodeCreationMenus, ClassItemsOfAFrameworkMenuReplaceItsItems) {
  // Declared before the menu, so it is constructed first and destroyed after it.
  Orvane::recording::RecordingPlatform platform;
  const int sea2 = Add("water", "sea2", "Sea 2");
  const int lake = Add("water", "lake", "Lake");
  // A deeper type still begins with "water/", so the class belongs to the category.
  const int sea10 = Add("water/deep", "sea10", "Sea 10");
  Add("lighting", "sun", "Sun");
  Orvane::OVMenu menu;
  Orvane::OVMenuItem old;
  // An item that was there beforehand; it must be gone after the first call.
  old.SetText("Old");
  menu.AppendAMenuItem(old);

  auto items = [&menu] {
    std::vector<Entry> out;
    // Menu positions count from 1. Each item is fetched by the identifier found at its position,
    // and the command number is what gets compared.
    for (uint32_t i = 1; i <= menu.CountMenuItems(); ++i) {
      Orvane::OVMenuItem item;
      menu.CopyMenuItem(menu.FindIDFromIndex(i), item);
      out.push_back({static_cast<int>(item.GetCommand().GetSignature().number), item.GetText()});
    }
    return out;
  };
  apAppendClassMenuItems("water/", &menu, true, pool);
  EXPECT_EQ(items(), (std::vector<Entry>{
                         {1000 + lake, "Lake"}, {1000 + sea2, "Sea 2"}, {1000 + sea10, "Sea 10"}}));
  // Unsorted gives the order of registration. The list again has three entries, not six, so the
  // second call has replaced the items of the first.
  apAppendClassMenuItems("water/", &menu, false, pool);
  EXPECT_EQ(items(), (std::vector<Entry>{
                         {1000 + sea2, "Sea 2"}, {1000 + lake, "Lake"}, {1000 + sea10, "Sea 10"}}));
}

}  // namespace
