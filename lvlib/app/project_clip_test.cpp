// Tests of clip-file insertion: where a clip goes by its category, how its declared input and
// output are connected, its network group and placement, the prompt, and that a clip that
// cannot be read leaves the project as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/undo/paste_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/message_box.h"

namespace {

using planettest::kShaderClass;
using planettest::StandInShader;

// The clip's two nodes: In reads from the insertion point, Out takes over its consumers.
std::string ClipText(const char* category) {
  // A null category leaves the clip_category element out, which makes a clip that
  // DoClipInsertionPrompt does not ask about. In's "other" names a node that is not in the clip,
  // and Out's input_node names its sibling In, so both kinds of link can be checked after
  // insertion.
  return std::string("<lumivale_clip>\n\t<non_node>\n") +
         (category ? std::string("\t\t<clip_category type=\"") + category + "\" />\n" : "") +
         "\t\t<clip_input_connection node=\"In\" param=\"input_node\" />\n"
         "\t\t<clip_output_connection node=\"Out\" index=\"0\" />\n"
         "\t</non_node>\n"
         "<planet_test_shader\n\tname = \"In\"\n\tother = \"/Elsewhere\"\n\t>\n"
         "</planet_test_shader>\n"
         "<planet_test_shader\n\tname = \"Out\"\n\tinput_node = \"In\"\n\t>\n"
         "</planet_test_shader>\n"
         "</lumivale_clip>\n";
}

// Keeps copies of the records, so they can be inspected after the insertion has returned. It
// listens from construction, so it must exist before the call under test.
class Recorder : public Orvane::OVMessenger {
 public:
  Recorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // The id is tested before the cast, because the data pointer is an apNetworkNodeAddedRecord
    // only for this message.
    if (message.GetMessageID() != kNetworkNodeAddedMessage) return;
    added.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
  }
  std::vector<apNetworkNodeAddedRecord> added;
};

class ProjectClip : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    planettest::RegisterStandIns();
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = env.Root() + "/" + name;
    // Binary mode keeps the line ends as written. The temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Without a parent the node is made directly under the project, where Child can find it.
  StandInShader* Shader(const char* name, nxBase* parent = nullptr) {
    return planettest::Make(parent ? *parent : *project, kShaderClass, name);
  }
  static nxString Text(const nxBase& node, const char* param) {
    nxString text;
    node.GetParam(param, text, nullptr);
    return text;
  }
  static nxBase* Input(const StandInShader& node) { return node.InputShader(); }
  // Looks up a direct child of the project by its absolute path; a missing name is expected to
  // give null.
  nxBase* Child(const char* name) { return project->NodeByPath(nxString("/") + name); }

  // A planet whose surface shader is a terrain set reading from Terrain; Terrain also feeds
  // Consumer. The planet is the active shadable object.
  void BuildPlanet() {
    auto* planet = planettest::Make<planettest::StandInPlanet>(*project, "planet", "Planet");
    terrain = Shader("Terrain");
    consumer = Shader("Consumer");
    set = planettest::Make<planettest::StandInTerrainSet>(*project, "terrain_set", "Set");
    // Links are set only after all four nodes exist, so each name can resolve.
    planet->SetParam("surface_shader", nxString("Set"), nullptr);
    // This and the next line give Terrain its two consumers, the set's terrain_shader and
    // Consumer's input_node. The undo test below counts exactly these.
    set->SetParam("terrain_shader", nxString("Terrain"), nullptr);
    consumer->SetParam("input_node", nxString("/Terrain"), nullptr);
    project->SetActiveShadableObject(planet);
  }

  Orvane::testing::ScopedTestEnvironment env;
  StandInShader* terrain = nullptr;
  StandInShader* consumer = nullptr;
  planettest::StandInTerrainSet* set = nullptr;
};

