// Tests of the application's colour button: float and byte colours, drags, drops and the
// placeholder take-over.
#include "lvlib/app/colour_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::OVColour;
using Orvane::recording::MessageLog;

// Drives one button in a floating window on a recording platform and checks both forms of its
// colour after each way of changing it. Outgoing drags are read back from what the platform
// recorded, while incoming ones are built by hand and passed straight to the drag handlers. A
// MessageLog attached just before the step under test shows which notifications that step sent.
// Colours are compared as lists of red, green, blue and alpha.
std::vector<int> Bytes(const OVColour& c) { return {c.red, c.green, c.blue, c.alpha}; }

// Members are built in this order and destroyed in reverse, so the platform exists before the
// window and outlives it, and the window outlives the button placed in it.
class LV2ColourButtonTest : public ::testing::Test {
 protected:
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  LV2ColourButton button{Orvane::OVRect{0, 0, 10, 10}, window, 0};
};

TEST_F(LV2ColourButtonTest, FloatColoursKeepTheirValuesAndShowCutBytes) {
  EXPECT_EQ(button.GetColourRGB().r, 0.0f);
  struct Case {
    nxFCol colour;
    std::vector<int> bytes;
  };
  // The product with 255 is cut, not rounded: 0.5 gives 127.5 and shows 127, 0.999 gives 254.745
  // and shows 254, 0.004 gives 1.02 and shows 1, 0.0039 gives 0.9945 and shows 0. Values outside 0
  // to 1 are held at 255 or 0.
  const Case kCases[] = {
      {{1.5f, 0.5f, -0.2f}, {255, 127, 0, 255}},
      {{1.0f, 0.999f, 0.0f}, {255, 254, 0, 255}},
      {{0.004f, 0.0039f, 0.25f}, {1, 0, 63, 255}},
  };
  for (const Case& c : kCases) {
    button.SetColourRGB(c.colour, 0);
    EXPECT_EQ(Bytes(button.GetColour()), c.bytes);
    // Exact comparison is intended: the floats must come back untouched, even 1.5 and -0.2, which
    // the bytes cannot express.
    EXPECT_EQ(button.GetColourRGB().r, c.colour.r);
    EXPECT_EQ(button.GetColourRGB().g, c.colour.g);
    EXPECT_EQ(button.GetColourRGB().b, c.colour.b);
  }
  MessageLog log;
  log.ListenTo(&button);
  button.SetColourRGB(nxFCol(0.1f, 0.2f, 0.3f), 1);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{Orvane::kOVValueChangedMessage});
}

// Headless the picker's dialog returns at once, so a click keeps the floats (not the bytes'
// rounding) and still tells the listeners once.
TEST_F(LV2ColourButtonTest, AClickRunsThePickerOnTheFloatColourAndNotifies) {
  // None of these values survives a trip through bytes: they show as 255, 63 and 0, which would
  // come back as 1, about 0.247 and 0. Unchanged floats therefore prove that the picker was
  // started from the floats.
  button.SetColourRGB(nxFCol(1.5f, 0.25f, 0.001f), 0);
  MessageLog log;
  log.ListenTo(&button);
  button.HandleClick();
  EXPECT_EQ(button.GetColourRGB().r, 1.5f);
  EXPECT_EQ(button.GetColourRGB().g, 0.25f);
  EXPECT_EQ(button.GetColourRGB().b, 0.001f);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{Orvane::kOVValueChangedMessage});
}

TEST_F(LV2ColourButtonTest, ByteColoursBecomeFloatsOverTwoHundredFiftyFive) {
  button.SetColour(OVColour{255, 128, 0, 255}, 0);
  EXPECT_FLOAT_EQ(button.GetColourRGB().r, 1.0f);
  // 128 / 255 is about 0.50196.
  EXPECT_NEAR(button.GetColourRGB().g, 0.50196f, 1e-5f);
  EXPECT_EQ(button.GetColourRGB().b, 0.0f);
}

