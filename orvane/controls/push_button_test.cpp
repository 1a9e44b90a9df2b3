// Tests of the push button and the disclosure triangle.
#include "orvane/controls/push_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

// Tests the push button's flags, press, image and default state, then the disclosure triangle with
// its label. The recording platform stands behind the controls, and Imp reads the image and redraw
// counts it keeps. Messages are observed through a log attached just before the calls of interest.
// The platform member precedes the window, so it exists before the window is built and until after
// it is destroyed.
class OVPushButtonTest : public ::testing::Test {
 protected:
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 20, 80};
};

TEST_F(OVPushButtonTest, ItsLastArgumentIsTheSmallFlagAndThePressSendsAnAction) {
  OVPushButton small(bounds, "OK", window, 1);
  EXPECT_EQ(small.GetKindName(), "pushbtn");
  // Small and hidden are checked together, in both buttons, to prove that the last argument
  // affects only the first.
  EXPECT_TRUE(small.IsSmall());
  EXPECT_FALSE(small.AreYouHidden());
  std::string title;
  small.GetText(title);
  EXPECT_EQ(title, "OK");
  OVPushButton normal(bounds, "Cancel", window, 0);
  EXPECT_FALSE(normal.IsSmall());
  EXPECT_FALSE(normal.AreYouHidden());

  MessageLog log;
  log.ListenTo(&normal);
  normal.Action();
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVActionMessage});
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
}

TEST_F(OVPushButtonTest, KeepsAReadOnlyCopyOfItsImageAndItsDefaultState) {
  OVPushButton button(bounds, "Go", window, 0);
  OVBitmap out;
  // CopyImage answers true even before an image is set; the zero width is what tells that there is
  // none.
  EXPECT_TRUE(button.CopyImage(out));  // the empty image
  EXPECT_EQ(out.GetWidth(), 0u);

  OVBitmap image(5, 3, false);
  button.SetImage(image);
  EXPECT_FALSE(image.IsReadOnly());  // the caller's bitmap is untouched
  EXPECT_EQ(Imp(button).imagesShown, 1);
  EXPECT_EQ(Imp(button).imageWidth, 5u);
  ASSERT_TRUE(button.CopyImage(out));
  EXPECT_EQ(out.GetWidth(), 5u);
  EXPECT_EQ(out.GetHeight(), 3u);

  // Makes the recording platform refuse to load bitmaps, so the resource overload must leave the
  // 5-wide image and the shown count alone.
  platform.bitmapsLoad = false;
  button.SetImage("icons", "missing");
  button.CopyImage(out);
  EXPECT_EQ(out.GetWidth(), 5u);
  EXPECT_EQ(Imp(button).imagesShown, 1);

  EXPECT_EQ(button.GetDefaultState(), 0);
  const int redraws = Imp(button).redraws;
  button.SetDefaultState(1);
  EXPECT_EQ(button.GetDefaultState(), 1);
  // Setting the default state asks for exactly one redraw, counted from the baseline above.
  EXPECT_EQ(Imp(button).redraws, redraws + 1);
}

TEST_F(OVPushButtonTest, ADisclosureTrianglesLabelShowsTheTextOfItsState) {
  // The 1 after the bounds is the starting value; the last argument is the small flag.
  OVDisclosureTriangle triangle(bounds, 1, window, 0);
  EXPECT_EQ(triangle.GetKindName(), "disclosetri");
  EXPECT_EQ(triangle.GetValue(), 1);
  triangle.SetValue(0, 0);  // no label: only the value
  EXPECT_EQ(triangle.GetValue(), 0);

  OVStaticText label(bounds, "", window, 0);
  // The first text belongs to value 0 and the second to value 1, so setting 1 shows "Hide
  // details".
  triangle.SetLabel(&label, "Show details", "Hide details");
  MessageLog log;
  log.ListenTo(&triangle);
  std::string text;
  triangle.SetValue(1, 1);
  label.GetText(text);
  EXPECT_EQ(text, "Hide details");
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  // The label follows the value with notify 0 too, since its text is tied to the state and not to
  // the message.
  triangle.SetValue(0, 0);
  label.GetText(text);
  EXPECT_EQ(text, "Show details");
  EXPECT_EQ(triangle.GetValue(), 0);
}

}  // namespace
}  // namespace Orvane
