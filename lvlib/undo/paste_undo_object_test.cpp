// Tests of the insertion undo entry: clip text inserted into the project is one entry that
// takes the nodes away again and links re-routed inputs back.
#include "lvlib/undo/paste_undo_object.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

using lvundotest::UndoWorld;

// The tests drive the undo entry in two ways. Some insert clip text through the project and let
// the manager record and undo the entry; others build the object by hand, where ClearNodes,
// AddConnection and CaptureNewNodes have to run in that order around the change. A small node
// class with one link input supplies the nodes, and it must be registered before clip text can
// name it. Size, description and comparison are checked on objects that need no project nodes.
constexpr char kClipClass[] = "undo_clip_test_node";

class ClipNode : public nxBase {
 public:
  // The parameter name is what both the clip text and SetParam use to set the link, so the three
  // must agree.
  ClipNode() { Param(input, "input", nxString()); }
  nxNodeLink input;
};

class PasteUndo : public UndoWorld {
 protected:
  // This hides the base's static function of the same name, so the base setup has to be called
  // explicitly.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    int id = -1;
    // Registering only when the lookup fails keeps a repeated suite setup in one process from
    // adding the class twice.
    if (!nxClasses.FindClassIdFromClassName(id, kClipClass))
      nxClasses.AddClass(
          "object", kClipClass, [] { return static_cast<nxBase*>(new ClipNode()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  ClipNode* Make(const char* name) {
    // The unchecked cast holds because the factory registered for this class name creates a
    // ClipNode.
    auto* node = static_cast<ClipNode*>(project->CreateChild(kClipClass));
    node->SetName(name);
    return node;
  }
  static nxBase* Linked(const ClipNode& node) { return node.input.LinkedNode(false); }
};

// Three nodes, but only two at the top level: Child closes before A does and so is nested in it.
// B's input names A, which gives the clip a link of its own.
constexpr char kTwoWithChild[] =
    "<lumivale_clip>\n"
    "<undo_clip_test_node\n\tname = \"A\"\n\t>\n"
    "<undo_clip_test_node\n\tname = \"Child\"\n\t>\n</undo_clip_test_node>\n"
    "</undo_clip_test_node>\n"
    "<undo_clip_test_node\n\tname = \"B\"\n\tinput = \"A\"\n\t>\n</undo_clip_test_node>\n"
    "</lumivale_clip>\n";

TEST_F(PasteUndo, InsertedClipIsOneEntryThatRemovesItsNodes) {
  // A failing ASSERT inside the lambda leaves only the lambda, so the captured output is still
  // printed at the end of the test.
  const nxtest::Output output = nxtest::Capture([&] {
    Make("A");  // the pasted A must take another name
    std::vector<nxString> names;
    ASSERT_EQ(project->InsertClip(nullptr, kTwoWithChild, names), 1);
    ASSERT_EQ(names.size(), 3u);
    // One existing node plus the two top-level ones of the clip; Child counts under its parent,
    // not here, although it is among the three names.
    EXPECT_EQ(project->NumChildren(), 3);
    EXPECT_EQ(project->Child(0)->Name(), nxString("A"));
    ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
    // The cast gives null for an entry of another class, and the check after it stops the test
    // before the fields are read.
    auto* entry = dynamic_cast<LV2PasteUndoObject*>(manager->GetMergeCandidate().get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetDescription(), "Insert Clip File");
    ASSERT_EQ(entry->newNodePaths.size(), 3u);
    EXPECT_EQ(project->NodeByPath(entry->newNodePaths[1])->Parent(),
              project->NodeByPath(entry->newNodePaths[0]));  // parent before child
    // The floor of 160 wins as long as the three paths together have at most 77 characters, since
    // 83 + 77 = 160.
    EXPECT_EQ(entry->GetSize(), std::max<uint64_t>(160, 83 + entry->newNodePaths[0].Length() +
                                                            entry->newNodePaths[1].Length() +
                                                            entry->newNodePaths[2].Length()));
    manager->Undo();
    // All three inserted nodes are gone, the nested one included, and the A that was there first
    // has kept its name.
    ASSERT_EQ(project->NumChildren(), 1);
    EXPECT_EQ(project->Child(0)->Name(), nxString("A"));
  });
  std::cout << output.out << output.err;
}

TEST_F(PasteUndo, InsertionInsideARunningOperationAddsNoEntry) {
  const nxtest::Output output = nxtest::Capture([&] {
    bool taken = false;
    // The token held here plays the part of an outer operation, so the insertion still succeeds
    // but leaves recording to its holder.
    const nxUndoToken token = manager->StartUndoToken(nxUndoOperation(3), taken);
    std::vector<nxString> names;
    EXPECT_EQ(project->InsertClip(nullptr, kTwoWithChild, names), 1);
    manager->ClearUndoToken(token);
    EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
    EXPECT_EQ(project->InsertClip(nullptr, "", names), 0);
    // A failed insertion must not keep a token, because later operations would then count as
    // nested and add no entries.
    EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
  });
  std::cout << output.out << output.err;
}

TEST_F(PasteUndo, FailedReadGivesEveryExistingNameBack) {
  const nxtest::Output output = nxtest::Capture([&] {
    Make("Keep");
    std::vector<nxString> names;
    // The text breaks off inside a tag, so the read fails after the project already has a node
    // whose name must survive.
    EXPECT_EQ(project->InsertClip(nullptr, "<lumivale_clip>\n<broken", names), 0);
    EXPECT_EQ(project->Child(0)->Name(), nxString("Keep"));
    EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
  });
}

TEST_F(PasteUndo, UndoLinksBothReroutedInputsBack) {
  const nxtest::Output output = nxtest::Capture([&] {
    ClipNode* upstream = Make("Up");
    ClipNode* first = Make("First");
    ClipNode* second = Make("Second");
    ClipNode* inserted = Make("Inserted");
    first->SetParam("input", "Up", nullptr);
    second->SetParam("input", "Up", nullptr);
    LV2PasteUndoObject undo;
    undo.ClearNodes();
    // The snapshot was taken with Inserted already in the project; erasing it from the list makes
    // CaptureNewNodes see it as added.
    undo.nodesBefore.erase(std::find(undo.nodesBefore.begin(), undo.nodesBefore.end(), inserted));
    // The links must be recorded while both inputs still hang on Up. Once they are re-routed, Up's
    // output list would no longer lead to First and Second.
    for (int i = 0; i < upstream->NumOutputs(); ++i)
      undo.AddConnection(upstream, upstream->OutputNode(i), upstream->OutputParamIndex(i));
    first->SetParam("input", "Inserted", nullptr);
    second->SetParam("input", "Inserted", nullptr);
    // Capturing comes after the re-routing: it turns the two pending links into paths and empties
    // both pointer lists, so undoing does not depend on stored node pointers.
    undo.CaptureNewNodes();
    ASSERT_EQ(undo.connections.size(), 2u);
    EXPECT_TRUE(undo.pendingConnections.empty());
    EXPECT_TRUE(undo.nodesBefore.empty());
    undo.Perform();
    // Of the four nodes only Inserted is removed, and both inputs lead to Up again.
    EXPECT_EQ(project->NumChildren(), 3);
    EXPECT_EQ(Linked(*first), upstream);
    EXPECT_EQ(Linked(*second), upstream);
  });
  std::cout << output.out << output.err;
}

TEST_F(PasteUndo, SizeAboveTheMinimumIsTheBaseAndEveryPath) {
  LV2PasteUndoObject undo;
  EXPECT_EQ(undo.GetSize(), 160u);
  undo.newNodePaths = {nxString(std::string(50, 'a').c_str()),
                       nxString(std::string(40, 'b').c_str())};
  // The paths have 50 and 40 characters, so 83 + 90 = 173 exceeds the floor of 160. The empty
  // object above would come to 83 and is raised to it.
  EXPECT_EQ(undo.GetSize(), 83u + 90u);
}

TEST_F(PasteUndo, DescriptionsAndIdentity) {
  struct Case {
    bool duplicate, clip, scene;
    const char* text;
  };
  // The rows with several flags set fix the precedence: duplicate wins over clip, clip over scene,
  // and no flag means a plain paste.
  const Case kCases[] = {{false, false, false, "Paste Nodes"},
                         {true, true, true, "Duplicate Nodes"},
                         {false, true, true, "Insert Clip File"},
                         {false, false, true, "Import Scene"}};
  for (const Case& c : kCases) {
    auto undo = std::make_shared<LV2PasteUndoObject>();
    undo->isDuplicate = c.duplicate;
    undo->isInsertClipFile = c.clip;
    undo->isImportScene = c.scene;
    undo->UpdateDescription();
    EXPECT_EQ(undo->GetDescription(), c.text);
    EXPECT_EQ(undo->GetSize(), 160u);
    auto copy = std::make_shared<LV2PasteUndoObject>(*undo);
    EXPECT_TRUE(undo->IsThisYou(copy));
    // One extra path is enough to make two otherwise equal entries different.
    copy->newNodePaths.push_back(nxString("/X"));
    EXPECT_FALSE(undo->IsThisYou(copy));
  }
}

}  // namespace
