// Tests of the undo objects of setting and removing one animation key, and of the manager's
// handler of the render core's key records.
#include "lvlib/undo/anim_key_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_undo_data.h"

namespace {

using lvundotest::P;
using lvundotest::TypesNode;

// Each test runs the same path on a node: set keys, let an undo object record the state with Set,
// make the edit through the node, call Perform and compare keys and values with the start. Set has
// to come before the edit, because what it reads from the node is what Perform puts back. The
// three helpers hide the cast of the parameter index and the vector a key value needs. Size and
// equality tests stop after recording, and the last test sends key records through the manager
// instead of calling Set itself.
class AnimKeyUndoTest : public lvundotest::UndoWorld {
 protected:
  // The value fills all three slots of the vector, so it is right for whichever component is
  // named, or for -1. A failed ASSERT_TRUE leaves this helper but not the test that called it.
  void Key(TypesNode* node, unsigned int param, int c, double frame, double value) {
    nxVector v(value, value, value);
    ASSERT_TRUE(node->SetParamKeyWithValue(static_cast<int>(param), c, v, frame));
  }
  // Reads the curve, so between keys the result is interpolated. The parameter must have an
  // animation: ParamAnim gives nullptr for one that was not keyed.
  double ValueAt(TypesNode* node, unsigned int param, int c, double frame) {
    return node->ParamAnim(static_cast<int>(param))->GetValue(frame, c);
  }
  // Asks about a key itself, which ValueAt cannot tell, since a curve has a value at frames
  // without a key too.
  bool KeyedAt(TypesNode* node, unsigned int param, int c, double frame) {
    return node->IsParamKeyedAtFrame(static_cast<int>(param), c, frame, 1.0);
  }
};

// At frame 5 components 0 and 2 have keys and component 1 has none, so a single Perform must both
// restore values and remove a key.
TEST_F(AnimKeyUndoTest, SettingKeysOfSomeComponentsPutsThoseBackAndRemovesTheAddedOne) {
  TypesNode* node = AddNode();
  const unsigned int tint = P(lvundotest::kTint);
  Key(node, tint, 0, 5, 0.1);
  Key(node, tint, 2, 5, 0.3);
  node->c = nxManRgb(0.5f, 0.5f, 0.5f);
  LV2AddAnimKeyUndoObject add;
  // The colour is 0.5 when Set runs and 0.9 after the edit. Getting 0.5 back at the end shows that
  // the snapshot is restored after the keys, as the restored keys hold 0.1 and 0.3.
  add.Set(node, tint, -1, 5.0);
  EXPECT_TRUE(add.KeyExisted());
  EXPECT_EQ(add.GetRecordedValues(), (std::map<int, double>{{0, 0.1}, {2, 0.3}}));
  EXPECT_EQ(add.GetDescription(),
            std::string("Set animation key in tint in ") + node->Name().Str());
  Key(node, tint, -1, 5, 0.9);  // the edit
  node->c = nxManRgb(0.9f, 0.9f, 0.9f);
  add.Perform();
  EXPECT_DOUBLE_EQ(ValueAt(node, tint, 0, 5), 0.1);
  EXPECT_DOUBLE_EQ(ValueAt(node, tint, 2, 5), 0.3);
  EXPECT_FALSE(KeyedAt(node, tint, 1, 5));  // the key the edit added goes
  EXPECT_FLOAT_EQ(node->c.r, 0.5f);         // the value from before the edit
}

// The dope sheet's row of all components: Set for the first keyed component, RecordKey for the
// others, each just before its key is set.
TEST_F(AnimKeyUndoTest, KeysAddedOnComponentsRecordedLaterAreRemovedToo) {
  TypesNode* node = AddNode();
  const unsigned int offset = P(lvundotest::kOffset);
  // The three keys stand on different frames, so at frame 4 component 1 alone has a key.
  Key(node, offset, 0, 1, 1.0);
  Key(node, offset, 1, 4, 2.0);
  Key(node, offset, 2, 9, 3.0);
  LV2AddAnimKeyUndoObject add;
  add.Set(node, offset, 0, 4.0);
  EXPECT_FALSE(add.KeyExisted());
  Key(node, offset, 0, 4, 7.0);
  // Recording must come before the next key is set. One step later the record would hold the
  // edit's 7.0 instead of 2.0. It also turns KeyExisted to true, since component 0 had no key at
  // frame 4 but component 1 has.
  add.RecordKey(1);
  EXPECT_TRUE(add.KeyExisted());
  Key(node, offset, 1, 4, 7.0);
  add.RecordKey(2);
  Key(node, offset, 2, 4, 7.0);
  // Set was given component 0, but with several components recorded the object reports -1. The set
  // of given components still tells them apart: 0 and 2 have no recorded value, so their keys are
  // removed, while 1 gets 2.0 back.
  EXPECT_EQ(add.GetComponent(), -1);
  EXPECT_EQ(add.GetGivenComponents(), (std::set<int>{0, 1, 2}));
  add.Perform();
  EXPECT_FALSE(KeyedAt(node, offset, 0, 4));
  EXPECT_DOUBLE_EQ(ValueAt(node, offset, 1, 4), 2.0);
  EXPECT_FALSE(KeyedAt(node, offset, 2, 4));
  // Undoing touches frame 4; the keys of the same components on other frames stay.
  EXPECT_TRUE(KeyedAt(node, offset, 0, 1));
  EXPECT_TRUE(KeyedAt(node, offset, 2, 9));
}

TEST_F(AnimKeyUndoTest, ANewKeyOnAllComponentsIsRemovedWithoutTheSnapshot) {
  TypesNode* node = AddNode();
  const unsigned int offset = P(lvundotest::kOffset);
  Key(node, offset, 1, 2, 1.0);
  LV2AddAnimKeyUndoObject add;
  add.Set(node, offset, -1, 6.0);
  EXPECT_FALSE(add.KeyExisted());
  EXPECT_EQ(add.GetComponent(), -1);
  EXPECT_EQ(add.GetSize(), 208u);  // no value, no snapshot
  Key(node, offset, -1, 6, 5.0);
  node->v = nxVector(8.0, 8.0, 8.0);  // not animated values: nothing puts these back
  add.Perform();
  // All three components lose the key at frame 6. Component 1 still has its key at frame 2, which
  // is why y follows the curve again below while x keeps what was written to it.
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(KeyedAt(node, offset, c, 6)) << c;
  EXPECT_TRUE(KeyedAt(node, offset, 1, 2));
  EXPECT_DOUBLE_EQ(node->v.x, 8.0);
  EXPECT_DOUBLE_EQ(node->v.y, 1.0);  // re-evaluated from the remaining key
}

TEST_F(AnimKeyUndoTest, SettingANewKeyIsUndoneByRemovingIt) {
  TypesNode* node = AddNode();
  const unsigned int height = P(lvundotest::kHeight);
  Key(node, height, 0, 1, 2.0);
  LV2AddAnimKeyUndoObject add;
  // The frame 10.7 is rounded to 11 when recorded, so the edit below sets its key at 11, where
  // Perform will look for it.
  add.Set(node, height, 0, 10.7);
  EXPECT_EQ(add.GetFrame(), 11.0);
  EXPECT_FALSE(add.KeyExisted());
  // With no key at the frame the component stays as given; the next test shows it become -1 when a
  // key is found.
  EXPECT_EQ(add.GetComponent(), 0);
  Key(node, height, 0, 11, 8.0);
  add.Perform();
  EXPECT_FALSE(KeyedAt(node, height, 0, 11));
  EXPECT_TRUE(KeyedAt(node, height, 0, 1));
}

TEST_F(AnimKeyUndoTest, ChangingAnExistingKeyOfOneComponentPutsItsValueBack) {
  TypesNode* node = AddNode();
  const unsigned int height = P(lvundotest::kHeight);
  Key(node, height, 0, 11, 3.0);
  LV2AddAnimKeyUndoObject add;
  add.Set(node, height, 0, 10.7);  // works on frame 11
  // Component 0 was asked for, but finding a key there changes the component to -1. The map of
  // values still names component 0 as the one to restore.
  EXPECT_EQ(add.GetComponent(), -1);
  EXPECT_EQ(add.GetRecordedValues(), (std::map<int, double>{{0, 3.0}}));
  Key(node, height, 0, 11, 6.0);
  node->d = 6.0;
  add.Perform();
  EXPECT_DOUBLE_EQ(ValueAt(node, height, 0, 11), 3.0);
}

TEST_F(AnimKeyUndoTest, NothingIsRecordedForAnUnanimatedParameterOrAMissingKey) {
  TypesNode* node = AddNode();
  LV2AddAnimKeyUndoObject add;
  // The parameter has no animation, so Set leaves the unrecorded path and the plain description in
  // place.
  add.Set(node, P(lvundotest::kHeight), 0, 3.0);
  EXPECT_EQ(add.GetNodePath(), nxString(kLV2UnrecordedNodePath));
  EXPECT_EQ(add.GetDescription(), "Set animation key");
  // On an object that recorded nothing, RecordKey and Perform must do nothing; above all they must
  // not create an animation, which the nullptr check shows.
  add.RecordKey(0);
  add.Perform();
  EXPECT_EQ(node->ParamAnim(static_cast<int>(P(lvundotest::kHeight))), nullptr);
  EXPECT_TRUE(add.GetRecordedValues().empty());

  Key(node, P(lvundotest::kHeight), 0, 1, 2.0);
  LV2RemoveAnimKeyUndoObject remove;
  // Here the animation exists, but its one key is at frame 1, far from 20. The component keeps its
  // initial -2.
  remove.Set(node, P(lvundotest::kHeight), 0, 20.0);
  EXPECT_EQ(remove.GetDescription(), "Remove animation key");
  EXPECT_EQ(remove.GetComponent(), -2);
  node->d = 5.0;
  remove.Perform();  // not even a snapshot
  EXPECT_EQ(node->d, 5.0);
}

TEST_F(AnimKeyUndoTest, RemovingAKeyIsUndoneWithItsValueAndMode) {
  TypesNode* node = AddNode();
  const unsigned int offset = P(lvundotest::kOffset);
  Key(node, offset, 1, 4, 7.0);
  // The mode is changed before Set so that linear is what gets recorded. Later it is switched to
  // TCB, so that a Perform that skipped the modes would fail the last check.
  node->SetParamComponentInterpolationMode(static_cast<int>(offset), 1, kNxAnimInterpolationLinear);
  LV2RemoveAnimKeyUndoObject remove;
  remove.Set(node, offset, -1, 4.0);
  EXPECT_EQ(remove.GetRecordedValues(), (std::map<int, double>{{1, 7.0}}));
  // One component has a key, yet the modes of all three are recorded.
  EXPECT_EQ(remove.GetRecordedModes().size(), 3u);
  node->RemoveParamKey(static_cast<int>(offset), -1, 4.0);
  node->SetParamComponentInterpolationMode(static_cast<int>(offset), 1, kNxAnimInterpolationTCB);
  remove.Perform();
  EXPECT_TRUE(KeyedAt(node, offset, 1, 4));
  EXPECT_DOUBLE_EQ(ValueAt(node, offset, 1, 4), 7.0);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(static_cast<int>(offset), 1),
            kNxAnimInterpolationLinear);
}

