// Tests of parameter animation on nodes: keying per component, removal, the keyed-at-frame
// test, evaluation and the frame-aware reads, modes, baking, undo records and motion files.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "nxlib/nodes/anim_test_util.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"
#include "tests/support/test_paths.h"

using nxtest::AnimRecorder;
using nxtest::Capture;
using nxtest::Log;
using nxtest::RecNode;
using Lines = std::vector<std::string>;

namespace {

// A root that answers the project's frames.
class FrameRoot : public RecNode {
 public:
  // One past the last index of RecNode, which holds as long as the constructor registers
  // current_frame directly after the inherited parameters.
  enum { kCurrentFrame = RecNode::kChained + 1 };
  explicit FrameRoot(Log* log) : RecNode(log, "Root") { Param(currentFrame, "current_frame", 0.0); }
  double currentFrame = 0;
};

// Gives each test a fresh root with a single child N, whose parameters are the ones animated.
// Tests set the project's frame by writing root.currentFrame.
class ParamAnim : public testing::Test {
 protected:
  void SetUp() override { node = RecNode::MakeChild(&root, "N", &log); }
  // The keys of one component as "frame:value" texts.
  Lines Keys(int index, int c) const {
    // A missing animation and one without keys both give an empty list, so tests that care about
    // the difference check the pointer as well.
    Lines out;
    const nxAnimate* anim = node->ParamAnim(index);
    if (!anim) return out;
    for (const nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) {
      char text[64];
      // %g prints six significant digits: one third appears as 0.333333, and anything finer needs
      // a comparison of the key's value itself.
      std::snprintf(text, sizeof(text), "%d:%g", k->FrameInt(), k->Value());
      out.push_back(text);
    }
    return out;
  }
  int Changes(const std::string& param) const {
    int n = 0;
    // Matches whole lines, so writes made on behalf of the user are not counted.
    for (const std::string& line : log) n += line == "Changed N." + param + " by system";
    return n;
  }

  // Declared before the root, which takes its address; members are destroyed in reverse order, so
  // the log also outlives the root.
  Log log;
  FrameRoot root{&log};
  RecNode* node = nullptr;
};

TEST_F(ParamAnim, KeyFramesRoundToTheNearestWholeFrame) {
  struct Case {
    double frame;
    int whole;
  };
  // Each follows floor(v + 0.5): 9.49 gives floor(9.99) = 9, -0.5 gives floor(0) = 0 and -0.51
  // gives floor(-0.01) = -1. The huge frame saturates at the int limit.
  const Case kCases[] = {{9.5, 10}, {9.49, 9}, {-0.5, 0}, {-0.51, -1}, {1e300, INT_MAX}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    // Starting without keys makes the first key the one just set; otherwise a key from an earlier
    // case could come before it.
    node->DeleteParamAnim(RecNode::kReal);
    EXPECT_TRUE(node->SetParamKey(RecNode::kReal, -1, c.frame));
    ASSERT_NE(node->ParamAnim(RecNode::kReal)->FirstKey(0), nullptr);
    EXPECT_EQ(node->ParamAnim(RecNode::kReal)->FirstKey(0)->FrameInt(), c.whole);
  }
}

TEST_F(ParamAnim, KeyingAColourKeysEachComponentAndAnnouncesEachKey) {
  AnimRecorder rec;
  // All three are exact in binary, so the key texts below show them without rounding.
  node->colour = nxManRgb(0.25f, 0.5f, 0.75f);
  EXPECT_TRUE(node->SetParamKey(RecNode::kColour, -1, 4.0));
  const nxAnimate* anim = node->ParamAnim(RecNode::kColour);
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->HasMetaKeys());
  const int i = RecNode::kColour;
  const std::string at = "N " + std::to_string(i);
  // One announcement that the parameter is now animated, then the insertions in component order.
  ASSERT_EQ(rec.lines.size(), 4u);
  EXPECT_EQ(rec.lines[0], "State");
  EXPECT_EQ(rec.lines[1], "Inserted " + at + " c0 " + std::to_string(anim->FirstKey(0)->GetID()));
  EXPECT_EQ(rec.lines[2], "Inserted " + at + " c1 " + std::to_string(anim->FirstKey(1)->GetID()));
  EXPECT_EQ(rec.lines[3], "Inserted " + at + " c2 " + std::to_string(anim->FirstKey(2)->GetID()));
  EXPECT_EQ(Keys(i, 0), Lines({"4:0.25"}));
  EXPECT_EQ(Keys(i, 2), Lines({"4:0.75"}));
  // The pair is known now: a second key tells only of the insertion.
  rec.lines.clear();
  EXPECT_TRUE(node->SetParamKey(i, 1, 8.0));
  ASSERT_EQ(rec.lines.size(), 1u);
  // Finding the text at position 0 means that the line starts with it; the id that follows is left
  // open.
  EXPECT_EQ(rec.lines[0].rfind("Inserted " + at + " c1 ", 0), 0u) << rec.lines[0];
  EXPECT_TRUE(nxAnimationManager::Instance()->IsNodeAnimated(node));
}

