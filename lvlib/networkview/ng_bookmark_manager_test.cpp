/*
 * Checks the bookmark column in separate layers: the layout arithmetic, scroll limits, drawing,
 * hit testing, the choice of bookmarks and their colours. The bar is never given a network view,
 * so the tests set button boxes and scroll state by hand instead of calling Layout. Drawing is
 * judged from recorded GL calls, which DrawingSteps boils down to a short list of strings. The
 * bookmark tests build small group trees under a root node and pass their own group and flag
 * arrays, not the global tables.
 */
#include "lvlib/networkview/ng_bookmark_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/group_node.h"
#include "lvlib/networkview/network_button_face.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node_collection.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"

namespace {

TEST(NgBookmarkBar, LayoutFitsOverflowsOrShowsNothing) {
  struct Case {
    const char* name;
    int32_t n, height, offset;
    bool overflowing;
    int32_t limit, offset_, first, count;
    float firstY, downY, menuY, upY;
    bool downEnabled, upEnabled;
  };
  // The second row by hand: eight buttons need 192 pixels but only 184 are allowed, so five are
  // shown and the limit is 8 - 5 = 3. Height 40 is the smallest that fits one button, because 24
  // <= 40 - 16.
  const Case kCases[] = {
      {"seven fit in 200", 7, 200, 0, false, 0, 0, 0, 7, 16, 0, 0, 0, false, false},
      {"eight overflow 200", 8, 200, 0, true, 3, 0, 3, 5, 32, 16, 152, 168, true, false},
      {"scrolled to the end", 8, 200, 3, true, 3, 3, 0, 5, 32, 16, 152, 168, false, true},
      {"an offset past the limit is clamped", 8, 200, 9, true, 3, 3, 0, 5, 32, 16, 152, 168, false,
       true},
      {"height 64 shows nothing", 9, 64, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, false, false},
      {"too low for one button", 9, 87, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, false, false},
      {"one button fits from 40", 1, 40, 0, false, 0, 0, 0, 1, 8, 0, 0, 0, false, false},
      {"none", 0, 200, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ngBarLayout layout = ngBookmarkManager::ComputeLayout(c.n, c.height, c.offset);
    EXPECT_EQ(layout.overflowing, c.overflowing);
    EXPECT_EQ(layout.scrollLimit, c.limit);
    EXPECT_EQ(layout.scrollOffset, c.offset_);
    EXPECT_EQ(layout.first, c.first);
    EXPECT_EQ(layout.count, c.count);
    // Exact comparison is fine for these floats, as ComputeLayout floors the base and then adds
    // whole numbers.
    EXPECT_EQ(layout.firstY, c.firstY);
    EXPECT_EQ(layout.downY, c.downY);
    EXPECT_EQ(layout.menuY, c.menuY);
    EXPECT_EQ(layout.upY, c.upY);
    EXPECT_EQ(layout.downEnabled, c.downEnabled);
    EXPECT_EQ(layout.upEnabled, c.upEnabled);
  }
}

// No view is set, so Relayout returns before laying out or sending a message, and only the offset
// arithmetic runs.
TEST(NgBookmarkBar, ScrollingStaysWithinTheLimit) {
  ngBookmarkManager bar;
  bar.SetScrolling(true, 0, 2);
  bar.ScrollUp();
  EXPECT_EQ(bar.GetScrollOffset(), 0);
  bar.ScrollDown();
  bar.ScrollDown();
  bar.ScrollDown();
  EXPECT_EQ(bar.GetScrollOffset(), 2);
  bar.ScrollUp();
  EXPECT_EQ(bar.GetScrollOffset(), 1);
}

// A minimal item for hit testing. Its drawing is empty because the hover test never draws.
class Button : public ngItem {
 public:
  void Draw() override {}
};

// Records which of its drawings ran.
class NamedButton : public ngItem {
 public:
  explicit NamedButton(const char* name) : name_(name) {}
  void Draw() override { apTestGL::Record("draw", name_); }
  void DrawHighlighted() override { apTestGL::Record("lit", name_); }

 private:
  std::string name_;
};

// The calls that tell what was drawn where; a quad by the y of its first corner.
std::vector<std::string> DrawingSteps() {
  // Pushes, pops, moves and the named buttons' records are kept as they are, and every other GL
  // call is dropped, so the expected lists don't depend on colours or text.
  std::vector<std::string> steps;
  bool quad = false;
  for (const std::string& call : apTestGL::Calls()) {
    if (call == "begin 7") {
      quad = true;
    } else if (quad && call.rfind("vertex3f", 0) == 0) {
      // Only the first vertex after a begin is read. Clearing the flag afterwards skips the
      // remaining corners, so each quad gives one step.
      float x = 0, y = 0;
      std::sscanf(call.c_str(), "vertex3f %f %f", &x, &y);
      steps.push_back("quad " + std::to_string(static_cast<int>(y)));
      quad = false;
    } else if (call.rfind("translated", 0) == 0 || call.rfind("draw", 0) == 0 ||
               call.rfind("lit", 0) == 0 || call.rfind("pushMatrix", 0) == 0 ||
               call.rfind("popMatrix", 0) == 0) {
      steps.push_back(call);
    }
  }
  return steps;
}

TEST(NgBookmarkBar, DrawsRegisteredButtonsInOrderThenScrollButtonsFromTheBottomLeft) {
  apTestGL::Recorder gl;
  ngNodeCollection collection;
  ngBookmarkManager bar;
  // The bar has no collection yet, and Draw must return before it touches the matrix stack.
  bar.Draw(100, 200);
  EXPECT_TRUE(apTestGL::Calls().empty()) << "nothing before a collection";
  bar.Attach(&collection);
  collection.AddButton(new NamedButton("A"));  // owned by the collection
  auto* lit = new NamedButton("B");
  lit->highlighted = 1;
  collection.AddButton(lit);
  apNetworkScrollButton* up = bar.GetScrollButton(1);
  apNetworkScrollButton* down = bar.GetScrollButton(0);
  // Layout normally sets these boxes; the values are those it computes for eight buttons at height
  // 200.
  up->y = 168;
  up->width = down->width = 80;
  up->height = down->height = 16;
  down->y = 16;

  // Both scroll buttons already exist but must not appear, since the column is not overflowing.
  bar.Draw(100, 200);
  // The list holds the latest registered first.
  const std::vector<std::string> fitting = {"pushMatrix", "translated -50 -100 0", "lit B",
                                            "draw A", "popMatrix"};
  EXPECT_EQ(DrawingSteps(), fitting);

  // The recorder accumulates calls, so without this the second list would begin with the first
  // drawing's steps.
  apTestGL::Calls().clear();
  bar.SetScrolling(true, 0, 3);
  bar.Draw(100, 200);
  // Each scroll button is its icon's quad here (no renderer, no panel): up, then down.
  const std::vector<std::string> overflowing = {
      "pushMatrix", "translated -50 -100 0", "lit B", "draw A", "quad 184", "quad 32", "popMatrix"};
  // The y values are the buttons' top edges: 168 + 16 = 184 for up and 16 + 16 = 32 for down.
  EXPECT_EQ(DrawingSteps(), overflowing);
}

TEST(NgBookmarkBar, HoverFindsRegisteredThenScrollButtonsAndNeverLightsADisabledOne) {
  ngNodeCollection collection;
  ngBookmarkManager bar;
  bar.Attach(&collection);
  auto* bookmark = new Button();  // owned by the collection
  // The bookmark covers y from 32 to 56 and the down button, below it, from 16 to 32. The probes
  // at 20, 40 and 100 hit the down button, the bookmark and nothing.
  bookmark->y = 32;
  bookmark->width = 80;
  bookmark->height = 24;
  collection.AddButton(bookmark);
  apNetworkScrollButton* down = bar.GetScrollButton(0);
  // A second request must return the same object, as callers compare scroll buttons by address.
  EXPECT_EQ(bar.GetScrollButton(0), down);
  down->y = 16;
  down->width = 80;
  down->height = 16;
  // Scroll buttons take part only while the column overflows.
  EXPECT_EQ(bar.ButtonAt(10, 20), nullptr);
  bar.SetScrolling(true, 0, 3);
  EXPECT_EQ(bar.ButtonAt(10, 20), down);
  EXPECT_EQ(bar.ButtonAt(10, 40), bookmark);
  // A new scroll button starts disabled: the point counts as over a button, yet no highlight is
  // set.
  EXPECT_TRUE(bar.UpdateButtonHover(10, 20));
  EXPECT_EQ(down->highlighted, 0);
  down->SetEnabled(true);
  EXPECT_TRUE(bar.UpdateButtonHover(10, 20));
  EXPECT_EQ(down->highlighted, 1);
  EXPECT_TRUE(bar.UpdateButtonHover(10, 40));
  EXPECT_EQ(down->highlighted, 0);
  EXPECT_EQ(bookmark->highlighted, 1);
  // Missing everything still has to clear the highlight left by the call before.
  EXPECT_FALSE(bar.UpdateButtonHover(10, 100));
  EXPECT_EQ(bookmark->highlighted, 0);
}

}  // namespace

namespace {

// Gives each test its own root and makes sure groups can be created by class name.
class NgBookmarks : public testing::Test {
 protected:
  NgBookmarks() : root(std::make_unique<nxBase>()) {
    int id = -1;
    // The class pool outlives a single test while the fixture is built anew for each, so the class
    // is added only if it isn't there yet.
    if (!nxClasses.FindClassIdFromClassName(id, nxString("group")))
      nxClasses.AddClass(nxString(), nxString("group"), apCreateGroupNode, apDestroyGroupNode,
                         nxString());
  }
  nxBase* Group(nxBase* parent, const char* name) {
    nxBase* group = nxClasses.CreateObject(nxString("group"), parent, 1);
    group->SetName(nxString(name));
    return group;
  }
  std::unique_ptr<nxBase> root;
};

TEST_F(NgBookmarks, ChildrenOfTheShownGroupAndGlobalsInNaturalOrderWithoutDuplicates) {
  nxBase* shown = Group(root.get(), "Shown");
  nxBase* far = Group(root.get(), "Far");
  // Positions 0, 1 and 4 are children of the shown group and position 3 enters by its flag.
  // Position 2 has another parent, and "Far" itself hangs from the root, so both are left out.
  nxBase* groups[] = {
      Group(shown, "group 10"), Group(shown, "Group 9"), Group(far, "elsewhere"),
      Group(far, "Alpha"),      Group(shown, "group 9"), far,
  };
  const uint8_t globals[] = {0, 0, 0, 1, 0, 0};
  const std::vector<ngBookmarkEntry> entries =
      ngBookmarkManager::CollectBookmarks(groups, globals, 6, shown);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name.Str(), std::string("Alpha"));
  EXPECT_EQ(entries[0].position, 3);
  // "group 9" and "Group 9" are one name: the earlier in the list stays.
  EXPECT_EQ(entries[1].name.Str(), std::string("Group 9"));
  EXPECT_EQ(entries[1].position, 1);
  // Digit runs compare by value, so 9 comes before 10 although the character "1" sorts before "9".
  EXPECT_EQ(entries[2].name.Str(), std::string("group 10"));
  EXPECT_EQ(ngBookmarkManager::kGroupMenuBase + entries[2].position, 16000);
  // The count is 3 but the list is null, so the loop must not index it.
  EXPECT_TRUE(ngBookmarkManager::CollectBookmarks(nullptr, nullptr, 3, shown).empty());
}

TEST_F(NgBookmarks, AGroupsColourIsGammaCorrectedAndOtherNodesGrey) {
  nxBase* group = Group(root.get(), "G");
  int index = -1;
  ASSERT_TRUE(group->FindParam(index, "gui_node_colour"));
  group->SetParam(index, nxManRgb(0.25f, 1.0f, 0.0f), nxWhoSystem, true);
  const nxFCol colour = apBookmarkColour(group);
  // The exponent is about 1 / 2.2, which takes 0.25 to roughly 0.53. The values 1 and 0 are
  // unchanged by any positive power, so the other two channels must come back as they were.
  EXPECT_FLOAT_EQ(colour.r, std::pow(0.25f, 0.45454544f));
  EXPECT_FLOAT_EQ(colour.g, 1.0f);
  EXPECT_FLOAT_EQ(colour.b, 0.0f);
  // The root is a plain nxBase, not a group, and gets the fixed grey 0.7.
  const nxFCol grey = apBookmarkColour(root.get());
  EXPECT_FLOAT_EQ(grey.r, 0.7f);
  EXPECT_FLOAT_EQ(grey.b, 0.7f);
}

}  // namespace