TEST_F(LV2ColourButtonTest, ADragCarriesTextBytesFloatsAndABorderedImage) {
  button.SetColourRGB(nxFCol(1.5f, 0.5f, 0.25f), 0);
  Orvane::OVDragStartInfo info;
  EXPECT_TRUE(button.DragShouldStart(info));
  ASSERT_EQ(platform.drags.size(), 1u);
  // The text holds 1.5, so it is written from the floats; the bytes would have given 1 for red.
  EXPECT_EQ(platform.dragTexts[0], "rgb: 1.5, 0.5, 0.25");
  EXPECT_EQ(platform.dragActions[0], 2u);
  Orvane::details::OVDragData data = platform.drags[0];
  uint8_t bytes[4] = {};
  ASSERT_EQ(data.GetDataSize(LV2ColourButton::kColourDragType), 4u);
  ASSERT_TRUE(data.CopyData(LV2ColourButton::kColourDragType, bytes));
  // 1.5 is held at 255, 0.5 is cut to 127 and 0.25 to 63.
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{255, 127, 63, 255}));
  const uint32_t types[3] = {LV2ColourButton::kRedDragType, LV2ColourButton::kGreenDragType,
                             LV2ColourButton::kBlueDragType};
  const float expected[3] = {1.5f, 0.5f, 0.25f};
  for (int i = 0; i < 3; ++i) {
    float value = 0.0f;
    ASSERT_EQ(data.GetDataSize(types[i]), 4u);
    ASSERT_TRUE(data.CopyData(types[i], &value));
    EXPECT_EQ(value, expected[i]);
  }
  ASSERT_EQ(platform.dragImageWidth, 16u);
  ASSERT_EQ(platform.dragImageHeight, 16u);
  ASSERT_EQ(platform.dragPixels.size(), 256u);
  EXPECT_EQ(platform.dragHotSpot.x, 8);
  EXPECT_EQ(platform.dragHotSpot.y, 8);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) {
      // The frame is one pixel wide and every pixel inside it has the button's byte colour, so
      // both the fill and its order before the outline are checked.
      const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
      const std::vector<int> expectedPixel =
          edge ? std::vector<int>{0, 0, 0, 255} : std::vector<int>{255, 127, 63, 255};
      EXPECT_EQ(Bytes(platform.dragPixels[y * 16 + x]), expectedPixel) << x << "," << y;
    }
}

