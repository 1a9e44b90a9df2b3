// Tests of the integer and floating-point editors, driven through their controls.
#include "lvlib/paramview/numeric_edit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/stepper.h"

namespace {

using lvparamtest::EditorPlatform;

const unsigned char kNo = 0;
const unsigned char kYes = 1;

class NumericEditTest : public lvparamtest::EditorWorld {
 protected:
  std::unique_ptr<apDoubleEdit> Double(const char* name) {
    return std::make_unique<apDoubleEdit>(pane, &window, &node, node.Index(name), &kNo, &kNo);
  }
  // A node whose only real parameter has the hint.
  struct HintedNode : public nxBase {
    explicit HintedNode(nxDoubleHint* hint, const char* name = "value") {
      Param(value, name, 0.0, hint);
    }
    double value = 0.0;
  };
};

TEST_F(NumericEditTest, AMenuWritesTheValueOfTheChosenItemAndShowsValuesSetElsewhere) {
  const int index = node.Index("choice");
  apIntEdit edit(pane, &window, &node, index, &kNo, &kNo);
  ASSERT_NE(edit.GetPopupList(), nullptr);
  EXPECT_EQ(edit.GetEditText(), nullptr);
  EXPECT_EQ(edit.GetPopupList()->GetValue(), 1);
  edit.GetPopupList()->SetValue(3, 1);  // the user picks the third item
  EXPECT_EQ(node.choice, 30);
  node.SetParam(index, 20, nxWhoSystem, true);
  edit.UpdateFromParam();
  EXPECT_EQ(edit.GetPopupList()->GetValue(), 2);
  EXPECT_EQ(node.choice, 20);
}

TEST_F(NumericEditTest, TypedIntegersTakeTheLeadingNumberAndAreNotClamped) {
  const int index = node.Index("ranged");
  apIntEdit edit(pane, &window, &node, index, &kNo, &kNo);
  ASSERT_NE(edit.GetSlider(), nullptr);
  struct Case {
    const char* text;
    int value, slider;
  };
  for (const Case& c : {Case{"12abc", 12, 12}, Case{"letters", 0, 0}, Case{" 77", 77, 77}}) {
    SCOPED_TRACE(c.text);
    edit.GetEditText()->SetText(std::string(c.text), 1);
    EXPECT_EQ(node.ranged, c.value);
    EXPECT_EQ(edit.GetSlider()->GetValue(), c.slider);
  }
}

TEST_F(NumericEditTest, IntegerSliderMovesWriteThroughTheFieldAndSteppersAddOne) {
  const int index = node.Index("ranged");
  apIntEdit edit(pane, &window, &node, index, &kNo, &kNo);
  lvparamtest::ChangeCounter counter;
  node.AttachParamReport(&counter);
  edit.GetSlider()->SetValue(25, 1);
  EXPECT_EQ(node.ranged, 25);
  EXPECT_EQ(EditorPlatform::Text(edit.GetEditText()), "25");
  EXPECT_EQ(counter.changes, std::vector<int>{index});
  edit.GetStepper()->HandleEndlessIncrement();
  EXPECT_EQ(node.ranged, 26);
  edit.GetStepper()->HandleEndlessDecrement();
  edit.GetStepper()->HandleEndlessDecrement();
  EXPECT_EQ(node.ranged, 24);
  EXPECT_EQ(EditorPlatform::Text(edit.GetEditText()), "24");
  node.DetachParamReport();
}

TEST_F(NumericEditTest, TheStepRuleFollowsRangeNameAndFocusPower) {
  EXPECT_DOUBLE_EQ(Double("amount")->GetStep(), 0.01);
  EXPECT_DOUBLE_EQ(Double("heading")->GetStep(), 0.5);

  nxDoubleHint curved;
  curved.SetParam("focus_power", 2.0, nxWhoSystem, true);
  HintedNode hinted(&curved);
  hinted.Init(&root, 0);
  apDoubleEdit edit(pane, &window, &hinted, hinted.NumParams() - 1, &kNo, &kNo);
  EXPECT_DOUBLE_EQ(edit.GetStepThreshold(), 0.0000390625);
  struct Case {
    double from, to;
  };
  for (const Case& c : {Case{0.5, 0.505}, Case{0.00001, 0.00001 + 0.0000390625}}) {
    hinted.value = c.from;
    edit.GetStepper()->HandleEndlessIncrement();
    EXPECT_DOUBLE_EQ(hinted.value, c.to) << c.from;
  }
  // The stepper writes the exact sum, not the shown text.
  hinted.value = 0.123456789;
  edit.GetStepper()->HandleEndlessDecrement();
  EXPECT_DOUBLE_EQ(hinted.value, 0.123456789 - 0.00123456789);

  nxDoubleHint extended;
  extended.SetParam("focus_power", 2.0, nxWhoSystem, true);
  extended.SetParam("do_extended_upper", static_cast<unsigned char>(1), nxWhoSystem, true);
  HintedNode wide(&extended);
  apDoubleEdit wideEdit(pane, &window, &wide, wide.NumParams() - 1, &kNo, &kNo);
  EXPECT_DOUBLE_EQ(wideEdit.GetStepThreshold(), apDoubleEdit::kExtendedStepThreshold);
}

TEST_F(NumericEditTest, TwoNamesHaveTheirOwnStepWhateverTheRange) {
  nxDoubleHint wide;
  wide.SetParam("max_value", 10.0, nxWhoSystem, true);
  struct Case {
    const char* name;
    double step;
  };
  for (const Case& c : {Case{"value", 0.1}, Case{"heading", 0.5}, Case{"elevation", 0.25},
                        Case{"Elevation", 0.1}}) {
    SCOPED_TRACE(c.name);
    HintedNode hinted(&wide, c.name);
    apDoubleEdit edit(pane, &window, &hinted, hinted.NumParams() - 1, &kNo, &kNo);
    EXPECT_DOUBLE_EQ(edit.GetStep(), c.step);
  }
}

TEST_F(NumericEditTest, AnEmptyRangeKeepsTheSliderAtItsLowEnd) {
  nxDoubleHint flat;
  flat.SetParam("min_value", 2.0, nxWhoSystem, true);
  flat.SetParam("max_value", 2.0, nxWhoSystem, true);
  HintedNode hinted(&flat);
  apDoubleEdit edit(pane, &window, &hinted, hinted.NumParams() - 1, &kNo, &kNo);
  for (const char* typed : {"5", "2", "-3"}) {
    edit.GetSlider()->SetValue(90, 0);
    edit.GetEditText()->SetText(std::string(typed), 1);
    EXPECT_EQ(edit.GetSlider()->GetValue(), 0) << typed;
  }
  EXPECT_EQ(hinted.value, -3.0);
}

TEST_F(NumericEditTest, ATypedValuePutsACurvedSliderAtTheRootOfItsShareOfTheRange) {
  struct Case {
    double minimum, maximum, power;
    const char* typed;
    int position;  // of 0 to 160: the integer part of 160 x ((v - min) / range)^(1 / power)
  };
  const Case kCases[] = {{0, 1, 2, "0.25", 80},  {0, 1, 2, "0.3", 87},   {2, 6, 2, "3", 80},
                         {2, 6, 2, "10", 160},   {2, 6, 2, "1", 0},      {0, 1, 3, "0.125", 80},
                         {0, 1, 0.5, "0.5", 40}, {0, 1, 0.5, "0.9", 129}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.typed) + " power " + std::to_string(c.power));
    nxDoubleHint curved;
    curved.SetParam("min_value", c.minimum, nxWhoSystem, true);
    curved.SetParam("max_value", c.maximum, nxWhoSystem, true);
    curved.SetParam("focus_power", c.power, nxWhoSystem, true);
    HintedNode hinted(&curved);
    apDoubleEdit edit(pane, &window, &hinted, hinted.NumParams() - 1, &kNo, &kNo);
    ASSERT_NE(edit.GetSlider(), nullptr);
    edit.GetEditText()->SetText(std::string(c.typed), 1);
    EXPECT_EQ(edit.GetSlider()->GetValue(), c.position);
    EXPECT_EQ(hinted.value, std::strtod(c.typed, nullptr));
  }
}

