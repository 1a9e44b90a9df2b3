// Tests of the undo object base: identity, merge intervals, sizes, copies and save points.
#include "lvlib/undo/undo_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "lvlib/undo/save_point_undo_object.h"
#include "lvlib/undo/undo_test_world.h"

namespace {

using lvundotest::gNow;

// Sets description, mergeable flag and interval from its constructor and overrides nothing, so the
// tests exercise the base's own behaviour. An interval starts at the value gNow has during
// construction, so set the clock first.
class PlainUndo : public LV2UndoObject {
 public:
  PlainUndo(const std::string& text, bool mergeable, bool interval) {
    SetDescription(text);
    SetMergeable(mergeable);
    if (interval) StartMergeInterval(250);
  }
};

// A sibling of PlainUndo with no members, used to show what the base does across subclasses and
// what size it reports by default.
class OtherUndo : public LV2UndoObject {};

using UndoObjectTest = lvundotest::UndoWorld;

TEST_F(UndoObjectTest, IdentityNeedsTheClassDescriptionAndBothFlags) {
  const PlainUndo self("Move", true, true);
  struct Case {
    const char* name;
    std::shared_ptr<Orvane::OVUndoObject> other;
    bool same;
  };
  // Description and mergeable flag equal those of self, so only the failed cast to LV2UndoObject
  // can refuse it.
  auto framework = std::make_shared<Orvane::OVUndoObject>("Move", true);
  auto other = std::make_shared<OtherUndo>();
  other->SetDescription("Move");
  other->SetMergeable(true);
  // The length differs from the 250 ms of self on purpose: the expected match proves that lengths
  // are not compared.
  other->StartMergeInterval(10);
  const Case kCases[] = {
      {"equal", std::make_shared<PlainUndo>("Move", true, true), true},
      {"other description", std::make_shared<PlainUndo>("Move ", true, true), false},
      {"other mergeable", std::make_shared<PlainUndo>("Move", false, true), false},
      {"other interval flag", std::make_shared<PlainUndo>("Move", true, false), false},
      {"null", nullptr, false},
      {"framework object", framework, false},
      // The base accepts any class derived from it; subclasses narrow it.
      {"other subclass", other, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(self.IsThisYou(c.other), c.same);
  }
  // Empty descriptions still compare.
  EXPECT_TRUE(PlainUndo("", false, false).IsThisYou(std::make_shared<PlainUndo>("", false, false)));
}

TEST_F(UndoObjectTest, IntervalAcceptsUpToItsLastMillisecondAndEachTouchMovesIt) {
  PlainUndo undo("Zoom", true, false);
  EXPECT_FALSE(undo.MergeIntervalElapsed());
  gNow += 1000000;  // never started: never elapses
  EXPECT_FALSE(undo.MergeIntervalElapsed());
  undo.StartMergeInterval(250);
  EXPECT_EQ(undo.GetTimestamp().GetTime(), gNow);
  EXPECT_EQ(undo.GetMergeInterval(), 250u);
  const int64_t start = gNow;
  gNow = start + 249;
  EXPECT_FALSE(undo.MergeIntervalElapsed());
  gNow = start + 250;
  EXPECT_TRUE(undo.MergeIntervalElapsed());
  // The touch comes at start + 250 and moves the end to start + 500. The interval is therefore
  // open again at start + 499 and elapsed one millisecond later, with its length unchanged.
  undo.TouchTimestamp();
  EXPECT_FALSE(undo.MergeIntervalElapsed());
  gNow += 249;
  EXPECT_FALSE(undo.MergeIntervalElapsed());
  gNow += 1;
  EXPECT_TRUE(undo.MergeIntervalElapsed());
}

TEST_F(UndoObjectTest, IntervalDifferenceIsASigned32BitNumber) {
  PlainUndo undo("Zoom", true, false);
  undo.StartMergeInterval(250);
  // A clock that went back counts as within the interval.
  gNow -= 5000;
  // Now is 5000 ms before the start and the end is 250 ms after it, so the difference is -5250.
  EXPECT_FALSE(undo.MergeIntervalElapsed());
  // Past 2^31 ms the difference wraps to a negative number.
  gNow += 5000 + 250 + 2147483648ll;
  // Now lies exactly 2147483648 ms past the end, one more than a signed 32-bit number holds, so it
  // reads as -2147483648 and the interval seems open.
  EXPECT_FALSE(undo.MergeIntervalElapsed());
}

// These are the sizes GetSize reports, not sizeof. A subclass that does not override it answers
// with the base's kSize, as OtherUndo does.
TEST_F(UndoObjectTest, SizesAreTheFrameworksAndTheBases) {
  EXPECT_EQ(Orvane::OVUndoObject().GetSize(), 24u);
  EXPECT_EQ(OtherUndo().GetSize(), 80u);
  EXPECT_EQ(LV2SavePointUndoObject().GetSize(), 80u);
}

TEST_F(UndoObjectTest, CopiesCarryEveryField) {
  PlainUndo source("Nudge", true, true);
  // Moving the clock on makes a copy that stamped itself with the current time differ from the
  // source by 17 ms.
  gNow += 17;
  // Starts with a different value in each field checked below, so a field the assignment skipped
  // would show.
  PlainUndo assigned("x", false, false);
  // The casts select the assignment that takes an LV2UndoObject instead of the one generated for
  // PlainUndo.
  static_cast<LV2UndoObject&>(assigned) = static_cast<const LV2UndoObject&>(source);
  const PlainUndo copied(source);
  for (const LV2UndoObject* copy :
       {static_cast<const LV2UndoObject*>(&assigned), static_cast<const LV2UndoObject*>(&copied)}) {
    EXPECT_EQ(copy->GetDescription(), "Nudge");
    EXPECT_TRUE(copy->IsMergeable());
    EXPECT_TRUE(copy->HasMergeInterval());
    EXPECT_EQ(copy->GetTimestamp().GetTime(), source.GetTimestamp().GetTime());
    EXPECT_EQ(copy->GetMergeInterval(), 250u);
  }
}

// The two times cover both turns of the 12-hour clock: hour 15 becomes 03 PM, padded to two
// digits, and hour 0 becomes 12 AM.
TEST_F(UndoObjectTest, SavePointIsDescribedByItsLocalTimeInTheCLocale) {
  std::tm local{};
  local.tm_hour = 15;
  local.tm_min = 7;
  EXPECT_EQ(LV2SavePointUndoObject::DescriptionForLocalTime(local),
            "Project Save Point (03:07 PM)");
  local.tm_hour = 0;
  local.tm_min = 30;
  EXPECT_EQ(LV2SavePointUndoObject::DescriptionForLocalTime(local),
            "Project Save Point (12:30 AM)");
}

TEST_F(UndoObjectTest, SavePointsAreTheSameOnlyForTheSameSaveMillisecond) {
  auto first = std::make_shared<LV2SavePointUndoObject>();
  first->StampSaveTime();
  EXPECT_EQ(first->GetSaveTime().GetTime(), gNow);
  EXPECT_EQ(first->GetDescription().rfind("Project Save Point (", 0), 0u);
  auto copy = std::make_shared<LV2SavePointUndoObject>(*first);
  LV2SavePointUndoObject assigned;
  assigned = *first;
  EXPECT_EQ(copy->GetSaveTime().GetTime(), gNow);
  EXPECT_EQ(assigned.GetSaveTime().GetTime(), gNow);
  EXPECT_TRUE(first->IsThisYou(copy));
  gNow += 1;
  auto later = std::make_shared<LV2SavePointUndoObject>();
  later->StampSaveTime();
  // With the description made equal, the one millisecond between the save times is what must tell
  // the two apart.
  later->SetDescription(first->GetDescription());
  EXPECT_FALSE(first->IsThisYou(later));
  // An equal description is not enough either: a PlainUndo is no save point and has no save time
  // to compare.
  EXPECT_FALSE(
      first->IsThisYou(std::make_shared<PlainUndo>(first->GetDescription(), false, false)));
}

TEST_F(UndoObjectTest, FindNodeTakesTheRootForItsOwnPathAndNothingWithoutAWindow) {
  lvundotest::TypesNode* node = AddNode();
  EXPECT_EQ(LV2UndoObject::GetApplicationWindow(), window.get());
  EXPECT_EQ(LV2UndoObject::GetProject(), project);
  EXPECT_EQ(LV2UndoObject::FindNode(project->NameAndPath()), project);
  EXPECT_EQ(LV2UndoObject::FindNode(node->NameAndPath()), node);
  EXPECT_EQ(LV2UndoObject::FindNode(nxString("/no such node")), nullptr);
  const nxString path = node->NameAndPath();
  // The fixture took the other main windows off the list, so none is left to answer. The project
  // outlives its window until the fixture destroys it, yet the look-ups return null because they
  // reach it only through the window.
  window.reset();
  EXPECT_EQ(LV2UndoObject::GetProject(), nullptr);
  EXPECT_EQ(LV2UndoObject::FindNode(path), nullptr);
}

}  // namespace
