// Tests of the bulk animation and interpolation-mode undo objects and their record handlers.
#include "lvlib/undo/bulk_anim_undo_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/undo/anim_key_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/animation_manager.h"

namespace {

using lvundotest::P;
using lvundotest::TypesNode;

// Drives the undo objects through a fixed order on nodes of the test world: Set records the
// present state, the test then edits the node as the operation would, and Perform must bring the
// recorded state back. Key writes curves and Keys reads them back as plain pairs, so whole
// components can be compared at once. Other tests check the size sums, which records count as one
// operation, and the entries the undo manager makes from render-core data. The notification tests
// also leave the shared animation manager as they found it.
class BulkAnimUndoTest : public lvundotest::UndoWorld {
 protected:
  // The value fills all three slots, so whichever component c names receives the same number. A
  // failed assertion here returns from this helper only; the calling test is marked failed but
  // runs on.
  static void Key(TypesNode* node, int param, int c, double frame, double value) {
    nxVector v(value, value, value);
    ASSERT_TRUE(node->SetParamKeyWithValue(param, c, v, frame));
  }
  // The component's keys as (frame, value) pairs, first to last.
  static std::vector<std::pair<double, double>> Keys(TypesNode* node, int param, int c) {
    std::vector<std::pair<double, double>> keys;
    const nxAnimate* anim = node->ParamAnim(param);
    // A missing animation object and a component without keys both give an empty list, so tests
    // that must tell them apart look at ParamAnim as well.
    if (anim == nullptr) return keys;
    for (const nxAnimKey* key = anim->FirstKey(c); key != nullptr; key = key->Next())
      keys.emplace_back(key->Frame(), key->Value());
    return keys;
  }
};

// Component 1 has no keys when the record is made and gains one from the paste, so the undo has to
// empty it as well as rebuild components 0 and 2.
TEST_F(BulkAnimUndoTest, PasteIsUndoneByRebuildingTheRecordedComponents) {
  TypesNode* node = AddNode();
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, offset, 0, 3, 1.0);
  Key(node, offset, 2, 2, 4.0);
  Key(node, offset, 2, 8, 5.0);
  node->SetParamComponentInterpolationMode(offset, 2, kNxAnimInterpolationLinear);
  LV2BulkAnimOperationUndoObject paste;
  // The index is passed twice on purpose: it must end as one map entry, and the size below counts
  // one parameter.
  paste.Set(kLV2BulkAnimPaste, node, {offset, offset});
  EXPECT_EQ(paste.GetDescription(),
            std::string("Paste animation key(s) into ") + node->NameAndPath().Str());
  ASSERT_EQ(paste.GetRecordedAnimation().size(), 1u);
  EXPECT_EQ(paste.GetRecordedAnimation().at(offset).size(), 2u);
  Key(node, offset, 1, 6, 9.0);  // the paste
  // Lands on the frame of an existing key, so removing added keys is not enough; the old value 1.0
  // has to return in place of 7.0.
  Key(node, offset, 0, 3, 7.0);
  paste.Perform();
  EXPECT_EQ(Keys(node, offset, 0), (std::vector<std::pair<double, double>>{{3, 1.0}}));
  EXPECT_TRUE(Keys(node, offset, 1).empty());
  EXPECT_EQ(Keys(node, offset, 2), (std::vector<std::pair<double, double>>{{2, 4.0}, {8, 5.0}}));
  EXPECT_EQ(node->GetParamComponentInterpolationMode(offset, 2), kNxAnimInterpolationLinear);
  // 88 + L + 1 parameter + 4 + (4 + 24) + (4 + 48) at least 200.
  const uint64_t L = node->NameAndPath().Length();
  // The fixed terms add up to 173, so the floor of 200 decides the result unless the path is
  // longer than 27 characters.
  EXPECT_EQ(paste.GetSize(), std::max<uint64_t>(200, 88 + L + 1 + 4 + 28 + 52));
}

// The key starts with non-zero tension, continuity and bias, because a key with zeros could not
// show whether the old settings had been carried over. All three read zero after the undo.
TEST_F(BulkAnimUndoTest, RebuiltKeysAreNewKeys) {
  TypesNode* node = AddNode();
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, offset, 0, 3, 1.0);
  node->ParamAnim(offset)->FirstKey(0)->SetTCB(0.5, -0.5, 0.25);
  LV2BulkAnimOperationUndoObject paste;
  paste.Set(kLV2BulkAnimPaste, node, {offset});
  paste.Perform();
  // Looked up again after Perform, as the key object seen before it may no longer exist.
  const nxAnimKey* key = node->ParamAnim(offset)->FirstKey(0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Tension(), 0.0);
  EXPECT_EQ(key->Continuity(), 0.0);
  EXPECT_EQ(key->Bias(), 0.0);
}