TEST_F(NumericEditTest, TheExtendedSliderCurveAndItsInverse) {
  nxDoubleHint extended;
  extended.SetParam("do_extended_lower", static_cast<unsigned char>(1), nxWhoSystem, true);
  HintedNode hinted(&extended);
  apDoubleEdit edit(pane, &window, &hinted, hinted.NumParams() - 1, &kNo, &kNo);
  Orvane::OVSlider* slider = edit.GetSlider();
  ASSERT_NE(slider, nullptr);
  struct Case {
    int position;
    double value;
  };
  for (const Case& c : {Case{80, 0.0}, Case{120, 1.0}, Case{40, -1.0}, Case{160, 1e10}}) {
    slider->SetValue(c.position, 1);
    EXPECT_NEAR(hinted.value, c.value, std::fabs(c.value) * 1e-6) << c.position;
  }
  edit.GetEditText()->SetText(std::string("-1"), 1);
  EXPECT_EQ(slider->GetValue(), 40);
}

TEST_F(NumericEditTest, ASliderMoveWritesOnceThroughSixDigitsAndTheSliderStays) {
  nxDoubleHint curved;
  curved.SetParam("focus_power", 3.0, nxWhoSystem, true);
  HintedNode hinted(&curved);
  apDoubleEdit edit(pane, &window, &hinted, hinted.NumParams() - 1, &kNo, &kNo);
  lvparamtest::ChangeCounter counter;
  hinted.AttachParamReport(&counter);
  edit.GetSlider()->SetValue(57, 1);
  EXPECT_EQ(counter.changes.size(), 1u);
  const double exact = std::pow(57.0 / 160.0, 3.0);
  nxString six;
  six.SetDouble(exact, "%.6g");
  EXPECT_EQ(hinted.value, std::strtod(six.Str(), nullptr));
  EXPECT_NE(hinted.value, exact);
  EXPECT_EQ(edit.GetSlider()->GetValue(), 57);
  hinted.DetachParamReport();
}

TEST_F(NumericEditTest, NoSliderOrStepperWhenTheRowAsksAndTheLayoutSplitsInThirds) {
  apDoubleEdit bare(pane, &window, &node, node.Index("amount"), &kYes, &kYes);
  EXPECT_EQ(bare.GetSlider(), nullptr);
  EXPECT_EQ(bare.GetStepper(), nullptr);
  apDoubleEdit full(pane, &window, &node, node.Index("amount"), &kNo, &kNo);
  full.Place(190, 0, 280, 26);
  // (280 - 20) / 3 = 86 less the stepper; the slider one gap after the third.
  EXPECT_EQ(EditorPlatform::Box(full.GetEditText()), (std::vector<int>{190, 3, 71, 20}));
  EXPECT_EQ(EditorPlatform::Box(full.GetStepper()), (std::vector<int>{261, 2, 15, 22}));
  EXPECT_EQ(EditorPlatform::Box(full.GetSlider()), (std::vector<int>{286, 5, 184, 16}));
}

}  // namespace