TEST_F(ParamAnim, KeyingOneComponentLeavesTheOthersUnkeyed) {
  EXPECT_TRUE(node->SetParamKey(RecNode::kVec, 1, 0.0));
  EXPECT_TRUE(node->IsParamAnimated(RecNode::kVec));
  EXPECT_FALSE(node->IsParamComponentAnimated(RecNode::kVec, 0));
  EXPECT_TRUE(node->IsParamComponentAnimated(RecNode::kVec, 1));
  EXPECT_FALSE(node->IsParamComponentAnimated(RecNode::kVec, 2));
  // The stored vector is (1, 2, 3), so the 2 proves that y was read.
  EXPECT_EQ(Keys(RecNode::kVec, 1), Lines({"0:2"}));
  // A 2-vector keys its two components.
  EXPECT_TRUE(node->SetParamKey(RecNode::kVec2, -1, 3.0));
  EXPECT_EQ(Keys(RecNode::kVec2, 0), Lines({"3:1"}));
  EXPECT_EQ(Keys(RecNode::kVec2, 1), Lines({"3:2"}));
  EXPECT_EQ(Keys(RecNode::kVec2, 2), Lines());
}

TEST_F(ParamAnim, KeyingAGivenValueTakesTheTypesShare) {
  struct Case {
    int index;
    int component;
    nxVector value;
    Lines keys[3];
  };
  // Values are truncated for integers, so 2.7 keys 2, and also cut to 8 bits for booleans, so
  // 257.9 keys 1. The 9s in unused places would show up if a component too many were keyed. A
  // 2-vector drops its z.
  const Case kCases[] = {
      {RecNode::kInt, -1, nxVector(2.7, 9, 9), {{"1:2"}, {}, {}}},
      {RecNode::kInt, -1, nxVector(-2.7, 9, 9), {{"1:-2"}, {}, {}}},
      {RecNode::kFlag, -1, nxVector(257.9, 9, 9), {{"1:1"}, {}, {}}},
      {RecNode::kReal, -1, nxVector(0.1, 9, 9), {{"1:0.1"}, {}, {}}},
      {RecNode::kSingle, -1, nxVector(1.0 / 3.0, 9, 9), {{"1:0.333333"}, {}, {}}},
      {RecNode::kVec, 2, nxVector(7, 8, 9), {{}, {}, {"1:9"}}},
      {RecNode::kColour, -1, nxVector(7, 8, 9), {{"1:7"}, {"1:8"}, {"1:9"}}},
      {RecNode::kVec2, -1, nxVector(7, 8, 9), {{"1:7"}, {"1:8"}, {}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    node->DeleteParamAnim(c.index);
    nxVector value = c.value;
    // Frame 1.2 rounds to 1, hence the "1:" in every expected text.
    EXPECT_TRUE(node->SetParamKeyWithValue(c.index, c.component, value, 1.2));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Keys(c.index, k), c.keys[k]) << "component " << k;
  }
  // Single reals are narrowed before they are keyed.
  EXPECT_EQ(node->ParamAnim(RecNode::kSingle)->FirstKey(0)->Value(),
            static_cast<double>(1.0f / 3.0f));
}

TEST_F(ParamAnim, TypesWithoutKeysAndBadComponentsKeyNothing) {
  AnimRecorder rec;
  EXPECT_FALSE(node->SetParamKey(RecNode::kText, -1, 1.0));
  // The empty animation stays and the manager was told all the same.
  EXPECT_NE(node->ParamAnim(RecNode::kText), nullptr);
  EXPECT_FALSE(node->IsParamAnimated(RecNode::kText));
  EXPECT_EQ(rec.lines, Lines({"State"}));
  rec.lines.clear();
  nxVector v(1, 2, 3);
  // These are numeric types with a component they do not have. Unlike the text parameter above,
  // the manager is not told about them.
  EXPECT_FALSE(node->SetParamKey(RecNode::kVec, 3, 1.0));
  EXPECT_FALSE(node->SetParamKeyWithValue(RecNode::kVec2, 2, v, 1.0));
  EXPECT_FALSE(node->IsParamAnimated(RecNode::kVec));
  EXPECT_FALSE(node->IsParamAnimated(RecNode::kVec2));
  EXPECT_TRUE(rec.lines.empty());
  // Takes back the registration with the shared manager that the refused key left behind.
  node->DeleteParamAnim(RecNode::kText);
}

TEST_F(ParamAnim, KeyIfPreferredNeverKeys) {
  // Reports success and yet creates no animation, and an ordinary user write creates none either.
  EXPECT_TRUE(node->SetParamKeyIfPreferred(RecNode::kReal));
  EXPECT_TRUE(node->SetParam(RecNode::kReal, 4.0, nxWhoUser, false));
  EXPECT_EQ(node->ParamAnim(RecNode::kReal), nullptr);
}

TEST_F(ParamAnim, RemovingTheLastKeyForgetsTheParameterNotTheKey) {
  node->SetParamKey(RecNode::kReal, 0, 10.0);
  AnimRecorder rec;
  // 10.2 rounds to 10 and finds the key. The recorder was created after the keying, so it hears of
  // the removal alone.
  EXPECT_TRUE(node->RemoveParamKey(RecNode::kReal, 0, 10.2));
  // With no keys left, the manager announces the change of state in place of a removed key.
  EXPECT_EQ(rec.lines, Lines({"State"}));
  EXPECT_FALSE(node->IsParamAnimated(RecNode::kReal));
  EXPECT_NE(node->ParamAnim(RecNode::kReal), nullptr);
  EXPECT_FALSE(nxAnimationManager::Instance()->IsNodeAnimated(node));
}

TEST_F(ParamAnim, RemovingAKeyWhileOthersRemainAnnouncesEachRemovedKey) {
  const int i = RecNode::kVec;
  node->SetParamKey(i, -1, 10.0);
  node->SetParamKey(i, -1, 20.0);
  node->SetParamKey(i, 2, 30.0);
  const nxAnimate* anim = node->ParamAnim(i);
  // The ids are noted now, because the keys cannot be asked once they are removed.
  const int ids[3] = {anim->FirstKey(0)->GetID(), anim->FirstKey(1)->GetID(),
                      anim->FirstKey(2)->GetID()};
  AnimRecorder rec;
  EXPECT_TRUE(node->RemoveParamKey(i, -1, 10.0));
  const std::string at = "Removed N " + std::to_string(i);
  EXPECT_EQ(rec.lines,
            Lines({at + " c0 " + std::to_string(ids[0]), at + " c1 " + std::to_string(ids[1]),
                   at + " c2 " + std::to_string(ids[2])}));
  rec.lines.clear();
  // Nothing at that frame: nothing removed, nothing announced.
  EXPECT_TRUE(node->RemoveParamKey(i, 1, 30.0));
  EXPECT_TRUE(rec.lines.empty());
  // Components outside -1 to 2 are refused outright, in contrast to the harmless miss above.
  EXPECT_FALSE(node->RemoveParamKey(i, 3, 20.0));
  EXPECT_FALSE(node->RemoveParamKey(i, -2, 20.0));
  EXPECT_EQ(Keys(i, 0), Lines({"20:1"}));
}

TEST_F(ParamAnim, RemovingByIdFindsTheKeysComponent) {
  const int i = RecNode::kVec;
  node->SetParamKey(i, 0, 10.0);
  // Both keys sit at frame 10, so the id alone tells which component is meant.
  node->SetParamKey(i, 2, 10.0);
  const int id = node->ParamAnim(i)->FirstKey(2)->GetID();
  AnimRecorder rec;
  EXPECT_TRUE(node->RemoveParamKey(i, id));
  EXPECT_EQ(rec.lines, Lines({"Removed N " + std::to_string(i) + " c2 " + std::to_string(id)}));
  rec.lines.clear();
  EXPECT_TRUE(node->RemoveParamKey(i, id));  // already gone
  EXPECT_TRUE(rec.lines.empty());
  // This was the last key, so the announcement turns from "Removed" into "State".
  EXPECT_TRUE(node->RemoveParamKey(i, node->ParamAnim(i)->FirstKey(0)->GetID()));
  EXPECT_EQ(rec.lines, Lines({"State"}));
  EXPECT_FALSE(node->IsParamAnimated(i));
}

TEST_F(ParamAnim, KeyedAtFrameLooksAtTheKeysAroundTheFrame) {
  const int i = RecNode::kReal;
  EXPECT_FALSE(node->IsParamKeyedAtFrame(i, -1, 10.0, 1.0));  // no animation
  node->SetParamKey(i, 0, 10.0);
  node->SetParamKey(i, 0, 20.0);
  struct Case {
    double frame;
    int component;
    double tolerance;
    bool keyed;
  };
  // Tolerance 1 reaches less than half a frame: 9.6 is 0.4 from the key at 10 and matches, 9.4 is
  // 0.6 away and does not, and 20.5 sits exactly on the limit and fails. With tolerance 11 the
  // reach is 5.5, which covers the 5 frames from 15 to either key. Component 1 has no keys and 3
  // is refused.
  const Case kCases[] = {
      {10.3, -1, 1.0, true},  {19.6, -1, 1.0, true},  {15.0, -1, 1.0, false},
      {9.6, -1, 1.0, true},   {9.4, -1, 1.0, false},  {10.0, 0, 1.0, true},
      {10.0, 1, 1.0, false},  {10.0, 3, 1.0, false},  {20.5, -1, 1.0, false},
      {25.0, -1, 1.0, false}, {15.0, -1, 11.0, true}, {10.0, -1, 0.0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.frame << " c" << c.component << " tol " << c.tolerance);
    EXPECT_EQ(node->IsParamKeyedAtFrame(i, c.component, c.frame, c.tolerance), c.keyed);
  }
}

TEST_F(ParamAnim, KeyIfKeyedAtCurrentFrameAndKeyIfAnimatedUseTheRootsFrame) {
  const int i = RecNode::kReal;
  root.currentFrame = 10.0;
  EXPECT_FALSE(node->SetParamKeyIfAnimated(i));
  EXPECT_FALSE(node->SetParamKeyIfKeyedAtCurrentFrame(i));
  EXPECT_EQ(Keys(i, 0), Lines());
  node->SetParamKey(i, 0, 10.0);
  // Written directly to the member, so the next call has a new value to key and no handler runs.
  node->realValue = 3.0;
  EXPECT_TRUE(node->SetParamKeyIfKeyedAtCurrentFrame(i));
  EXPECT_EQ(Keys(i, 0), Lines({"10:3"}));
  // No key lies within half a frame of 14, so the first call declines, while the second needs only
  // an animated parameter and adds a key.
  root.currentFrame = 14.0;
  EXPECT_FALSE(node->SetParamKeyIfKeyedAtCurrentFrame(i));
  EXPECT_TRUE(node->SetParamKeyIfAnimated(i));
  EXPECT_EQ(Keys(i, 0), Lines({"10:3", "14:3"}));
}

TEST_F(ParamAnim, UpdateWritesTheCurveValueForcedForEveryType) {
  // Chosen before the keys exist. With a straight line from 0 to 10 frames and from 0 to 5 in
  // value, frame 5 gives 2.5.
  node->SetParamComponentInterpolationMode(RecNode::kInt, 0, kNxAnimInterpolationLinear);
  nxVector v(0, 0, 0);
  node->SetParamKeyWithValue(RecNode::kInt, 0, v, 0.0);
  v = nxVector(5, 0, 0);
  node->SetParamKeyWithValue(RecNode::kInt, 0, v, 10.0);
  // 2.5 goes to the nearest integer above.
  EXPECT_TRUE(node->UpdateParamFromAnim(RecNode::kInt, 5.0));
  EXPECT_EQ(node->intValue, 3);

  // Keys only on y: x and z keep their values.
  node->vec = nxVector(1, 2, 3);
  v = nxVector(0, 40, 0);
  node->SetParamKeyWithValue(RecNode::kVec, 1, v, 0.0);
  // Changed after keying, to show that unkeyed components come from the node at evaluation time (7
  // and 9) and not from the moment of keying (1 and 3).
  node->vec = nxVector(7, 8, 9);
  EXPECT_TRUE(node->UpdateParamFromAnim(RecNode::kVec, 3.0));
  EXPECT_EQ(node->vec, nxVector(7, 40, 9));

  // The write is forced: the handlers run even though nothing changes.
  log.clear();
  EXPECT_TRUE(node->UpdateParamFromAnim(RecNode::kVec, 3.0));
  EXPECT_EQ(Changes("vec"), 1);

  // A boolean takes the low 8 bits of the nearest integer.
  v = nxVector(256.6, 0, 0);
  // Keying already truncates 256.6 to 256 and masks it to 0, so the curve itself holds 0.
  node->SetParamKeyWithValue(RecNode::kFlag, 0, v, 0.0);
  EXPECT_TRUE(node->UpdateParamFromAnim(RecNode::kFlag, 0.0));
  EXPECT_EQ(node->flag, 0);

  // No keys: nothing written.
  EXPECT_FALSE(node->UpdateParamFromAnim(RecNode::kReal, 3.0));
  EXPECT_FALSE(node->UpdateParamFromAnim(RecNode::kText, 3.0));
}

TEST_F(ParamAnim, AFileNamingANumberedSequenceRunsItsHandlersAtEveryFrame) {
  EXPECT_TRUE(node->SetParam(RecNode::kFile, nxString("/shots/img_%04d.tif"), nxWhoUser));
  const nxString stored = node->file.FileStringR();
  log.clear();
  EXPECT_TRUE(node->UpdateParamFromAnim(RecNode::kFile, 12.7));
  // The same frame a second time still calls the handlers, which is why two changes are expected.
  // The stored text keeps its pattern.
  EXPECT_TRUE(node->UpdateParamFromAnim(RecNode::kFile, 12.7));
  EXPECT_EQ(Changes("file"), 2);
  EXPECT_EQ(node->file.FileStringR(), stored);
  EXPECT_TRUE(node->SetParam(RecNode::kFile, nxString("/shots/still.tif"), nxWhoUser));
  log.clear();
  // A name without a frame number is the same at every frame, so nothing is called.
  EXPECT_FALSE(node->UpdateParamFromAnim(RecNode::kFile, 12.0));
  EXPECT_EQ(Changes("file"), 0);
  // A node link never counts as a sequence.
  EXPECT_FALSE(node->UpdateParamFromAnim(RecNode::kInput, 12.0));
}

TEST_F(ParamAnim, UpdateAllCountsTheWholeTree) {
  RecNode* child = RecNode::MakeChild(node, "C", &log);
  node->SetParamKey(RecNode::kReal, 0, 1.0);
  node->SetParamKey(RecNode::kVec, -1, 1.0);
  child->SetParamKey(RecNode::kInt, 0, 1.0);
  // Counts parameters, not components: the vector adds one although three components are keyed.
  // Together with the real and the child's integer that makes 3.
  EXPECT_EQ(node->UpdateAllFromAnim(1.0), 3);
  EXPECT_EQ(root.UpdateAllFromAnim(1.0), 3);
  EXPECT_EQ(child->UpdateAllFromAnim(1.0), 1);
}

TEST_F(ParamAnim, ReadingAtAFrameGivesTheAnimatedValueAndRestoresTheStoredOne) {
  const int i = RecNode::kReal;
  // Linear from 0 to 10 over ten frames, so the curve's value equals the frame.
  node->SetParamComponentInterpolationMode(i, 0, kNxAnimInterpolationLinear);
  nxVector v(0, 0, 0);
  node->SetParamKeyWithValue(i, 0, v, 0.0);
  v = nxVector(10, 0, 0);
  node->SetParamKeyWithValue(i, 0, v, 10.0);
  // Differs from the curve's value at frame 4, so a read that returned or kept the wrong one would
  // be noticed.
  node->realValue = 0.5;
  log.clear();
  const double frame = 4.0;
  double out = 0;
  EXPECT_TRUE(node->GetParam(i, out, nullptr, &frame));
  EXPECT_DOUBLE_EQ(out, 4.0);
  EXPECT_EQ(node->realValue, 0.5);
  // Two complete change protocols: to the animated value and back.
  EXPECT_EQ(Changes("real_value"), 2);
  float single = 0;
  // The parameter is stored as a double; the overload for single reals evaluates it as such and
  // narrows the result.
  EXPECT_TRUE(node->GetParam(i, single, nullptr, &frame));
  EXPECT_EQ(single, 4.0f);
  // No frame: the stored value, nothing written.
  log.clear();
  EXPECT_TRUE(node->GetParam(i, out, nullptr, nullptr));
  EXPECT_EQ(out, 0.5);
  EXPECT_EQ(Changes("real_value"), 0);
  // An unanimated parameter reads its own value, written back once.
  int whole = 0;
  EXPECT_TRUE(node->GetParam(RecNode::kInt, whole, nullptr, &frame));
  EXPECT_EQ(whole, 3);
  // With no curve there is nothing to write before the read, so only the restoring write reaches
  // the handlers.
  EXPECT_EQ(Changes("int_value"), 1);
}

TEST_F(ParamAnim, ReadingAtAFrameWorksForEveryValueType) {
  const double frame = 5.0;
  // One key makes a constant curve, so frame 5 reads 9 on the keyed component and the stored
  // values on the others.
  nxVector v(9, 9, 9);
  node->SetParamKeyWithValue(RecNode::kVec, 0, v, 0.0);
  node->SetParamKeyWithValue(RecNode::kColour, 1, v, 0.0);
  node->SetParamKeyWithValue(RecNode::kVec2, 1, v, 0.0);
  node->SetParamKeyWithValue(RecNode::kSingle, 0, v, 0.0);
  node->SetParamKeyWithValue(RecNode::kFlag, 0, v, 0.0);
  nxVector vec;
  nxManRgb colour;
  nx2Vector vec2;
  double single = 0;
  unsigned char flag = 0;
  EXPECT_TRUE(node->GetParam(RecNode::kVec, vec, nullptr, &frame));
  EXPECT_TRUE(node->GetParam(RecNode::kColour, colour, nullptr, &frame));
  EXPECT_TRUE(node->GetParam(RecNode::kVec2, vec2, nullptr, &frame));
  EXPECT_TRUE(node->GetParam(RecNode::kSingle, single, nullptr, &frame));
  EXPECT_TRUE(node->GetParam(RecNode::kFlag, flag, nullptr, &frame));
  EXPECT_EQ(vec, nxVector(9, 2, 3));
  EXPECT_EQ(colour.g, 9.0f);
  // The tag is not animated and has to come through the evaluation unchanged.
  EXPECT_EQ(colour.tag, 100);
  EXPECT_EQ(vec2.y, 9.0);
  EXPECT_EQ(single, 9.0);
  EXPECT_EQ(flag, 9);
  EXPECT_EQ(node->vec, nxVector(1, 2, 3));
  EXPECT_EQ(node->single, 0.25f);
  EXPECT_EQ(node->flag, 0);
  const nxtest::Output o = Capture([&] {
    int wrong = 0;
    // A double parameter is not read into an integer, even with a frame: the call fails with a
    // warning and writes nothing.
    EXPECT_FALSE(node->GetParam(RecNode::kReal, wrong, nullptr, &frame));
  });
  EXPECT_NE(o.out.find("GetParam: Wrong type for parameter: \"real_value\""), std::string::npos);
}

TEST_F(ParamAnim, InterpolationModesAreSetPerComponentAndAnnounced) {
  const int i = RecNode::kVec;
  EXPECT_EQ(node->GetParamComponentInterpolationMode(i, 0), 0);  // no animation yet
  AnimRecorder rec;
  // This call also creates the animation, whose other components keep the default mode checked
  // next.
  node->SetParamComponentInterpolationMode(i, 1, kNxAnimInterpolationLinear);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(i, 0), kNxAnimInterpolationTCB);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(i, 1), kNxAnimInterpolationLinear);
  node->SetParamComponentInterpolationMode(i, -1, kNxAnimInterpolationLinear);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(node->GetParamComponentInterpolationMode(i, c), kNxAnimInterpolationLinear);
  }
  // An invalid component changes nothing and is not announced, so the list below has two lines.
  node->SetParamComponentInterpolationMode(i, 3, kNxAnimInterpolationTCB);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(i, 3), 0);
  const std::string at = "Mode N " + std::to_string(i);
  // Setting all components is announced once, with -1 as the component. The last number is the
  // mode.
  EXPECT_EQ(rec.lines, Lines({at + " c1 2", at + " c-1 2"}));
}