TEST_F(AnimKeyUndoTest, ASnapshotIsRestoredAfterTheAnimationWentAway) {
  TypesNode* node = AddNode();
  const unsigned int height = P(lvundotest::kHeight);
  Key(node, height, 0, 3, 4.0);
  node->d = 4.0;
  LV2RemoveAnimKeyUndoObject remove;
  remove.Set(node, height, 0, 3.2);
  node->RemoveParamKey(static_cast<int>(height), 0, 3.0);
  // With the animation deleted there is no curve to put the key on. Perform must leave it that way
  // and still restore the 4.0 from the snapshot.
  node->DeleteParamAnim(static_cast<int>(height));
  node->d = 9.0;
  remove.Perform();
  EXPECT_EQ(node->ParamAnim(static_cast<int>(height)), nullptr);
  EXPECT_DOUBLE_EQ(node->d, 4.0);
}

TEST_F(AnimKeyUndoTest, SizesCountTheirRecordsAndHaveAMinimum) {
  EXPECT_EQ(LV2AddAnimKeyUndoObject().GetSize(), 208u);
  {
    TypesNode* named = AddNode();
    named->SetName("abcdefghi");
    ASSERT_EQ(named->NameAndPath().Length(), 10u);
    nxVector v(1, 1, 1);
    named->SetParamKeyWithValue(static_cast<int>(P(lvundotest::kHeight)), 0, v, 1.0);
    LV2AddAnimKeyUndoObject add;
    // Even with a node path recorded the object stays at the minimum size, because it holds
    // neither a value nor a snapshot.
    add.Set(named, P(lvundotest::kHeight), 0, 5.0);  // no key there: no value, no snapshot
    EXPECT_EQ(add.GetSize(), 208u);
  }
  EXPECT_EQ(LV2RemoveAnimKeyUndoObject().GetSize(), 248u);
  TypesNode* node = AddNode();
  const unsigned int offset = P(lvundotest::kOffset);
  Key(node, offset, -1, 2, 1.0);
  LV2RemoveAnimKeyUndoObject remove;
  remove.Set(node, offset, -1, 2.0);
  // The sum below comes to 196 + 2L, so it exceeds the minimum of 248 from a path of 27 characters
  // on. A shorter path gives 248.
  const uint64_t L = node->NameAndPath().Length();
  // Three values, three modes and a vector snapshot (L + 40).
  EXPECT_EQ(remove.GetSize(), std::max<uint64_t>(248, 80 + 36 + 24 + L + (L + 40) + 16));
}

