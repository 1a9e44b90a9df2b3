// Tests of the renaming passes around a paste into the project: existing names come back,
// pasted nodes get unique names, keep only their links among themselves and move in the
// network view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

// Takes shader links and is taken by them.
class LinkingNode : public nxBase {
 public:
  // Declaring is_shader lets a node of this class be the target of a shader link as well as hold
  // one, so one class serves both ends.
  LinkingNode() {
    DeclareTrue("is_shader");
    Param(input, "input", nxString());
  }
  nxShaderLink input;
};

// The class is registered on first use, so the tests can run in any order or alone. The id only
// receives the result of the lookup.
nxBase* Make(nxBase& parent, const char* name) {
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, nxString("paste_test_node")))
    nxClasses.AddClass(
        nxString(), nxString("paste_test_node"),
        [] { return static_cast<nxBase*>(new LinkingNode); }, [](nxBase* n) { delete n; },
        nxString());
  nxBase* node = nxCreateObjectLean(nxString("paste_test_node"), &parent, 1);
  node->SetName(name);
  return node;
}

// The clip holds a "Shader" whose name clashes with an existing node and whose input names the
// existing "Other", plus a "User" linked to the clip's own "Shader". That gives one link to cut
// and one to keep.
TEST(ProjectPaste, PastedNodesGetUniqueNamesKeepTheirOwnLinksAndMove) {
  apProject project;
  std::vector<nxString> names;
  nxtest::Capture([&] {
    Make(project, "Shader");
    Make(project, "Other");
    unsigned int id = 0;
    project.PreNodePaste(id, false);
    EXPECT_EQ(project.Child(0)->Name(), nxString("Shader_TEMP_STRING_OLD_"));
    const char* clip =
        "<lumivale_clip>\n"
        "<paste_test_node\n\tname = \"Shader\"\n\tinput = \"Other\"\n"
        "\tgui_node_pos = \"10 10 0\"\n\t>\n</paste_test_node>\n"
        "<paste_test_node\n\tname = \"User\"\n\tinput = \"Shader\"\n\t>\n</paste_test_node>\n"
        "</lumivale_clip>\n";
    EXPECT_TRUE(nxBaseXML::ReadBuffer(project, clip, kNxClipRootName));
    project.PostNodePaste(names, id, false);
  });
  ASSERT_EQ(project.NumChildren(), 4);
  EXPECT_EQ(project.Child(0)->Name(), nxString("Shader"));
  EXPECT_EQ(project.Child(1)->Name(), nxString("Other"));
  // The reader appends to the project, so the pasted nodes follow the two existing ones in clip
  // order.
  nxBase* pasted = project.Child(2);
  nxBase* user = project.Child(3);
  EXPECT_NE(pasted->Name(), nxString("Shader"));
  // Neither mark may be left in the final name, whatever unique name was chosen.
  EXPECT_EQ(pasted->Name().Contains(nxString("_TEMP_STRING_")), false);
  EXPECT_EQ(user->Name(), nxString("User"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], pasted->NameAndPath());
  EXPECT_EQ(names[1], user->NameAndPath());
  // The link to a node outside the paste is cut, the one inside it kept.
  EXPECT_EQ(pasted->LinkedNode(nxString("input")), nullptr);
  // Starting from a non-empty text shows that the parameter itself is empty, not merely a link
  // that fails to resolve.
  nxString text("unchanged");
  pasted->GetParam("input", text, nullptr);
  EXPECT_EQ(text, nxString());
  EXPECT_EQ(user->LinkedNode(nxString("input")), pasted);
  nxVector position;
  pasted->GetParam("gui_node_pos", position, nullptr);
  // The clip's (10, 10, 0) plus the paste offset of (40, -20, 0).
  EXPECT_EQ(position, nxVector(50, -10, 0));
  project.Child(1)->GetParam("gui_node_pos", position, nullptr);
  // The variable still held the pasted node's position, so zero here means that the existing node
  // was read and had not moved.
  EXPECT_EQ(position, nxVector(0, 0, 0));
}

}  // namespace

namespace {

// Records the progress its nodes and itself report.
class ProgressProject : public apProject {
 public:
  // Each report is stored before the base class handles it. std::to_string writes six decimals, so
  // a quarter reads "Inserting nodes... 0.250000".
  bool OnChildProgress(nxBase* child, unsigned int& id, const nxString& text, float fraction,
                       float second, unsigned char abortable) override {
    reports.push_back(std::string(text.Str()) + " " + std::to_string(fraction));
    return apProject::OnChildProgress(child, id, text, fraction, second, abortable);
  }
  std::vector<std::string> reports;
};

TEST(ProjectPaste, InsertingAClipReportsItsProgressInQuarters) {
  ProgressProject project;
  project.InitProject(nullptr);
  const char* clip =
      "<lumivale_clip>\n"
      "<paste_test_node\n\tname = \"Shader\"\n\t>\n</paste_test_node>\n"
      "</lumivale_clip>\n";
  std::vector<nxString> names;
  nxtest::Capture([&] {
    Make(project, "Existing");
    EXPECT_EQ(project.InsertClip(nullptr, clip, names), 1);
  });
  // PreNodePaste reports the first two values, PostNodePaste the next two and InsertClip itself
  // the last.
  const std::vector<std::string> want = {
      "Inserting nodes... 0.000000", "Inserting nodes... 0.250000", "Inserting nodes... 0.500000",
      "Inserting nodes... 0.750000", "Inserting nodes... 1.000000"};
  EXPECT_EQ(project.reports, want);
  // The passes alone report only when asked to.
  project.reports.clear();
  unsigned int id = 0;
  nxtest::Capture([&] {
    project.PreNodePaste(id, false);
    project.PostNodePaste(names, id, false);
  });
  EXPECT_TRUE(project.reports.empty());
}

}  // namespace
