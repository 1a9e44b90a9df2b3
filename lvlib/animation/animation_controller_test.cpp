// Tests of the animation controller: frames and their broadcasts, the notices passed on, the
// index of animated parameters, the first-key look-up and key deletion with undo.
#include "lvlib/animation/animation_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animation_manager.h"

namespace {

using lvundotest::P;
using lvundotest::TypesNode;

// Records every message of the messengers it listens to; onMessage runs for each.
class Listener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    got.emplace_back(message.GetMessageID(), message.GetData());
    if (onMessage) onMessage(message.GetMessageID());
  }
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, data] : got) ids.push_back(id);
    return ids;
  }
  std::vector<std::pair<uint32_t, void*>> got;
  std::function<void(uint32_t)> onMessage;
};

class AnimationControllerTest : public lvundotest::UndoWorld {
 protected:
  static int Key(nxBase* node, int param, int c, double frame, double value) {
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param, c, v, frame);
    return node->ParamAnim(param)->FindKeyForFrame(c, static_cast<int>(frame))->GetID();
  }
  // The index entries of the given nodes, in index order.
  static std::vector<std::pair<nxBase*, std::set<int>>> EntriesOf(
      const apAnimationController& controller, const std::vector<nxBase*>& nodes) {
    std::vector<std::pair<nxBase*, std::set<int>>> found;
    for (const auto& [node, params] : controller.GetAnimatedParams().GetEntries())
      for (nxBase* wanted : nodes)
        if (node == wanted) found.emplace_back(node, params);
    return found;
  }
  // Names of this test alone: nodes of earlier tests may still be animated.
  TypesNode* Named(const char* name, nxBase* parent = nullptr) {
    TypesNode* node = AddNode(parent);
    node->SetName(nxString(prefix.c_str()) + name);
    return node;
  }
  static inline int gRun = 0;
  const std::string prefix = "IndexTest" + std::to_string(++gRun) + " ";
  // The indices are known once a node of the class has been made.
  const int height = (delete new TypesNode(), static_cast<int>(P(lvundotest::kHeight)));
  const int offset = static_cast<int>(P(lvundotest::kOffset));
};

TEST_F(AnimationControllerTest, FramesStartAtOneOneAndHundredAndResetSendsOnlyItsNotice) {
  apAnimationController controller(project);
  EXPECT_EQ(controller.CurrentFrame(), 1.0);
  EXPECT_EQ(controller.StartFrame(), 1.0);
  EXPECT_EQ(controller.EndFrame(), 100.0);
  controller.SetCurrentFrame(7.5);
  controller.SetStartFrame(30.0);
  controller.SetEndFrame(20.0);
  Listener listener;
  listener.ListenTo(&controller);
  controller.Reset();
  EXPECT_EQ(controller.CurrentFrame(), 1.0);
  EXPECT_EQ(controller.StartFrame(), 1.0);
  EXPECT_EQ(controller.EndFrame(), 100.0);
  EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{kAnimationControllerResetMessage});
  EXPECT_TRUE(controller.GetAnimatedParams().GetEntries().empty());
}