// Removing "near" a frame finds the key on the nearest whole frame; its own value is what
// comes back, not the curve's value between keys.
TEST_F(AnimKeyUndoTest, RemovingNearAFramePutsTheKeyBackWithItsOwnValue) {
  TypesNode* node = AddNode();
  const unsigned int height = P(lvundotest::kHeight);
  Key(node, height, 0, 1, 0.0);
  Key(node, height, 0, 5, 2.0);
  Key(node, height, 0, 9, 10.0);
  // Makes sure the curve at 5.3 differs from the key's 2.0. Otherwise a record taken from the
  // curve would pass the test as well.
  ASSERT_NE(ValueAt(node, height, 0, 5.3), 2.0);
  LV2RemoveAnimKeyUndoObject remove;
  remove.Set(node, height, 0, 5.3);
  EXPECT_EQ(remove.GetRecordedValues(), (std::map<int, double>{{0, 2.0}}));
  node->RemoveParamKey(static_cast<int>(height), 0, 5.3);
  ASSERT_FALSE(KeyedAt(node, height, 0, 5));
  remove.Perform();
  ASSERT_TRUE(KeyedAt(node, height, 0, 5));
  EXPECT_DOUBLE_EQ(ValueAt(node, height, 0, 5), 2.0);
}

TEST_F(AnimKeyUndoTest, SizesCountValuesModesAndTheSnapshotAboveTheMinimum) {
  TypesNode* node = AddNode();
  // A name of 39 characters gives a path of 40, long enough to lift both sums over their minimums:
  // 250 over 208 and 276 over 248.
  node->SetName(nxString(std::string(39, 'n').c_str()));
  ASSERT_EQ(node->NameAndPath().Length(), 40u);
  const unsigned int tint = P(lvundotest::kTint);
  for (int c = 0; c < 3; ++c) Key(node, tint, c, 5, 0.25 * (c + 1));
  LV2AddAnimKeyUndoObject add;
  add.Set(node, tint, -1, 5.0);
  // 80 + 3 values x 12 + (40 + colour snapshot (40 + 36) + 18).
  EXPECT_EQ(add.GetSize(), 250u);

  const unsigned int offset = P(lvundotest::kOffset);
  Key(node, offset, -1, 2, 1.0);
  LV2RemoveAnimKeyUndoObject remove;
  remove.Set(node, offset, -1, 2.0);
  // 80 + 3 values x 12 + 3 modes x 8 + (40 + vector snapshot (40 + 40) + 16).
  EXPECT_EQ(remove.GetSize(), 276u);
}