TEST_F(ParamAnim, DeletingTheAnimationDropsItAndTellsTheManager) {
  node->SetParamKey(RecNode::kReal, 0, 1.0);
  AnimRecorder rec;
  EXPECT_TRUE(node->DeleteParamAnim(RecNode::kReal));
  // The slot itself is empty here, whereas removing the last key leaves an empty animation in
  // place.
  EXPECT_EQ(node->ParamAnim(RecNode::kReal), nullptr);
  EXPECT_EQ(rec.lines, Lines({"State"}));
}

TEST_F(ParamAnim, BakingKeysEveryFrameWithTheCurvesValues) {
  const int i = RecNode::kReal;
  nxVector v(0, 0, 0);
  node->SetParamKeyWithValue(i, 0, v, 0.0);
  v = nxVector(8, 0, 0);
  node->SetParamKeyWithValue(i, 0, v, 4.0);
  v = nxVector(2, 0, 0);
  node->SetParamKeyWithValue(i, 0, v, 6.0);
  const nxAnimate* anim = node->ParamAnim(i);
  double expected[4];
  // Taken before baking, as the curve may bend differently once the new keys are in.
  for (int f = 0; f < 4; ++f) expected[f] = anim->GetValue(f + 1, 0);
  AnimRecorder rec;
  EXPECT_EQ(node->BakeAnimation(1, 4, false), 1);
  // Baking keys the animation directly, so the manager announces nothing.
  EXPECT_TRUE(rec.lines.empty());
  // Keys at 0, 4 and 6 with 1 to 4 baked leave 0, 1, 2, 3, 4 and 6: the key at 4 is replaced, not
  // doubled.
  ASSERT_EQ(anim->NumKeys(0), 6);
  // Skips the key at frame 0, which lies before the baked range.
  const nxAnimKey* k = anim->FirstKey(0)->Next();
  for (int f = 1; f <= 4; ++f, k = k->Next()) {
    SCOPED_TRACE(f);
    EXPECT_EQ(k->FrameInt(), f);
    EXPECT_DOUBLE_EQ(k->Value(), expected[f - 1]);
  }
  // Unanimated components stay unkeyed; children count when asked for.
  RecNode* child = RecNode::MakeChild(node, "C", &log);
  child->SetParamKey(RecNode::kVec, 2, 0.0);
  EXPECT_EQ(node->BakeAnimation(1, 3, true), 2);
  // The original key at 0 and the baked ones at 1, 2 and 3.
  EXPECT_EQ(child->ParamAnim(RecNode::kVec)->NumKeys(2), 4);
  EXPECT_EQ(child->ParamAnim(RecNode::kVec)->NumKeys(0), 0);
  EXPECT_EQ(node->BakeAnimation(1, 3, false), 1);
  EXPECT_EQ(root.BakeAnimation(5, 4, true), 2);  // an empty range keys nothing
}

