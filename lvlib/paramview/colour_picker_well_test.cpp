// Tests of the colour picker's wells and stripe: the empty drop well's checker, fills, the
// bevel painter, the variations well's cells and double clicks, and the stripe's messages.
#include "lvlib/paramview/colour_picker_well.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::OVColour;
using Orvane::OVMouseEvent;
using Orvane::OVRect;

// Builds wells and stripes in a recording platform's window, then drives them by direct calls,
// made-up mouse events and messages sent from the stripe's tracker. Results are read back from the
// canvas's bitmap, from the stripe's value, and from the messages that a log or a small catcher
// heard.
OVRect Rect(int w, int h) {
  OVRect r;
  Orvane::OVRectSetXYWidthHeight(r, 0, 0, w, h);
  return r;
}

OVColour Pixel(Orvane::OVBitmapCanvas& canvas, uint32_t x, uint32_t y) {
  OVColour c;
  canvas.GetBitmap()->GetPixel(x, y, c);
  return c;
}

void ExpectBytes(const OVColour& c, int r, int g, int b) {
  EXPECT_EQ(c.red, r);
  EXPECT_EQ(c.green, g);
  EXPECT_EQ(c.blue, b);
  EXPECT_EQ(c.alpha, 255);
}

// The application's messages a log heard (the pane also offers each mouse event to listeners).
std::vector<uint32_t> AppIds(const Orvane::recording::MessageLog& log) {
  // Keeps order and repeats, so a test can check how many messages came as well as which.
  std::vector<uint32_t> ids;
  for (uint32_t id : log.ids)
    if (id >= 10000) ids.push_back(id);
  return ids;
}

OVMouseEvent Event(uint32_t kind, int x, int y) {
  OVMouseEvent e;
  e.kind = kind;
  e.button = 1;
  e.localPosition = Orvane::OVPoint(x, y);
  return e;
}

class ColourPickerWells : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the platform is there before the
  // window and outlasts it.
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 1};
  Orvane::recording::MessageLog log;
};

TEST_F(ColourPickerWells, AnEmptyDropWellShowsTheCheckerAndAStoredColourFillsIt) {
  auto* well = new LV2ColourPickerDropWell(Rect(20, 20), window);
  // The constructor alone has drawn this. The squares alternate along both axes, so (10, 0) and
  // (0, 10) are light while the diagonal corner (19, 19) is dark again.
  ExpectBytes(Pixel(*well, 0, 0), 165, 165, 165);
  ExpectBytes(Pixel(*well, 10, 0), 255, 255, 255);
  ExpectBytes(Pixel(*well, 0, 10), 255, 255, 255);
  ExpectBytes(Pixel(*well, 19, 19), 165, 165, 165);
  well->SetStoredColour(nxFCol(0.2f, 0.4f, 1.0f));
  ExpectBytes(Pixel(*well, 0, 0), 165, 165, 165);  // storing draws nothing
  well->hasColour = true;
  well->Redraw();
  // 0.2, 0.4 and 1.0 times 255 give 51, 102 and 255.
  ExpectBytes(Pixel(*well, 19, 0), 51, 102, 255);
}

TEST_F(ColourPickerWells, AWellFillsWithItsColourAndItsPainterFramesIt) {
  auto* well = new LV2ColourPickerWell(Rect(8, 6), window);
  EXPECT_EQ(well->GetBitmap()->GetWidth(), 8u);
  well->SetColour(nxFCol(1, 0.5f, 0));
  // Half of 255 is 127.5, and the expected 127 shows that the fraction is dropped rather than
  // rounded up.
  ExpectBytes(Pixel(*well, 4, 3), 255, 127, 0);
  LV2MacColourPickerWellBorderPainter bevel;
  // Setting a painter draws nothing by itself; the frame appears with the next SetColour.
  well->SetBorderPainter(&bevel);
  well->SetColour(nxFCol(1, 0.5f, 0));
  // With a two-pixel frame on 8 x 6, rows 0 and 1 are the top edge and rows 4 and 5 the bottom,
  // which leaves columns 2 to 5 of rows 2 and 3 for the fill. Pixel (3, 2) lies in there.
  ExpectBytes(Pixel(*well, 4, 0), 165, 165, 165);
  ExpectBytes(Pixel(*well, 4, 4), 255, 255, 255);
  ExpectBytes(Pixel(*well, 0, 2), 165, 165, 165);
  ExpectBytes(Pixel(*well, 3, 2), 255, 127, 0);
}

