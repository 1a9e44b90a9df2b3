// Tests of the application undo manager: recording and merging, undo under its token, save
// points, purging, tokens, parameter-change recording and the hook handlers.
#include "lvlib/undo/undo_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/undo/node_param_undo_object.h"
#include "lvlib/undo/save_point_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/message_ids.h"

namespace {

using lvundotest::gNow;

// Drives the manager through small fake entries and checks the stack, the merge candidate, the
// messages sent and the questions asked. Entries write their description to this list when
// performed, so its order shows the order of undoing. The world supplies the manager, the project,
// a platform that logs message boxes and returns a preset answer, and a clock, gNow, which tests
// move by hand in milliseconds. Most tests add entries, act once and compare; some finish by
// undoing to see what was really recorded.
std::vector<std::string> gPerformed;

// An operation whose identity is its description and merge flag.
class StepUndo : public LV2UndoObject {
 public:
  // Not mergeable by default, so two entries of the same text both land on the stack unless a test
  // asks for merging.
  explicit StepUndo(const std::string& text, bool mergeable = false) {
    SetDescription(text);
    SetMergeable(mergeable);
  }
  void Perform() override { gPerformed.push_back(GetDescription()); }
};

class IdRecorder : public Orvane::OVMessenger {
 public:
  // Takes the messages at the entry point, before any routing to handlers, so the list shows each
  // id in order of arrival.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
  }
  std::vector<uint32_t> ids;
};

class LV2UndoManagerTest : public lvundotest::UndoWorld {
 protected:
  // The list is a global and would otherwise carry steps over from the test before.
  LV2UndoManagerTest() { gPerformed.clear(); }

