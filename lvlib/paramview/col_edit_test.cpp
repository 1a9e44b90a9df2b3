// Tests of the colour editor and its well.
#include "lvlib/paramview/col_edit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lvlib/paramview/colour_picker.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/stepper.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/windows/dialog.h"

namespace {

using lvparamtest::EditorPlatform;

// The editor's constructor takes its three flags by address, so the tests need named objects to
// point at instead of literals.
const unsigned char kNo = 0;
const unsigned char kYes = 1;

// Joins an editor and its well on the test world's node, whose colour starts as (0.2, -0.9, 0.5).
// As a member of the derived class, `edit` is destroyed before anything in EditorWorld.
class ColEditTest : public lvparamtest::EditorWorld {
 protected:
  ColEditTest() {
    // The editor must exist first because the well takes a pointer to it. SetColourButton then
    // closes the link the other way, so that UpdateFromParam can refresh the well.
    edit =
        std::make_unique<apColEdit>(pane, &window, &node, node.Index("colour"), &kNo, &kNo, &kNo);
    button = new apChooseColButton(pane, &window, &node, node.Index("colour"), edit.get());
    edit->SetColourButton(button);
    button->Enable();
  }
  // Checks the node rather than the controls, so a passing test shows that the edit reached the
  // parameter. The tolerance admits float rounding from the text and the rescale.
  void ExpectColour(float r, float g, float b) {
    EXPECT_NEAR(node.colour.r, r, 1e-6f);
    EXPECT_NEAR(node.colour.g, g, 1e-6f);
    EXPECT_NEAR(node.colour.b, b, 1e-6f);
  }
  std::unique_ptr<apColEdit> edit;
  apChooseColButton* button = nullptr;  // the pane's
};

// Brightness keeps the sign of the largest component, so -0.9 shows for (0.2, -0.9, 0.5). Typing
// 0.45 multiplies all three by 0.45 / -0.9 = -0.5, which flips every sign.
TEST_F(ColEditTest, BrightnessIsTheSignedLargestComponentAndTypingRescales) {
  EXPECT_EQ(EditorPlatform::Text(edit->GetValueField()), "-0.9");
  edit->GetValueField()->SetText(std::string("0.45"), 1);
  ExpectColour(-0.1f, 0.45f, -0.25f);
  // Red and green tie in magnitude, so red gives the sign; in the next case blue wins because 0.3
  // exceeds 0.2.
  EXPECT_FLOAT_EQ(apColEdit::Brightness(0.5f, -0.5f, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(apColEdit::Brightness(0.1f, 0.2f, -0.3f), -0.3f);

  // Black has no ratio to scale by, so the typed brightness goes into all three components as a
  // grey.
  node.colour = nxManRgb(0, 0, 0);
  edit->UpdateFromParam();
  edit->GetValueField()->SetText(std::string("0.7"), 1);
  ExpectColour(0.7f, 0.7f, 0.7f);
}

// Keys on blue alone are enough to mark the whole row. Colour and font change on UpdateFromParam,
// so each change to the frame or the animation is followed by a call.
TEST_F(ColEditTest, AnAnimatedColourShowsItsValueKeyedOrAnimatedInBold) {
  Orvane::OVEditText* value = edit->GetValueField();
  auto* imp = EditorPlatform::Imp(value);
  auto shown = [value] {
    const Orvane::OVColour c = EditorPlatform::TextColour(value);
    return std::vector<int>{c.red, c.green, c.blue};
  };
  edit->UpdateFromParam();
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(imp->fontType, 1u);

  const int colour = node.Index("colour");
  node.SetParamKey(colour, 2, 10.0);  // blue only
  node.SetParamKey(colour, 2, 20.0);
  struct Case {
    double frame;
    std::vector<int> colour;
  };
  // Frame 10.4 still counts as on the key at 10, while 15.0 lies between the two keys and takes
  // the animated colour. Both use the bold font.
  for (const Case& c : {Case{10.4, {0, 192, 0}}, Case{15.0, {0, 160, 240}}}) {
    SCOPED_TRACE(c.frame);
    root.currentFrame = c.frame;
    edit->UpdateFromParam();
    EXPECT_EQ(shown(), c.colour);
    EXPECT_EQ(imp->fontType, 2u);
  }
  node.DeleteParamAnim(colour);
  edit->UpdateFromParam();
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(imp->fontType, 1u);
}

TEST_F(ColEditTest, TheRowKeepsAThirdLessTheStepperForTheValueAndGivesTheSliderTheRest) {
  // The well must be placed first, because Place measures the row up to the well's left edge at
  // 440.
  button->SetBoundsWidthHeight(440, 3, 20, 20);
  edit->Place(200, 0, 230, 26);
  // u = (440 - 200) - 2 x 10 = 220; the value field u / 3 - 15 wide, the slider one gap of 8
  // after the stepper to the row end.
  EXPECT_EQ(EditorPlatform::Box(edit->GetValueField()), (std::vector<int>{200, 3, 58, 20}));
  // The stepper starts where the value field ends, 200 + 58 = 258. The slider starts at 258 + 15 +
  // 8 = 281 and is 149 wide, ending at 430 = 200 + 230.
  EXPECT_EQ(EditorPlatform::Box(edit->GetStepper()), (std::vector<int>{258, 2, 15, 22}));
  EXPECT_EQ(EditorPlatform::Box(edit->GetSlider()), (std::vector<int>{281, 5, 149, 16}));

  // Without a stepper nothing is taken off the third, so the field is 220 / 3 = 73 wide in whole
  // pixels.
  apColEdit bare(pane, &window, &node, node.Index("colour"), &kYes, &kYes, &kNo);
  bare.SetColourButton(button);
  bare.Place(200, 0, 230, 26);
  EXPECT_EQ(EditorPlatform::Box(bare.GetValueField()), (std::vector<int>{200, 3, 73, 20}));
  EXPECT_EQ(bare.GetStepper(), nullptr);
  EXPECT_EQ(bare.GetSlider(), nullptr);
}

TEST_F(ColEditTest, TheSliderShowsTheClampedBrightnessAndWritesThroughTheField) {
  Orvane::OVSlider* slider = edit->GetSlider();
  ASSERT_NE(slider, nullptr);
  // Brightness 3 lies beyond the slider's range, so the slider stops at kSliderMaximum while the
  // parameter keeps its value. Brightness 0.5 below gives 0.5 x 160 = 80.
  node.colour = nxManRgb(3, 1, 0);
  edit->UpdateFromParam();
  EXPECT_EQ(slider->GetValue(), 160);
  node.colour = nxManRgb(0.25f, 0.5f, 0.1f);
  edit->UpdateFromParam();
  EXPECT_EQ(slider->GetValue(), 80);
  // 40 / 160 = 0.25 is half the old brightness of 0.5, so each component halves. The slider must
  // still read 40 after the write has come back through the field.
  slider->SetValue(40, 1);
  ExpectColour(0.125f, 0.25f, 0.05f);
  EXPECT_EQ(slider->GetValue(), 40);
  // One step takes the brightness from 0.25 to 0.275, and the other components scale by the same
  // 1.1.
  edit->GetStepper()->HandleEndlessIncrement();
  ExpectColour(0.1375f, 0.275f, 0.055f);
}

TEST_F(ColEditTest, TheWellShowsTheClampedGammaFormAndABrightColourAsWhite) {
  // Covers both clamps and the curve between them: 4 shows as 1, -1 as 0, and 0.5 as 0.5^(1/2.2).
  node.colour = nxManRgb(4, 0.5f, -1);
  edit->UpdateFromParam();
  EXPECT_FLOAT_EQ(button->GetColourRGB().r, 1.0f);
  EXPECT_NEAR(button->GetColourRGB().g, std::pow(0.5, 1 / 2.2), 1e-6);
  EXPECT_FLOAT_EQ(button->GetColourRGB().b, 0.0f);
  EXPECT_EQ(button->GetColour().red, 255);
}

TEST_F(ColEditTest, APickGoesThroughTheFieldsAndACancelledOneChangesNothing) {
  node.colour = nxManRgb(4, 4, 4);
  edit->UpdateFromParam();
  // The hook stands in for the user while the picker's modal loop runs. ASSERT_NE leaves just the
  // lambda on failure, not the test.
  platform.onModalLoop = [](Orvane::OVDialog* dialog) {
    auto* picker = dynamic_cast<LV2ColourPicker*>(dialog);
    ASSERT_NE(picker, nullptr);
    picker->SetCurrentColour(nxFCol(0.5f, 1.0f, 0.0f));
    picker->HandleOK();
  };
  lvparamtest::ChangeCounter counter;
  node.AttachParamReport(&counter);
  button->HandleClick();
  // Red, green and blue fields, then the brightness rescale: four writes, four digits.
  EXPECT_EQ(counter.changes.size(), 4u);
  // The picked 0.5 is a display value: 0.5^2.2 is about 0.21764, which the field's four digits cut
  // to 0.2176. 1 and 0 are unchanged by the curve.
  EXPECT_NEAR(node.colour.r, 0.2176f, 1e-6f);
  EXPECT_FLOAT_EQ(node.colour.g, 1.0f);
  EXPECT_FLOAT_EQ(node.colour.b, 0.0f);

  platform.onModalLoop = [](Orvane::OVDialog* dialog) {
    auto* picker = dynamic_cast<LV2ColourPicker*>(dialog);
    picker->SetCurrentColour(nxFCol(0.1f, 0.1f, 0.1f));
    picker->HandleCancel();
  };
  // The count must stay at 4: a cancelled pick writes nothing, not even the old colour again.
  button->HandleClick();
  EXPECT_FLOAT_EQ(node.colour.g, 1.0f);
  EXPECT_EQ(counter.changes.size(), 4u);
  // The counter is a local while the node belongs to the fixture, so it is detached before it goes
  // out of scope.
  node.DetachParamReport();
}

TEST_F(ColEditTest, DroppedFloatsAreLinearAndDroppedBytesAreDisplayValues) {
  Orvane::OVDragDropEvent floats;
  const float red = 2.0f, blue = 0.5f;
  const double wrong = 1.0;
  floats.drag.AddData(LV2ColourButton::kRedDragType, &red, 4);
  // Eight bytes where a 4-byte float is expected: green is taken as 0 rather than misread or left
  // at its old -0.9. Red at 2.0 shows that dropped floats are not clamped.
  floats.drag.AddData(LV2ColourButton::kGreenDragType, &wrong, 8);
  floats.drag.AddData(LV2ColourButton::kBlueDragType, &blue, 4);
  button->DragDropped(floats);
  ExpectColour(2.0f, 0.0f, 0.5f);
  EXPECT_EQ(floats.drag.GetDragActionsPerformed(), 2u);

  Orvane::OVDragDropEvent bytes;
  const uint8_t colour[4] = {255, 0, 0, 255};
  bytes.drag.AddData(LV2ColourButton::kColourDragType, colour, 4);
  button->DragDropped(bytes);
  ExpectColour(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(bytes.drag.GetDragActionsPerformed(), 2u);
}

TEST_F(ColEditTest, ADragCarriesTheLinearComponentsAndTheTag) {
  // Values outside 0 ... 1 and a non-zero tag show that the drag takes the parameter itself, not
  // the clamped colour that the well displays.
  node.colour = nxManRgb(2.0f, 0.25f, -1.0f, 100);
  edit->UpdateFromParam();
  Orvane::OVDragStartInfo info;
  EXPECT_TRUE(button->DragShouldStart(info));
  ASSERT_EQ(platform.drags.size(), 1u);
  Orvane::details::OVDragData data = platform.drags[0];
  const uint32_t types[3] = {LV2ColourButton::kRedDragType, LV2ColourButton::kGreenDragType,
                             LV2ColourButton::kBlueDragType};
  const float expected[3] = {2.0f, 0.25f, -1.0f};
  for (int i = 0; i < 3; ++i) {
    float value = 0;
    ASSERT_TRUE(data.CopyData(types[i], &value));
    EXPECT_EQ(value, expected[i]);
  }
  int32_t tag = 0;
  // CopyData is given no buffer size, so the size is checked before it writes into the 4-byte tag.
  ASSERT_EQ(data.GetDataSize(apChooseColButton::kTagDragType), 4u);
  ASSERT_TRUE(data.CopyData(apChooseColButton::kTagDragType, &tag));
  EXPECT_EQ(tag, 100);
}

// With the swatch flag set there is no value field, yet a drop on the well must still reach the
// node. Blue is absent from the drag and becomes 0 instead of keeping its old 0.5.
TEST_F(ColEditTest, ASwatchHasOnlyItsWellWhichStillEdits) {
  apColEdit swatch(pane, &window, &node, node.Index("colour"), &kNo, &kNo, &kYes);
  EXPECT_EQ(swatch.GetValueField(), nullptr);
  EXPECT_EQ(swatch.GetStepper(), nullptr);
  EXPECT_EQ(swatch.GetSlider(), nullptr);
  auto* well = new apChooseColButton(pane, &window, &node, node.Index("colour"), &swatch);
  swatch.SetColourButton(well);
  Orvane::OVDragDropEvent floats;
  const float green = 0.75f;
  floats.drag.AddData(LV2ColourButton::kRedDragType, &green, 4);
  floats.drag.AddData(LV2ColourButton::kGreenDragType, &green, 4);
  well->DragDropped(floats);
  ExpectColour(0.75f, 0.75f, 0.0f);
}

}  // namespace