// ---------------------------------------------------------------------------------------------
// Undo records

std::vector<std::string>* undoRecords = nullptr;
// The hook lambdas capture nothing, so they reach the running test through these globals. 0 stands
// for no current operation.
int32_t currentOperation = 0;

class AnimUndo : public ParamAnim {
 protected:
  // The base fixture goes first because it creates the node; the hooks are installed afterwards.
  void SetUp() override {
    ParamAnim::SetUp();
    undoRecords = &records;
    nxUndoCopyCurrentUndoToken = [](nxUndoToken& token) {
      token.kind = currentOperation;
      token.identifier = currentOperation ? 99 : 0;
    };
    nxUndoGeneric = [](nxUndoOperationData* data) {
      std::string line = std::to_string(data->code);
      // The data is turned into text while the hook runs, since the record belongs to the caller's
      // stack frame and is gone once the call returns.
      if (auto* key = dynamic_cast<nxSetRemoveParamKeyUndoData*>(data)) {
        line += " key " + std::string(key->node->Name().Str()) + " " +
                std::to_string(key->paramIndex) + " c" + std::to_string(key->component) + " f" +
                std::to_string(key->frame);
      } else if (auto* mode = dynamic_cast<nxChangeAnimInterpolationModeUndoData*>(data)) {
        line += " mode " + std::to_string(mode->paramIndex) + " c";
        for (int32_t c : mode->components) line += std::to_string(c);
      } else if (auto* anim = dynamic_cast<nxReadParamFileDeleteParamAnimUndoData*>(data)) {
        line += " anim " + std::string(anim->node->Name().Str());
        for (int32_t index : anim->paramIndices) line += " " + std::to_string(index);
      }
      undoRecords->push_back(line);
    };
  }
  // The hooks are global: left installed, they would offer records to later tests and write to a
  // list that no longer exists.
  void TearDown() override {
    nxUndoGeneric = nullptr;
    nxUndoCopyCurrentUndoToken = nullptr;
    currentOperation = 0;
    undoRecords = nullptr;
  }
  std::vector<std::string> records;
};