  // Oldest first: index 0 is the bottom of the stack.
  std::vector<std::string> Descriptions() const {
    std::vector<std::string> list;
    for (uint32_t i = 0; i < manager->GetNumUndoObjects(); ++i)
      list.push_back(manager->CopyUndoObjectDescription(i));
    return list;
  }
  void Add(const std::string& text) { manager->AddUndo(std::make_shared<StepUndo>(text)); }
  // Saves as the project does after a good write.
  void Save() {
    // The order matters. AddSavePoint makes the point the merge candidate; breaking the chain
    // afterwards would forget it, and the next undo would ask nothing.
    manager->BreakMergeChain();
    manager->AddSavePoint();
  }
  // Counts over the whole log, so the number grows through a test unless the test clears the log.
  size_t Questions() const {
    size_t n = 0;
    for (const std::string& line : platform.log)
      if (line.find(LV2UndoManager::kSavePointQuestion) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(LV2UndoManagerTest, IsTheInstalledManagerAfterStartUp) {
  EXPECT_EQ(Orvane::OVUndoManager::Instance(), manager);
  EXPECT_NE(manager, nullptr);
}

TEST_F(LV2UndoManagerTest, AddUndoRecordsMergesOrIgnores) {
  auto mergeable = std::make_shared<StepUndo>("Drag", true);
  struct Case {
    const char* name;
    std::shared_ptr<Orvane::OVUndoObject> entry;
    bool suspended;
    int32_t tokenKind;
    size_t entriesAfter;  // starting from one entry, "Drag", the candidate
    bool becomesCandidate;
  };
  // Each row starts from one mergeable "Drag" and changes one condition. Kind 10 blocks recording,
  // while kind 7 reaches the merge test and is dropped there for being alike.
  const Case kCases[] = {
      {"suspended", std::make_shared<StepUndo>("New"), true, 0, 1, false},
      {"null", nullptr, false, 0, 1, false},
      {"during an undo step", std::make_shared<StepUndo>("New"), false, 10, 1, false},
      {"recognised, mergeable: dropped", std::make_shared<StepUndo>("Drag", true), false, 0, 1,
       false},
      // Another token does not stop recording.
      {"recognised, mergeable, other token", std::make_shared<StepUndo>("Drag", true), false, 7, 1,
       false},
      {"different: new candidate", std::make_shared<StepUndo>("New"), false, 0, 2, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    manager->ClearUndoRedo();
    manager->AddUndo(mergeable);
    IdRecorder recorder;
    // Attached after the first entry went in, so that entry's own messages are not counted.
    recorder.ListenTo(manager);
    manager->SetUndoDisabled(c.suspended ? 1 : 0);
    bool taken = false;
    // Kind 0 yields a token equal to the empty one, so those rows run with no token held.
    const nxUndoToken token = manager->StartUndoToken(nxUndoOperation(c.tokenKind), taken);
    manager->AddUndo(c.entry);
    manager->ClearUndoToken(token);
    manager->SetUndoDisabled(0);
    EXPECT_EQ(manager->GetNumUndoObjects(), c.entriesAfter);
    // Compares pointers, not descriptions: in the dropped rows the candidate has to be the very
    // first "Drag" and not its twin.
    EXPECT_EQ(manager->GetMergeCandidate(), c.becomesCandidate ? c.entry : mergeable);
    // An entry that is ignored or merged announces nothing; a pushed one sends exactly these two
    // messages in this order.
    const std::vector<uint32_t> sent =
        c.entriesAfter == 2 ? std::vector<uint32_t>{58, 59} : std::vector<uint32_t>{};
    EXPECT_EQ(recorder.ids, sent);
  }
}

TEST_F(LV2UndoManagerTest, RecognisedButNotMergeableIsPushedAndTheCandidateStays) {
  auto first = std::make_shared<StepUndo>("Toggle");
  manager->AddUndo(first);
  // Recognised by the first entry but not mergeable, so it is pushed without taking over as
  // candidate.
  manager->AddUndo(std::make_shared<StepUndo>("Toggle"));
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Toggle", "Toggle"}));
  EXPECT_EQ(manager->GetMergeCandidate(), first);
}

TEST_F(LV2UndoManagerTest, UndoPerformsTheNewestAndItsPredecessorBecomesTheCandidate) {
  Add("A");
  Add("B");
  manager->Undo();
  EXPECT_EQ(gPerformed, std::vector<std::string>{"B"});
  EXPECT_EQ(manager->GetMergeCandidate()->GetDescription(), "A");
  // The undo has given its own token back; a left-over one would make the next Undo refuse.
  EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
  manager->Undo();
  EXPECT_EQ(manager->GetMergeCandidate(), nullptr);
  manager->Undo();  // empty: nothing
  EXPECT_EQ(gPerformed, (std::vector<std::string>{"B", "A"}));
}

TEST_F(LV2UndoManagerTest, UndoIsRefusedWhileSuspendedOrAnotherTokenIsHeld) {
  Add("A");
  // Refused before a token is even taken.
  manager->SetUndoDisabled(1);
  manager->Undo();
  manager->SetUndoDisabled(0);
  bool taken = false;
  const nxUndoToken drag = manager->StartUndoToken(nxUndoOperation(7), taken);
  ASSERT_TRUE(taken);
  manager->Undo();
  EXPECT_TRUE(gPerformed.empty());
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  // The refused Undo also runs its clearing step; the held token has to come through it unchanged.
  EXPECT_EQ(manager->GetUndoToken(), drag);
  manager->ClearUndoToken(drag);
}

// Changes an undo makes are never recorded.
class RecordingWhilePerformed : public LV2UndoObject {
 public:
  explicit RecordingWhilePerformed(LV2UndoManager* m) : manager(m) { SetDescription("Outer"); }
  void Perform() override {
    // Read from inside the step, which is the one moment at which the undo token can be seen from
    // outside Undo.
    kindSeen = manager->GetUndoToken().kind;
    // Would push "Inner" while "Outer" is being undone, the way a restored value can trigger
    // further changes.
    manager->AddUndo(std::make_shared<StepUndo>("Inner"));
  }
  LV2UndoManager* manager;
  int32_t kindSeen = 0;
};

TEST_F(LV2UndoManagerTest, AChangeMadeByAnUndoStepIsNotRecorded) {
  auto outer = std::make_shared<RecordingWhilePerformed>(manager);
  manager->AddUndo(outer);
  manager->Undo();
  EXPECT_EQ(outer->kindSeen, kLV2UndoOperationUndo);
  // "Outer" has been removed and "Inner" ignored; a count of 1 would mean that undoing had created
  // a new step.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(LV2UndoManagerTest, UndoPastASavePointAsksAndYesRemovesIt) {
  Add("A");
  Save();
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  // 0 is the answer of the first button, Yes.
  platform.messageBoxAnswer = 0;
  manager->Undo();
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(platform.log.back(),
            "MessageBox 1|Lumivale 4|You are about to undo past a point where this file was saved."
            " Do you want to do this?|Yes|No||1|2");
  // One call took off both entries. The save point leaves no trace here, since performing it does
  // nothing.
  EXPECT_EQ(gPerformed, std::vector<std::string>{"A"});
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  // A save point alone: Yes removes it and nothing else is there.
  Save();
  // After the save point is gone the regular undo finds an empty stack and has to cope with that.
  manager->Undo();
  EXPECT_EQ(Questions(), 2u);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(LV2UndoManagerTest, NoOrDialogsOffLeaveTheHistoryAsItWas) {
  Add("A");
  Save();
  // Kept to show below that the same save point still stands as candidate, and not an equal new
  // one.
  const auto point = manager->GetMergeCandidate();
  platform.messageBoxAnswer = 1;
  manager->Undo();
  EXPECT_EQ(Questions(), 1u);
  // With dialogs off the question is not shown and counts as not agreed, so an unattended run
  // cannot undo past a save.
  apCommandLine.messageBoxesAllowed = 0;
  manager->Undo();
  EXPECT_EQ(Questions(), 1u);  // asked nothing
  EXPECT_TRUE(gPerformed.empty());
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager->GetMergeCandidate(), point);
}

TEST_F(LV2UndoManagerTest, SavingTwiceLeavesOneSavePointOnTop) {
  Add("A");
  Save();
  Add("B");
  // Taken with "A", a save point and "B" on the stack; the second save swaps one point for
  // another.
  const uint64_t before = manager->GetStackSize();
  // A minute on, so the new point differs from the old in both its stamp and its text.
  gNow += 60000;
  Save();
  EXPECT_EQ(manager->GetNumUndoObjects(), 3u);
  // "B" has moved from index 2 to 1, because the old save point below it was removed.
  EXPECT_EQ(manager->CopyUndoObjectDescription(1), "B");
  auto* point = dynamic_cast<LV2SavePointUndoObject*>(manager->GetMergeCandidate().get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetSaveTime().GetTime(), gNow);
  EXPECT_EQ(manager->CopyUndoObjectDescription(2), point->GetDescription());
  EXPECT_EQ(manager->GetStackSize(), before);  // one save point's 80 bytes out, one in
}

TEST_F(LV2UndoManagerTest, SavePointIsNotAddedWhileSuspendedButTheOldOneGoes) {
  Add("A");
  Save();
  manager->SetUndoDisabled(1);
  Save();
  manager->SetUndoDisabled(0);
  // Removal of old points does not depend on recording, but the new point is pushed through
  // AddUndo, which ignores it while suspended.
  EXPECT_EQ(Descriptions(), std::vector<std::string>{"A"});
}

TEST_F(LV2UndoManagerTest, AGoodProjectSaveEndsTheChainAndAddsASavePoint) {
  const std::string folder = testing::TempDir();
  manager->AddUndo(std::make_shared<StepUndo>("Drag", true));
  // Adding an entry is what marked the project as modified; the save below has to reset that.
  EXPECT_EQ(project->IsModified(), 1);
  ASSERT_EQ(project->SaveFile(nxString((folder + "undo_save_point.lvd").c_str())), 1);
  EXPECT_EQ(project->IsModified(), 0);
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_NE(dynamic_cast<LV2SavePointUndoObject*>(manager->GetMergeCandidate().get()), nullptr);
  // A like change after the save is an entry of its own.
  manager->AddUndo(std::make_shared<StepUndo>("Drag", true));
  // The save point is now the candidate and does not recognise "Drag", so the entry is pushed
  // although it equals the one before the save.
  EXPECT_EQ(manager->GetNumUndoObjects(), 3u);
  // A failed save adds nothing.
  EXPECT_EQ(project->SaveFile(nxString((folder + "no such folder/x.lvd").c_str())), 0);
  EXPECT_EQ(manager->GetNumUndoObjects(), 3u);
}

TEST_F(LV2UndoManagerTest, UndoToIndexKeepsTheEntryAtTheIndexAndAsksOncePerSavePoint) {
  struct Case {
    const char* name;
    std::vector<std::string> build;  // "save" adds a save point
    uint32_t index;
    std::vector<std::string> performed;
    std::vector<std::string> left;
  };
  // In the first row "C" goes, the question takes the save point, and "B" goes, leaving "A". In
  // the second the save point is itself the last thing to remove, so "A" must not be performed.
  // The last row already has index + 1 entries and undoes nothing.
  const Case kCases[] = {
      {"save point between second and third", {"A", "B", "save", "C"}, 0, {"C", "B"}, {"A"}},
      {"save point right above the kept entry", {"A", "save", "C"}, 0, {"C"}, {"A"}},
      {"no save point", {"A", "B", "C", "D"}, 1, {"D", "C"}, {"A", "B"}},
      {"already short enough", {"A", "B"}, 1, {}, {"A", "B"}},
  };
  platform.messageBoxAnswer = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    manager->ClearUndoRedo();
    gPerformed.clear();
    // The number of questions is compared per row, so lines from the row before must not count.
    platform.log.clear();
    size_t saves = 0;
    for (const std::string& step : c.build) {
      if (step == "save") {
        Save();
        ++saves;
      } else {
        Add(step);
      }
    }
    manager->UndoToIndex(c.index);
    EXPECT_EQ(gPerformed, c.performed);
    EXPECT_EQ(Descriptions(), c.left);
    // Undo checks for a save point again after UndoToIndex has asked; a second question here would
    // mean the candidate was not renewed in between.
    EXPECT_EQ(Questions(), saves);
  }
}

TEST_F(LV2UndoManagerTest, UndoToIndexEndsWhenAStepIsRefused) {
  Add("A");
  Add("B");
  Add("C");
  bool taken = false;
  // Any held token refuses the undo, and the walk has to end instead of trying forever.
  const nxUndoToken held = manager->StartUndoToken(nxUndoOperation(9), taken);
  manager->UndoToIndex(0);
  EXPECT_EQ(manager->GetNumUndoObjects(), 3u);
  manager->ClearUndoToken(held);
  // No answer to the question stops the walk at the save point.
  Save();
  platform.messageBoxAnswer = 1;
  manager->UndoToIndex(0);
  // Three steps and the save point: the refusal came before anything was removed.
  EXPECT_EQ(manager->GetNumUndoObjects(), 4u);
  EXPECT_EQ(Questions(), 1u);
}

TEST_F(LV2UndoManagerTest, PurgeClearsOnlyOnTheFirstButton) {
  Add("A");
  // 1 is the second button, which has to leave the history alone.
  platform.messageBoxAnswer = 1;
  manager->PurgeWithPrompt();
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(platform.log.back(),
            "MessageBox 1|Lumivale 4|Purging Undos cannot be undone. Do you still wish to proceed?"
            "|OVDEFAULTTEXT|OVDEFAULTTEXT||1|2");
  platform.messageBoxAnswer = 0;
  manager->PurgeWithPrompt();
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  EXPECT_EQ(manager->GetMergeCandidate(), nullptr);
}

TEST_F(LV2UndoManagerTest, ClearAndBreakForgetTheCandidateAndTheToken) {
  // Both calls forget the candidate and the token and send one message; the sole difference is
  // whether "A" stays on the stack.
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "clear" : "break");
    Add("A");
    bool taken = false;
    // Deliberately left held, so that the call under test has something to drop.
    manager->StartUndoToken(nxUndoOperation(11), taken);
    IdRecorder recorder;
    recorder.ListenTo(manager);
    if (clear)
      manager->ClearUndoRedo();
    else
      manager->BreakMergeChain();
    EXPECT_EQ(recorder.ids, std::vector<uint32_t>{Orvane::kOVUndoStackChangedMessage});
    EXPECT_EQ(manager->GetMergeCandidate(), nullptr);
    EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
    EXPECT_EQ(manager->GetNumUndoObjects(), clear ? 0u : 1u);
    // After a break, a like entry does not merge into the one before.
    manager->AddUndo(std::make_shared<StepUndo>("A", true));
    EXPECT_EQ(manager->GetNumUndoObjects(), clear ? 1u : 2u);
    // Gives the second pass an empty stack, so its counts start from zero again.
    manager->ClearUndoRedo();
  }
}

TEST_F(LV2UndoManagerTest, ANestedOperationsClearLeavesTheOuterToken) {
  // The inner flag starts as true so that the false checked below must have been written by the
  // call.
  bool outerTaken = false, innerTaken = true;
  const nxUndoToken outer = manager->StartUndoToken(nxUndoOperation(11), outerTaken);
  const nxUndoToken inner = manager->StartUndoToken(nxUndoOperation(13), innerTaken);
  EXPECT_TRUE(outerTaken);
  EXPECT_FALSE(innerTaken);
  // The inner token was never current, so clearing it reports false and changes nothing.
  EXPECT_FALSE(manager->ClearUndoToken(inner));
  EXPECT_EQ(manager->GetUndoToken(), outer);
  // An empty token always becomes current.
  EXPECT_TRUE(manager->SetUndoToken(nxUndoToken()));
  EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
  // Succeeds because the empty token released the earlier one; the same token value can become
  // current again.
  EXPECT_TRUE(manager->SetUndoToken(outer));
  EXPECT_TRUE(manager->ClearUndoToken(outer));
  EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
}

TEST_F(LV2UndoManagerTest, StackSizeTextIsMegabytesWithTwoDecimals) {
  EXPECT_EQ(LV2FormatUndoStackSize(*manager), "0.00 MB");
  class Big : public LV2UndoObject {
   public:
    // Three and a half times 1,048,576, so the text must come out exact.
    uint64_t GetSize() const override { return 3670016; }
  };
  manager->AddUndo(std::make_shared<Big>());
  EXPECT_EQ(LV2FormatUndoStackSize(*manager), "3.50 MB");
}

TEST_F(LV2UndoManagerTest, UserChangesOfOneParameterMergeWithinTheInterval) {
  lvundotest::TypesNode* node = AddNode();
  struct Case {
    const char* name;
    int64_t gap;
    size_t entries;
  };
  // The gaps lie on either side of the 2000 ms merge interval.
  const Case kCases[] = {{"1.5 s apart", 1500, 1}, {"2.5 s apart", 2500, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    manager->ClearUndoRedo();
    manager->RecordParamChange(node, lvundotest::P(lvundotest::kHeight), 1.0, nxWhoUser);
    gNow += c.gap;
    // The indirect user changer counts as the user too, so it merges with the direct change made
    // before it.
    manager->RecordParamChange(node, lvundotest::P(lvundotest::kHeight), 2.0, nxWhoUserIndirect);
    EXPECT_EQ(manager->GetNumUndoObjects(), c.entries);
  }
  // Each merge restarts the interval, so a long run of close changes stays one entry.
  manager->ClearUndoRedo();
  // The edits fall at 0, 1900, 3800, 5700 and 7600 ms. Measured from the first edit they would
  // split, measured from the latest they do not.
  for (int step = 0; step < 5; ++step) {
    manager->RecordParamChange(node, lvundotest::P(lvundotest::kHeight), static_cast<double>(step),
                               nxWhoUser);
    gNow += 1900;
  }
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  // A value that was never recorded, so the check below cannot pass unless the undo wrote to the
  // node.
  node->d = 9.0;
  manager->Undo();
  // The entries holding 1 to 4 were dropped in merging; the surviving one holds the old value of
  // step 0.
  EXPECT_EQ(node->d, 0.0);  // the value from before the first change
}

TEST_F(LV2UndoManagerTest, BoolChangesAreNeverMerged) {
  lvundotest::TypesNode* node = AddNode();
  // The cast matters: a plain 0 is an int and would choose the overload whose changes merge.
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kEnabled),
                             static_cast<unsigned char>(0), nxWhoUser);
  const auto first = manager->GetMergeCandidate();
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kEnabled),
                             static_cast<unsigned char>(1), nxWhoUser);
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  // A recognised entry that is not mergeable is pushed without replacing the candidate, so the
  // first toggle remains it.
  EXPECT_EQ(manager->GetMergeCandidate(), first);
  EXPECT_FALSE(first->IsMergeable());
}

