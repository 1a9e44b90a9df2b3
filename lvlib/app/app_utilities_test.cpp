// Tests of the application helpers: the print lines, both dash forms, the fonts and node
// lookup by path in the open project.
#include "lvlib/app/app_utilities.h"

#include <gtest/gtest.h>

#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/core/utilities.h"

namespace {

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
  EXPECT_EQ(Orvane::OVToString<float>(1234567.0f), "1.23457e+06");
}

TEST(AppUtilities, DashForms) {
  struct Case {
    const char* text;
    const char* first;
    const char* every;
  };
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
  EXPECT_EQ(apSpacesToDashes(static_cast<const char*>(nullptr)), "");
}

TEST(AppUtilities, FontsFailOnLinuxWithAnEmptyPath) {
  const std::vector<nxString> names = apGetPreferredFontNames();
  EXPECT_EQ(names,
            (std::vector<nxString>{nxString("Arial"), nxString("Verdana"), nxString("Tahoma")}));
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