TEST_F(AnimUndo, EachOperationOffersItsRecordOnlyWhileItsOperationIsCurrent) {
  const int i = RecNode::kVec;
  const std::string is = std::to_string(i);
  currentOperation = 2;
  // The keys are set all the same; a different current operation suppresses the record, not the
  // change.
  node->SetParamKey(i, -1, 4.6);  // not the current operation: no record
  EXPECT_TRUE(records.empty());
  currentOperation = 1;
  node->SetParamKey(i, -1, 4.6);
  nxVector v(1, 2, 3);
  node->SetParamKeyWithValue(i, 2, v, 7.0);
  currentOperation = 2;
  node->RemoveParamKey(i, 1, 5.0);
  // Component 2 has keys at 5 and 7 by now, so the second one is the key at 7, and the record
  // names that frame.
  node->RemoveParamKey(i, node->ParamAnim(i)->FirstKey(2)->Next()->GetID());
  node->RemoveParamKey(i, 123456789);  // no such key: no record
  currentOperation = 5;
  node->SetParamComponentInterpolationMode(i, -1, kNxAnimInterpolationLinear);
  node->SetParamComponentInterpolationMode(i, 1, kNxAnimInterpolationTCB);
  currentOperation = 4;
  node->DeleteParamAnim(i);
  // The leading number is the operation: 1 sets a key, 2 removes one, 4 deletes the animation and
  // 5 changes the mode. Frame 4.6 is recorded as the rounded 5.
  EXPECT_EQ(records, Lines({"1 key N " + is + " c-1 f5", "1 key N " + is + " c2 f7",
                            "2 key N " + is + " c1 f5", "2 key N " + is + " c2 f7",
                            "5 mode " + is + " c012", "5 mode " + is + " c1", "4 anim N " + is}));
}