TEST_F(LV2UndoManagerTest, ASystemChangeJoinsTheParameterChangeCandidate) {
  lvundotest::TypesNode* node = AddNode();
  // Without a parameter-change candidate, nothing is recorded.
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kCount), 4, nxWhoSystem);
  // Now there is a candidate, but it is no parameter change, so the node's change still has
  // nothing to join.
  Add("A");
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kCount), 4, node);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  manager->ClearUndoRedo();
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kHeight), 1.0, nxWhoUser);
  const uint64_t before = manager->GetStackSize();
  // Concerns another parameter than the user's change and still joins it: joining follows from who
  // made the change, not from which parameter it was.
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kOffset), nxVector(1, 2, 3), 2,
                             nxWhoSystem);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  auto* change = dynamic_cast<LV2NodeParamUndoObject*>(manager->GetMergeCandidate().get());
  ASSERT_NE(change, nullptr);
  ASSERT_EQ(change->GetRecords().size(), 2u);
  EXPECT_EQ(change->GetRecords()[1]->GetComponentTag(), 2);
  // The entry grew after it was pushed; the total matches only if the stack size is counted again.
  EXPECT_EQ(manager->GetStackSize(), before + change->GetRecords()[1]->GetSize());
  node->v = nxVector(7, 7, 7);
  node->d = 5.0;
  // One step has to restore both parameters, the user's and the one that followed from it.
  manager->Undo();
  EXPECT_EQ(node->v, nxVector(1, 2, 3));
  EXPECT_EQ(node->d, 1.0);
}