// Covers two ways of having no keys: height has lost its animation object, while offset still has
// an empty one. Both are recorded with an empty component map, and the undo removes the animation
// object in both cases, even though offset had one when it was recorded.
TEST_F(BulkAnimUndoTest, AParameterWithoutKeysEndsWithoutKeys) {
  TypesNode* node = AddNode();
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const int label = static_cast<int>(P(lvundotest::kLabel));
  Key(node, height, 0, 2, 1.0);
  node->DeleteParamAnim(height);  // an animation object is gone, and one without keys:
  Key(node, offset, 1, 2, 1.0);
  node->RemoveParamKey(offset, 1, 2.0);
  ASSERT_NE(node->ParamAnim(offset), nullptr);
  LV2BulkAnimOperationUndoObject paste;
  paste.Set(kLV2BulkAnimPaste, node, {offset, height, label, 9999});
  // Recorded without components; the string and the missing index are not recorded.
  EXPECT_EQ(paste.GetRecordedAnimation(),
            (LV2BulkAnimOperationUndoObject::Animation{{height, {}}, {offset, {}}}));
  const uint64_t L = node->NameAndPath().Length();
  // Two parameters cost 1 + 4 each here, giving 98 + L, so the floor of 200 holds up to a path of
  // 102 characters.
  EXPECT_EQ(paste.GetSize(), std::max<uint64_t>(200, 88 + L + 2 + 4 + 4));
  Key(node, offset, -1, 6, 3.0);  // the paste
  Key(node, height, 0, 6, 3.0);
  paste.Perform();
  EXPECT_EQ(node->ParamAnim(offset), nullptr);
  EXPECT_EQ(node->ParamAnim(height), nullptr);
  // The manager keeps its own set of animated node and parameter pairs, which must drop this pair
  // along with the animation object.
  EXPECT_FALSE(nxAnimationManager::Instance()->GetAnimatedNodeParamSet().count({node, height}));
}

TEST_F(BulkAnimUndoTest, AnImportIntoAParameterWithoutKeysGivesItsValueBack) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  node->d = 2.5;
  Key(node, offset, 0, 1, 4.0);
  // Written after keying so that the recorded value, 7.0, differs from the curve's 4.0. Had the
  // snapshot been applied to this keyed parameter, x and y would both read 7.0; instead x follows
  // its key and y, which has none, keeps the later 1.0.
  node->v = nxVector(7.0, 7.0, 7.0);
  LV2BulkAnimOperationUndoObject import;
  import.Set(kLV2BulkAnimImport, node, {height, offset});
  Key(node, height, 0, 1, 8.0);  // the motion file
  Key(node, height, 0, 9, 9.0);
  node->d = 8.0;
  node->v = nxVector(1.0, 1.0, 1.0);
  project->SetParam("current_frame", 30.0, nxWhoSystem, true);
  import.Perform();
  // The parameter had no keys before the import, so its value cannot come from a curve and has to
  // come from the snapshot.
  EXPECT_EQ(node->ParamAnim(height), nullptr);
  EXPECT_DOUBLE_EQ(node->d, 2.5);
  // A keyed parameter's value comes from its rebuilt keys at the frame put back, not from
  // its snapshot.
  EXPECT_DOUBLE_EQ(node->v.x, 4.0);
  EXPECT_DOUBLE_EQ(node->v.y, 1.0);
}

// Both animations are deleted before the undo, so each component is built from nothing. The exact
// lists show that keys at frames 2, 4, 5 and 9 return one for one, with none lost and no extra key
// left behind by the rebuilding.
TEST_F(BulkAnimUndoTest, RebuildingAComponentKeepsAKeyAtItsScratchFrame) {
  TypesNode* node = AddNode();
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, offset, 1, 2, 6.0);
  Key(node, offset, 2, 4, 1.0);
  Key(node, height, 0, 5, 1.0);
  Key(node, height, 0, 9, 2.0);
  LV2BulkAnimOperationUndoObject duplicate;
  duplicate.Set(kLV2BulkAnimDuplicate, node, {offset, height});
  node->DeleteParamAnim(offset);
  node->DeleteParamAnim(height);
  duplicate.Perform();
  EXPECT_EQ(Keys(node, offset, 1), (std::vector<std::pair<double, double>>{{2, 6.0}}));
  EXPECT_EQ(Keys(node, offset, 2), (std::vector<std::pair<double, double>>{{4, 1.0}}));
  EXPECT_EQ(Keys(node, height, 0), (std::vector<std::pair<double, double>>{{5, 1.0}, {9, 2.0}}));
}

