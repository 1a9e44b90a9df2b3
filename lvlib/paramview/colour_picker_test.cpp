// Tests of the colour picker dialog: opening on Linux, the window from its description, the
// panels and their buttons, switching and the context tokens, Pick Up, Drop, Cancel and other
// closes, random variation, the palette and the wells' double clicks. The window's controls are
// made with its description's signatures when the window is created.
#include "lvlib/paramview/colour_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/paramview/colour_picker_test_world.h"
#include "lvlib/paramview/colour_picker_well.h"
#include "lvlib/paramview/sliders_colour_picker_panel.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/clipboard.h"
#include "orvane/windows/window_manager.h"

namespace {

using namespace lvpickertest;

class ColourPickerDialog : public ::testing::Test {
 protected:
  void SetUp() override { ResetManager(); }
  void TearDown() override {
    held.Reset(nullptr);
    ResetManager();
  }

  // The picker made last, while it lives.
  LV2ColourPicker& Make(Descriptions d = {}) {
    platform.describe = d;
    held.Reset(new LV2ColourPicker(nullptr, nullptr));
    return *held.picker;
  }
  std::vector<std::string> PanelNames() const {
    std::vector<std::string> names;
    for (const auto& panel : held.picker->GetPanels()) names.push_back(panel->GetName());
    return names;
  }
  Orvane::OVPushButton* Button(uint32_t number) {
    return dynamic_cast<Orvane::OVPushButton*>(
        held.picker->GetControlByID(OVCreateSignature(LV2ColourPicker::kSignatureCode, number)));
  }
  // Presses a button while the modal loop runs.
  void DuringModal(std::function<void()> act) {
    platform.onModalLoop = [act](Orvane::OVDialog*) { act(); };
  }

  PickerPlatform platform;
  PickerHolder held;  // after the platform: the picker goes first
};

void ExpectColour(const nxFCol& c, float r, float g, float b) {
  EXPECT_FLOAT_EQ(c.r, r);
  EXPECT_FLOAT_EQ(c.g, g);
  EXPECT_FLOAT_EQ(c.b, b);
}

TEST_F(ColourPickerDialog, OnLinuxOpenForColourReturnsTheStartColourNotCancelled) {
  LV2ColourPicker& p = Make();
  const nxFCol out = p.OpenForColour(nxFCol(0.2f, 0.4f, 0.6f));
  ExpectColour(out, 0.2f, 0.4f, 0.6f);
  EXPECT_FALSE(p.WasCancelled());
  // Never closed before: the window stays where the framework put it.
  EXPECT_TRUE(platform.moves.empty());
}

TEST_F(ColourPickerDialog, SetUpAddsTheFourPanelsWithTheirButtons) {
  LV2ColourPicker& p = Make();
  EXPECT_EQ(PanelNames(),
            (std::vector<std::string>{"Sliders", "Colour Wheel", "Shifter", "Mixer"}));
  ASSERT_EQ(p.GetPanelButtons().size(), 4u);
  const std::string tooltips[] = {"Sliders Panel", "Colour Wheel Panel", "Shifter Panel",
                                  "Mixer Panel"};
  // Content 300 wide: x = (300 - 128 - 42) / 2 = 65, then steps of 32; the palette 10 further.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Orvane::OVPanelButton* b = p.GetPanelButtons()[i].second;
    auto* imp =
        dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(b->GetImplementation());
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->tooltip, tooltips[i]);
    EXPECT_EQ(b->GetBounds().left, 65 + 32 * static_cast<int>(i));
    EXPECT_EQ(b->GetWidth(), 32);
  }
  auto* palette = dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
      p.GetPaletteButton()->GetImplementation());
  EXPECT_EQ(palette->tooltip, "Open  colour picker.");
  EXPECT_EQ(p.GetPaletteButton()->GetBounds().left, 65 + 128 + 10);
  // Panel 1 is shown; Drop is disabled; the drop well is empty.
  EXPECT_EQ(p.GetCurrentPanelIndex(), 1u);
  EXPECT_EQ(p.GetPanelButtons()[0].second->GetValue(), 1);
  EXPECT_FALSE(Button(LV2ColourPicker::kDropButton)->AreYouEnabled());
  EXPECT_FALSE(p.GetDropWell()->hasColour);
  std::string text;
  Button(LV2ColourPicker::kPickUpButton)->GetText(text);
  EXPECT_EQ(text, "Pick Up");
  // The placeholders were replaced by the wells.
  EXPECT_NE(p.GetStartWell(), nullptr);
  EXPECT_EQ(p.GetControlByID(OVCreateSignature(LV2ColourPicker::kSignatureCode, 1)),
            p.GetStartWell());
}