TEST_F(LV2UndoManagerTest, SomeChangesAreNeverRecorded) {
  lvundotest::TypesNode* node = AddNode();
  int index = 0;
  for (const char* name :
       {"gui_network_view_position", "gui_network_view_zoom", "gui_network_view_size"}) {
    SCOPED_TRACE(name);
    // FindParam writes the position of the name into index, so after the loop it holds that of the
    // last name.
    ASSERT_TRUE(project->FindParam(index, name));
    EXPECT_FALSE(manager->IsParamRecorded(project, static_cast<unsigned int>(index)));
  }
  // Made by the user and otherwise recordable, so the empty stack below is due to the name alone.
  manager->RecordParamChange(project, static_cast<unsigned int>(index), nxVector(), 0, nxWhoUser);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  // The three calls from here on fail for one reason each: no node, recording suspended, and an
  // undo token held.
  manager->RecordParamChange(nullptr, 0, 1, nxWhoUser);
  manager->SetUndoDisabled(1);
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kCount), 1, nxWhoUser);
  manager->SetUndoDisabled(0);
  bool taken = false;
  const nxUndoToken undoing =
      manager->StartUndoToken(nxUndoOperation(kLV2UndoOperationUndo), taken);
  manager->RecordParamChange(node, lvundotest::P(lvundotest::kCount), 1, nxWhoUser);
  manager->ClearUndoToken(undoing);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  // Shows that the parameter used above is a recorded one, so the refusals came from the state and
  // not from its name.
  EXPECT_TRUE(manager->IsParamRecorded(node, lvundotest::P(lvundotest::kCount)));
}