TEST_F(BulkAnimUndoTest, ImportPutsTheFrameBackAndNothingIsRecordedWithoutInput) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, height, 0, 5, 1.0);
  // A fractional frame shows the conversion to a whole number: 12.9 is recorded as 12, cut off and
  // not rounded to 13, and the undo therefore goes to 12.0.
  project->SetParam("current_frame", 12.9, nxWhoSystem, true);
  LV2BulkAnimOperationUndoObject import;
  import.Set(kLV2BulkAnimImport, node, {height});
  EXPECT_EQ(import.GetCurrentFrame(), 12);
  project->SetParam("current_frame", 40.0, nxWhoSystem, true);
  import.Perform();
  EXPECT_EQ(project->CurrentFrame(), 12.0);
  // Through the animation controller: the root parameter and the controller agree.
  EXPECT_EQ(project->current_frame, 12.0);
  EXPECT_EQ(project->GetAnimationController()->CurrentFrame(), 12.0);

  // Operation 0, a null node and an empty parameter list each make Set record nothing. The cast
  // gives the null pointer the type used in the other tuples, since the braced list needs elements
  // of a single type.
  for (const auto& [op, who, list] :
       {std::make_tuple(0, node, std::vector<int>{height}),
        std::make_tuple(2, static_cast<TypesNode*>(nullptr), std::vector<int>{height}),
        std::make_tuple(2, node, std::vector<int>{})}) {
    LV2BulkAnimOperationUndoObject empty;
    empty.Set(op, who, list);
    EXPECT_EQ(empty.GetNodePath(), nxString(kLV2UnrecordedNodePath));
    EXPECT_EQ(empty.GetDescription(), "");
    // Must be harmless on an empty record; the key count after the loop shows that the node was
    // left alone.
    empty.Perform();
  }
  EXPECT_EQ(Keys(node, height, 0).size(), 1u);
}

TEST_F(BulkAnimUndoTest, NotificationsSuspendedBeforeStayed) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, height, 0, 5, 1.0);
  LV2BulkAnimOperationUndoObject remove;
  remove.Set(kLV2BulkAnimDelete, node, {height});
  nxAnimationManager* animation = nxAnimationManager::Instance();
  // The call suspends and also returns whether notifications were already held. That makes it the
  // setup here and the probe after Perform.
  const bool before = animation->SuspendStateNotifications();
  remove.Perform();
  EXPECT_TRUE(animation->SuspendStateNotifications());
  // Releases the hold only if this test was the one to place it, so later tests meet the manager
  // in its earlier state.
  if (!before) animation->ResumeStateNotifications();
}

TEST_F(BulkAnimUndoTest, NotificationsNotHeldBeforeAreResumed) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, height, 0, 5, 1.0);
  LV2BulkAnimOperationUndoObject remove;
  remove.Set(kLV2BulkAnimDelete, node, {height});
  nxAnimationManager* animation = nxAnimationManager::Instance();
  // Confirms that nothing holds notifications at the start. The probe itself places a hold, so it
  // has to be released before Perform or the test would repeat the previous case.
  ASSERT_FALSE(animation->SuspendStateNotifications());
  animation->ResumeStateNotifications();
  remove.Perform();
  // A false result means Perform ended its own suspension. The probe has suspended again by now,
  // hence the resume after it.
  EXPECT_FALSE(animation->SuspendStateNotifications());
  animation->ResumeStateNotifications();
}