TEST_F(ProjectClip, TerrainClipGoesAfterThePlanetsTerrainShaderAndUndoesAsOneEntry) {
  const nxtest::Output output = nxtest::Capture([&] {
    BuildPlanet();
    const std::string path = Write("terrain.lvc", ClipText("Terrain"));
    // With both ends null and index -1, the clip's own category has to find the place: planet,
    // then Set, then Terrain.
    ASSERT_EQ(project->InsertClipFile(project, nxString(path.c_str()), 1, nullptr, nullptr, -1), 1);
    nxBase* in = Child("In");
    nxBase* out = Child("Out");
    ASSERT_TRUE(in && out);
    // Out took over the terrain shader's consumers, In reads from it.
    EXPECT_EQ(set->terrain.LinkedNode(false), out);
    // A consumer beside the clip gets the short name, not the path "/Out".
    EXPECT_EQ(Text(*set, "terrain_shader"), nxString("Out"));
    EXPECT_EQ(Input(*consumer), out);
    EXPECT_EQ(Input(*static_cast<StandInShader*>(in)), terrain);
    // The link between the clip's own nodes survives the insertion, so the chain is Terrain, In,
    // Out and then both consumers.
    EXPECT_EQ(Input(*static_cast<StandInShader*>(out)), in);
    // The link to a node outside the clip is emptied.
    EXPECT_EQ(Text(*in, "other"), nxString());

    ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
    auto* entry = dynamic_cast<LV2PasteUndoObject*>(manager->GetMergeCandidate().get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetDescription(), "Insert Clip File");
    // One connection for Set and one for Consumer, recorded before they were re-pointed.
    EXPECT_EQ(entry->connections.size(), 2u);
    // A single undo has to remove both nodes and also give Terrain its two consumers back.
    manager->Undo();
    EXPECT_EQ(Child("In"), nullptr);
    EXPECT_EQ(Child("Out"), nullptr);
    EXPECT_EQ(set->terrain.LinkedNode(false), terrain);
    EXPECT_EQ(Input(*consumer), terrain);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectClip, WithoutConnectingNoOutsideLinkChanges) {
  const nxtest::Output output = nxtest::Capture([&] {
    BuildPlanet();
    const std::string path = Write("terrain.lvc", ClipText("Terrain"));
    // The third argument, connect, is 0 here, so the category is present but must have no effect
    // on links.
    ASSERT_EQ(project->InsertClipFile(project, nxString(path.c_str()), 0, nullptr, nullptr, -1), 1);
    EXPECT_EQ(set->terrain.LinkedNode(false), terrain);
    EXPECT_EQ(Input(*consumer), terrain);
    // The clip text gives In no input_node, so an empty value shows that nothing was filled in.
    EXPECT_EQ(Text(*Child("In"), "input_node"), nxString());
    EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
    // Inside a running operation the insertion adds no entry of its own.
    bool taken = false;
    // Opens an operation by hand, so that the next insertion finds a token already held.
    const nxUndoToken token = manager->StartUndoToken(nxUndoOperation(3), taken);
    ASSERT_EQ(project->InsertClipFile(project, nxString(path.c_str()), 0, nullptr, nullptr, -1), 1);
    // The insertion must leave the outer token in place; only its owner, the test, clears it.
    EXPECT_EQ(manager->GetUndoToken(), token);
    manager->ClearUndoToken(token);
    // Still the one entry from the first insertion.
    EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectClip, ExplicitPlaceFeedsTheGivenInputAndReadsFromBefore) {
  const nxtest::Output output = nxtest::Capture([&] {
    StandInShader* up = Shader("Up");
    StandInShader* side = Shader("Side");
    StandInShader* down = Shader("Down");
    side->SetParam("input_node", nxString("Up"), nullptr);
    int index = -1;
    // The index found here is what selects the single-input branch of DoClipConnections; with -1
    // the clip would take over Up's consumers instead.
    ASSERT_TRUE(down->FindParam(index, "other"));
    // No category is needed when the place is given explicitly.
    const std::string path = Write("plain.lvc", ClipText(nullptr));
    ASSERT_EQ(project->InsertClipFile(project, nxString(path.c_str()), 1, up, down, index), 1);
    EXPECT_EQ(Text(*down, "other"), nxString("/Out"));  // after gets the full path
    EXPECT_EQ(Input(*static_cast<StandInShader*>(Child("In"))), up);
    // Side read from Up before the call and is not the given input, so it must not be moved to
    // Out.
    EXPECT_EQ(Input(*side), up);  // before's consumers stay with it
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectClip, GroupOnlyUnderTheProjectAndPlacementBesideBefore) {
  const nxtest::Output output = nxtest::Capture([&] {
    nxBase* group = Shader("Group");
    StandInShader* up = Shader("Up");
    StandInShader* down = Shader("Down");
    // Only Up is put in the group. Down stays outside it, which shows that the group comes from
    // before and not from its consumers.
    up->SetParam("gui_group", nxString("Group"), nullptr);
    down->SetParam("input_node", nxString("Up"), nullptr);
    const std::string path = Write("plain.lvc", ClipText(nullptr));
    {
      Recorder recorder;
      ASSERT_EQ(project->InsertClipFile(project, nxString(path.c_str()), 1, up, nullptr, -1), 1);
      EXPECT_EQ(Child("In")->GuiGroupNode(), group);
      EXPECT_EQ(Child("Out")->GuiGroupNode(), group);
      EXPECT_EQ(Input(*down), Child("Out"));
      // The clip has two nodes but announces itself once, through its output node Out.
      ASSERT_EQ(recorder.added.size(), 1u);
      const apNetworkNodeAddedRecord& r = recorder.added[0];
      EXPECT_EQ(r.node, Child("Out"));
      EXPECT_EQ(r.flagA, 1);
      EXPECT_EQ(r.flagB, 1);
      EXPECT_EQ(r.related, group);
      // Placement is relative to the before node, Up, while related carries the group.
      EXPECT_EQ(r.reference, up);
      EXPECT_EQ(r.placeNearReference, 1);
      EXPECT_EQ(r.offsetX, 0);
      EXPECT_EQ(r.offsetY, -120);
      EXPECT_EQ(r.offsetZ, 0);
    }
    // No parent argument: the same clip gets no group.
    const auto grouped = [&] {
      int count = 0;
      for (int i = 0; i < project->NumChildren(); ++i)
        if (project->Child(i)->GuiGroupNode() == group) ++count;
      return count;
    };
    // Up, In and Out are in the group; Group itself and Down are not.
    EXPECT_EQ(grouped(), 3);
    // Up is still grouped, so FindGroupForClipNodes alone would answer Group. Only the null parent
    // keeps the new nodes out of it.
    ASSERT_EQ(project->InsertClipFile(nullptr, nxString(path.c_str()), 1, up, nullptr, -1), 1);
    // Group, Up, Down, In and Out make five, and the second insertion adds two more.
    EXPECT_EQ(project->NumChildren(), 7);
    EXPECT_EQ(grouped(), 3);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectClip, GroupRule) {
  nxBase* a = Shader("A");
  nxBase* b = Shader("B");
  StandInShader* inA = Shader("InA");
  StandInShader* inA2 = Shader("InA2");
  StandInShader* inB = Shader("InB");
  StandInShader* loose = Shader("Loose");
  inA->SetParam("gui_group", nxString("A"), nullptr);
  inA2->SetParam("gui_group", nxString("A"), nullptr);
  inB->SetParam("gui_group", nxString("B"), nullptr);
  struct Case {
    nxBase* before;
    nxBase* after;
    nxBase* group;
  };
  // An ungrouped after (inA, loose) does not stand in the way, but an ungrouped before (loose,
  // inB) does: its null group differs from B, so the result is null. A null before gives null for
  // the same reason.
  const Case kCases[] = {{inA, nullptr, a},   {inA, inA2, a},        {inA, loose, a},
                         {inA, inB, nullptr}, {loose, inB, nullptr}, {nullptr, inB, nullptr},
                         {inB, nullptr, b}};
  // An empty item is enough, as the rule looks only at the two nodes.
  apClipLibraryItemInfo item;
  for (const Case& c : kCases)
    EXPECT_EQ(project->FindGroupForClipNodes(item, c.before, c.after), c.group);
}

TEST_F(ProjectClip, BrokenTruncatedOrMissingClipChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string whole = ClipText("Terrain");
  const Case kCases[] = {{"broken.lvc", "<lumivale_clip>\n<planet_test_shader name=\"In\" <<"},
                         {"truncated.lvc", whole.substr(0, whole.size() - 20)},
                         {"missing.lvc", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nxtest::Output output = nxtest::Capture([&] {
      // Clears the node left by the previous round, so each case starts with exactly one child.
      project->DestroyChild(nxString("Keep"), false);
      Shader("Keep");
      // An empty text stands for a file that is never written; the path then names nothing.
      const std::string path = c.text.empty() ? env.Root() + "/" + c.name : Write(c.name, c.text);
      EXPECT_EQ(project->InsertClipFile(project, nxString(path.c_str()), 1, nullptr, nullptr, -1),
                0);
      ASSERT_EQ(project->NumChildren(), 1);
      EXPECT_EQ(project->Child(0)->Name(), nxString("Keep"));
      EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
      // A failed insertion must also close its undo operation, or the default-constructed token
      // would not be seen here.
      EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
    });
    EXPECT_NE((output.out + output.err).find("ERROR: "), std::string::npos);
  }
}

TEST_F(ProjectClip, PromptAsksOnlyForCategoriesAndMapsItsButtons) {
  const std::string none = Write("none.lvc", ClipText(nullptr));
  const auto boxes = [&] {
    std::vector<std::string> shown;
    // rfind with position 0 matches only at the start of the line, so it works as a prefix test.
    // The list is built anew on every call and always reflects the current log.
    for (const std::string& line : platform.log)
      if (line.rfind("MessageBox", 0) == 0) shown.push_back(line);
    return shown;
  };
  // The answer is 0, as for the insert button, so only the empty box list shows that nothing was
  // asked.
  EXPECT_EQ(project->DoClipInsertionPrompt(nxString(none.c_str()), nullptr), 0);
  EXPECT_TRUE(boxes().empty());
  const std::string terrainClip = Write("terrain.lvc", ClipText("Terrain"));
  struct Case {
    int32_t button;
    int answer;
  };
  // Pairs of button and answer: button 2 gives 1 and button 1 gives 2, so the two numberings are
  // not interchangeable.
  for (const Case& c : {Case{0, 0}, Case{2, 1}, Case{1, 2}}) {
    platform.messageBoxAnswer = c.button;
    EXPECT_EQ(project->DoClipInsertionPrompt(nxString(terrainClip.c_str()), nullptr), c.answer);
  }
  ASSERT_EQ(boxes().size(), 3u);
  // What the menu commands pass on: "Insert Clip" connects, "Add Clip" does not, the default
  // inserts nothing.
  struct Connection {
    int32_t button;
    bool insert;
    unsigned char connect;
  };
  for (const Connection& c :
       {Connection{0, true, 1}, Connection{2, true, 0}, Connection{1, false, 7}}) {
    SCOPED_TRACE(c.button);
    platform.messageBoxAnswer = c.button;
    // 7 is neither valid answer, so finding it afterwards proves that the default button left
    // connect untouched.
    unsigned char connect = 7;
    EXPECT_EQ(project->AskClipConnection(nxString(terrainClip.c_str()), nullptr, connect),
              c.insert);
    EXPECT_EQ(connect, c.connect);
  }
  // Three boxes from the direct prompts and three through AskClipConnection.
  ASSERT_EQ(boxes().size(), 6u);
  EXPECT_EQ(boxes()[0],
            "MessageBox 0|Lumivale 4|This clip belongs to the Terrain category. Lumivale 4 can "
            "automatically insert the clip into the appropriate part of the node network for "
            "this category. Would you like the clip automatically inserted?|Insert Clip|" +
                std::string(Orvane::OVMessageBox::kDefaultTextForButton) + "|Add Clip|1|2");
}

}  // namespace
