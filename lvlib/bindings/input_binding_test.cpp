// Tests of the binding record: serials, order and equality, descriptions and dumps.
#include "lvlib/bindings/input_binding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "lvlib/bindings/input_binding_manager.h"

namespace {

using Orvane::OVKeyCode;
using B = LV2InputBinding;

LV2InputDomain D(int v) { return static_cast<LV2InputDomain>(v); }
LV2InputAction A(int v) { return static_cast<LV2InputAction>(v); }

// The counter is process-wide, so the first serials are seen only in a process of their own.
TEST(LV2InputBindingDeathTest, FirstSerialsOfAProcessAreTwoThenThree) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";  // re-runs this test alone
  // The checks run in a child process, whose result reaches the parent only through the exit code,
  // hence std::exit with 0 or 1 in place of EXPECT lines. The threadsafe style starts the program
  // afresh, while a plain fork would inherit a counter already advanced by earlier tests.
  EXPECT_EXIT(
      {
        LV2InputBinding first;
        LV2InputBinding second;
        std::exit(first.unassigned == 2 && second.unassigned == 3 && first != second &&
                          first < second
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LV2InputBinding, ConstructorsAndSettersFillTheirFields) {
  const B placeholder;
  EXPECT_TRUE(placeholder.IsUnassigned());
  EXPECT_EQ(placeholder.domain, 0);
  EXPECT_FALSE(placeholder.hidden);

  // A binding made from a domain and an action is real at once: its serial is 0, the value that
  // marks an assigned record.
  const B basic(D(2), A(1));
  EXPECT_EQ(basic.basicAction, 1);
  EXPECT_EQ(basic.unassigned, 0u);
  // The six arguments are domain, buttons, wheel direction, wheel axis, modifiers and key; the
  // four-argument form leaves out both wheel fields.
  const B wheel(D(1), 0, B::kWheelAway, B::kWheelAxisY, B::kShift, OVKeyCode());
  EXPECT_TRUE(wheel.HasMouseWheel());
  EXPECT_FALSE(wheel.HasKey());
  // A wheel input needs both a direction and an axis, so either one alone does not count.
  EXPECT_FALSE(B(D(1), 0, B::kWheelAway, 0, 0, OVKeyCode()).HasMouseWheel());
  EXPECT_FALSE(B(D(1), 0, 0, B::kWheelAxisY, 0, OVKeyCode()).HasMouseWheel());

  // Set makes a placeholder real and keeps its hidden flag.
  B b;
  b.hidden = true;
  b.Set(D(3), B::kLeftButton, B::kControl, OVKeyCode(65));
  EXPECT_EQ(b.unassigned, 0u);
  EXPECT_TRUE(b.hidden);
  EXPECT_TRUE(b.HasMouseButtons());
  EXPECT_TRUE(b.HasKey());
  // Setting by action wipes the earlier inputs: the left button and key 65 both go back to 0.
  b.Set(D(3), A(2));
  EXPECT_EQ(b.mouseButtons, 0);
  EXPECT_EQ(b.keyCode.GetValue(), 0);
  EXPECT_EQ(b.basicAction, 2);
  // SetUnassigned(false) keeps the input fields.
  B p;
  p.mouseButtons = 4;
  p.SetUnassigned(false);
  EXPECT_FALSE(p.IsUnassigned());
  EXPECT_EQ(p.mouseButtons, 4);
  p.SetUnassigned(true);
  EXPECT_TRUE(p.IsUnassigned());
}

TEST(LV2InputBinding, OrderIgnoresHiddenAndEqualityDoesNot) {
  B shown(D(3), 1, 0, OVKeyCode());
  B hidden = shown;
  hidden.hidden = true;
  EXPECT_FALSE(shown < hidden);
  EXPECT_FALSE(hidden < shown);
  EXPECT_NE(shown, hidden);
  std::map<B, int> map;
  // The map relies on operator< alone, so the hidden copy finds the existing entry and overwrites
  // its value; the size stays 1 although the two keys compare unequal.
  map[shown] = 1;
  map[hidden] = 2;
  EXPECT_EQ(map.size(), 1u);

  // Two placeholders are distinct keys even with equal inputs.
  B p1, p2;
  EXPECT_NE(p1, p2);
  EXPECT_TRUE(p1 < p2);

  // Field order: domain first, then basic action, buttons, direction, axis, modifiers, serial,
  // key code last.
  EXPECT_TRUE(B(D(1), 4, 8, OVKeyCode(9)) < B(D(2), 0, 0, OVKeyCode()));
  // In these cases the left side has larger values in later fields, so a comparison that looked at
  // the fields in another order would fail.
  EXPECT_TRUE(B(D(2), 4, 8, OVKeyCode(9)) < B(D(2), A(1)));
  EXPECT_TRUE(B(D(2), 1, 8, OVKeyCode(9)) < B(D(2), 2, 0, OVKeyCode()));
  EXPECT_TRUE(B(D(2), 1, 1, 2, 8, OVKeyCode(9)) < B(D(2), 1, 2, 1, 0, OVKeyCode()));
  EXPECT_TRUE(B(D(2), 1, 0, OVKeyCode(9)) < B(D(2), 1, 1, OVKeyCode()));
  B serial(D(2), 1, 1, OVKeyCode(1));
  serial.unassigned = 1;
  // Serial 0 sorts before serial 1 even though key code 99 is larger than 1.
  EXPECT_TRUE(B(D(2), 1, 1, OVKeyCode(99)) < serial);
  EXPECT_TRUE(B(D(2), 1, 1, OVKeyCode(-1)) < B(D(2), 1, 1, OVKeyCode(1)));  // signed key codes
}

TEST(LV2InputBinding, MatchingIsExactInEveryInputField) {
  const B bound(D(3), 0, B::kShift | B::kControl, OVKeyCode(65));
  EXPECT_TRUE(bound.Matches(B(D(3), 0, B::kShift | B::kControl, OVKeyCode(65))));
  // Modifiers are compared as a whole set: a missing Control fails here, and an extra Alt fails on
  // the next line.
  EXPECT_FALSE(bound.Matches(B(D(3), 0, B::kShift, OVKeyCode(65))));
  EXPECT_FALSE(bound.Matches(B(D(3), 0, B::kShift | B::kControl | B::kAlt, OVKeyCode(65))));
  EXPECT_FALSE(bound.Matches(B(D(2), 0, B::kShift | B::kControl, OVKeyCode(65))));
}

TEST(LV2InputBinding, AStandInMatchesTheInputsOfItsBasicAction) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  m->AddDefaultBindings();
  const B standIn(D(2), A(1));  // the default click: left button in the basic domain
  EXPECT_TRUE(standIn.Matches(B(D(2), B::kLeftButton, 0, OVKeyCode())));
  EXPECT_TRUE(standIn.Matches(B(D(5), B::kLeftButton, 0, OVKeyCode())));
  EXPECT_FALSE(standIn.Matches(B(D(2), B::kRightButton, 0, OVKeyCode())));
  EXPECT_FALSE(B(D(2), A(7)).Matches(B(D(2), B::kLeftButton, 0, OVKeyCode())));
}

TEST(LV2InputBinding, DescriptionsWithoutAStringTableShowTheKeys) {
  const std::string keyText =
      Orvane::details::OVKeyMapper::Instance()->GetStringForKey(OVKeyCode(65));
  // The mapper may have no name for the key; the expected text then drops the hyphen along with
  // the name.
  const std::string shiftAndKey = keyText.empty() ? "shiftKey" : "shiftKey-" + keyText;
  B placeholder;
  placeholder.Set(D(1), B::kLeftButton, B::kShift, OVKeyCode(65));
  // This has to follow Set, which would clear the unassigned state again. The record keeps its
  // button, modifier and key, yet must be described as not assigned.
  placeholder.SetUnassigned(true);
  struct Case {
    const char* what;
    B binding;
    std::string text;
  };
  // The text follows a fixed order of modifiers before buttons, wheel or key, whatever the order
  // of the flags in the source. The masks 15 and 7 switch on all four modifiers and all three
  // buttons.
  const Case kCases[] = {
      {"control and shift with the left button",
       B(D(1), B::kLeftButton, B::kControl | B::kShift, OVKeyCode()),
       "controlKey-shiftKey-leftMouseButton"},
      {"every modifier in display order", B(D(1), 0, 15, OVKeyCode()),
       "systemKey-altKey-controlKey-shiftKey"},
      {"every button", B(D(1), 7, 0, OVKeyCode()),
       "leftMouseButton-middleMouseButton-rightMouseButton"},
      {"vertical wheel away", B(D(1), 0, B::kWheelAway, B::kWheelAxisY, 0, OVKeyCode()),
       "mouseWheelYAway"},
      {"vertical wheel toward", B(D(1), 0, B::kWheelToward, B::kWheelAxisY, 0, OVKeyCode()),
       "mouseWheelYToward"},
      {"horizontal wheel right", B(D(1), 0, B::kWheelRight, B::kWheelAxisX, 0, OVKeyCode()),
       "mouseWheelXRight"},
      {"horizontal wheel left", B(D(1), 0, B::kWheelLeft, B::kWheelAxisX, 0, OVKeyCode()),
       "mouseWheelXLeft"},
      {"axis without direction", B(D(1), 0, 0, B::kWheelAxisY, 0, OVKeyCode()), ""},
      {"alt with wheel", B(D(1), 0, B::kWheelAway, B::kWheelAxisY, B::kAlt, OVKeyCode()),
       "altKey-mouseWheelYAway"},
      {"shift with a key", B(D(1), 0, B::kShift, OVKeyCode(65)), shiftAndKey},
      {"no input", B(D(1), 0, 0, OVKeyCode()), ""},
      {"placeholder", placeholder, "not assigned"},
      {"stand-in", B(D(2), A(3)), "Basic action"},
  };
  for (const Case& c : kCases) {
    // EXPECT_EQ does not stop the loop, so the trace tells which case a failure belongs to.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.binding.GetDescription(), c.text);
  }
}

TEST(LV2InputBinding, DumpPrintsTwoLines) {
  // Key 65597 is above 65535, so a key code cut to 16 bits would print as 61. Buttons 5 and
  // modifiers 9 must appear as plain decimal masks.
  B b(D(3), 5, B::kWheelAway, B::kWheelAxisY, 9, OVKeyCode(65597));
  b.hidden = true;
  ::testing::internal::CaptureStdout();
  b.Dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Dumping binding...\nDomain = 3, basic action 0, buttons = 5, wheel direction = 2, "
            "wheel axis = 2, modifiers = 9, key = 65597, hidden = true, unassigned = 0\n");
}

}  // namespace