TEST_F(LV2ColourButtonTest, DropsTakeFloatComponentsFirstThenFourColourBytes) {
  const float red = 2.0f, blue = 0.5f;
  const uint8_t four[4] = {9, 8, 7, 6};
  const uint8_t three[3] = {9, 8, 7};
  // A double takes 8 bytes and so serves as a component of the wrong size.
  const double wide = 0.75;
  // Each block is a drag type with its data pointer and size. Accepted is the answer while the
  // drag hovers, taken whether the drop changes the colour; they differ for the three-byte colour,
  // which is accepted by type but refused by size.
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, std::pair<const void*, uint32_t>>> blocks;
    bool accepted, taken;
    float r, g, b;
    std::vector<int> bytes;
  };
  const Case kCases[] = {
      // Green missing, and a wrong-sized blue counts as 0; the floats win over the bytes.
      {"floats",
       {{LV2ColourButton::kRedDragType, {&red, 4}},
        {LV2ColourButton::kBlueDragType, {&wide, 8}},
        {LV2ColourButton::kColourDragType, {four, 4}}},
       true,
       true,
       2.0f,
       0.0f,
       0.0f,
       {255, 0, 0, 255}},
      {"floats, red of 8 bytes",
       {{LV2ColourButton::kRedDragType, {&wide, 8}}, {LV2ColourButton::kBlueDragType, {&blue, 4}}},
       true,
       true,
       0.0f,
       0.0f,
       0.5f,
       {0, 0, 127, 255}},
      {"bytes",
       {{LV2ColourButton::kColourDragType, {four, 4}}},
       true,
       true,
       9 / 255.0f,
       8 / 255.0f,
       7 / 255.0f,
       {9, 8, 7, 6}},
      {"three bytes",
       {{LV2ColourButton::kColourDragType, {three, 3}}},
       true,
       false,
       0.3f,
       0.3f,
       0.3f,
       {76, 76, 76, 255}},
      {"green only",
       {{LV2ColourButton::kGreenDragType, {&red, 4}}},
       false,
       false,
       0.3f,
       0.3f,
       0.3f,
       {76, 76, 76, 255}},
      {"other", {{0x54455854, {four, 4}}}, false, false, 0.3f, 0.3f, 0.3f, {76, 76, 76, 255}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same colour, so a refused drop must leave 0.3 in the floats and 76
    // in the bytes, as 0.3 x 255 is cut from 76.5.
    button.SetColourRGB(nxFCol(0.3f, 0.3f, 0.3f), 0);
    Orvane::OVDragDropEvent event;
    for (const auto& block : c.blocks)
      event.drag.AddData(block.first, block.second.first, block.second.second);
    button.DragEntered(event);
    EXPECT_EQ(event.accept, c.accepted);
    EXPECT_EQ(button.IsDragHighlighted(), c.accepted);
    Orvane::OVDragDropEvent within = event;
    // Cleared in the copy so that DragWithin has to accept by itself instead of inheriting the
    // answer of DragEntered.
    within.accept = false;
    button.DragWithin(within);
    EXPECT_EQ(within.accept, c.accepted);
    // Attached only now, so that the log holds just the messages of the drop.
    MessageLog log;
    log.ListenTo(&button);
    button.DragDropped(event);
    EXPECT_FALSE(button.IsDragHighlighted());
    // A drop that takes nothing must leave the performed action at 0, even if the drag was
    // accepted while hovering.
    EXPECT_EQ(event.drag.GetDragActionsPerformed(), c.taken ? 2u : 0u);
    EXPECT_FLOAT_EQ(button.GetColourRGB().r, c.r);
    EXPECT_FLOAT_EQ(button.GetColourRGB().g, c.g);
    EXPECT_FLOAT_EQ(button.GetColourRGB().b, c.b);
    EXPECT_EQ(Bytes(button.GetColour()), c.bytes);
    // The drop message, then one value message when a colour was taken.
    std::vector<uint32_t> ids{Orvane::kOVDragDroppedMessage};
    if (c.taken) ids.push_back(Orvane::kOVValueChangedMessage);
    EXPECT_EQ(log.ids, ids);
  }
}

TEST_F(LV2ColourButtonTest, APlaceholderGivesItsBoundsAndColourAndIsForgotten) {
  // The rectangle is given as top, left, bottom, right, as the checks below show.
  auto* placeholder = new Orvane::OVColourButton(Orvane::OVRect{5, 6, 25, 46}, window, 0);
  placeholder->SetColour(OVColour{255, 51, 0, 255}, 0);
  // PlaceLike clears the pointer it is given through a reference to an OVControl pointer, so the
  // test needs a variable of exactly that type.
  Orvane::OVControl* slot = placeholder;
  LV2ColourButton& placed = button;
  placed.PlaceLike(slot);
  EXPECT_EQ(slot, nullptr);
  const Orvane::OVRect bounds = placed.GetBounds();
  EXPECT_EQ(bounds.top, 5);
  EXPECT_EQ(bounds.left, 6);
  EXPECT_EQ(bounds.bottom, 25);
  EXPECT_EQ(bounds.right, 46);
  EXPECT_FLOAT_EQ(placed.GetColourRGB().r, 1.0f);
  // 51 / 255 is 0.2.
  EXPECT_FLOAT_EQ(placed.GetColourRGB().g, 0.2f);
  // Nothing happens without a placeholder.
  placed.PlaceLike(slot);
  EXPECT_EQ(slot, nullptr);
  delete placeholder;
}

}  // namespace
