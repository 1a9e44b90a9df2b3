// Tests of the undo object of deleting and cutting animation keys, in the animation
// controller's calling order: each key recorded, then removed, then the parameter re-evaluated.
#include "lvlib/undo/delete_anim_keys_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/undo/move_anim_key_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animation_manager.h"

namespace {

using lvundotest::P;
using lvundotest::TypesNode;

// Checks the deletion record in the order the controller works: the key is recorded, removed, and
// later put back by Perform. Key creates a key and returns its identifier, which DeleteKey then
// uses for both recording and removal. The tests cover restored values and modes, the description
// texts, the release of held notifications, and a node that no longer exists at undo time.
class DeleteAnimKeysUndoTest : public lvundotest::UndoWorld {
 protected:
  // The identifier is found by looking the new key up at its frame. The cast drops fractions, so
  // callers pass whole frames and a single component.
  static int Key(TypesNode* node, int param, int c, double frame, double value) {
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param, c, v, frame);
    return node->ParamAnim(param)->FindKeyForFrame(c, static_cast<int>(frame))->GetID();
  }
  // Set must come first, since it finds the key by its identifier and would record nothing once
  // the key is removed.
  static void DeleteKey(LV2DeleteAnimKeysUndoObject& undo, TypesNode* node, int param, int id) {
    undo.Set(node, param, id);
    node->RemoveParamKey(param, id);
  }
};

TEST_F(DeleteAnimKeysUndoTest, DeletedKeysComeBackWithTheirModes) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  Key(node, height, 0, 1, 1.0);
  const int five = Key(node, height, 0, 5, 2.0);
  const int nine = Key(node, height, 0, 9, 3.0);
  const int only = Key(node, offset, 2, 4, 6.0);
  node->SetParamComponentInterpolationMode(height, 0, kNxAnimInterpolationLinear);
  node->ParamAnim(height)->FindKeyForFrame(0, 5)->SetTCB(0.5, 0.5, 0.5);

  LV2DeleteAnimKeysUndoObject undo;
  DeleteKey(undo, node, height, five);
  DeleteKey(undo, node, height, nine);
  node->UpdateParamFromAnim(height, 1.0);
  // Perform skips a parameter without an animation object, so this key can return only because the
  // object outlasts its last key.
  DeleteKey(undo, node, offset, only);  // the parameter's last key
  EXPECT_EQ(undo.GetDescription(), std::string("Delete animation key(s) in ") + node->Name().Str());
  EXPECT_EQ(undo.GetSize(), 81u);
  // Moves the mode away from the recorded linear one, so the check below fails unless Perform
  // writes the mode too.
  node->SetParamComponentInterpolationMode(height, 0, kNxAnimInterpolationTCB);

  undo.Perform();
  const nxAnimate* anim = node->ParamAnim(height);
  // The key at frame 1 was never deleted; with those at 5 and 9 restored, that makes three.
  ASSERT_EQ(anim->NumKeys(0), 3);
  const nxAnimKey* restored = anim->FindKeyForFrame(0, 5);
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(restored->Value(), 2.0);
  EXPECT_EQ(restored->Tension(), 0.0);  // a new key
  EXPECT_DOUBLE_EQ(anim->FindKeyForFrame(0, 9)->Value(), 3.0);
  EXPECT_EQ(anim->GetComponentInterpolationMode(0), kNxAnimInterpolationLinear);
  ASSERT_NE(node->ParamAnim(offset)->FindKeyForFrame(2, 4), nullptr);
  EXPECT_TRUE(nxAnimationManager::Instance()->GetAnimatedNodeParamSet().count({node, offset}));
}

TEST_F(DeleteAnimKeysUndoTest, DescriptionsFollowTheCutFlag) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const std::string name = node->Name().Str();
  struct Case {
    bool cut;
    TypesNode* node;
    std::string description;
  };
  // Crosses the cut flag with a null and a real node, which gives all four texts.
  const Case cases[] = {
      {false, nullptr, "Delete animation keys"},
      {true, nullptr, "Cut animation keys"},
      {false, node, "Delete animation key(s) in " + name},
      {true, node, "Cut animation key(s) from " + name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    LV2DeleteAnimKeysUndoObject undo;
    undo.SetCut(c.cut);
    undo.Set(c.node, height, 12345);  // the parameter has no animation: nothing recorded
    EXPECT_EQ(undo.GetDescription(), c.description);
    EXPECT_TRUE(undo.GetRecordedKeys().empty());
  }
  Key(node, height, 0, 1, 1.0);
  LV2DeleteAnimKeysUndoObject unknown;
  unknown.Set(node, height, -7);  // names no key: the entries are made, nothing in them
  ASSERT_EQ(unknown.GetRecordedKeys().size(), 1u);
  EXPECT_TRUE(unknown.GetRecordedKeys().begin()->second.at(height).empty());
  unknown.Perform();
  EXPECT_EQ(node->ParamAnim(height)->NumKeys(0), 1);

  auto same = std::make_shared<LV2DeleteAnimKeysUndoObject>();
  // Another identifier that matches nothing; the two objects still count as the same because the
  // comparison goes by description.
  same->Set(node, height, -8);
  EXPECT_TRUE(unknown.IsThisYou(same));
  auto cut = std::make_shared<LV2DeleteAnimKeysUndoObject>();
  cut->SetCut(true);
  cut->Set(node, height, -7);
  EXPECT_FALSE(unknown.IsThisYou(cut));
}

TEST_F(DeleteAnimKeysUndoTest, NotificationsResumeEvenWhenHeldBefore) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const int id = Key(node, height, 0, 3, 1.0);
  LV2DeleteAnimKeysUndoObject undo;
  DeleteKey(undo, node, height, id);
  nxAnimationManager* animation = nxAnimationManager::Instance();
  const bool before = animation->SuspendStateNotifications();
  undo.Perform();
  // False means that Perform released the hold placed before it. The probe suspends again, so a
  // resume has to follow.
  EXPECT_FALSE(animation->SuspendStateNotifications());
  animation->ResumeStateNotifications();
  // Puts back a hold that was in place before the test began.
  if (before) animation->SuspendStateNotifications();
  EXPECT_NE(node->ParamAnim(height)->FindKeyForFrame(0, 3), nullptr);
}

TEST_F(DeleteAnimKeysUndoTest, KeysOfADeletedNodeDoNothing) {
  TypesNode* node = AddNode();
  const int height = static_cast<int>(P(lvundotest::kHeight));
  const int id = Key(node, height, 0, 3, 1.0);
  LV2DeleteAnimKeysUndoObject undo;
  DeleteKey(undo, node, height, id);
  const nxString path = node->NameAndPath();
  ASSERT_TRUE(project->DestroyChild(node->Name(), true));
  ASSERT_EQ(LV2UndoObject::FindNode(path), nullptr);
  nxAnimationManager* animation = nxAnimationManager::Instance();
  // A copy and not a reference, so the comparison after Perform would show any pair that was
  // added.
  const auto animated = animation->GetAnimatedNodeParamSet();
  undo.Perform();
  EXPECT_EQ(animation->GetAnimatedNodeParamSet(), animated);
}

}  // namespace