TEST_F(LV2UndoManagerTest, HookHandlersReachTheInstalledManager) {
  lvundotest::TypesNode* node = AddNode();
  const int32_t tag = 3;
  const nxVector v(1, 1, 1);
  // A static handler with pointers for value and tag, as the render core would call it; it finds
  // the manager by itself.
  LV2UndoManager::OnUndoNodeParamVector(node, lvundotest::P(lvundotest::kOffset), &v, &tag,
                                        nxWhoUser);
  const nxString label("old");
  LV2UndoManager::OnUndoNodeParamString(node, lvundotest::P(lvundotest::kLabel), &label, nxWhoUser);
  // Two parameters changed, so the second entry is not recognised by the first and both stay.
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  auto* change = dynamic_cast<LV2NodeParamUndoObject*>(manager->GetMergeCandidate().get());
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetRecords()[0]->GetParamIndex(), lvundotest::P(lvundotest::kLabel));

  // A plain base record, which none of the three casts in OnUndoGeneric accepts, so it falls to
  // the generic handler.
  nxUndoOperationData record(42);
  testing::internal::CaptureStdout();
  LV2UndoManager::OnUndoGeneric(&record);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Generic undo\n");
  // The generic handler prints its line and leaves the history as it was.
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);

  nxUndoToken token;
  bool taken = false;
  LV2UndoManager::OnGetAndSetNewUndoToken(token, nxUndoOperation(11), taken);
  EXPECT_TRUE(taken);
  nxUndoToken copy;
  // Reads the current token back through the hook, proving that the call above really made it
  // current.
  LV2UndoManager::OnCopyCurrentUndoToken(copy);
  EXPECT_EQ(copy, token);
  EXPECT_TRUE(LV2UndoManager::OnClearUndoToken(token));
  LV2UndoManager::OnGetNewUndoToken(token, nxUndoOperation(0));
  // Kind 0 makes a token equal to the empty one, so setting it below is accepted whatever is held.
  EXPECT_EQ(token, nxUndoToken());
  EXPECT_TRUE(LV2UndoManager::OnSetUndoToken(token));
}

}  // namespace