TEST_F(ColourPickerDialog, ARefusedPanelLeavesTheOthersWorking) {
  Descriptions d;
  d.shifter = false;
  LV2ColourPicker& p = Make(d);
  EXPECT_EQ(PanelNames(), (std::vector<std::string>{"Sliders", "Colour Wheel", "Mixer"}));
  p.SelectPanelByIndex(3);
  EXPECT_EQ(p.GetPanels()[2]->GetName(), "Mixer");
  // The Mixer allows no random variation.
  EXPECT_FALSE(Button(LV2ColourPicker::kRandomButton)->AreYouEnabled());
  p.SelectPanelByIndex(2);
  EXPECT_TRUE(Button(LV2ColourPicker::kRandomButton)->AreYouEnabled());
}

TEST_F(ColourPickerDialog, AnOutOfRangeLastPanelSelectsTheFirst) {
  for (int last : {0, 5, 99}) {
    SCOPED_TRACE(last);
    LV2ColourPickerManager::Instance().lastPanel = last;
    LV2ColourPicker& p = Make();
    p.SelectPanelByIndex(3);
    p.OpenForColour(nxFCol(0, 0, 0));
    EXPECT_EQ(p.GetCurrentPanelIndex(), 1u);
  }
}

TEST_F(ColourPickerDialog, SwitchingStoresTheLeavingTokenAndRestoresTheShownOne) {
  LV2ColourPickerManager& m = LV2ColourPickerManager::Instance();
  m.SetPanelContextToken("Sliders", 514);
  LV2ColourPicker& p = Make();
  auto* sliders = dynamic_cast<LV2SlidersColourPickerPanel*>(p.GetPanels()[0].get());
  ASSERT_NE(sliders, nullptr);
  EXPECT_EQ(sliders->GetContextToken(), 514u);  // HSB, fractions
  sliders->GetModePopup()->SetValue(1, 1);
  sliders->GetFormatPopup()->SetValue(1, 1);
  p.GetPanelButtons()[1].second->Action();  // Colour Wheel
  EXPECT_EQ(p.GetCurrentPanelIndex(), 2u);
  EXPECT_EQ(m.GetPanelContextToken("Sliders"), 257u);
  // Another stored token comes back when the panel is shown again.
  m.SetPanelContextToken("Sliders", 0x204);
  p.GetPanelButtons()[0].second->Action();
  EXPECT_EQ(sliders->GetContextToken(), 0x204u);
  EXPECT_EQ(sliders->GetMode(), 3u);
  EXPECT_EQ(m.GetPanelContextToken("Colour Wheel"), 0u);
}