TEST_F(AnimationControllerTest, FramesAreStoredAsPassedAndEverySetBroadcasts) {
  apAnimationController controller(project);
  struct Case {
    const char* name;
    void (apAnimationController::*set)(const double&);
    double (apAnimationController::*get)() const;
    uint32_t message;
  };
  const Case kCases[] = {
      {"current", &apAnimationController::SetCurrentFrame, &apAnimationController::CurrentFrame,
       kCurrentFrameChangedMessage},
      {"start", &apAnimationController::SetStartFrame, &apAnimationController::StartFrame,
       kStartFrameChangedMessage},
      {"end", &apAnimationController::SetEndFrame, &apAnimationController::EndFrame,
       kEndFrameChangedMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Listener listener;
    listener.ListenTo(&controller);
    // Unrounded, outside the range; an equal value broadcasts again.
    (controller.*c.set)(7.5);
    EXPECT_EQ((controller.*c.get)(), 7.5);
    (controller.*c.set)(7.5);
    (controller.*c.set)(-1000.25);
    EXPECT_EQ((controller.*c.get)(), -1000.25);
    EXPECT_EQ(listener.Ids(), std::vector<uint32_t>(3, c.message));
    for (const auto& [id, data] : listener.got) EXPECT_EQ(data, nullptr);
  }
  // A start after the end is kept.
  controller.SetStartFrame(80.0);
  controller.SetEndFrame(10.0);
  EXPECT_EQ(controller.StartFrame(), 80.0);
  EXPECT_EQ(controller.EndFrame(), 10.0);
}

TEST_F(AnimationControllerTest, ASetFromInsideItsOwnBroadcastIsIgnored) {
  apAnimationController controller(project);
  struct Case {
    const char* name;
    void (apAnimationController::*set)(const double&);
    double (apAnimationController::*get)() const;
    uint32_t message;
  };
  const Case kCases[] = {
      {"current", &apAnimationController::SetCurrentFrame, &apAnimationController::CurrentFrame,
       kCurrentFrameChangedMessage},
      {"start", &apAnimationController::SetStartFrame, &apAnimationController::StartFrame,
       kStartFrameChangedMessage},
      {"end", &apAnimationController::SetEndFrame, &apAnimationController::EndFrame,
       kEndFrameChangedMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Listener listener;
    listener.ListenTo(&controller);
    listener.onMessage = [&](uint32_t id) {
      if (id == c.message) (controller.*c.set)(99.0);
    };
    (controller.*c.set)(12.0);
    EXPECT_EQ((controller.*c.get)(), 12.0);
    EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{c.message});
    // The guard is down again afterwards.
    listener.onMessage = nullptr;
    (controller.*c.set)(13.0);
    EXPECT_EQ((controller.*c.get)(), 13.0);
  }
  // A nested set of another kind goes through.
  Listener listener;
  listener.ListenTo(&controller);
  listener.onMessage = [&](uint32_t id) {
    if (id == kCurrentFrameChangedMessage) controller.SetEndFrame(55.0);
  };
  controller.SetCurrentFrame(3.0);
  EXPECT_EQ(controller.EndFrame(), 55.0);
}

TEST_F(AnimationControllerTest, TheCurrentFrameIsBroadcastWithTheProjectViewsSuspended) {
  apAnimationController controller(project);
  window->SetProjectViewUpdatesSuspended(false);
  Listener listener;
  listener.ListenTo(&controller);
  bool suspendedDuring = false;
  listener.onMessage = [&](uint32_t) {
    suspendedDuring = window->AreProjectViewUpdatesSuspended();
  };
  controller.SetCurrentFrame(4.0);
  EXPECT_TRUE(suspendedDuring);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // The range is broadcast without the scope.
  controller.SetStartFrame(2.0);
  EXPECT_FALSE(suspendedDuring);
}

TEST_F(AnimationControllerTest, ManagerNoticesGoOnWithTheirDataUnchanged) {
  apAnimationController controller(project);
  struct Case {
    uint32_t received;
    uint32_t sent;
  };
  const Case kCases[] = {
      {kNxAnimKeyInsertedMessage, kAnimKeyInsertedMessage},
      {kNxAnimKeyMovedMessage, kAnimKeyMovedMessage},
      {kNxAnimKeyRemovedMessage, kAnimKeyRemovedMessage},
      {kNxAnimInterpolationModeChangedMessage, kAnimInterpolationModeChangedMessage},
      {kNxAnimKeyInterpolationChangedMessage, kAnimKeyInterpolationChangedMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.received);
    Listener listener;
    listener.ListenTo(&controller);
    nxAnimNotificationData record{5, 1, 2, nullptr};
    nxAnimationManager::Instance()->SendAMessage(c.received, &record);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].first, c.sent);
    EXPECT_EQ(listener.got[0].second, &record);
  }

  // A parameter-select request from the hub comes back as selected, only with data.
  Listener listener;
  listener.ListenTo(&controller);
  int request = 0;
  LV2SendMessageToCore(nullptr, kAnimatedParamSelectMessage, nullptr);
  EXPECT_TRUE(listener.got.empty());
  LV2SendMessageToCore(nullptr, kAnimatedParamSelectMessage, &request);
  ASSERT_EQ(listener.got.size(), 1u);
  EXPECT_EQ(listener.got[0].first, kAnimatedParamSelectedMessage);
  EXPECT_EQ(listener.got[0].second, &request);
  // A project opened rebuilds the index.
  listener.got.clear();
  LV2SendMessageToCore(nullptr, kProjectOpenedMessage, nullptr);
  EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{kAnimationChangedMessage});
}