// ---------------------------------------------------------------------------------------------
// Motion files

std::string Motion(const char* name) {
  return lvtest::SourcePath(std::string("nxlib/nodes/testdata/motion/") + name);
}

TEST_F(ParamAnim, AMotionFileReplacesTheAnimationAndReportsTheKeyFrames) {
  const int i = RecNode::kReal;
  // An old key outside the file's frames; it would survive if the import merged its keys instead
  // of replacing the animation.
  node->SetParamKey(i, 0, 40.0);
  root.currentFrame = 2.0;
  AnimRecorder rec;
  bool ok = false;
  const nxtest::Output o =
      Capture([&] { ok = node->ReadParamFile(i, Motion("real_two_keys.txt").c_str()); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(o.out, "ReadParamFile: Successfully imported 2 key frames\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(Keys(i, 0), Lines({"1:0.5", "2:0.75"}));
  EXPECT_EQ(node->realValue, 0.75);  // evaluated at the current frame
  // The old animation went first, then the keys came.
  ASSERT_GE(rec.lines.size(), 2u);
  // The first comes from deleting the old animation, the second from the first imported key, which
  // makes the parameter animated again.
  EXPECT_EQ(rec.lines[0], "State");
  EXPECT_EQ(rec.lines[1], "State");
  EXPECT_EQ(rec.Count("Inserted"), 2);
}

TEST_F(ParamAnim, AMotionFileForAVectorReadsThreeValuesPerLine) {
  const int i = RecNode::kVec;
  bool ok = false;
  const nxtest::Output o =
      Capture([&] { ok = node->ReadParamFile(i, Motion("vector_keys.txt").c_str()); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(o.out, "ReadParamFile: Successfully imported 3 key frames\n");
  EXPECT_EQ(Keys(i, 0), Lines({"0:1", "10:4", "20:7"}));
  EXPECT_EQ(Keys(i, 1), Lines({"0:2", "10:5", "20:8"}));
  EXPECT_EQ(Keys(i, 2), Lines({"0:3", "10:6", "20:9"}));
  // The last line imported put (7, 8, 9) into the node; evaluating at the current frame brings
  // back the first key's value.
  EXPECT_EQ(node->vec, nxVector(1, 2, 3));  // current frame 0
}

TEST_F(ParamAnim, AFailedMotionFileKeepsTheOldAnimationAndValue) {
  struct Case {
    const char* file;
    int index;
    std::string out;
    std::string err;
  };
  const std::string missing = Motion("no_such_file.txt");
  // A bad value, a frame without a value and one number where a vector needs three are reported as
  // errors followed by the formatting warning. A file without usable keys gives a warning alone,
  // and one that cannot be opened an error alone.
  const Case kCases[] = {
      {"bad_value.txt", RecNode::kReal, "Warning: ReadParamFile: Bad formatting in motion file\n",
       "ERROR: N: abc : Expected 1x real for parameter real_value\n"},
      {"lone_frame.txt", RecNode::kReal, "Warning: ReadParamFile: Bad formatting in motion file\n",
       "ERROR: N: : Expected 1x real for parameter real_value\n"},
      {"real_two_keys.txt", RecNode::kVec,
       "Warning: ReadParamFile: Bad formatting in motion file\n",
       "ERROR: N: 0.5 : Expected 3x real for parameter vec\n"},
      {"comments_only.txt", RecNode::kReal,
       "Warning: ReadParamFile: No valid key frames were found in motion file\n", ""},
      // A string holds no keys, so no line is a key frame.
      {"real_two_keys.txt", RecNode::kText,
       "Warning: ReadParamFile: No valid key frames were found in motion file\n", ""},
      {"no_such_file.txt", RecNode::kReal, "",
       "ERROR: ReadParamFile: Cannot open file: \"" + missing + "\"\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    // Every case starts from one key at frame 40. The text parameter cannot be keyed, so its list
    // is empty both before and after.
    node->DeleteParamAnim(c.index);
    node->SetParamKey(c.index, -1, 40.0);
    const Lines before = Keys(c.index, 0);
    std::string valueBefore;
    nxString text;
    node->GetStringFromParam(c.index, text, nxWhoSystem);
    valueBefore = text.Str();
    log.clear();
    AnimRecorder rec;
    bool ok = true;
    const nxtest::Output o =
        Capture([&] { ok = node->ReadParamFile(c.index, Motion(c.file).c_str()); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(Keys(c.index, 0), before);
    node->GetStringFromParam(c.index, text, nxWhoSystem);
    EXPECT_EQ(text.Str(), valueBefore);
    // No handler ran and, below, no manager call was made: the file was rejected before the node
    // was touched.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(rec.lines.empty());
  }
  node->DeleteParamAnim(RecNode::kText);
}

TEST_F(AnimUndo, AMotionFileOffersTheReadRecordThenTheDeleteRecord) {
  currentOperation = 3;
  Capture([&] { node->ReadParamFile(RecNode::kReal, Motion("real_two_keys.txt").c_str()); });
  // The same import now offers its record from the deletion inside it, because that is the
  // operation declared current.
  currentOperation = 4;
  Capture([&] { node->ReadParamFile(RecNode::kReal, Motion("real_two_keys.txt").c_str()); });
  // A failed import offers nothing: it changes nothing.
  Capture([&] { node->ReadParamFile(RecNode::kReal, Motion("bad_value.txt").c_str()); });
  const std::string is = std::to_string(RecNode::kReal);
  EXPECT_EQ(records, Lines({"3 anim N " + is, "4 anim N " + is}));
}

}  // namespace
