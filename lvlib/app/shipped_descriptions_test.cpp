// Tests of the shipped GUI descriptions that have no window test of their own reading them: each
// is built through the window reanimator, and every control its window looks up is there, of
// the kind the window expects.
#include "lvlib/app/shipped_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_reanimator.h"

namespace {

using Orvane::OVControl;

// A null control gives false, since dynamic_cast of null is null, and a class derived from T
// passes as T. The instantiations share one signature, so a table can store them as plain function
// pointers.
template <class T>
bool Is(OVControl* control) {
  return dynamic_cast<T*>(control) != nullptr;
}

// One control to look up: the number is joined with the description's four-character code into the
// control's signature, and the function decides whether the control found has the right class.
struct Expected {
  uint32_t number;
  bool (*is)(OVControl*);
};

// The channel editors of the sliders and mixer panels: (label,) slider, text, stepper, stripe
// from each first id; the sliders panel adds its two pop-ups, the mixer its wells, mix slider
// and labels.
std::vector<Expected> Units(std::vector<uint32_t> firsts, bool sliders) {
  std::vector<Expected> all;
  if (sliders) {
    all.push_back({1, Is<Orvane::OVPopupList>});
    all.push_back({2, Is<Orvane::OVPopupList>});
  } else {
    // The wells take the numbers the channel units leave free: units from 2, 6 and 10 fill 2 to
    // 13, those from 15, 19 and 23 fill 15 to 26, so 1, 14 and 27 remain.
    for (uint32_t n : {1u, 14u, 27u}) all.push_back({n, Is<Orvane::OVPane>});
    all.push_back({28, Is<Orvane::OVSlider>});
    all.push_back({29, Is<Orvane::OVStaticText>});
    all.push_back({30, Is<Orvane::OVStaticText>});
  }
  for (uint32_t n : firsts) {
    // The label takes the first id and moves n on by one, so a sliders unit spans five ids and a
    // mixer unit four. From 3: label 3, slider 4, text 5, stepper 6, pane 7, and the next unit
    // starts at 8.
    if (sliders) all.push_back({n++, Is<Orvane::OVStaticText>});
    all.push_back({n, Is<Orvane::OVSlider>});
    all.push_back({n + 1, Is<Orvane::OVEditText>});
    all.push_back({n + 2, Is<Orvane::OVStepper>});
    all.push_back({n + 3, Is<Orvane::OVPane>});
  }
  return all;
}

// The shifter's six units (well, button, well, button, well) and its darker and lighter row.
std::vector<Expected> ShifterUnits() {
  std::vector<Expected> all;
  // The tens pick the unit and k the place in it, with even k a pane and odd k a button: unit 10
  // is panes 10, 12 and 14 with buttons 11 and 13.
  for (uint32_t n = 10; n <= 60; n += 10)
    for (uint32_t k = 0; k < 5; ++k)
      all.push_back({n + k, k % 2 ? &Is<Orvane::OVPanelButton> : &Is<Orvane::OVPane>});
  all.push_back({70, Is<Orvane::OVPane>});
  all.push_back({71, Is<Orvane::OVPanelButton>});
  all.push_back({72, Is<Orvane::OVPanelButton>});
  all.push_back({73, Is<Orvane::OVPane>});
  return all;
}

// The code array needs five chars, four for the code and one for the literal's terminating null.
// An empty title is compared like the others, so an embedded panel must report an empty one.
struct Description {
  const char* file;
  const char* window;
  const char code[5];
  const char* title;  // an embedded panel has none
  std::vector<Expected> controls;
};

const Description kDescriptions[] = {
    {"PreviewLocation",
     "Window",
     "PRLC",
     "Preview Location",
     {{1, Is<Orvane::OVSeparatorLine>},
      {2, Is<Orvane::OVStaticText>},
      {3, Is<Orvane::OVStaticText>},
      {4, Is<Orvane::OVStaticText>},
      {5, Is<Orvane::OVStaticText>},
      {6, Is<Orvane::OVSeparatorLine>},
      {7, Is<Orvane::OVStaticText>},
      {8, Is<Orvane::OVStaticText>},
      {9, Is<Orvane::OVStaticText>},
      {10, Is<Orvane::OVStaticText>},
      {11, Is<Orvane::OVStaticText>},
      {12, Is<Orvane::OVStaticText>}}},
    {"PerformanceWarning",
     "Window",
     "PWDI",
     "Performance Warning",
     {{1, Is<Orvane::OVPushButton>}, {2, Is<Orvane::OVCheckBox>}}},
    {"ColourPicker",
     "ColourPicker",
     "PIKR",
     "Colours",
     {{1, Is<Orvane::OVPane>},
      {2, Is<Orvane::OVPane>},
      {3, Is<Orvane::OVPane>},
      {4, Is<Orvane::OVPane>},
      {5, Is<Orvane::OVPushButton>},
      {6, Is<Orvane::OVPushButton>},
      {7, Is<Orvane::OVPushButton>},
      {8, Is<Orvane::OVPane>},
      {9, Is<Orvane::OVPushButton>},
      {10, Is<Orvane::OVPushButton>}}},
    {"ColourPickerSlidersPanel", "Window", "SLDR", "", Units({3, 8, 13}, true)},
    {"ColourPickerWheelPanel",
     "Window",
     "WHEL",
     "",
     {{1, Is<Orvane::OVPane>}, {2, Is<Orvane::OVSlider>}, {3, Is<Orvane::OVPane>}}},
    {"ColourPickerShifterPanel", "Window", "COCH", "", ShifterUnits()},
    {"ColourPickerMixerPanel", "Window", "MIXR", "", Units({2, 6, 10, 15, 19, 23}, false)},
};

TEST(ShippedDescriptions, EachBuildsEveryControlItsWindowLooksUp) {
  Orvane::recording::RecordingPlatform platform;
  // Declared after the platform and so destroyed before it; the destructor takes the resource
  // manager away from the parser before that manager itself goes.
  lvtest::ScopedShippedDescriptions shipped;
  Orvane::details::OVWindowReanimator* reanimator = Orvane::details::OVWindowReanimator::Instance();
  for (const Description& d : kDescriptions) {
    SCOPED_TRACE(d.file);
    int32_t type = 0;
    uint32_t flags = 0;
    Orvane::OVRect bounds;
    std::string title;
    ASSERT_TRUE(reanimator->GetWindowInfoFromFile(d.file, d.window, type, flags, bounds, title));
    EXPECT_EQ(title, d.title);
    EXPECT_GT(bounds.right - bounds.left, 0);
    // A fresh window for each description, so a control left by an earlier one cannot satisfy a
    // lookup here.
    Orvane::OVWindow window(nullptr, 1);
    ASSERT_TRUE(reanimator->CreateWindowControlsFromFile(d.file, d.window, &window));
    reanimator->ReleaseFile(d.file);
    for (const Expected& e : d.controls) {
      SCOPED_TRACE(e.number);
      OVControl* control = window.GetControlByID(
          Orvane::OVCreateSignature(Orvane::OVFourCharCode(d.code), e.number));
      // Stops at a missing control, so that the check below fails only for a control of the wrong
      // class.
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(e.is(control));
    }
  }
}

}  // namespace