TEST_F(AnimationControllerTest, TheIndexFollowsStateChangesOnlyAndSortsNamesNaturally) {
  TypesNode* ten = Named("Cloud 10");
  TypesNode* nine = Named("Cloud 9");
  Key(ten, height, 0, 1, 1.0);
  apAnimationController controller(project);
  EXPECT_EQ(EntriesOf(controller, {ten, nine}),
            (std::vector<std::pair<nxBase*, std::set<int>>>{{ten, {height}}}));

  Listener listener;
  listener.ListenTo(&controller);
  // Another key of an animated parameter: passed on, the index left alone.
  Key(ten, height, 0, 5, 2.0);
  EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{kAnimKeyInsertedMessage});

  // A new animated parameter is a state change: rebuilt and announced.
  listener.got.clear();
  Key(nine, offset, 1, 1, 1.0);
  Key(nine, height, 0, 1, 1.0);
  const std::vector<uint32_t> ids = listener.Ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kAnimationChangedMessage), 2);
  EXPECT_EQ(EntriesOf(controller, {ten, nine}), (std::vector<std::pair<nxBase*, std::set<int>>>{
                                                    {nine, {height, offset}}, {ten, {height}}}));
}

// The index keeps the order of the names its nodes had when it was built: a listed node renamed
// past its neighbours leaves them findable, and the next rebuild sorts by the new name. Three
// entries put the middle one at the tree's root, so reading live names would send the look-up
// of the last one the wrong way.
TEST_F(AnimationControllerTest, RenamingAListedNodeKeepsTheIndexOrdered) {
  TypesNode* a = Named("Cloud 1");
  TypesNode* b = Named("Cloud 2");
  TypesNode* c = Named("Cloud 3");
  apAnimatedParamIndex index;
  index.Rebuild({{a, height}, {b, height}, {c, offset}});
  b->SetName(nxString(prefix.c_str()) + "Zed");
  ASSERT_NE(index.FindByName(a), nullptr);
  ASSERT_NE(index.FindByName(c), nullptr);
  EXPECT_EQ(*index.FindByName(c), std::set<int>{offset});
  // The renamed node goes by its present name, which no entry has yet.
  EXPECT_EQ(index.FindByName(b), nullptr);
  std::vector<nxBase*> order;
  for (const auto& [node, params] : index.GetEntries()) order.push_back(node);
  EXPECT_EQ(order, (std::vector<nxBase*>{a, b, c}));

  TypesNode* d = Named("Cloud 4");
  index.Rebuild({{a, height}, {b, height}, {c, offset}, {d, height}});
  order.clear();
  for (const auto& [node, params] : index.GetEntries()) order.push_back(node);
  EXPECT_EQ(order, (std::vector<nxBase*>{a, c, d, b}));
  EXPECT_EQ(*index.FindByName(b), std::set<int>{height});
}

