// Test helper for the colour picker: a recording platform that serves the picker's window
// description ("ColourPicker": type and bounds) and whose windows make the controls of their
// description when created (as a platform's description reader would), and the controls of
// the picker's and its panels' descriptions, made in code with their signatures; and the world
// one panel's tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker.h"
#include "lvlib/paramview/colour_picker_manager.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"

namespace lvpickertest {

using Orvane::OVCreateSignature;
using Orvane::OVRect;
using Orvane::OVWindow;

inline OVRect At(int x, int y, int w, int h) {
  OVRect r;
  Orvane::OVRectSetXYWidthHeight(r, x, y, w, h);
  return r;
}

template <class T>
T* Sign(T* control, uint32_t code, uint32_t number) {
  control->SetSignature(OVCreateSignature(code, number));
  return control;
}

inline Orvane::OVPopupList* Popup(OVWindow& w, int items) {
  std::vector<Orvane::OVPopupListItem> list(static_cast<size_t>(items));
  for (int i = 0; i < items; ++i)
    list[static_cast<size_t>(i)].SetText("Item " + std::to_string(i + 1));
  return new Orvane::OVPopupList(At(0, 0, 80, 20), list, w, 0);
}

inline Orvane::OVSlider* Slider(OVWindow& w, int maximum) {
  return new Orvane::OVSlider(At(0, 0, 100, 16), 0, maximum, 0, 0, 0, 0, w, 0);
}

inline Orvane::OVStepper* Stepper(OVWindow& w, int maximum) {
  return new Orvane::OVStepper(At(0, 0, 12, 20), 0, maximum, 0, 0, w, 0);
}

inline Orvane::OVPane* Placeholder(OVWindow& w, const OVRect& r) {
  return new Orvane::OVPane(r, w, 0);
}

// The "ColourPicker" window's own controls.
inline void AddPickerControls(OVWindow& w) {
  const uint32_t code = LV2ColourPicker::kSignatureCode;
  Sign(Placeholder(w, At(10, 40, 60, 40)), code, 1);
  Sign(Placeholder(w, At(80, 40, 60, 40)), code, 2);
  Sign(Placeholder(w, At(150, 40, 60, 40)), code, 3);
  Sign(Placeholder(w, At(0, 96, 260, 230)), code, 4);
  Sign(new Orvane::OVPushButton(At(0, 340, 60, 20), "", w, 0), code, 5);
  Sign(new Orvane::OVPushButton(At(70, 340, 60, 20), "", w, 0), code, 6);
  Sign(new Orvane::OVPushButton(At(140, 340, 20, 20), "", w, 0), code, 7);
  Sign(Placeholder(w, At(170, 340, 20, 20)), code, 8);
  Sign(new Orvane::OVPushButton(At(200, 340, 40, 20), "OK", w, 0), code, 9);
  Sign(new Orvane::OVPushButton(At(250, 340, 40, 20), "Cancel", w, 0), code, 10);
}

inline void AddSlidersControls(OVWindow& w) {
  const uint32_t code = Orvane::OVFourCharCode("SLDR");
  Sign(Popup(w, 3), code, 1);
  Sign(Popup(w, 2), code, 2);
  for (uint32_t n : {3u, 8u, 13u}) {
    const int y = static_cast<int>(n) * 10;
    Sign(new Orvane::OVStaticText(At(0, y, 40, 16), "", w, 0), code, n);
    Sign(Slider(w, 255), code, n + 1);
    Sign(new Orvane::OVEditText(At(150, y, 40, 16), "", w, 0), code, n + 2);
    Sign(Stepper(w, 255), code, n + 3);
    Sign(Placeholder(w, At(50, y, 256, 8)), code, n + 4);
  }
}

inline void AddWheelControls(OVWindow& w) {
  const uint32_t code = Orvane::OVFourCharCode("WHEL");
  Sign(Placeholder(w, At(0, 0, 230, 230)), code, 1);
  Sign(Slider(w, 200), code, 2);
  Sign(Placeholder(w, At(240, 0, 16, 200)), code, 3);
}

inline void AddShifterControls(OVWindow& w) {
  const uint32_t code = Orvane::OVFourCharCode("COCH");
  for (uint32_t n = 10; n <= 60; n += 10) {
    Sign(Placeholder(w, At(0, 0, 12, 12)), code, n);
    Sign(new Orvane::OVPanelButton(At(0, 0, 12, 12), 0, "", w, 0), code, n + 1);
    Sign(Placeholder(w, At(0, 0, 12, 12)), code, n + 2);
    Sign(new Orvane::OVPanelButton(At(0, 0, 12, 12), 0, "", w, 0), code, n + 3);
    Sign(Placeholder(w, At(0, 0, 12, 12)), code, n + 4);
  }
  Sign(Placeholder(w, At(0, 0, 12, 12)), code, 70);
  Sign(new Orvane::OVPanelButton(At(0, 0, 12, 12), 0, "", w, 0), code, 71);
  Sign(new Orvane::OVPanelButton(At(0, 0, 12, 12), 0, "", w, 0), code, 72);
  Sign(Placeholder(w, At(0, 0, 12, 12)), code, 73);
}

inline void AddMixerControls(OVWindow& w) {
  const uint32_t code = Orvane::OVFourCharCode("MIXR");
  Sign(Placeholder(w, At(0, 0, 20, 20)), code, 1);
  Sign(Placeholder(w, At(0, 0, 20, 20)), code, 14);
  Sign(Placeholder(w, At(0, 0, 20, 20)), code, 27);
  for (uint32_t n : {2u, 6u, 10u, 15u, 19u, 23u}) {
    Sign(Slider(w, 255), code, n);
    Sign(new Orvane::OVEditText(At(0, 0, 40, 16), "", w, 0), code, n + 1);
    Sign(Stepper(w, 255), code, n + 2);
    Sign(Placeholder(w, At(0, 0, 256, 8)), code, n + 3);
  }
  Sign(Slider(w, 100), code, 28);
  Sign(new Orvane::OVStaticText(At(0, 0, 40, 16), "", w, 0), code, 29);
  Sign(new Orvane::OVStaticText(At(0, 0, 40, 16), "", w, 0), code, 30);
}

// The picker's window description: a dialog whose content is 300 x 400 at (100, 100).
constexpr char kPickerDescription[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<gui>
  <window name="ColourPicker" type="2">
    <string name="title">Colours</string>
    <bounds top="100" left="100" width="300" height="400"/>
  </window>
</gui>
)";

// Windows made while it is installed get their controls from `describe` when created; the
// bounds they are created with are their content until set or moved, and their moves are kept. The
// "gui" files come from a folder of its own, which holds "ColourPicker" while `pickerFile`.
class PickerPlatform : public Orvane::recording::RecordingPlatform {
 public:
  explicit PickerPlatform(bool pickerFile = true)
      : folder_(std::filesystem::temp_directory_path() /
                ("colour_picker_gui_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::filesystem::remove(folder_ / "ColourPicker.gui");
    if (pickerFile) std::ofstream(folder_ / "ColourPicker.gui") << kPickerDescription;
    resources_ = std::make_unique<Orvane::OVResourceManager>(std::make_unique<Lookup>(folder_));
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(resources_.get());
  }
  ~PickerPlatform() override {
    Orvane::details::OVGUIParserManager::Instance()->DestroyAllTrees();
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Orvane::details::OVWindowImp* CreateWindowImp(OVWindow* window) override {
    return new DescribedWindow(this, window);
  }
  std::function<void(OVWindow&)> describe;
  std::vector<Orvane::OVPoint> moves;
  std::vector<OVRect> created;  // every native window's bounds
  OVRect content;

 private:
  class Lookup : public Orvane::details::OVResManagerImp {
   public:
    explicit Lookup(std::filesystem::path folder) : folder_(std::move(folder)) {}
    bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                         std::string& path) override {
      path = (folder_ / (name + "." + extension)).string();
      if (std::filesystem::exists(path)) return true;
      path.clear();
      return false;
    }
    void SetupBaseResourcePath() override {}

   private:
    std::filesystem::path folder_;
  };
  class DescribedWindow : public Orvane::details::OVLinWindowImp {
   public:
    DescribedWindow(PickerPlatform* p, OVWindow* w) : p_(p), w_(w) {}
    bool CreateNativeWindow(int32_t, uint32_t, const OVRect& bounds, const std::string&,
                            OVWindow*) override {
      p_->created.push_back(bounds);
      p_->content = bounds;
      if (p_->describe) p_->describe(*w_);
      return true;
    }
    void MoveTo(int16_t x, int16_t y, bool) override {
      p_->moves.emplace_back(x, y);
      p_->content = {y, x, y + (p_->content.bottom - p_->content.top),
                     x + (p_->content.right - p_->content.left)};
    }
    void GetContentBounds(OVRect& r) override { r = p_->content; }
    void SetContentBounds(const OVRect& r) override { p_->content = r; }
    void GetStructureBounds(OVRect& r) override { r = p_->content; }

   private:
    PickerPlatform* p_;
    OVWindow* w_;
  };

  std::filesystem::path folder_;
  std::unique_ptr<Orvane::OVResourceManager> resources_;
};

// Holds a picker as its callers must: by raw pointer, forgotten when the window says it closed
// (message 14), since a closed window deletes itself; one still open is deleted here.
class PickerHolder : public Orvane::OVMessenger {
 public:
  ~PickerHolder() override { Reset(nullptr); }
  void Reset(LV2ColourPicker* next) {
    if (picker) {
      StopListeningTo(picker);
      delete picker;
    }
    picker = next;
    if (picker) ListenTo(picker);
  }
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& m) override {
    if (sender == picker && m.GetMessageID() == Orvane::kOVWindowClosedMessage) {
      picker = nullptr;
      ++closes;
    }
  }
  LV2ColourPicker* picker = nullptr;
  int closes = 0;
};

// Every description, or all but the ones switched off.
struct Descriptions {
  bool picker = true, sliders = true, wheel = true, shifter = true, mixer = true;
  void operator()(OVWindow& w) const {
    if (picker) AddPickerControls(w);
    if (sliders) AddSlidersControls(w);
    if (wheel) AddWheelControls(w);
    if (shifter) AddShifterControls(w);
    if (mixer) AddMixerControls(w);
  }
};

// Stands in for the dialog beside a panel: keeps every colour the panel reports and answers its
// requests for the current colour.
class DialogStandIn : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
    auto* colour = static_cast<nxFCol*>(m.GetData());
    if (m.GetMessageID() == kColourPickerColourChangedMessage && colour)
      reported.push_back(*colour);
    if (m.GetMessageID() == kColourSlidersChangedMessage && colour) *colour = current;
  }
  std::vector<nxFCol> reported;
  nxFCol current;
};

// The manager as a first run leaves it.
inline void ResetManager() {
  LV2ColourPickerManager& m = LV2ColourPickerManager::Instance();
  m = LV2ColourPickerManager();
}

// The world of one panel's tests: a window holding the panel's controls as AddControls makes
// them, the panel, and the dialog beside it once Build has attached the panel where the picker
// puts its panels.
template <class Panel, void (*AddControls)(OVWindow&)>
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { AddControls(window); }
  bool Build() {
    const bool built = panel.AttachToWindow(At(0, 96, 260, 230), window);
    dialog.ListenTo(&panel);
    return built;
  }

  Orvane::recording::RecordingPlatform platform;
  OVWindow window{nullptr, 1};
  Panel panel;
  DialogStandIn dialog;
};

inline void ExpectNear(const nxFCol& c, float r, float g, float b) {
  EXPECT_NEAR(c.r, r, 1e-5f);
  EXPECT_NEAR(c.g, g, 1e-5f);
  EXPECT_NEAR(c.b, b, 1e-5f);
}

}  // namespace lvpickertest
