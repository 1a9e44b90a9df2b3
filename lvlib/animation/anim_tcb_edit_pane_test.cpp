// Tests of the tension, continuity and bias pane: its layout, the values it shows for one key,
// several keys and none, stepping and typing values, and when the curve editor shows it.
#include "lvlib/animation/anim_tcb_edit_pane.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/animation/curve_editor_test_world.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/edit_text_key_filter.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/testing/recording_platform.h"

namespace {

// Checks the pane through a whole curve editor: a test selects a curve row, writes values straight
// into the node's keys, selects keys in the canvas, then reads the pane's fields and cues or the
// keys themselves. ShowGreen comes first in each test, because it makes the editor that the other
// helpers reach through pane. Key values are set before the keys are selected, since selecting is
// the step expected to fill the fields. The helpers name keys by frame, on component 1 of tint.
class TCBPaneTest : public lvcurvetest::CurveEditorWorld {
 protected:
  // The green curve selected; its keys at 10 and 20 carry the given values.
  apAnimTCBEditPane& ShowGreen() {
    Make();
    Select({node, tint, 1});
    return *pane->GetTCBPane();
  }
  nxAnimKey* KeyAt(double frame) {
    int c = -1;
    return node->ParamAnim(tint)->FindKeyByID(KeyId(tint, 1, frame), c);
  }
  std::string Text(int index) {
    std::string text;
    pane->GetTCBPane()->GetField(index)->GetText(text);
    return text;
  }
  std::string Cue(int index) { return pane->GetTCBPane()->GetCueText(index); }
  void SelectKeys(std::initializer_list<double> frames) {
    // Cleared first, so the listed frames become the whole selection; an empty list leaves no key
    // selected.
    Canvas().ClearSelection();
    for (double f : frames) Canvas().SelectKey(KeyId(tint, 1, f), true);
  }
};

TEST_F(TCBPaneTest, LaysItsGroupsOutFromTheMetrics) {
  apAnimTCBEditPane& tcb = ShowGreen();
  // The three groups repeat every 83 pixels: 3 × 83 = 249 for the width, 24 + 83 = 107 for the
  // second field, and 64 + 2 × 83 = 230 for the third stepper.
  EXPECT_EQ(tcb.GetWidth(), 249);
  EXPECT_EQ(tcb.GetField(1)->GetBounds().left, 24);
  EXPECT_EQ(tcb.GetStepper(1)->GetBounds().left, 64);
  EXPECT_EQ(tcb.GetField(2)->GetBounds().left, 107);
  EXPECT_EQ(tcb.GetStepper(3)->GetBounds().left, 230);
}

TEST_F(TCBPaneTest, GroupsCarryTheirLabelsTooltipsFilterAndEndlessSteppers) {
  using Imp = Orvane::recording::RecordingPlatform::ControlImp;
  auto imp = [](Orvane::OVControl* c) { return static_cast<Imp*>(c->GetImplementation()); };
  apAnimTCBEditPane& tcb = ShowGreen();
  const struct {
    const char* label;
    const char* tooltip;
  } groups[] = {{"T:", "Set Tension value for the selected key(s)"},
                {"C:", "Set Continuity value for the selected key(s)"},
                {"B:", "Set Bias value for the selected key(s)"}};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    // The pane numbers its values from 1, the table from 0.
    const auto& g = groups[k - 1];
    EXPECT_EQ(imp(tcb.GetLabel(k))->text, g.label);
    EXPECT_EQ(imp(tcb.GetLabel(k))->fontType, 3u);
    EXPECT_EQ(imp(tcb.GetLabel(k))->alignment, 3u);
    EXPECT_EQ(imp(tcb.GetField(k))->tooltip, g.tooltip);
    EXPECT_EQ(imp(tcb.GetStepper(k))->tooltip, g.tooltip);
    // The cast gives null both for a field without a filter and for a filter of another type, so
    // one check covers both.
    EXPECT_NE(dynamic_cast<Orvane::OVAllFloatingPointKeyFilter*>(tcb.GetField(k)->GetKeyFilter()),
              nullptr);
    // Endless: the framework keeps no limits for it, whatever range is asked.
    EXPECT_TRUE(tcb.GetStepper(k)->IsEndless());
    EXPECT_EQ(imp(tcb.GetStepper(k))->value, 0);
  }
}