TEST_F(AnimKeyUndoTest, AddObjectsAreOneOperationOnlyWithEqualRecords) {
  TypesNode* node = AddNode();
  const unsigned int height = P(lvundotest::kHeight);
  const unsigned int scale = P(lvundotest::kScale);
  Key(node, height, 0, 5, 2.0);
  Key(node, height, 0, 6, 2.0);
  // This key gives the parameter an animation, without which Set would record nothing. It stands
  // at frame 1 and so leaves frame 4 free for the records below.
  Key(node, scale, 0, 1, 1.0);
  // Each call records the node as it is at that moment, so the same arguments give a different
  // record after an edit.
  auto record = [&](unsigned int param, int c, double frame) {
    auto add = std::make_shared<LV2AddAnimKeyUndoObject>();
    add->Set(node, param, c, frame);
    return add;
  };
  const auto keyedAt5 = record(height, 0, 5.0);
  // Frame 7 has no key, so the record keeps the component it was given and 0 can be told from -1.
  // At frame 5 the found key would turn the 0 into -1.
  const auto plainAt7 = record(height, 0, 7.0);
  EXPECT_TRUE(keyedAt5->IsThisYou(record(height, 0, 5.0)));
  EXPECT_TRUE(plainAt7->IsThisYou(record(height, 0, 7.0)));
  EXPECT_FALSE(keyedAt5->IsThisYou(record(height, 0, 6.0)));   // another frame
  EXPECT_FALSE(plainAt7->IsThisYou(record(height, -1, 7.0)));  // another component
  EXPECT_FALSE(keyedAt5->IsThisYou(std::make_shared<LV2RemoveAnimKeyUndoObject>()));
  Key(node, height, 0, 5, 3.0);
  EXPECT_FALSE(keyedAt5->IsThisYou(record(height, 0, 5.0)));  // another value

  // Only the key-existed flag differs: a stray key on the third list of a 2-vector's animation
  // counts as a key at the frame, but no component of the type holds it.
  const auto scaleAt4 = record(scale, -1, 4.0);
  ASSERT_FALSE(scaleAt4->KeyExisted());
  node->ParamAnim(static_cast<int>(scale))->SetKey(9.0, 4, 2);
  const auto strayAt4 = record(scale, -1, 4.0);
  ASSERT_TRUE(strayAt4->KeyExisted());
  // Rules out the values as the cause, so the flag has to be what makes the two objects differ.
  ASSERT_EQ(strayAt4->GetRecordedValues(), scaleAt4->GetRecordedValues());
  EXPECT_FALSE(scaleAt4->IsThisYou(strayAt4));
}