TEST_F(ColourPickerWells, WellClicksAndDoubleClicks) {
  auto* well = new LV2ColourPickerWell(Rect(12, 12), window);
  log.ListenTo(well);
  OVMouseEvent up = Event(OVMouseEvent::kButtonUp, 3, 3);
  well->HandleMouseEvent(up);
  EXPECT_TRUE(AppIds(log).empty());  // does not report clicks by default
  well->SetReportsClicks(true);
  well->HandleMouseEvent(up);
  OVMouseEvent twice = Event(OVMouseEvent::kDoubleClick, 3, 3);
  well->HandleMouseEvent(twice);
  // Two mouse-ups were sent but one click is expected, because the first came before reporting was
  // switched on.
  EXPECT_EQ(AppIds(log),
            (std::vector<uint32_t>{kColourWellClickedMessage, kColourWellDoubleClickedMessage}));
  EXPECT_EQ(log.data.back(), nullptr);
}

TEST_F(ColourPickerWells, VariationsWellDrawsItsCellsAndHandsOneBack) {
  auto* well = new LV2ColourPickerVariationsWell(Rect(60, 40), window);
  // Cells count down each column of two: cell 5 is the lower one of the third column, and cell 3,
  // clicked below at (25, 25), the lower one of the second.
  EXPECT_EQ(well->GetCells()[5].left, 40);
  EXPECT_EQ(well->GetCells()[5].top, 21);
  well->SetColour(nxFCol(1, 0, 0));
  // Starts outside the range of a colour channel, so a match cannot come from a message that
  // carried no colour.
  nxFCol received(-1, -1, -1);
  struct Catcher : Orvane::OVMessenger {
    nxFCol* out;
    int count = 0;
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      if (m.GetMessageID() != kColourWellDoubleClickedMessage) return;
      ++count;
      if (m.GetData()) *out = *static_cast<nxFCol*>(m.GetData());
    }
  } catcher;
  catcher.out = &received;
  catcher.ListenTo(well);
  OVMouseEvent outside = Event(OVMouseEvent::kDoubleClick, 10, 20);  // between the rows
  well->HandleMouseEvent(outside);
  EXPECT_EQ(catcher.count, 0);
  OVMouseEvent onCell3 = Event(OVMouseEvent::kDoubleClick, 25, 25);
  well->HandleMouseEvent(onCell3);
  EXPECT_EQ(catcher.count, 1);
  EXPECT_EQ(received, well->GetVariations()[3]);
}

TEST_F(ColourPickerWells, StripeTakesItsValueFromClicksAndTheTracker) {
  auto* stripe = new LV2ColourPickerStripeCanvas(Rect(100, 10), window);
  log.ListenTo(stripe);
  OVMouseEvent up = Event(OVMouseEvent::kButtonUp, 50, 5);
  stripe->HandleMouseEvent(up);
  EXPECT_FLOAT_EQ(stripe->GetValue(), 0.5f);
  // 98 of 100 would be 0.98, but 1.0 is expected: points close to an end count as the end, as x =
  // 1 does for 0.0 below.
  OVMouseEvent moved = Event(OVMouseEvent::kMoved, 98, 5);
  stripe->GetTracker().SendAMessage(Orvane::kOVTrackedMouseMovedMessage, &moved);
  EXPECT_FLOAT_EQ(stripe->GetValue(), 1.0f);
  OVMouseEvent released = Event(OVMouseEvent::kButtonUp, 1, 5);
  stripe->GetTracker().SendAMessage(Orvane::kOVTrackedMouseUpMessage, &released);
  EXPECT_FLOAT_EQ(stripe->GetValue(), 0.0f);
  // One message for each of the three inputs: the click, the tracked move and the release.
  EXPECT_EQ(AppIds(log), std::vector<uint32_t>(3, kColourStripeChangedMessage));
  auto* vertical = new LV2ColourPickerStripeCanvas(Rect(10, 100), window);
  // A stripe taller than wide has its highest value at the top.
  vertical->SetValueFromPoint(Orvane::OVPoint(5, 0));
  EXPECT_FLOAT_EQ(vertical->GetValue(), 1.0f);
}

}  // namespace