// Of two nodes with one name the index lists the one at the lower address. The roles are taken
// from the addresses the twins got, and each case keys the offset on one of them, so both
// outcomes are checked whatever order the heap gives.
TEST_F(AnimationControllerTest, NodesOfOneNameShareAnEntryAndTheKeyComesFromThePath) {
  for (const bool offsetOnListed : {true, false}) {
    SCOPED_TRACE(offsetOnListed ? "offset keyed on the listed twin" : "offset keyed on the other");
    const std::string round = offsetOnListed ? "1" : "2";
    TypesNode* groupA = Named(("Group A" + round).c_str());
    TypesNode* groupB = Named(("Group B" + round).c_str());
    TypesNode* first = Named(("Twin" + round).c_str(), groupA);
    TypesNode* second = Named(("Twin" + round).c_str(), groupB);
    TypesNode* listed = std::less<TypesNode*>()(first, second) ? first : second;
    TypesNode* other = listed == first ? second : first;
    const int listedKey = Key(listed, height, 0, 3, 1.0);
    const int otherKey = Key(other, height, 0, 8, 2.0);
    TypesNode* withOffset = offsetOnListed ? listed : other;
    const int offsetKey = Key(withOffset, offset, 0, 8, 2.0);
    apAnimationController controller(project);
    const auto entries = EntriesOf(controller, {first, second});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, listed);
    const std::set<int> listedParams =
        offsetOnListed ? std::set<int>{height, offset} : std::set<int>{height};
    EXPECT_EQ(entries[0].second, listedParams);

    // Found by name, the key comes from the node at the path.
    nxAnimKey* key = controller.FirstKeyOf(listed->NameAndPath(), height, 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetID(), listedKey);
    key = controller.FirstKeyOf(other->NameAndPath(), height, 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetID(), otherKey);
    // The listed node's parameters decide: an offset keyed on the other twin alone is not
    // listed, and the listed one's offset gives no key through the path of a twin without it.
    key = controller.FirstKeyOf(withOffset->NameAndPath(), offset, 0);
    if (offsetOnListed) {
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->GetID(), offsetKey);
      EXPECT_EQ(controller.FirstKeyOf(other->NameAndPath(), offset, 0), nullptr);
    } else {
      EXPECT_EQ(key, nullptr);
    }
  }
}