TEST_F(ColourPickerDialog, PickUpThenCancelKeepsTheManagersColour) {
  LV2ColourPicker& p = Make();
  LV2ColourPickerManager& m = LV2ColourPickerManager::Instance();
  DuringModal([&] {
    p.SetCurrentColour(nxFCol(0.5f, 0.25f, 1.0f));
    Button(LV2ColourPicker::kPickUpButton)->Action();
    EXPECT_TRUE(m.hasPickedUpColour);  // at once, whatever the outcome
    EXPECT_TRUE(Button(LV2ColourPicker::kDropButton)->AreYouEnabled());
    EXPECT_TRUE(p.GetDropWell()->hasColour);
    p.SetCurrentColour(nxFCol(0, 0, 0));
    Button(LV2ColourPicker::kCancelButton)->Action();
  });
  const nxFCol out = p.OpenForColour(nxFCol(0.1f, 0.1f, 0.1f));
  ExpectColour(out, 0.1f, 0.1f, 0.1f);
  EXPECT_TRUE(p.WasCancelled());
  EXPECT_TRUE(m.hasPickedUpColour);
  ExpectColour(m.pickedUpColour, 0.5f, 0.25f, 1.0f);
  // The copy on the clipboard.
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  ASSERT_TRUE(clipboard->DoYouHaveThisCustomDataType(Orvane::OVFourCharCode("FCOL")));
  float channels[3] = {};
  ASSERT_EQ(clipboard->GetCustomDataSize(Orvane::OVFourCharCode("FCOL")), sizeof(channels));
  clipboard->CopyCustomData(Orvane::OVFourCharCode("FCOL"), channels, sizeof(channels));
  EXPECT_EQ(channels[1], 0.25f);
  EXPECT_EQ(platform.clipboardSynchronisations, 1);

  // The next opening offers it for dropping, and Drop uses it.
  LV2ColourPicker& next = Make();
  DuringModal([&] {
    EXPECT_TRUE(Button(LV2ColourPicker::kDropButton)->AreYouEnabled());
    Button(LV2ColourPicker::kDropButton)->Action();
    Button(LV2ColourPicker::kOkButton)->Action();
  });
  ExpectColour(next.OpenForColour(nxFCol(0, 0, 0)), 0.5f, 0.25f, 1.0f);
  EXPECT_FALSE(next.WasCancelled());
}

TEST_F(ColourPickerDialog, CancelReturnsTheStartColourAnotherCloseTheEditedOne) {
  LV2ColourPicker& p = Make();
  DuringModal([&] {
    p.SetCurrentColour(nxFCol(1, 0, 0));
    nxFCol panelColour(0, 1, 0);
    p.GetPanels()[0]->SendAMessage(kColourPickerColourChangedMessage, &panelColour);
    EXPECT_EQ(p.GetCurrentColour(), panelColour);
    Button(LV2ColourPicker::kCancelButton)->Action();
  });
  ExpectColour(p.OpenForColour(nxFCol(0.3f, 0.3f, 0.3f)), 0.3f, 0.3f, 0.3f);
  EXPECT_TRUE(p.WasCancelled());
  // The state went to the manager: position from the content bounds, panel index.
  EXPECT_EQ(LV2ColourPickerManager::Instance().lastPosition, Orvane::OVPoint(100, 100));
  EXPECT_EQ(LV2ColourPickerManager::Instance().lastPanel, 1);

  // Closing it another way deletes the dialog inside the loop; the edited colour comes back
  // all the same. Not cancelled: the manager keeps nothing of this opening (a Cancel would
  // have stored panel 3).
  LV2ColourPickerManager::Instance().lastPanel = 2;
  LV2ColourPicker& other = Make();
  DuringModal([&] {
    other.SetCurrentColour(nxFCol(1, 0, 0));
    other.SelectPanelByIndex(3);
    other.HandleClose();
  });
  EXPECT_EQ(held.closes, 0);
  ExpectColour(other.OpenForColour(nxFCol(0.3f, 0.3f, 0.3f)), 1, 0, 0);
  EXPECT_EQ(held.closes, 1);
  EXPECT_EQ(held.picker, nullptr);
  EXPECT_EQ(LV2ColourPickerManager::Instance().lastPanel, 2);
  // The remembered position is used this time.
  ASSERT_FALSE(platform.moves.empty());
  EXPECT_EQ(platform.moves.front(), Orvane::OVPoint(100, 100));
}

