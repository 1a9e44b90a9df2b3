// Tests of cursors, the cursor manager and the scoped setter.
#include "orvane/input/cursor.h"

#include <gtest/gtest.h>

#include "orvane/input/cursor_manager.h"
#include "orvane/resources/bitmap.h"
#include "orvane/testing/recording_platform.h"

namespace Orvane {
namespace {

// Checks cursors and their manager mainly through the log of a recording platform, whose entries
// show which requests arrived and in what order. The Linux test uses no recording platform and
// recreates the manager's platform object first. The last test compares implementation pointers to
// show which cursors share one.
TEST(OVCursorManager, TypesZeroAndTwoAreRefusedAndOthersAskForTheStandardCursor) {
  recording::RecordingPlatform platform;
  OVCursorManager* cursors = OVCursorManager::Instance();
  EXPECT_FALSE(cursors->SetCursor(OVCursorType(0)));
  EXPECT_FALSE(cursors->SetCursor(OVCursorType(2)));
  EXPECT_FALSE(cursors->SetCursor(OVCursor(OVCursorType(0))));
  // None of the three refusals reached the platform, including the one that came through the
  // cursor overload.
  EXPECT_TRUE(platform.log.empty());
  EXPECT_TRUE(cursors->SetCursor(OVCursorType(9)));
  // A default cursor has type 1, hence "Cursor 1" in the log.
  EXPECT_TRUE(cursors->SetCursor(OVCursor()));
  OVCursor custom;
  custom.SetCursorType(2);
  EXPECT_TRUE(cursors->SetCursor(custom));
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Cursor 9", "Cursor 1", "Custom cursor"}));
  OVCursor out(OVCursorType(5));
  EXPECT_FALSE(cursors->GetCursor(out));
  // GetCursor leaves its argument alone, so type 5 survives.
  EXPECT_EQ(out.GetCursorType().GetType(), 5u);
}

TEST(OVCursorManager, OnLinuxNoCursorIsEverMadeCurrent) {
  OVCursorManager::Instance()->CreateImplementation();
  EXPECT_FALSE(OVCursorManager::Instance()->SetCursor(OVCursorType(9)));
  OVCursor custom;
  EXPECT_FALSE(custom.CreateFromImage(OVBitmap(), OVPoint(1, 1)));
  // The type has become 2 although CreateFromImage answered false.
  EXPECT_EQ(custom.GetCursorType().GetType(), 2u);
  EXPECT_EQ(custom.GetNativeCursor(), nullptr);
  EXPECT_FALSE(OVCursorManager::Instance()->SetCursor(custom));
}

TEST(OVScopedCursorSetter, TheEndOfTheBlockRequestsTheArrow) {
  recording::RecordingPlatform platform;
  // Type 5 is current before the blocks but is not requested again: each setter ends with type 1.
  OVCursorManager::Instance()->SetCursor(OVCursorType(5));
  { OVScopedCursorSetter busy(OVCursorType(9)); }
  { OVScopedCursorSetter nothing; }
  { OVScopedCursorSetter fromCursor{OVCursor(OVCursorType(7))}; }
  // After "Cursor 5", busy gives 9 and 1, nothing gives a lone 1 because its constructor requests
  // no cursor, and fromCursor gives 7 and 1.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Cursor 5", "Cursor 9", "Cursor 1", "Cursor 1",
                                                    "Cursor 7", "Cursor 1"}));
}

TEST(OVCursor, AMissingResourceKeepsTheTypeAndCopiesOwnTheirPlatformCursor) {
  recording::RecordingPlatform platform;
  OVCursor cursor;
  EXPECT_EQ(cursor.GetCursorType().GetType(), 1u);
  EXPECT_FALSE(cursor.CreateFromResource("nowhere", "no such cursor", OVPoint(0, 0)));
  EXPECT_EQ(cursor.GetCursorType().GetType(), 1u);
  EXPECT_EQ(cursor.GetNativeCursor(), nullptr);

  auto source = std::make_unique<OVCursor>(OVCursorType(12));
  OVCursor copy(*source);
  EXPECT_EQ(copy.GetCursorType().GetType(), 12u);
  EXPECT_NE(copy.GetImplementation(), nullptr);
  EXPECT_NE(copy.GetImplementation(), source->GetImplementation());
  OVCursor assigned;
  assigned = *source;
  // The source goes before its copies are used, so they must not depend on it.
  source.reset();
  EXPECT_EQ(assigned.GetCursorType().GetType(), 12u);
  EXPECT_TRUE(OVCursorManager::Instance()->SetCursor(copy));
  details::OVCursorImp* before = assigned.GetImplementation();
  OVCursor& self = assigned;
  assigned = self;
  // Self-assignment keeps the platform cursor instead of making a new one.
  EXPECT_EQ(assigned.GetImplementation(), before);
}

}  // namespace
}  // namespace Orvane
