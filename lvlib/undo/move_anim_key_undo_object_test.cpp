// Tests of the undo object of dragging animation keys.
#include "lvlib/undo/move_anim_key_undo_object.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "lvlib/undo/delete_anim_keys_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animation_manager.h"

namespace {

using lvundotest::P;
using lvundotest::TypesNode;

// Frame, value, tension, continuity and bias of one key.
using KeyState = std::tuple<double, double, double, double, double>;

class MoveAnimKeyUndoTest : public lvundotest::UndoWorld {
 protected:
  // Puts the same number in all three vector components, so the value is right whichever component
  // c selects.
  static void Key(TypesNode* node, int param, int c, double frame, double value) {
    nxVector v(value, value, value);
    ASSERT_TRUE(node->SetParamKeyWithValue(param, c, v, frame));
  }
  // Follows the key list in its own order. The parameter must already be animated, since the
  // animation is used without a null check.
  static std::vector<KeyState> Keys(TypesNode* node, int param, int c) {
    std::vector<KeyState> keys;
    for (const nxAnimKey* key = node->ParamAnim(param)->FirstKey(c); key; key = key->Next())
      keys.emplace_back(key->Frame(), key->Value(), key->Tension(), key->Continuity(), key->Bias());
    return keys;
  }
};

TEST_F(MoveAnimKeyUndoTest, DraggedKeysArePutBackAsNewKeys) {
  TypesNode* node = AddNode();
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, offset, 0, 2, 1.0);
  Key(node, offset, 0, 6, 2.0);
  Key(node, offset, 1, 3, 5.0);
  nxAnimate* anim = node->ParamAnim(offset);
  // Non-zero settings on the first key, so that the zeros expected after the undo prove it was
  // made anew: records hold only component, frame and value.
  anim->FirstKey(0)->SetTCB(0.5, 0.25, -0.5);
  LV2MoveAnimKeyUndoObject move;
  move.Set(node, offset, 0);
  move.Set(node, offset, 2);  // no keys: not listed
  move.Set(node, offset, 3);  // no such component
  move.Set(nullptr, offset, 0);
  EXPECT_EQ(move.GetDescription(), std::string("Move animation key(s) in ") + node->Name().Str());
  ASSERT_EQ(move.GetRecordedKeys().size(), 1u);
  // Two keys of component 0; the key of component 1 was not asked for and is not recorded.
  EXPECT_EQ(move.GetRecordedKeys().begin()->second.at(offset).size(), 2u);
  EXPECT_EQ(move.GetSize(), 80u);

  // The drag moves the key at 2 to 4; a key of component 2 appears meanwhile.
  node->RemoveParamKey(offset, 0, 2.0);
  Key(node, offset, 0, 4, 1.0);
  // Nothing was recorded for component 2, so this key has to survive the undo.
  Key(node, offset, 2, 5, 9.0);
  // Differs from the key values, so an evaluation during the undo would show up as a changed v.
  node->v = nxVector(42.0, 42.0, 42.0);
  nxAnimationManager* animation = nxAnimationManager::Instance();
  // The call returns whether notifications were already suspended. Suspending here lets the test
  // see that Perform resumes them even when its caller had them held back.
  const bool before = animation->SuspendStateNotifications();
  move.Perform();
  EXPECT_EQ(Keys(node, offset, 0), (std::vector<KeyState>{{2, 1.0, 0, 0, 0}, {6, 2.0, 0, 0, 0}}));
  EXPECT_EQ(Keys(node, offset, 1), (std::vector<KeyState>{{3, 5.0, 0, 0, 0}}));
  EXPECT_EQ(Keys(node, offset, 2), (std::vector<KeyState>{{5, 9.0, 0, 0, 0}}));
  EXPECT_DOUBLE_EQ(node->v.x, 42.0);  // not re-evaluated
  // Resumed whatever the state before.
  EXPECT_FALSE(animation->SuspendStateNotifications());
  // The check above suspended notifications again; this puts back the state found at the start.
  if (!before) animation->ResumeStateNotifications();
  move.Perform();  // performing again rebuilds the same keys
  EXPECT_EQ(Keys(node, offset, 0).size(), 2u);
}

TEST_F(MoveAnimKeyUndoTest, ObjectsWithOneDescriptionAreOneOperation) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, height, 0, 1, 1.0);
  Key(node, offset, 1, 7, 2.0);
  LV2MoveAnimKeyUndoObject move;
  move.Set(node, height, 0);
  auto other = std::make_shared<LV2MoveAnimKeyUndoObject>();
  other->Set(node, offset, 1);
  // Different parameters and components, but the description names just the node, so both count as
  // one operation.
  EXPECT_TRUE(move.IsThisYou(other));
  TypesNode* second = AddNode();
  Key(second, height, 0, 1, 1.0);
  auto elsewhere = std::make_shared<LV2MoveAnimKeyUndoObject>();
  elsewhere->Set(second, height, 0);
  // The second node has another name, hence another description.
  EXPECT_FALSE(move.IsThisYou(elsewhere));
  auto deletion = std::make_shared<LV2DeleteAnimKeysUndoObject>();
  // Gives the deletion the same text, leaving the type as the only difference.
  deletion->SetDescription(move.GetDescription());
  EXPECT_FALSE(move.IsThisYou(deletion));
}

// The insertions announced while notifications are held back end in one state-changed notice
// once they resume; no single insertion is heard.
TEST_F(MoveAnimKeyUndoTest, RebuiltKeysAreAnnouncedAsOneStateChange) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(node, height, 0, 1, 1.0);
  Key(node, height, 0, 5, 2.0);
  LV2MoveAnimKeyUndoObject move;
  move.Set(node, height, 0);
  // Imitates dragging the key from 5 to 7.
  node->RemoveParamKey(height, 0, 5.0);
  Key(node, height, 0, 7, 2.0);
  // Counts messages by ID, so an unexpected kind shows up as an extra map entry.
  struct Listener : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
      ++heard[message.GetMessageID()];
    }
    std::map<uint32_t, int> heard;
  } listener;
  // Listening starts after the setup, so the keys made and removed above are not counted.
  listener.ListenTo(nxAnimationManager::Instance());
  move.Perform();
  // Comparing the whole map rules out a second state change as well as any insertion message.
  EXPECT_EQ(listener.heard, (std::map<uint32_t, int>{{kNxAnimationStateChangedMessage, 1}}));
  EXPECT_EQ(Keys(node, height, 0), (std::vector<KeyState>{{1, 1.0, 0, 0, 0}, {5, 2.0, 0, 0, 0}}));
}

TEST_F(MoveAnimKeyUndoTest, KeysOfADeletedNodeAreSkipped) {
  TypesNode* gone = AddNode();
  TypesNode* kept = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  Key(gone, height, 0, 1, 1.0);
  Key(kept, height, 0, 3, 2.0);
  LV2MoveAnimKeyUndoObject move;
  move.Set(gone, height, 0);
  move.Set(kept, height, 0);
  // A key made after the recording, which the undo must clear from the surviving node.
  Key(kept, height, 0, 8, 4.0);
  // The recorded path of this node no longer leads to a node; Perform has to pass over it and
  // still reach the other one.
  ASSERT_TRUE(project->DestroyChild(gone->Name(), true));
  move.Perform();
  EXPECT_EQ(Keys(kept, height, 0), (std::vector<KeyState>{{3, 2.0, 0, 0, 0}}));
}

}  // namespace