TEST_F(ColourPickerDialog, OpeningRestoresTheRememberedPlaceKeptOnTheDisplay) {
  // The display under the window is not known (0): the picker falls back on display 2, whose
  // working area is 1600 x 1000 at (40, 20).
  platform.windowCallsLogged = true;
  platform.displaysHaveBounds = true;
  platform.displayWorkingBounds = OVRect{20, 40, 1020, 1640};
  struct Case {
    int x, y;
    std::vector<Orvane::OVPoint> moves;
  };
  const Case kCases[] = {
      {-65535, 65535, {}},
      {120, 80, {{120, 80}}},
      {3000, 80, {{3000, 80}, {1639, 80}}},
      {120, 5, {{120, 5}, {120, 20}}},
      {10, 300, {{10, 300}, {40, 300}}},
      {900, 1500, {{900, 1500}, {900, 1019}}},
      // Either half of the mark of none leaves the window where it is.
      {-65535, 300, {}},
      {700, 65535, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    LV2ColourPickerManager::Instance().lastPosition = Orvane::OVPoint(c.x, c.y);
    LV2ColourPicker& p = Make();
    platform.moves.clear();
    platform.log.clear();
    p.OpenForColour(nxFCol(0, 0, 0));
    EXPECT_EQ(platform.moves, c.moves);
    EXPECT_NE(std::find(platform.log.begin(), platform.log.end(), "WorkingBounds 2"),
              platform.log.end());
  }
}

TEST_F(ColourPickerDialog, TheWindowComesFromItsDescription) {
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  const uint32_t windowsBefore = windows->GetNumWindows();
  LV2ColourPicker& p = Make();
  EXPECT_EQ(windows->GetNumWindows(), windowsBefore + 1);
  ASSERT_EQ(platform.created.size(), 1u);
  EXPECT_EQ(platform.created[0].left, 100);
  EXPECT_EQ(platform.created[0].top, 100);
  EXPECT_EQ(p.GetWindowType(), Orvane::OVDialog::kDialogWindowType);
  EXPECT_EQ(p.GetCreationTitle(), "Colours");
  // Its content grew to the first panel: the Sliders' 165 and the rows above and below it.
  EXPECT_EQ(p.GetContentHeight(),
            165 + LV2ColourPicker::kHeightAbovePanel + LV2ColourPicker::kHeightBelowPanel);
}

TEST(ColourPickerShipped, TheShippedDescriptionsGiveTheDialogAndItsFourPanels) {
  ResetManager();
  Orvane::recording::RecordingPlatform platform;
  lvtest::ScopedShippedDescriptions shipped;
  PickerHolder held;
  held.Reset(new LV2ColourPicker(nullptr, nullptr));
  LV2ColourPicker& p = *held.picker;
  std::vector<std::string> names;
  for (const auto& panel : p.GetPanels()) names.push_back(panel->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Sliders", "Colour Wheel", "Shifter", "Mixer"}));
  EXPECT_EQ(p.GetPanelButtons().size(), 4u);
  EXPECT_NE(p.GetStartWell(), nullptr);
  for (uint32_t number = 5; number <= 10; ++number) {
    if (number == 8) continue;  // the drop well's place
    SCOPED_TRACE(number);
    EXPECT_NE(dynamic_cast<Orvane::OVPushButton*>(
                  p.GetControlByID(OVCreateSignature(LV2ColourPicker::kSignatureCode, number))),
              nullptr);
  }
  // The rows above and below the panel area are the shipped layout's: the area is 230 high at
  // top 96 in a 370-high window, so a 230-high panel fills the window as it was laid out.
  Orvane::OVControl* area = p.GetControlByID(OVCreateSignature(LV2ColourPicker::kSignatureCode, 4));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetBounds().top, 96);
  EXPECT_EQ(area->GetHeight(), 230);
  p.SelectPanelByIndex(2);  // the Colour Wheel, 230 high
  EXPECT_EQ(p.GetContentHeight(), 370);
  p.SelectPanelByIndex(1);  // the Sliders, 165 high
  EXPECT_EQ(p.GetContentHeight(), 370 - 230 + 165);
  held.Reset(nullptr);
  ResetManager();
}

TEST(ColourPickerWithoutDescription, MakesNoWindowAndStillAnswersTheStartColour) {
  ResetManager();
  PickerPlatform platform(false);
  platform.describe = Descriptions();
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  const uint32_t windowsBefore = windows->GetNumWindows();
  PickerHolder held;
  held.Reset(new LV2ColourPicker(nullptr, nullptr));
  LV2ColourPicker& p = *held.picker;
  // No native window, no registration, no set-up.
  EXPECT_TRUE(platform.created.empty());
  EXPECT_EQ(windows->GetNumWindows(), windowsBefore);
  EXPECT_TRUE(p.GetPanels().empty());
  EXPECT_EQ(p.GetStartWell(), nullptr);
  ExpectColour(p.OpenForColour(nxFCol(0.2f, 0.4f, 0.6f)), 0.2f, 0.4f, 0.6f);
  EXPECT_FALSE(p.WasCancelled());
  // Cancelling stores the state with no panel: no token, the index 0.
  p.HandleCancel();
  EXPECT_TRUE(p.WasCancelled());
  EXPECT_EQ(LV2ColourPickerManager::Instance().lastPanel, 0);
  held.Reset(nullptr);
  ResetManager();
}

TEST_F(ColourPickerDialog, RandomVariationKeepsFullAndEmptyChannels) {
  LV2ColourPicker& p = Make();
  std::srand(7);
  for (int i = 0; i < 20; ++i) {
    p.SetCurrentColour(nxFCol(1, 0, 0.5f));
    Button(LV2ColourPicker::kRandomButton)->Action();
    const nxFCol c = p.GetCurrentColour();
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    const float blue = c.b * 255.0f;
    EXPECT_NEAR(blue, std::round(blue), 1e-3f);
    EXPECT_GE(blue, 119.0f - 1e-3f);
    EXPECT_LE(blue, 135.0f + 1e-3f);
  }
}

TEST_F(ColourPickerDialog, ThePaletteRoundsToWholeBytes) {
  LV2ColourPicker& p = Make();
  p.SetCurrentColour(nxFCol(0.1f, 0.2f, 0.3f));
  p.GetPaletteButton()->Action();
  ExpectColour(p.GetCurrentColour(), 25.0f / 255.0f, 51.0f / 255.0f, 76.0f / 255.0f);
  // A colour reported by the platform dialog becomes the current one.
  Orvane::OVColour picked{255, 0, 51, 255};
  p.GetPlatformPicker().SendAMessage(Orvane::kOVColourPickerChangedMessage, &picked);
  ExpectColour(p.GetCurrentColour(), 1, 0, 0.2f);
}

TEST_F(ColourPickerDialog, WellDoubleClicks) {
  LV2ColourPicker& p = Make();
  p.OpenForColour(nxFCol(0.2f, 0.2f, 0.2f));
  p.SetCurrentColour(nxFCol(1, 0, 0));
  Orvane::OVMouseEvent twice;
  twice.kind = Orvane::OVMouseEvent::kDoubleClick;
  p.GetCurrentWell()->HandleMouseEvent(twice);
  EXPECT_EQ(p.GetCurrentColour(), nxFCol(1, 0, 0));  // the current well changes nothing
  twice.localPosition = Orvane::OVPoint(25, 30);     // variations cell 3: more saturation
  p.GetVariationsWell()->HandleMouseEvent(twice);
  EXPECT_EQ(p.GetCurrentColour(), p.GetVariationsWell()->GetVariations()[3]);
  p.GetStartWell()->HandleMouseEvent(twice);
  ExpectColour(p.GetCurrentColour(), 0.2f, 0.2f, 0.2f);
  // A request for the current colour is answered; one without data is ignored.
  nxFCol asked(-1, -1, -1);
  p.GetPanels()[1]->SendAMessage(kColourSlidersChangedMessage, &asked);
  ExpectColour(asked, 0.2f, 0.2f, 0.2f);
  p.GetPanels()[1]->SendAMessage(kColourSlidersChangedMessage, nullptr);
}

}  // namespace
