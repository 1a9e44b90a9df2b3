// Tests of menu items: ids from one counter kept by copies, defaults, images and the dump.
#include "orvane/windows/menu_item.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "orvane/resources/bitmap.h"
#include "orvane/testing/recording_platform.h"

namespace Orvane {
namespace {

TEST(OVMenuItem, IdsComeFromOneCounterAndCopiesKeepThem) {
  OVMenuItem first;
  OVMenuItem second;
  // Other tests in the same program may already have taken ids, so the checks compare with the
  // start of the counter and with each other, not with exact numbers.
  EXPECT_GT(first.GetItemID(), 10000u);
  EXPECT_EQ(second.GetItemID(), first.GetItemID() + 1);
  EXPECT_EQ(OVMenuItem::runningMenuItemID, second.GetItemID() + 1);

  OVMenuItem copy(first);
  EXPECT_EQ(copy.GetItemID(), first.GetItemID());
  copy = second;
  EXPECT_TRUE(copy.IsThisYouID(second.GetItemID()));
  copy.Reset();
  // If first has id n, second has n + 1. Neither the copy nor the assignment took a number, so
  // Reset gets n + 2.
  EXPECT_EQ(copy.GetItemID(), second.GetItemID() + 1);
  EXPECT_FALSE(copy.IsThisYouID(second.GetItemID()));
}

TEST(OVMenuItem, ResetRestoresTheDefaults) {
  OVMenuItem item;
  item.SetText("Open");
  item.SetCommand(OVCommand(kOVCopyCommand));
  item.SetShortcut(OVKeyCode(0x10026), OVMenuItem::kShortcutShift);
  item.SetEnabled(false);
  item.SetSeparator(true);
  item.SetChecked(true);
  item.Reset();
  // Both start at 7 so that the zeros checked below must have been written by GetShortcut.
  OVKeyCode key(7);
  uint32_t modifiers = 7;
  item.GetShortcut(key, modifiers);
  EXPECT_EQ(item.GetText(), "");
  EXPECT_FALSE(item.GetCommand().AreYouValid());
  EXPECT_EQ(key.GetValue(), 0);
  EXPECT_EQ(modifiers, 0u);
  EXPECT_TRUE(item.IsEnabled());
  EXPECT_FALSE(item.IsSeparator());
  EXPECT_FALSE(item.IsChecked());
  // Two default commands match each other by signature although neither is valid, so a match alone
  // does not prove that an item has a command.
  EXPECT_TRUE(item.IsThisYou(OVCommand()));
}

TEST(OVMenuItem, ImagesAreReadOnlyCopiesAndAssignmentCopiesTheirAbsence) {
  recording::RecordingPlatform platform;
  OVBitmap bitmap(4, 2, false);
  OVMenuItem withImage;
  // Drops what was recorded while the bitmap was made, so a MakeReadOnly entry found later comes
  // from SetImage.
  platform.log.clear();
  withImage.SetImage(bitmap);
  ASSERT_NE(withImage.GetImage(), nullptr);
  EXPECT_NE(withImage.GetImage(), &bitmap);
  EXPECT_EQ(withImage.GetImage()->GetWidth(), 4u);
  EXPECT_NE(std::find(platform.log.begin(), platform.log.end(), "MakeReadOnly"),
            platform.log.end());

  OVMenuItem copy(withImage);
  ASSERT_NE(copy.GetImage(), nullptr);
  // Each item owns its image alone; a shared pointer here would be deleted twice.
  EXPECT_NE(copy.GetImage(), withImage.GetImage());

  OVMenuItem without;
  // The target has an image at this point, which makes the assignment of none observable.
  copy = without;
  EXPECT_EQ(copy.GetImage(), nullptr);
}

TEST(OVMenuItem, ResourceImagesOnLinuxNeverLoad) {
  OVMenuItem item;
  item.SetImage("lvmenutest", "missing");
  EXPECT_EQ(item.GetImage(), nullptr);
}

TEST(OVMenuItem, DumpPrintsTextAndId) {
  OVMenuItem item;
  item.SetText("Paste");
  ::testing::internal::CaptureStdout();
  item.Dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Menu Item\ntext = Paste\nitemID = " + std::to_string(item.GetItemID()) + "\n");
}

}  // namespace
}  // namespace Orvane
