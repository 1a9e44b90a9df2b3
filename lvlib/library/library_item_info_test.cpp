// Tests of the library item type texts.
#include "lvlib/library/library_item_info.h"

#include <gtest/gtest.h>

namespace {

TEST(LibraryItemType, TextsOfTheTableAndUnknownForEveryOtherValue) {
  const char* const kTexts[] = {"Unknown", "Clip", "Heightfield", "Image", "Object", "Project"};
  for (apLibraryItemType type = 0; type <= 5; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(apLibraryItemTypeToString(type), nxString(kTexts[type]));
    EXPECT_EQ(apLibraryItemTypeFromString(kTexts[type]), type);
  }
  for (apLibraryItemType type : {6, -1, 1000})
    EXPECT_EQ(apLibraryItemTypeToString(type), "Unknown");
  for (const char* text : {"Unknown", "Clips", "", "clip", "OBJECT"})
    EXPECT_EQ(apLibraryItemTypeFromString(text), kLibraryItemUnknown) << text;
}

}  // namespace
