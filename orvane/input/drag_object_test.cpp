// Tests of drag objects, drag-drop events and the Linux drag manager.
#include "orvane/input/drag_object.h"

#include <gtest/gtest.h>

#include <cstring>

#include "orvane/files/file_manager.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {
namespace {

// Exercises drag objects through their public calls, then copies of an event that holds one, and
// last the drag manager's answer on Linux. The objects are made without a recording platform, so
// results are judged by return values and by what can be read back. The codes below serve only as
// keys for the typed blocks.
constexpr uint32_t kRouge = 0x524F5547, kBleu = 0x424C4555, kNumber = 0x4E554D42;

TEST(OVDragObject, BlocksOfOneTypeReplaceEachOtherAndMissingTypesAreEmpty) {
  OVDragObject drag;
  const char first[] = "red", second[] = "green!";
  EXPECT_TRUE(drag.AddData(kRouge, first, sizeof first));
  EXPECT_TRUE(drag.AddData(kRouge, second, sizeof second));
  EXPECT_EQ(drag.GetNumTypes(), 1u);
  // The size is 7, six characters and the terminating zero, so the bytes read back form a complete
  // string.
  ASSERT_EQ(drag.GetDataSize(kRouge), sizeof second);
  char out[sizeof second] = {};
  EXPECT_TRUE(drag.CopyData(kRouge, out));
  EXPECT_STREQ(out, "green!");
  EXPECT_EQ(drag.GetDataSize(kBleu), 0u);
  EXPECT_FALSE(drag.DoYouHaveThisType(kBleu));
}

TEST(OVDragObject, StandardTextAndFiles) {
  OVDragObject drag;
  // Starts with content, so the check below shows that a failed copy clears the string.
  std::string text = "left over";
  EXPECT_FALSE(drag.CopyStandardText(text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(drag.AddStandardText("one"));
  EXPECT_TRUE(drag.AddStandardText("two"));
  EXPECT_TRUE(drag.CopyStandardText(text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(drag.AddStandardBitmap(OVBitmap()));

  OVFile missing;
  EXPECT_FALSE(drag.AddStandardFile(missing));
  EXPECT_EQ(drag.GetNumStandardFiles(), 0u);
  OVFile folder;
  // The application folder stands for something that exists, which AddStandardFile requires; a
  // folder is accepted like a file.
  ASSERT_EQ(OVFileManager::Instance()->GetApplicationFolder(folder), kOVFileErrNone);
  EXPECT_TRUE(drag.AddStandardFile(folder));
  EXPECT_EQ(drag.GetNumStandardFiles(), 1u);
  OVFile out;
  EXPECT_TRUE(drag.CopyStandardFileAtIndex(0, out));
  EXPECT_TRUE(out.DoYouMatch(folder));
  // With one file stored, index 1 is the first one out of range.
  EXPECT_FALSE(drag.CopyStandardFileAtIndex(1, out));
}

TEST(OVDragDropEvent, ACopyCarriesAnEqualDragAndTheSameFlagsAndPoints) {
  OVDragDropEvent event;
  EXPECT_FALSE(event.accept);
  EXPECT_EQ(event.platformValue, 0u);
  const int32_t value = 42;
  event.drag.AddData(kNumber, &value, sizeof value);
  event.drag.AddStandardText("words");
  event.drag.allowedActions = 2;
  event.drag.SetDragActionsPerformed(2);
  event.accept = true;
  event.dropLocation = OVPoint(3, 4);
  event.platformLocation = OVPoint(5, 6);
  event.platformValue = 7;
  OVDragDropEvent copy(event);
  OVDragDropEvent assigned;
  // This takes a different path from the copy constructor: assigned already has a platform object,
  // which is written to and not replaced.
  assigned = event;
  for (OVDragDropEvent* e : {&copy, &assigned}) {
    int32_t read = 0;
    EXPECT_TRUE(e->drag.CopyData(kNumber, &read));
    EXPECT_EQ(read, 42);
    std::string text;
    EXPECT_TRUE(e->drag.CopyStandardText(text));
    EXPECT_EQ(text, "words");
    EXPECT_EQ(e->drag.allowedActions, 2u);
    // The platform object of each copy is asked first, so one that put a different value in place
    // would fail here.
    EXPECT_EQ(e->drag.GetDragActionsPerformed(), 2u);
    EXPECT_TRUE(e->accept);
    EXPECT_EQ(e->dropLocation.x, 3);
    EXPECT_EQ(e->platformLocation.y, 6);
    EXPECT_EQ(e->platformValue, 7u);
    // Two null pointers would be equal and fail, so this also shows that a platform object exists.
    EXPECT_NE(e->drag.GetImplementation(), event.drag.GetImplementation());
  }
}

TEST(OVDragManager, OnLinuxADragNeverStartsAndTheObjectStaysAsItWas) {
  // Recreates the platform object before the drag, so that the answer does not rest on one made
  // earlier.
  OVDragManager::Instance()->CreateImplementation();
  OVDragObject drag;
  drag.AddData(kRouge, "x", 1);
  drag.allowedActions = 2;
  // The same number is kDragFailed, so it does not tell a platform that declines from a platform
  // object that is absent.
  EXPECT_EQ(OVDragManager::Instance()->StartDrag(OVDragStartInfo{}, drag), -100000);
  EXPECT_EQ(drag.GetNumTypes(), 1u);
  EXPECT_EQ(drag.allowedActions, 2u);
  EXPECT_EQ(drag.GetDragActionsPerformed(), 0u);
}

}  // namespace
}  // namespace Orvane