TEST_F(AnimKeyUndoTest, RemoveObjectsAreOneOperationOnlyWithEqualRecords) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, static_cast<unsigned int>(height), 0, 5, 2.0);
  auto record = [&](int c, double frame) {
    auto remove = std::make_shared<LV2RemoveAnimKeyUndoObject>();
    remove->Set(node, static_cast<unsigned int>(height), c, frame);
    return remove;
  };
  const auto at5 = record(0, 5.0);
  EXPECT_TRUE(at5->IsThisYou(record(0, 5.0)));
  // Both 5.0 and 5.2 find the key at frame 5, but the frame itself is compared too.
  EXPECT_FALSE(at5->IsThisYou(record(0, 5.2)));  // the same key, another frame
  // A scalar's -1 is its one component: only the component differs.
  const auto all = record(-1, 5.0);
  ASSERT_EQ(all->GetRecordedValues(), at5->GetRecordedValues());
  ASSERT_EQ(all->GetRecordedModes(), at5->GetRecordedModes());
  EXPECT_FALSE(at5->IsThisYou(all));
  EXPECT_FALSE(at5->IsThisYou(std::make_shared<LV2AddAnimKeyUndoObject>()));
  node->SetParamComponentInterpolationMode(height, 0, kNxAnimInterpolationLinear);
  const auto linear = record(0, 5.0);
  ASSERT_NE(linear->GetRecordedModes(), at5->GetRecordedModes());
  EXPECT_FALSE(at5->IsThisYou(linear));  // another mode
  // Both records are taken in linear mode, at the same frame and component, so the change from 2.0
  // to 3.0 is the difference.
  nxVector three(3.0, 3.0, 3.0);
  node->SetParamKeyWithValue(height, 0, three, 5.0);
  EXPECT_FALSE(linear->IsThisYou(record(0, 5.0)));  // another value
}

TEST_F(AnimKeyUndoTest, TheUnrecordedPathIsItsOwnText) {
  EXPECT_STREQ(kLV2UnrecordedNodePath, "!#$ERROR$#!");
  // An object on which Set was not called already carries the marker as its path.
  EXPECT_EQ(LV2AddAnimKeyUndoObject().GetNodePath(), nxString("!#$ERROR$#!"));
}

TEST_F(AnimKeyUndoTest, KeyRecordsOfTheRenderCoreBecomeEntries) {
  TypesNode* node = AddNode();
  const auto height = static_cast<int32_t>(P(lvundotest::kHeight));
  // Both records below need this key: setting at frame 3 needs a parameter that is animated, and
  // removing at frame 1 needs a key there. Without it the descriptions would lack the parameter
  // and node names.
  Key(node, static_cast<unsigned int>(height), 0, 1, 2.0);
  nxSetRemoveParamKeyUndoData set(kNxUndoSetParamKey, node, height, 0, 3);
  nxSetRemoveParamKeyUndoData removal(kNxUndoRemoveParamKey, node, height, 0, 1);
  nxSetRemoveParamKeyUndoData other(kNxUndoReadParamFile, node, height, 0, 1);
  LV2UndoManager::OnUndoGeneric(&set);
  LV2UndoManager::OnUndoGeneric(&removal);
  // A record of another kind must add no entry, so the count stays at two.
  manager->HandleSetRemoveParamKeyUndoData(&other);
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            std::string("Set animation key in height in ") + node->Name().Str());
  EXPECT_EQ(manager->CopyUndoObjectDescription(1),
            std::string("Remove animation key in height in ") + node->Name().Str());
}

}  // namespace
