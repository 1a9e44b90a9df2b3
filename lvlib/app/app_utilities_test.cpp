// Tests of the application helpers: the print lines, both dash forms, the fonts and node
// lookup by path in the open project.
#include "lvlib/app/app_utilities.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Checks each helper by what comes out of it: printed lines, the values that reach the OpenGL call
// table, returned texts and nodes. The colour test swaps two entries of the shared call table and
// resets it at the end, while the path test runs on a fixture that supplies an open project. The
// expected print lines also pin the number format of six significant digits, as in 0.333333 for a
// third and 1e+07 for ten million.
TEST(AppUtilities, PrintLines) {
  nxFCol colour(0.5f, 1.0f / 3.0f, 2.0f);
  const nxtest::Output output = nxtest::Capture([&] {
    apPrintFCol(colour, "tint");
    apPrint2Vector(nx2Vector(1.5, -2), "size");
    apPrintVector(nxVector(1, 2.25, 1e7), "at");
    apPrintBoundingBox(nxBoundingBox(nxVector(-1, -2, -3), nxVector(4, 5, 6.5)), "box");
  });
  EXPECT_EQ(output.out,
            "tint rgb = 0.5, 0.333333, 2\n"
            "size xy = 1.5, -2\n"
            "at xyz = 1, 2.25, 1e+07\n"
            "box bbox min-xyz = -1, -2, -3, max-xyz = 4, 5, 6.5\n");
  // Seven digits are rounded to six, so a printed value can't be read back exactly.
  EXPECT_EQ(Orvane::OVToString<float>(1234567.0f), "1.23457e+06");
}

// The colour the last color3f or color4f call set, alpha 1 for color3f.
std::vector<float> gColour;

TEST(AppUtilities, GLColoursAreRaisedToTheDisplayGammaAndAlphaIsPassedAsItIs) {
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  // The lambdas capture nothing and hand their arguments over through gColour.
  gl.color3f = [](float r, float g, float b) { gColour = {r, g, b, 1.0f}; };
  gl.color4f = [](float r, float g, float b, float a) { gColour = {r, g, b, a}; };
  // 0.5, 0.25 and 2 to the power 1/2.2 as single precision holds it (0.45454544).
  constexpr float kHalf = 0.72974008f, kQuarter = 0.53252053f, kTwo = 1.37035096f;
  apFColToGL3fGamma(nxFCol(0.5f, 0.25f, 2.0f));
  ASSERT_EQ(gColour.size(), 4u);
  // The tolerance spans a few float steps, since pow may round differently between math libraries.
  // Above 1 the steps are twice as large, hence 4e-7 for the third value.
  EXPECT_NEAR(gColour[0], kHalf, 2e-7);
  EXPECT_NEAR(gColour[1], kQuarter, 2e-7);
  EXPECT_NEAR(gColour[2], kTwo, 4e-7);
  apFColToGL4fGamma(nxFCol(0.0f, 1.0f, 0.25f), 0.3f);
  ASSERT_EQ(gColour.size(), 4u);
  // Exact comparison holds here: 0 and 1 raised to a positive power are themselves, and alpha is
  // not computed at all.
  EXPECT_EQ(gColour[0], 0.0f);
  EXPECT_EQ(gColour[1], 1.0f);
  EXPECT_NEAR(gColour[2], kQuarter, 2e-7);
  EXPECT_EQ(gColour[3], 0.3f);
  // Without the reset, later tests in the same process would still draw into gColour.
  Orvane::OVResetOpenGLCalls();
}

TEST(AppUtilities, DashForms) {
  struct Case {
    const char* text;
    const char* first;
    const char* every;
  };
  // A text with two blanks is what separates the two forms; with one blank or none they agree.
  const Case kCases[] = {{"Lumivale 4 Pro", "Lumivale-4 Pro", "Lumivale-4-Pro"},
                         {"none", "none", "none"},
                         {" lead", "-lead", "-lead"},
                         {"", "", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(apSpacesToDashes(std::string(c.text)), c.first);
    EXPECT_EQ(apSpacesToDashes(c.text), c.first);
    EXPECT_EQ(apSpacesToDashesInString(nxString(c.text)), nxString(c.every));
  }
  // The cast selects the pointer overload, the one that turns null into an empty text.
  EXPECT_EQ(apSpacesToDashes(static_cast<const char*>(nullptr)), "");
}

TEST(AppUtilities, FontsFailOnLinuxWithAnEmptyPath) {
  const std::vector<nxString> names = apGetPreferredFontNames();
  EXPECT_EQ(names,
            (std::vector<nxString>{nxString("Arial"), nxString("Verdana"), nxString("Tahoma")}));
  // Starts with an old value to show that a failed search empties the path.
  nxString path("stale");
  EXPECT_FALSE(apGetDefaultFontPath(path));
  EXPECT_EQ(path, nxString());
}

class FindNodeByPath : public lvundotest::UndoWorld {};

TEST_F(FindNodeByPath, ProjectItselfANodeBelowOrNone) {
  nxBase* parent = AddNode();
  parent->SetName("Parent");
  nxBase* child = AddNode(parent);
  child->SetName("Child");
  EXPECT_EQ(apFindNodeByPath(project->NameAndPath()), project);
  EXPECT_EQ(apFindNodeByPath(nxString("/Parent/Child")), child);
  EXPECT_EQ(apFindNodeByPath(nxString("/Parent/Missing")), nullptr);
  window.reset();  // no main window, no project
  EXPECT_EQ(apFindNodeByPath(nxString("/Parent")), nullptr);
}

}  // namespace