TEST_F(BulkAnimUndoTest, SizeCountsParametersComponentsAndKeys) {
  TypesNode* node = AddNode();
  // The 39 letters and one separator make a path of 40, which lifts the total to 213. Staying
  // above the floor of 200 matters, as the floor would otherwise hide a wrong term.
  node->SetName(nxString(std::string(39, 'p').c_str()));
  ASSERT_EQ(node->NameAndPath().Length(), 40u);
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, offset, 0, 3, 1.0);
  Key(node, offset, 2, 2, 4.0);
  Key(node, offset, 2, 8, 5.0);
  LV2BulkAnimOperationUndoObject paste;
  paste.Set(kLV2BulkAnimPaste, node, {offset});
  // 88 + 40 + 1 parameter + 4 + (4 + 24) + (4 + 2 x 24).
  EXPECT_EQ(paste.GetSize(), 213u);
}

TEST_F(BulkAnimUndoTest, OneOperationNeedsTheSameOperationPathAndAnimation) {
  TypesNode* node = AddNode();
  TypesNode* other = AddNode();
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, offset, 0, 3, 1.0);
  Key(node, offset, 2, 2, 4.0);
  Key(other, offset, 0, 3, 1.0);
  Key(other, offset, 2, 2, 4.0);
  // Records the node as it stands at the moment of the call, so two calls with an edit between
  // them give a before and an after record.
  auto record = [&](int op, TypesNode* who) {
    auto bulk = std::make_shared<LV2BulkAnimOperationUndoObject>();
    bulk->Set(op, who, {offset});
    return bulk;
  };
  // Operations without a text of their own leave the description empty: only the recorded
  // fields tell these apart.
  const int unnamed = 5;
  const auto paste = record(kLV2BulkAnimPaste, node);
  const auto first = record(unnamed, node);
  ASSERT_EQ(first->GetDescription(), "");
  EXPECT_TRUE(paste->IsThisYou(record(kLV2BulkAnimPaste, node)));
  EXPECT_TRUE(first->IsThisYou(record(unnamed, node)));
  EXPECT_FALSE(first->IsThisYou(record(unnamed + 1, node)));  // another operation
  EXPECT_FALSE(first->IsThisYou(record(unnamed, other)));     // another path
  // An object of another class is refused, whatever it holds.
  EXPECT_FALSE(paste->IsThisYou(std::make_shared<LV2AnimationInterpolationModeUndo>()));

  struct Change {
    const char* what;
    std::function<void()> edit;
  };
  // The edits pile up on one node, but each pass takes a fresh record just before its own edit.
  // The two records compared therefore differ by that single change, and their descriptions are
  // the same.
  const Change changes[] = {
      {"a key's frame",
       [&] {
         // Removing and adding keeps the key count and the value 4.0; only the frame goes from 2
         // to 6.
         node->RemoveParamKey(offset, 2, 2.0);
         Key(node, offset, 2, 6, 4.0);
       }},
      {"a key's value", [&] { Key(node, offset, 0, 3, 2.0); }},
      {"a component's mode",
       [&] { node->SetParamComponentInterpolationMode(offset, 0, kNxAnimInterpolationLinear); }},
      {"one key more", [&] { Key(node, offset, 2, 9, 4.0); }},
      {"one component more", [&] { Key(node, offset, 1, 1, 0.5); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const auto before = record(kLV2BulkAnimPaste, node);
    change.edit();
    EXPECT_FALSE(before->IsThisYou(record(kLV2BulkAnimPaste, node)));
  }

  // The frame and the value snapshots of an import are not compared.
  project->SetParam("current_frame", 3.0, nxWhoSystem, true);
  const auto atThree = record(kLV2BulkAnimImport, other);
  project->SetParam("current_frame", 8.0, nxWhoSystem, true);
  other->v = nxVector(5.0, 5.0, 5.0);
  const auto atEight = record(kLV2BulkAnimImport, other);
  // Makes sure that the two records really hold different frames, 3 and 8; without that, the match
  // below would prove nothing.
  ASSERT_NE(atThree->GetCurrentFrame(), atEight->GetCurrentFrame());
  EXPECT_TRUE(atThree->IsThisYou(atEight));
}

TEST_F(BulkAnimUndoTest, InterpolationModesAreSetBackForEveryRecordedComponent) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  LV2AnimationInterpolationModeUndo change;
  // Component -1 stands for all components and is recorded as three separate modes, although the
  // parameter has no keys here.
  change.Set(node, height, {-1});
  EXPECT_EQ(change.GetRecordedModes().size(), 3u);
  EXPECT_EQ(
      change.GetDescription(),
      std::string("Change animation curve interpolation mode in height in ") + node->Name().Str());
  // Read from component 0 before the change and used as the expected mode of all three.
  const int before = node->GetParamComponentInterpolationMode(height, 0);
  node->SetParamComponentInterpolationMode(height, -1, kNxAnimInterpolationLinear);
  change.Perform();
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(node->GetParamComponentInterpolationMode(height, c), before);
  // The last 24 is three recorded modes at 8 bytes each.
  EXPECT_EQ(change.GetSize(), 84 + node->NameAndPath().Length() + 24);

  LV2AnimationInterpolationModeUndo unset;
  unset.Set(nullptr, height, {0});
  EXPECT_EQ(unset.GetDescription(), "Change animation curve interpolation mode");
  // Without a node the description names no parameter or node, and Perform has nothing to set.
  unset.Perform();
  // Other recorded modes: another operation.
  node->SetParamComponentInterpolationMode(height, 1, kNxAnimInterpolationLinear);
  auto otherModes = std::make_shared<LV2AnimationInterpolationModeUndo>();
  otherModes->Set(node, height, {-1});
  EXPECT_FALSE(change.IsThisYou(otherModes));
  // With component 1 set back, a new record holds the same modes as the first one and has to match
  // it again.
  node->SetParamComponentInterpolationMode(height, 1, before);
  auto same = std::make_shared<LV2AnimationInterpolationModeUndo>();
  same->Set(node, height, {-1});
  EXPECT_TRUE(change.IsThisYou(same));

  // Nodes of one name under two parents: two operations.
  TypesNode* first = AddNode(AddNode());
  TypesNode* second = AddNode(AddNode());
  first->SetName("twin");
  second->SetName("twin");
  ASSERT_EQ(second->Name(), first->Name());
  LV2AnimationInterpolationModeUndo here;
  here.Set(first, height, {-1});
  auto elsewhere = std::make_shared<LV2AnimationInterpolationModeUndo>();
  elsewhere->Set(second, height, {-1});
  // The text uses the node's own name and not its path, so it is equal for both twins. Only the
  // recorded path can tell the two operations apart.
  EXPECT_EQ(elsewhere->GetDescription(), here.GetDescription());
  EXPECT_FALSE(here.IsThisYou(elsewhere));
}

