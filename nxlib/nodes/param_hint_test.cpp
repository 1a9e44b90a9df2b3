// Tests of parameter hints: settings by name, the integer menu, style flags and file filters.
#include "nxlib/nodes/param_hint.h"

#include <gtest/gtest.h>

#include "nxlib/nodes/node_test_util.h"

namespace {

TEST(ParamHint, SettingsAreParametersWithTheirDefaults) {
  nxIntHint i;
  nxDoubleHint d;
  nxVectorHint v;
  nxFColHint f;
  nxStringHint s;
  nxLinkHint l;
  // The starting values differ from every default read below, so a GetParam that left its output
  // untouched would fail the comparison.
  int iv = -1;
  double dv = -1;
  float fv = -1;
  unsigned char bv = 9;
  EXPECT_TRUE(i.GetParam("max_value", iv, nullptr));
  EXPECT_EQ(iv, 10);
  EXPECT_TRUE(i.GetParam("do_menu", bv, nullptr));
  EXPECT_EQ(bv, 0);
  // Both classes declare their settings through nxRealRangeSettings, so one loop covers them: 8
  // base parameters plus the 13 that Declare adds.
  for (nxBase* hint : {static_cast<nxBase*>(&d), static_cast<nxBase*>(&v)}) {
    EXPECT_EQ(hint->NumParams(), 8 + 13);
    EXPECT_TRUE(hint->GetParam("max_value", dv, nullptr));
    EXPECT_EQ(dv, 1.0);
    EXPECT_TRUE(hint->GetParam("focus_power", dv, nullptr));
    EXPECT_EQ(dv, 1.0);
    EXPECT_TRUE(hint->GetParam("unit_is_degree", bv, nullptr));
    EXPECT_EQ(bv, 0);
  }
  EXPECT_TRUE(f.GetParam("roller_min_step", fv, nullptr));
  EXPECT_EQ(fv, 0.01f);
  f.SetStyleFlags(nxFColHint::kNxFColStyleSwatchOnly);
  EXPECT_EQ(f.GetStyleFlags(), nxFColHint::kNxFColStyleSwatchOnly);
  EXPECT_TRUE(s.GetParam("string_style_flags", iv, nullptr));
  EXPECT_EQ(iv, 0);
  EXPECT_FALSE(l.GetIsImageFile());
  l.SetIsImageFile(true);
  l.SetIsObjectFile(true);
  EXPECT_TRUE(l.GetIsImageFile());
  EXPECT_FALSE(l.GetIsHeightfieldFile());
  EXPECT_TRUE(l.GetIsObjectFile());
  // Settings written by name are read back by the accessors.
  EXPECT_TRUE(i.SetParamFromString("min_value", "-3", nxWhoSystem));
  EXPECT_EQ(i.MinValue(), -3);
}

// RecNode passes no hint for its parameters. The integer gets the shared integer hint, double and
// float share the real one, and text and vector parameters get none.
TEST(ParamHint, SharedDefaultsServeParametersDeclaredWithoutAHint) {
  nxtest::RecNode node;
  EXPECT_EQ(node.ParamHint(nxtest::RecNode::kInt), nxDefaultIntHint());
  EXPECT_EQ(node.ParamHint(nxtest::RecNode::kReal), nxDefaultDoubleHint());
  EXPECT_EQ(node.ParamHint(nxtest::RecNode::kSingle), nxDefaultDoubleHint());
  EXPECT_EQ(node.ParamHint(nxtest::RecNode::kText), nullptr);
  EXPECT_EQ(node.ParamHint(nxtest::RecNode::kVec), nullptr);
  // These hints are shared by the whole process, so a test that wrote to them would upset these
  // checks.
  EXPECT_EQ(nxDefaultIntHint()->MinValue(), 0);
  EXPECT_EQ(nxDefaultIntHint()->MaxValue(), 10);
  EXPECT_EQ(nxDefaultDoubleHint()->Settings().maxValue, 1.0);
}

TEST(ParamHint, MenuItemsWidenTheRangeAndFillGaps) {
  nxIntHint hint;
  hint.SetMenuItemTextAndValue(0, "Minus five", -5);
  EXPECT_EQ(hint.NumMenuItems(), 1);
  EXPECT_TRUE(hint.DoMenu());
  EXPECT_FALSE(hint.DoRange());
  // -5 is below the initial minimum 0 and replaces it; it is not above 10, so the maximum stays.
  EXPECT_EQ(hint.MinValue(), -5);
  EXPECT_EQ(hint.MaxValue(), 10);
  EXPECT_EQ(hint.MenuItemIndexFromValue(3), -1);
  // Jumping from item 0 to item 3 creates items 1 and 2 as gaps.
  hint.SetMenuItemTextAndValue(3, "Twenty", 20);
  EXPECT_EQ(hint.NumMenuItems(), 4);
  EXPECT_EQ(hint.MenuItemTextFromIndex(1), "");
  EXPECT_EQ(hint.ValueFromMenuItemIndex(2), 0);
  // Item 0 holds -5, so the first 0 found is the gap at item 1.
  EXPECT_EQ(hint.MenuItemIndexFromValue(0), 1);
  EXPECT_EQ(hint.MenuItemIndexFromValue(20), 3);
  EXPECT_EQ(hint.MaxValue(), 20);
  // The negative index returns before the range is widened, so 99 never becomes the maximum.
  nxtest::Output o = nxtest::Capture([&] { hint.SetMenuItemTextAndValue(-1, "Bad", 99); });
  EXPECT_EQ(o.err,
            "ERROR: nxIntHint: First menu item must have index 0, and the rest must be ordered "
            "consecutively.\n");
  EXPECT_EQ(hint.MaxValue(), 20);
  EXPECT_EQ(hint.NumMenuItems(), 4);
  hint.ClearMenu();
  EXPECT_EQ(hint.NumMenuItems(), 0);
  // Clearing removes the items but leaves the hint in menu mode.
  EXPECT_TRUE(hint.DoMenu());
}

TEST(ParamHint, FileFiltersGroupExtensionsByDescription) {
  nxLinkHint hint;
  // Both outputs start with junk to show that a failed lookup still empties them.
  nxString description("junk");
  std::vector<nxString> extensions{"junk"};
  EXPECT_FALSE(hint.GetFileFilterAtIndex(0, description, extensions));
  EXPECT_EQ(description, "");
  EXPECT_TRUE(extensions.empty());
  hint.AddFileFilter("Images", "png");
  hint.AddGenericFileFilter();
  // Joins the first filter although another was added in between, so the count is 2 and not 3.
  hint.AddFileFilter("Images", "tif");
  EXPECT_EQ(hint.GetNumFileFilters(), 2);
  EXPECT_TRUE(hint.GetFileFilterAtIndex(0, description, extensions));
  EXPECT_EQ(description, "Images");
  EXPECT_EQ(extensions, (std::vector<nxString>{"png", "tif"}));
  EXPECT_TRUE(hint.GetFileFilterAtIndex(1, description, extensions));
  EXPECT_EQ(description, "GENERIC");
  EXPECT_EQ(extensions, std::vector<nxString>{"GENERIC"});
  // With two filters, 2 is the first index out of range.
  EXPECT_FALSE(hint.GetFileFilterAtIndex(2, description, extensions));
  EXPECT_FALSE(static_cast<bool>(hint.GetFileValidationFunc()));
  // The false argument makes the suffix test ignore case, which is why "a.PNG" passes below.
  hint.SetFileValidationFunc([](const nxString& f) { return f.EndsWith(".png", false); });
  EXPECT_TRUE(hint.GetFileValidationFunc()("a.PNG"));
  EXPECT_FALSE(hint.GetFileValidationFunc()("a.tif"));
}

// The static (1) and separator (4) styles each keep a parameter from being saved, and so does
// their sum 5. No label (2) and multiline (8) do not.
TEST(ParamHint, StringStylesDecideWhetherTheParameterIsSaved) {
  struct Case {
    int flags;
    bool saved;
  };
  const Case kCases[] = {{0, true}, {1, false}, {2, true}, {4, false}, {5, false}, {8, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    nxStringHint hint;
    hint.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(c.flags));
    // The hint is declared before the node that points at it and so outlives it. The node's only
    // own parameter follows the 8 base ones, hence index 8.
    struct Node : nxBase {
      explicit Node(nxStringHint* h) { Param(value, "value", nxString("x"), h); }
      nxString value;
    } node(&hint);
    EXPECT_EQ(node.GetParamShouldBeSaved(8), c.saved);
    EXPECT_EQ(node.ParamHint(8), &hint);
  }
}

}  // namespace
