// Tests of the clipboard's custom blocks: a copy is made only into a buffer of the block's size.
#include "orvane/input/clipboard.h"

#include <gtest/gtest.h>

#include "orvane/core/commander.h"
#include "orvane/testing/recording_platform.h"

namespace {

TEST(OVClipboard, ABlockIsCopiedOnlyIntoABufferOfItsSize) {
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  const uint32_t type = Orvane::OVFourCharCode("TEST");
  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(clipboard->AddCustomData(type, bytes, sizeof(bytes)));
  ASSERT_TRUE(clipboard->Synchronise());

  uint8_t exact[3] = {};
  EXPECT_TRUE(clipboard->CopyCustomData(type, exact, sizeof(exact)));
  EXPECT_EQ(exact[2], 3);
  for (uint32_t size : {2u, 4u, 0u}) {
    SCOPED_TRACE(size);
    uint8_t other[4] = {9, 9, 9, 9};
    EXPECT_FALSE(clipboard->CopyCustomData(type, other, size));
    EXPECT_EQ(other[0], 9);
  }
  uint8_t none[3] = {};
  EXPECT_FALSE(clipboard->CopyCustomData(Orvane::OVFourCharCode("NONE"), none, sizeof(none)));
}

// Each synchronisation hands the platform only what was added since the one before.
TEST(OVClipboard, ASynchronisationForgetsWhatItHandedOver) {
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  const uint32_t first = Orvane::OVFourCharCode("FRST"), second = Orvane::OVFourCharCode("SCND");
  const uint8_t one[] = {1}, two[] = {2, 2};
  ASSERT_TRUE(clipboard->AddCustomData(first, one, sizeof(one)));
  ASSERT_TRUE(clipboard->Synchronise());
  EXPECT_TRUE(clipboard->DoYouHaveThisCustomDataType(first));

  ASSERT_TRUE(clipboard->AddCustomData(second, two, sizeof(two)));
  ASSERT_TRUE(clipboard->Synchronise());
  EXPECT_FALSE(clipboard->DoYouHaveThisCustomDataType(first));
  EXPECT_EQ(clipboard->GetCustomDataSize(second), 2u);

  // Nothing added: the platform is handed no data at all.
  ASSERT_TRUE(clipboard->Synchronise());
  EXPECT_FALSE(platform.clipboardHolds);
  EXPECT_FALSE(clipboard->DoYouHaveThisCustomDataType(second));
  EXPECT_EQ(platform.clipboardSynchronisations, 3);
}

}  // namespace