TEST_F(BulkAnimUndoTest, InterpolationModeSizeCountsEachMode) {
  TypesNode* node = AddNode();
  node->SetName("abcdefghijk");
  ASSERT_EQ(node->NameAndPath().Length(), 12u);
  LV2AnimationInterpolationModeUndo change;
  // Component 0 appears twice but is counted once: 84 + 12 + 3 x 8 = 120. An object that was never
  // set has the bare 84.
  change.Set(node, static_cast<int>(P(lvundotest::kOffset)), {2, 0, 1, 0});
  EXPECT_EQ(change.GetSize(), 120u);
  EXPECT_EQ(LV2AnimationInterpolationModeUndo().GetSize(), 84u);
}

TEST_F(BulkAnimUndoTest, RecordsOfTheRenderCoreBecomeEntries) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, height, 0, 5, 1.0);
  nxReadParamFileDeleteParamAnimUndoData import(kNxUndoReadParamFile, node, height);
  nxReadParamFileDeleteParamAnimUndoData removal(kNxUndoDeleteParamAnim, node, height);
  nxChangeAnimInterpolationModeUndoData modes(node, height, {0, 1, 2});
  // The three records are handed over while the key at frame 5 still exists; the animation is
  // deleted only afterwards, so the entry for the deletion has something to restore.
  LV2UndoManager::OnUndoGeneric(&import);
  LV2UndoManager::OnUndoGeneric(&removal);
  LV2UndoManager::OnUndoGeneric(&modes);
  ASSERT_EQ(manager->GetNumUndoObjects(), 3u);
  const std::string path = node->NameAndPath().Str();
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Import animation file to " + path);
  EXPECT_EQ(manager->CopyUndoObjectDescription(1), "Delete animation in " + path);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(manager->CopyUndoObjectDescription(2).rfind("Change animation curve", 0), 0u);
  node->DeleteParamAnim(height);
  // Entries are undone last in, first out: the modes entry has to go before the deletion entry is
  // reached. The import entry stays on the stack.
  manager->Undo();  // modes
  manager->Undo();  // delete
  EXPECT_EQ(Keys(node, height, 0), (std::vector<std::pair<double, double>>{{5, 1.0}}));
}

}  // namespace