TEST_F(TCBPaneTest, ShowsOneKeySharedValuesOfSeveralAndNothingForNone) {
  apAnimTCBEditPane& tcb = ShowGreen();
  ASSERT_TRUE(tcb.AreYouLatentlyVisible());
  // The two keys agree in tension and bias and differ only in continuity (0 against 0.75), so with
  // both selected only the second field may turn empty and show its cue.
  KeyAt(10)->SetTCB(0.5, 0, -0.25);
  KeyAt(20)->SetTCB(0.5, 0.75, -0.25);
  SelectKeys({10});
  EXPECT_EQ(tcb.GetSelectedKeys().size(), 1u);
  EXPECT_EQ(Text(1), "0.5");
  EXPECT_EQ(Text(2), "0");
  EXPECT_EQ(Text(3), "-0.25");
  SelectKeys({10, 20});
  EXPECT_EQ(Text(1), "0.5");
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(Cue(2), "--");
  EXPECT_EQ(Text(3), "-0.25");
  EXPECT_EQ(Cue(3), "");
  SelectKeys({});
  // Having no keys must look different from keys that disagree: the text is empty in both cases,
  // but here the cue is empty too.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Text(i), "") << i;
    EXPECT_EQ(Cue(i), "") << i;
  }
}

TEST_F(TCBPaneTest, StepsAreUnclampedAndTypedValuesGoIntoEverySelectedKey) {
  apAnimTCBEditPane& tcb = ShowGreen();
  KeyAt(10)->SetTCB(0.98, 0.1, 0);
  KeyAt(20)->SetTCB(0.2, 0.3, 0);
  SelectKeys({10});
  // Three steps of 0.02 take 0.98 to 1.04, past 1, where a clamped value would have stopped. The
  // key is compared with a tolerance because 0.02 has no exact binary form and the error adds up.
  for (int i = 0; i < 3; ++i) tcb.GetStepper(1)->HandleEndlessIncrement();
  EXPECT_NEAR(KeyAt(10)->Tension(), 1.04, 1e-12);
  EXPECT_EQ(Text(1), "1.04");
  tcb.GetStepper(1)->HandleEndlessDecrement();
  EXPECT_NEAR(KeyAt(10)->Tension(), 1.02, 1e-12);
  // Typing into the bias field: both keys, nothing else changes, no undo step.
  SelectKeys({10, 20});
  const size_t steps = UndoSteps();
  tcb.GetField(3)->SetText("0.3", 1);
  EXPECT_EQ(KeyAt(10)->Bias(), 0.3);
  EXPECT_EQ(KeyAt(20)->Bias(), 0.3);
  EXPECT_NEAR(KeyAt(10)->Tension(), 1.02, 1e-12);
  EXPECT_EQ(KeyAt(20)->Continuity(), 0.3);
  EXPECT_EQ(Text(3), "0.3");
  EXPECT_EQ(UndoSteps(), steps);
  // An emptied field applies 0; a field that reads as no finite number writes nothing.
  tcb.GetField(1)->SetText("", 1);
  EXPECT_EQ(KeyAt(10)->Tension(), 0);
  EXPECT_EQ(KeyAt(20)->Tension(), 0);
  tcb.GetField(2)->SetText("nan", 1);
  EXPECT_EQ(KeyAt(10)->Continuity(), 0.1);
  // 1e999 is spelled as a number but lies beyond the largest double, about 1.8e308, so it has no
  // finite value to write.
  tcb.GetField(2)->SetText("1e999", 1);
  EXPECT_EQ(KeyAt(20)->Continuity(), 0.3);
}

TEST_F(TCBPaneTest, ShowsOnlyForAComponentInTCB) {
  apAnimTCBEditPane& tcb = ShowGreen();
  EXPECT_TRUE(tcb.AreYouLatentlyVisible());
  // Neither row names a component: the first has a parameter with a negative component, the second
  // has both negative.
  for (const apAnimCurveRef& row : {apAnimCurveRef{node, tint, -2}, apAnimCurveRef{node, -1, -1}}) {
    Select(row);
    EXPECT_FALSE(tcb.AreYouLatentlyVisible()) << row.paramIndex;
  }
  // Only component 1 turns linear. The pane hides for it and shows again for component 0 of the
  // same parameter, so the mode is judged per component.
  node->SetParamComponentInterpolationMode(tint, 1, kNxAnimInterpolationLinear);
  Select({node, tint, 1});
  EXPECT_FALSE(tcb.AreYouLatentlyVisible());
  Select({node, tint, 0});
  EXPECT_TRUE(tcb.AreYouLatentlyVisible());
}

}  // namespace