TEST_F(AnimationControllerTest, FirstKeyOfRefusesWhatTheIndexDoesNotList) {
  TypesNode* node = Named("Lookup");
  TypesNode* plain = Named("Unanimated");
  TypesNode* twin = Named("Lookup", plain);  // same name, no animation
  const int first = Key(node, height, 0, 2, 1.0);
  Key(node, height, 0, 6, 1.0);
  apAnimationController controller(project);
  const nxString path = node->NameAndPath();
  struct Case {
    const char* name;
    nxString path;
    int param;
    int component;
  };
  const Case kCases[] = {
      {"no node at the path", nxString("/nowhere/at all"), height, 0},
      {"negative component", path, height, -1},
      {"unlisted node", plain->NameAndPath(), height, 0},
      {"unlisted parameter", path, offset, 0},
      {"listed by name, no animation", twin->NameAndPath(), height, 0},
      {"component without keys", path, height, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(controller.FirstKeyOf(c.path, c.param, c.component), nullptr);
  }
  nxAnimKey* key = controller.FirstKeyOf(path, height, 0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetID(), first);
}

TEST_F(AnimationControllerTest, DeletingKeysOfTwoCurvesIsOneUndoStep) {
  TypesNode* node = AddNode();
  TypesNode* other = AddNode();
  const int h1 = Key(node, height, 0, 1, 1.0);
  const int h5 = Key(node, height, 0, 5, 5.0);
  Key(node, height, 0, 9, 9.0);
  const int o4 = Key(other, offset, 2, 4, 4.0);
  Key(other, offset, 2, 8, 8.0);
  apAnimationController controller(project);
  controller.SetCurrentFrame(1.0);

  // Nothing selected: no step.
  controller.DeleteKeys({}, false);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);

  apAnimKeySelection heights;
  heights.node = node;
  heights.paramIndex = height;
  heights.component = 0;
  heights.keyIds = {h1, h5};
  apAnimKeySelection offsets;
  offsets.node = other;
  offsets.paramIndex = offset;
  offsets.component = 2;
  offsets.keyIds = {o4};
  apAnimKeySelection empty;  // skipped, its parameter not re-evaluated
  empty.node = other;
  empty.paramIndex = height;
  other->d = 42.0;
  controller.DeleteKeys({heights, empty, offsets}, true);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            std::string("Cut animation key(s) from ") + other->Name().Str());
  EXPECT_EQ(node->ParamAnim(height)->NumKeys(0), 1);
  EXPECT_EQ(other->ParamAnim(offset)->NumKeys(2), 1);
  // Re-evaluated at frame 1: the only key left is at 9.
  EXPECT_DOUBLE_EQ(node->d, 9.0);
  EXPECT_DOUBLE_EQ(other->v.z, 8.0);
  EXPECT_DOUBLE_EQ(other->d, 42.0);

  manager->Undo();
  EXPECT_EQ(node->ParamAnim(height)->NumKeys(0), 3);
  ASSERT_NE(node->ParamAnim(height)->FindKeyForFrame(0, 5), nullptr);
  EXPECT_DOUBLE_EQ(node->ParamAnim(height)->FindKeyForFrame(0, 5)->Value(), 5.0);
  ASSERT_NE(other->ParamAnim(offset)->FindKeyForFrame(2, 4), nullptr);
  EXPECT_EQ(other->ParamAnim(offset)->NumKeys(2), 2);

  // Without the cut flag the step is a deletion.
  manager->ClearUndoRedo();
  heights.keyIds = {node->ParamAnim(height)->FindKeyForFrame(0, 1)->GetID()};
  controller.DeleteKeys({heights}, false);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            std::string("Delete animation key(s) in ") + node->Name().Str());
}

TEST_F(AnimationControllerTest, DeletingEveryKeyOfAParameterDropsItFromTheIndex) {
  TypesNode* node = Named("Emptied");
  const int only = Key(node, height, 0, 3, 1.0);
  apAnimationController controller(project);
  ASSERT_EQ(EntriesOf(controller, {node}).size(), 1u);
  apAnimKeySelection selection;
  selection.node = node;
  selection.paramIndex = height;
  selection.keyIds = {only, 123456789};  // an identifier no longer there is ignored
  controller.DeleteKeys({selection}, false);
  EXPECT_TRUE(EntriesOf(controller, {node}).empty());
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  manager->Undo();
  ASSERT_NE(node->ParamAnim(height), nullptr);
  EXPECT_EQ(node->ParamAnim(height)->NumKeys(0), 1);
  EXPECT_EQ(nxAnimationManager::Instance()->GetAnimatedNodeParamSet().count({node, height}), 1u);
  EXPECT_EQ(EntriesOf(controller, {node}).size(), 1u);
}

TEST_F(AnimationControllerTest, TheProjectsFrameSetsAnimatedValuesThroughItsController) {
  TypesNode* node = AddNode();
  Key(node, height, 0, 1, 10.0);
  Key(node, height, 0, 11, 20.0);
  ASSERT_TRUE(project->GetAnimationController());
  Listener listener;
  listener.ListenTo(project->GetAnimationController().get());
  project->SetCurrentFrame(11.0);
  EXPECT_EQ(listener.Ids(), std::vector<uint32_t>{kCurrentFrameChangedMessage});
  EXPECT_DOUBLE_EQ(node->d, 20.0);
  EXPECT_EQ(project->current_frame, 11.0);
  // The frame the render core reads is the same.
  EXPECT_EQ(node->GetCurrentFrame(), 11.0);
}

}  // namespace
