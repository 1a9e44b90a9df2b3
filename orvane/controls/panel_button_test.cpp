// Tests of the panel button: images by type with the normal-image fallback, alignment, text
// placement and the press.
#include "orvane/controls/panel_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

// Exercises the panel button against a recording platform, so that tests can compare what the
// button reports with what its platform control was told. Imp gives access to the recorded side:
// counters of shown images and redraws, and the last image size, alignment, offsets and placement.
// The platform member is declared before the window, so it is built first and destroyed last. The
// image tests rely on type 0 being the normal image, which stands in for types that were not set.
class OVPanelButtonTest : public ::testing::Test {
 protected:
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 20, 30};
  // The cast is unchecked, so pass only controls whose implementation came from the recording
  // platform; a control without one would be dereferenced through null.
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
};

TEST_F(OVPanelButtonTest, ConstructionStoresBehaviourAndTheDefaults) {
  // The closing 1 is the small flag checked by IsSmall below; the alignment of 1 is a default and
  // does not come from it.
  OVPanelButton button(bounds, kOVPanelButtonToggles, "Alpha", window, 1);
  EXPECT_EQ(button.GetKindName(), "panelbtn");
  EXPECT_EQ(button.GetBehaviour(), kOVPanelButtonToggles);
  EXPECT_EQ(button.GetImageAlignment(), 1);
  // Starting from 5 proves that GetImageOffsets writes both zeros itself.
  short dx = 5, dy = 5;
  button.GetImageOffsets(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(button.GetTextPlacement(), 0u);
  EXPECT_TRUE(button.IsSmall());
  std::string title;
  button.GetText(title);
  EXPECT_EQ(title, "Alpha");

  // The default constructor sets no kind name of its own, so the base one remains.
  OVPanelButton empty;
  EXPECT_EQ(empty.GetBehaviour(), kOVPanelButtonNormal);
  EXPECT_EQ(empty.GetKindName(), "base");
}

TEST_F(OVPanelButtonTest, CopyImageFallsBackToTheNormalImageAndFailsWithoutImages) {
  OVPanelButton button(bounds, kOVPanelButtonNormal, "", window, 0);
  OVBitmap out;
  EXPECT_FALSE(button.CopyImage(out, 0));
  EXPECT_FALSE(button.CopyImage(out, 3));

  // With the bitmap alone, SetImage stores the normal image and shows it at once, hence the count
  // of 1.
  button.SetImage(OVBitmap(7, 5, false));
  EXPECT_EQ(Imp(button).imagesShown, 1);
  EXPECT_EQ(Imp(button).imageWidth, 7u);
  ASSERT_TRUE(button.CopyImage(out, 3));  // never set: the normal image
  EXPECT_EQ(out.GetWidth(), 7u);
  EXPECT_EQ(out.GetHeight(), 5u);
}

TEST_F(OVPanelButtonTest, AnImageSetWithoutApplyIsStoredButNotShown) {
  OVPanelButton button(bounds, kOVPanelButtonNormal, "", window, 0);
  // The arguments after the bitmap are the type, 2, and the apply flag, 0: the image is stored
  // while the platform control hears nothing.
  button.SetImage(OVBitmap(4, 4, false), 2, 0);
  EXPECT_TRUE(button.DoYouHaveThisImage(2));
  EXPECT_FALSE(button.DoYouHaveThisImage(0));
  EXPECT_EQ(Imp(button).imagesShown, 0);
  OVBitmap out;
  ASSERT_TRUE(button.CopyImage(out, 2));
  EXPECT_EQ(out.GetWidth(), 4u);
  EXPECT_FALSE(button.CopyImage(out, 1));  // neither type 1 nor the normal image

  // The same type again, now applied: the 9-wide image replaces the 4-wide one and is the first to
  // be shown.
  button.SetImage(OVBitmap(9, 9, false), 2, 1);
  EXPECT_EQ(Imp(button).imagesShown, 1);
  EXPECT_EQ(Imp(button).imageWidth, 9u);
}

TEST_F(OVPanelButtonTest, AMissingResourceImageChangesNothing) {
  OVPanelButton button(bounds, kOVPanelButtonNormal, "", window, 0);
  button.SetImage(OVBitmap(4, 4, false));
  // The failed load must neither replace the 4-wide image nor show anything, so the count stays at
  // the 1 from the line before.
  button.SetImage("icons", "missing");
  OVBitmap out;
  ASSERT_TRUE(button.CopyImage(out, 0));
  EXPECT_EQ(out.GetWidth(), 4u);
  EXPECT_EQ(Imp(button).imagesShown, 1);
}

TEST_F(OVPanelButtonTest, AlignmentAndPlacementReachThePlatformControl) {
  OVPanelButton button(bounds, kOVPanelButtonNormal, "", window, 0);
  // Taken as a baseline because only the redraw caused by the alignment change matters, not any
  // made during construction.
  const int redraws = Imp(button).redraws;
  button.SetImageAlignment(4, -3, 7);
  EXPECT_EQ(button.GetImageAlignment(), 4);
  short dx = 0, dy = 0;
  button.GetImageOffsets(dx, dy);
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, 7);
  EXPECT_EQ(Imp(button).imageAlignment, 4u);
  EXPECT_EQ(Imp(button).imageDx, -3);
  EXPECT_EQ(Imp(button).imageDy, 7);
  EXPECT_EQ(Imp(button).redraws, redraws + 1);

  button.SetTextPlacement(2);
  EXPECT_EQ(button.GetTextPlacement(), 2u);
  EXPECT_EQ(Imp(button).textPlacement, 2u);
}

TEST_F(OVPanelButtonTest, ThePressSendsOneActionWithoutData) {
  OVPanelButton button(bounds, kOVPanelButtonNormal, "", window, 0);
  MessageLog log;
  log.ListenTo(&button);
  button.Action();
  // Comparing whole vectors also proves that no second message was sent.
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVActionMessage});
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
}

}  // namespace
}  // namespace Orvane
