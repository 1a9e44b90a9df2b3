// Tests of the image preview pane: a new pane, the information text and its zoom, the solo
// channel keys, the windowed zoom drag, the alpha checkerboard and the row order of images and
// bitmaps.
#include "lvlib/mainwindow/image_preview_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/image_scroller.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "nxlib/image/image.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/placard.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::OVColour;
using Orvane::recording::RecordingPlatform;

// Four floats in a row, the layout of one pixel in the images built below, so that a pixel can be
// copied whole.
struct Rgba {
  float r, g, b, a;
};

// A float RGBA image, rows given bottom first as the image stores them.
std::shared_ptr<nxImage> Image(int width, int height, const std::vector<Rgba>& pixels) {
  // Four channels of four bytes each, which the information text reports as 32 bit.
  auto image = std::make_shared<nxImage>(4, 4);
  image->Init(0, 0, width, height);
  // The vector must hold width * height entries. In an image of 1 by 2 the second entry is row 1,
  // which the pane shows at the top.
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      std::memcpy(image->PixelAddress(column, row), &pixels[row * width + column], sizeof(Rgba));
  return image;
}

std::string Colour(const OVColour& c) {
  // The channels are bytes; to_string turns them into numbers, so opaque black reads "0,0,0,255"
  // and a failed comparison is readable.
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) +
         "," + std::to_string(c.alpha);
}

// Coordinates are those of the display, with row 0 at the top for both kinds of source.
std::string DisplayAt(const apImagePreviewPane& pane, uint32_t x, uint32_t y) {
  OVColour c;
  pane.GetDisplay().GetPixel(x, y, c);
  return Colour(c);
}

// Context menus that pop up and report the item the user picks (0: none).
class ChoosingPlatform : public RecordingPlatform {
 public:
  class MenuImp : public Orvane::recording::ContextualMenuImp {
   public:
    MenuImp(Orvane::OVMenu* menu, ChoosingPlatform* p) : ContextualMenuImp(menu), p_(p) {}
    // The selection is reported before Show returns, the order ShowContextMenu depends on. With
    // choice 0 no message is sent, yet the menu still counts as shown.
    bool Show(Orvane::OVControl* control, const Orvane::OVPoint& point) override {
      ContextualMenuImp::Show(control, point);
      if (p_->choice) GetAbstraction()->HandleMenuItemSelected(p_->choice);
      ++p_->shown;
      return true;
    }

   private:
    ChoosingPlatform* p_;
  };
  Orvane::details::OVMenuImp* CreateContextualMenuImp(Orvane::OVMenu* menu) override {
    // The implementation borrows this platform for choice and shown, so the platform must outlive
    // the menus it serves.
    return new MenuImp(menu, this);
  }
  uint32_t choice = 0;
  int shown = 0;
};

class ImagePreviewPane : public ::testing::Test {
 protected:
  // Drags and cursor changes both stop early in an inactive window. Visibility is left alone here;
  // the cursor test turns it on itself.
  ImagePreviewPane() { platform.windowsActive = true; }
  // A pane whose viewport is 984 by 744.
  std::unique_ptr<apImagePreviewPane> Make(int width = 1000, int height = 800) {
    Orvane::OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, width, height);
    // The pane borrows the fixture's window. Panes are local to the tests, so they are gone before
    // the window is.
    return std::make_unique<apImagePreviewPane>(bounds, &window);
  }
  // The key event bound to an action of the render view.
  static Orvane::OVKeyEvent Key(int action) {
    // If several keys are bound to the action, the last one is used. With no key binding the event
    // stays as constructed, which the solo test rules out with its check for a key code of 0.
    Orvane::OVKeyEvent event;
    for (const LV2InputBinding& b : LV2InputBindingManager::Instance()->GetBindingsForAction(
             static_cast<LV2InputAction>(action)))
      if (b.HasKey()) {
        event.keyCode = static_cast<uint32_t>(b.keyCode.GetValue());
        event.modifiers = static_cast<uint32_t>(b.modifierKeys);
      }
    return event;
  }
  static std::string Label(apImagePreviewPane& pane) {
    std::string text;
    // Reads the text back from the label control, so it can be compared with the string the pane
    // keeps.
    pane.GetInfoLabel()->GetText(text);
    return text;
  }

  // Declared before the window, so the platform exists when the window is built and is destroyed
  // after it.
  ChoosingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
};

TEST_F(ImagePreviewPane, ANewPaneShowsNothingButItsEmptyInformation) {
  auto pane = Make();
  EXPECT_EQ(pane->GetKindName(), "image_preview_pane");
  EXPECT_EQ(pane->GetChannelMode(), apImagePreviewPane::kRGB);
  EXPECT_FALSE(pane->GetAlphaFlag());
  // The view could hold the placeholder more than three times over, yet the zoom is 1: fitting
  // shrinks but does not enlarge it.
  EXPECT_EQ(pane->GetZoom(), 1.0f);  // 200 by 200 fits the view
  EXPECT_EQ(pane->GetInfoText(), "Info: ");
  EXPECT_EQ(Label(*pane), "Info: ");
  EXPECT_EQ(pane->GetDisplay().GetWidth(), 200u);
  EXPECT_EQ(DisplayAt(*pane, 199, 199), "0,0,0,255");
  // Laid out from the scroll-bar thickness: the viewport leaves room for the bars and buttons.
  const Orvane::OVRect viewport = pane->GetViewport()->GetBounds();
  EXPECT_EQ(viewport.top, 20);
  EXPECT_EQ(viewport.right - viewport.left, 984);
  EXPECT_EQ(viewport.bottom - viewport.top, 744);
  EXPECT_EQ(pane->GetVerticalBar()->GetKindName(), "imp_scrollbar");
  // Best fit, the separator and nine steps from 10% to 800%, with ids 2001 to 2011.
  EXPECT_EQ(pane->GetZoomMenu()->CountMenuItems(), 11u);
  EXPECT_EQ(pane->GetChannelMenu()->CountMenuItems(), 5u);

  // A small pane fits 200 by 200 into a 134 by 94 view.
  auto small = Make(150, 150);
  // The height decides: 94 / 200 = 0.47 is less than 134 / 200 = 0.67.
  EXPECT_FLOAT_EQ(small->GetZoom(), 94.0f / 200.0f);
}

RecordingPlatform::ControlImp& Imp(Orvane::OVControl* control) {
  // The cast holds only for controls whose implementation came from the recording platform, as it
  // does under this fixture.
  return *static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
}

std::vector<int32_t> Edges(const Orvane::OVRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(ImagePreviewPane, TheLayoutFollowsTheBarMetricsAndTheBindings) {
  Orvane::recording::ScopedMetrics metrics;
  // The metrics must be set before Make, because the pane reads them once while it lays itself
  // out.
  metrics.Set(-9970, 18);  // F
  metrics.Set(-9955, 2);   // O: S = 16
  auto pane = Make(300, 200);
  struct Case {
    const char* name;
    Orvane::OVControl* control;
    // An edge bound to the right gains 40 and one bound to the bottom gains 30; an edge without a
    // binding keeps its value.
    std::vector<int32_t> edges, grown;  // left, top, right, bottom; after growing by 40 x 30
    const char* tooltip;
  };
  // The vertical bar shows both metrics at work: it starts at 300 - 16 = 284, is 18 wide and so
  // ends at 302. Its bottom is 20 + (200 - 40 - 18) = 162.
  const Case kCases[] = {
      {"placard", pane->GetPlacard(), {0, 0, 300, 20}, {0, 0, 340, 20}, ""},
      {"text", pane->GetInfoLabel(), {10, 2, 290, 18}, {10, 2, 330, 18}, ""},
      {"horizontal", pane->GetHorizontalBar(), {0, 162, 282, 180}, {0, 192, 322, 210}, ""},
      {"vertical", pane->GetVerticalBar(), {284, 20, 302, 162}, {324, 20, 342, 192}, ""},
      {"viewport", pane->GetViewport(), {0, 20, 284, 164}, {0, 20, 324, 194}, ""},
      {"zoom", pane->GetZoomButton(), {0, 180, 24, 200}, {0, 210, 24, 230}, "Zoom the image."},
      {"channels",
       pane->GetChannelsButton(),
       {24, 180, 48, 200},
       {24, 210, 48, 230},
       "Choose image channels to view (RGBA)."},
      {"alpha", pane->GetAlphaButton(), {48, 180, 68, 200}, {48, 210, 68, 230}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edges(c.control->GetBounds()), c.edges);
    EXPECT_EQ(Imp(c.control).tooltip, c.tooltip);
  }
  EXPECT_EQ(pane->GetHorizontalBar()->GetMinValue(), 0);
  EXPECT_EQ(pane->GetHorizontalBar()->GetMaxValue(), 100);
  // Both the viewport and the canvas over it take the keyboard focus.
  EXPECT_TRUE(pane->GetViewport()->GetAcceptsFocus());
  EXPECT_TRUE(pane->GetCanvas()->GetAcceptsFocus());
  // The canvas moves with the viewport, so its bounds are not part of the table.
  EXPECT_EQ(pane->GetCanvas()->GetContainer(), pane->GetViewport());

  // The layout code does not run again here, so the grown edges test the bindings alone.
  pane->Resize(340, 230);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edges(c.control->GetBounds()), c.grown);
  }
}

TEST_F(ImagePreviewPane, EachZoomItemOfTheButtonSetsItsStep) {
  auto pane = Make();
  // Larger than the view in both directions, so that best fit differs from 100%.
  pane->SetBitmap(std::make_shared<Orvane::OVBitmap>(2000, 2000, false));
  struct Case {
    uint32_t item;
    float zoom;
  };
  // The smaller ratio wins: 744 / 2000 = 0.372 against 984 / 2000 = 0.492.
  const Case kCases[] = {{2001, 744.0f / 2000.0f},  // best fit into the 984 by 744 view
                         {2003, 0.1f},
                         {2004, 0.15f},
                         {2005, 0.25f},
                         {2006, 0.5f},
                         {2007, 1.0f},
                         {2008, 1.5f},
                         {2009, 2.0f},
                         {2010, 4.0f},
                         {2011, 8.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.item);
    // None of the items gives 3.0, so a case cannot pass on the zoom left by the one before it.
    pane->GetScroller().SetZoom(3.0f);
    const int redraws = Imp(pane->GetCanvas()).redraws;
    // Goes through the button's value message and the pane's dispatch, not straight to
    // ApplyZoomItem.
    pane->GetZoomButton()->SetMenuValueByID(c.item, 1);
    EXPECT_FLOAT_EQ(pane->GetZoom(), c.zoom);
    EXPECT_GT(Imp(pane->GetCanvas()).redraws, redraws);
  }
}

// Binds an input of the render-view domain to an action while it lives.
class TestBinding {
 public:
  // A binding by button passes key 0 and a binding by key passes 0 buttons; the same three values
  // are needed again for the removal.
  TestBinding(int action, uint32_t buttons, uint32_t modifiers, int32_t key)
      : buttons_(buttons), modifiers_(modifiers), key_(key) {
    LV2InputBindingManager::Instance()->AddBinding(
        kLV2RenderViewDomain, static_cast<LV2InputAction>(action), buttons, modifiers, key_, false);
  }
  ~TestBinding() {
    // The manager is a single shared instance, so a binding left behind would change how later
    // tests resolve their input.
    LV2InputBindingManager::Instance()->RemoveBinding(kLV2RenderViewDomain, buttons_, modifiers_,
                                                      key_);
  }

 private:
  uint32_t buttons_, modifiers_;
  Orvane::OVKeyCode key_;
};

TEST_F(ImagePreviewPane, WheelAndKeyActionsScrollAndZoomByTheirSteps) {
  auto pane = Make();
  pane->SetBitmap(std::make_shared<Orvane::OVBitmap>(2000, 2000, false));
  // The wheel rows expect two steps and the key rows one. A zoom step is 0.05, hence 1.1 and 0.9
  // for the wheel against 1.05 and 0.95 for a key.
  struct Case {
    int action;
    bool wheel;  // else a key
    int dx, dy;
    float zoom;
  };
  // Wheel amounts of 2.7 count as 2.
  const Case kCases[] = {
      {96, true, -2, 0, 1.0f},  {97, true, 2, 0, 1.0f},    {98, true, 0, -2, 1.0f},
      {99, true, 0, 2, 1.0f},   {101, true, 0, 0, 1.1f},   {102, true, 0, 0, 0.9f},
      {96, false, -1, 0, 1.0f}, {97, false, 1, 0, 1.0f},   {98, false, 0, -1, 1.0f},
      {99, false, 0, 1, 1.0f},  {101, false, 0, 0, 1.05f}, {102, false, 0, 0, 0.95f},
  };
  const uint32_t kSystemKey = 8;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.action << (c.wheel ? " wheel" : " key"));
    // Every case starts again from 100%, where the image is 1016 pixels wider and 1256 taller than
    // the view.
    pane->ShowFullSize();
    // 500 is far from both ends of the bars, so a step either way is not cut off.
    pane->GetHorizontalBar()->SetValue(500, 1);
    pane->GetVerticalBar()->SetValue(500, 1);
    bool handled = false;
    if (c.wheel) {
      Orvane::OVMouseEvent wheel;
      wheel.kind = Orvane::OVMouseEvent::kWheelMoved;
      for (const LV2InputBinding& b : LV2InputBindingManager::Instance()->GetBindingsForAction(
               static_cast<LV2InputAction>(c.action)))
        if (b.HasMouseWheel() && wheel.wheelDirection == 0) {
          // Takes the first wheel binding found for the action, since the direction is no longer 0
          // after that. If there is none, the assertion below stops the test.
          wheel.wheelDirection = b.mouseWheelDirection;
          wheel.wheelAxis = b.mouseWheelAxis;
          wheel.modifiers = static_cast<uint32_t>(b.modifierKeys);
        }
      ASSERT_NE(wheel.wheelDirection, 0);
      wheel.wheelDelta = 2.7f;
      handled = pane->HandleMouseEvent(wheel);
      EXPECT_EQ(wheel.handled, 1);
    } else {
      // The action number is added to give each key row a code of its own; the binding lasts until
      // the end of this block.
      const int32_t code = 0x10070 + c.action;
      TestBinding binding(c.action, 0, kSystemKey, code);
      Orvane::OVKeyEvent key;
      key.keyCode = static_cast<uint32_t>(code);
      key.modifiers = kSystemKey;
      handled = pane->HandleKeyAction(key);
      EXPECT_EQ(key.handled, 1);
    }
    EXPECT_TRUE(handled);
    // The action is remembered after it has been carried out, for the cursor to use.
    EXPECT_EQ(pane->GetCurrentAction(), c.action);
    EXPECT_FLOAT_EQ(pane->GetZoom(), c.zoom);
    // The scroll positions are compared only in the rows that leave the zoom at 100%.
    if (c.zoom == 1.0f) {
      EXPECT_EQ(pane->GetHorizontalBar()->GetValue(), 500 + c.dx);
      EXPECT_EQ(pane->GetVerticalBar()->GetValue(), 500 + c.dy);
    }
  }
}

TEST_F(ImagePreviewPane, BestFitAndFullSizeComeWithTheButtonsReleaseOrTheirKeys) {
  auto pane = Make();
  pane->SetBitmap(std::make_shared<Orvane::OVBitmap>(2000, 2000, false));
  const uint32_t kSystemKey = 8;
  // The two button bindings differ in one modifier bit alone, so the test also shows that
  // modifiers are matched. Full size by key needs no binding here: its existing one is looked up
  // with Key.
  TestBinding fitButton(apImagePreviewPane::kBestFit, 2, kSystemKey, 0);
  TestBinding fullButton(apImagePreviewPane::kFullSize, 2, kSystemKey | 1, 0);
  TestBinding fitKey(apImagePreviewPane::kBestFit, 0, kSystemKey, 0x10090);
  const float fit = 744.0f / 2000.0f;
  struct Case {
    int action;
    bool mouse;
    float zoom;
  };
  const Case kCases[] = {{apImagePreviewPane::kBestFit, true, fit},
                         {apImagePreviewPane::kFullSize, true, 1.0f},
                         {apImagePreviewPane::kBestFit, false, fit},
                         {apImagePreviewPane::kFullSize, false, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.action << (c.mouse ? " mouse" : " key"));
    // Neither action leads to 3.0, so each case has to set the zoom itself.
    pane->GetScroller().SetZoom(3.0f);
    if (c.mouse) {
      Orvane::OVMouseEvent up;
      up.kind = Orvane::OVMouseEvent::kButtonUp;
      up.button = up.allButtons = 2;
      up.modifiers = c.action == apImagePreviewPane::kBestFit ? kSystemKey : kSystemKey | 1;
      EXPECT_TRUE(pane->HandleMouseEvent(up));
      // A press of the same input is not the release.
      Orvane::OVMouseEvent down = up;
      // The press resolves to the same action but must not run it, so the checks after this block
      // hold for the action and the zoom alike.
      down.kind = Orvane::OVMouseEvent::kButtonDown;
      EXPECT_FALSE(pane->HandleMouseEvent(down));
    } else {
      Orvane::OVKeyEvent key = c.action == apImagePreviewPane::kBestFit
                                   ? Orvane::OVKeyEvent{}
                                   : Key(apImagePreviewPane::kFullSize);
      if (c.action == apImagePreviewPane::kBestFit) {
        key.keyCode = 0x10090;
        key.modifiers = kSystemKey;
      }
      EXPECT_TRUE(pane->HandleKeyAction(key));
    }
    EXPECT_EQ(pane->GetCurrentAction(), c.action);
    EXPECT_FLOAT_EQ(pane->GetZoom(), c.zoom);
  }
}

TEST_F(ImagePreviewPane, TheInformationTextFollowsSourceModeAndZoom) {
  auto pane = Make();
  pane->SetBitmap(std::make_shared<Orvane::OVBitmap>(640, 480, false));
  // 640 by 480 fits inside 984 by 744, so it is shown at 100%. The second space before the "@"
  // comes from the tag.
  EXPECT_EQ(pane->GetInfoText(), "Info: 640 x 480 8 bit (RGB)  @ 100%");
  pane->SetChannelMode(apImagePreviewPane::kGreen);
  EXPECT_EQ(pane->GetInfoText(), "Info: 640 x 480 8 bit (G)  @ 100%");

  pane->SetImage(Image(2, 1, {{0, 0, 0, 1}, {0, 0, 0, 1}}));
  // The green mode outlives the change of source, so RGB has to be chosen again.
  pane->SetChannelMode(apImagePreviewPane::kRGB);
  pane->ApplyZoomItem(2004);  // "15%"
  EXPECT_EQ(pane->GetZoom(), 0.15f);
  // The label follows although ApplyZoomItem does not write it: the scroller's message about the
  // new size does.
  EXPECT_EQ(pane->GetInfoText(), "Info: 2 x 1 32 bit (RGB)  @ 15%");
  // Neither the separator nor nothing chosen changes the zoom.
  pane->ApplyZoomItem(2002);
  pane->ApplyZoomItem(0);
  pane->ApplyZoomItem(2012);
  EXPECT_EQ(pane->GetZoom(), 0.15f);

  // One wheel step up from full size: 1.05 in single precision shows 104%.
  pane->ShowFullSize();
  Orvane::OVMouseEvent wheel;
  wheel.kind = Orvane::OVMouseEvent::kWheelMoved;
  // Direction, axis and modifiers together match the existing binding for zooming in; no binding
  // is added in this test.
  wheel.wheelDirection = 2;
  wheel.wheelAxis = 2;
  wheel.modifiers = 2;
  wheel.wheelDelta = 1.0f;
  EXPECT_TRUE(pane->HandleMouseEvent(wheel));
  EXPECT_EQ(wheel.handled, 1);
  EXPECT_EQ(pane->GetZoom(), 1.05f);
  EXPECT_EQ(pane->GetInfoText(), "Info: 2 x 1 32 bit (RGB)  @ 104%");
}

TEST_F(ImagePreviewPane, SoloKeysToggleTheirChannel) {
  auto pane = Make();
  // The three colours differ, so the grey level shows which channel is on display: 0.2 * 255 = 51
  // for red and 0.4 * 255 = 102 for green.
  pane->SetImage(Image(1, 1, {{0.2f, 0.4f, 0.6f, 1}}));
  Orvane::OVKeyEvent red = Key(apImagePreviewPane::kSoloRed);
  Orvane::OVKeyEvent green = Key(apImagePreviewPane::kSoloGreen);
  // Without a bound key the event would be empty and the toggles below would prove nothing.
  ASSERT_NE(red.keyCode, 0u);
  // The mode is set directly first, to show that the key switches off a mode it did not switch on.
  pane->SetChannelMode(apImagePreviewPane::kRed);  // "Red" from the channel menu
  EXPECT_TRUE(pane->HandleKeyAction(red));
  EXPECT_EQ(pane->GetChannelMode(), apImagePreviewPane::kRGB);
  EXPECT_TRUE(pane->HandleKeyAction(red));
  EXPECT_EQ(pane->GetChannelMode(), apImagePreviewPane::kRed);
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "51,51,51,255");
  // Green from red goes to green, through the canvas's key message as the user types.
  pane->GetCanvas()->SendAMessage(Orvane::kOVKeyEventMessage, &green);
  // The flag is written into the sender's own event, which is how the canvas learns that the key
  // was used.
  EXPECT_EQ(green.handled, 1);
  EXPECT_EQ(pane->GetChannelMode(), apImagePreviewPane::kGreen);
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "102,102,102,255");
  // A key bound to nothing is not handled.
  Orvane::OVKeyEvent other;
  other.keyCode = 0x10099;
  EXPECT_FALSE(pane->HandleKeyAction(other));
  // The channel menu checks the current mode only.
  pane->UpdateMenuChecks();
  EXPECT_TRUE(pane->GetChannelMenu()->IsMenuItemChecked(apImagePreviewPane::kGreen, false));
  EXPECT_FALSE(pane->GetChannelMenu()->IsMenuItemChecked(apImagePreviewPane::kRGB, false));
}

TEST_F(ImagePreviewPane, AWindowedZoomEndingWhereItBeganChangesNothing) {
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const Orvane::OVKeyCode none;
  // Ties the windowed zoom to button 1 with modifiers 4. The same button without modifiers pans,
  // as the pan test shows.
  bindings->AddBinding(kLV2RenderViewDomain, static_cast<LV2InputAction>(103), 1, 4, none, false);
  auto pane = Make();
  pane->SetImage(Image(2, 2, std::vector<Rgba>(4, Rgba{1, 1, 1, 1})));
  // A zoom of 200% is not what fitting would give, so an unwanted change would be noticed.
  pane->ApplyZoomItem(2009);  // 200%
  Orvane::OVMouseEvent down;
  down.kind = Orvane::OVMouseEvent::kButtonDown;
  down.button = down.allButtons = 1;
  down.modifiers = 4;
  down.localPosition = {10, 10};
  // Sent through the canvas because arming happens in the pane's mouse message, not in
  // HandleMouseEvent.
  pane->GetCanvas()->SendAMessage(Orvane::kOVMouseEventMessage, &down);
  EXPECT_EQ(down.handled, 1);
  EXPECT_TRUE(pane->IsWindowedZoomArmed());
  Orvane::OVMouseEvent up = down;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  // The tracker is fed by hand. The first event it passes on fixes the starting corner at (10,
  // 10), and the release at the same point must leave the zoom as it was.
  pane->GetTracker().MouseDown(down);
  pane->GetTracker().MouseUp(up);
  EXPECT_FALSE(pane->IsWindowedZoomArmed());
  EXPECT_EQ(pane->GetCurrentAction(), 0);
  EXPECT_EQ(pane->GetZoom(), 2.0f);

  // A real band zooms.
  pane->GetCanvas()->SendAMessage(Orvane::kOVMouseEventMessage, &down);
  // The drag had to be armed again with a new press, since the release before disarmed it.
  pane->GetTracker().MouseDown(down);
  // The band runs from (10, 10) up and to the left to (2, 3). The test asks only that the zoom
  // changes, not for its exact value.
  up.localPosition = {2, 3};
  pane->GetTracker().MouseUp(up);
  EXPECT_NE(pane->GetZoom(), 2.0f);
  bindings->RemoveBinding(kLV2RenderViewDomain, 1, 4, none);
}

TEST_F(ImagePreviewPane, APanDragScrollsByTheMovesSinceItsFirstPoint) {
  auto pane = Make();
  pane->SetBitmap(std::make_shared<Orvane::OVBitmap>(1200, 1000, false));
  // Without this the image would be fitted at 0.744 and there would be nothing to scroll.
  pane->ShowFullSize();  // larger than the 984 by 744 view: both bars scroll
  Orvane::OVMouseEvent down;
  down.kind = Orvane::OVMouseEvent::kButtonDown;
  down.button = down.allButtons = 1;
  // Sent to the viewport this time, which must start a drag just as the canvas does.
  pane->GetViewport()->SendAMessage(Orvane::kOVMouseEventMessage, &down);
  EXPECT_EQ(pane->GetCurrentAction(), apImagePreviewPane::kPan);
  EXPECT_EQ(down.handled, 1);
  Orvane::OVMouseEvent move;
  move.kind = Orvane::OVMouseEvent::kMoved;
  // The first point only anchors the drag. The next two add 10 and 30 across and 5 and 0 down,
  // which gives 40 and 5.
  for (const Orvane::OVPoint& p :
       {Orvane::OVPoint(100, 100), Orvane::OVPoint(90, 95), Orvane::OVPoint(60, 95)}) {
    move.globalPosition = p;
    pane->GetTracker().MouseMoved(move);
  }
  EXPECT_EQ(pane->GetHorizontalBar()->GetValue(), 40);
  EXPECT_EQ(pane->GetVerticalBar()->GetValue(), 5);
  // Dragging back past the start stops at 0.
  move.globalPosition = {200, 300};
  // From x = 60 to x = 200 asks for 140 back with only 40 to go.
  pane->GetTracker().MouseMoved(move);
  EXPECT_EQ(pane->GetHorizontalBar()->GetValue(), 0);
  Orvane::OVMouseEvent up = move;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  // The release ends the pan and clears the action, so a later tick shows the arrow again.
  pane->GetTracker().MouseUp(up);
  EXPECT_EQ(pane->GetCurrentAction(), 0);
}

TEST_F(ImagePreviewPane, TheCursorFollowsTheActionWhileTheWindowIsActiveAndShown) {
  auto pane = Make();
  // Returns the cursor entries logged since the last call and empties the whole log, so each check
  // sees just the changes after the previous one.
  auto cursors = [&] {
    std::vector<std::string> out;
    for (const std::string& entry : platform.log)
      if (entry.rfind("Cursor", 0) == 0 || entry == "Custom cursor") out.push_back(entry);
    platform.log.clear();
    return out;
  };
  Orvane::OVMouseEvent down;
  down.kind = Orvane::OVMouseEvent::kButtonDown;
  down.button = down.allButtons = 1;
  pane->GetCanvas()->SendAMessage(Orvane::kOVMouseEventMessage, &down);
  ASSERT_EQ(pane->GetCurrentAction(), apImagePreviewPane::kPan);
  // Throws away whatever the press itself logged.
  cursors();
  // Fired stands in for the timer, so the test need not wait for the interval.
  pane->GetCursorTimer()->Fired();  // a hidden window changes nothing
  EXPECT_TRUE(cursors().empty());
  platform.windowsVisible = true;
  pane->GetCursorTimer()->Fired();
  EXPECT_EQ(cursors(), std::vector<std::string>{"Cursor 11"});

  // A wheel zoom whose modifier is no longer held falls back to the arrow.
  Orvane::OVMouseEvent wheel;
  wheel.kind = Orvane::OVMouseEvent::kWheelMoved;
  wheel.wheelDirection = 2;
  wheel.wheelAxis = 2;
  wheel.modifiers = 2;
  wheel.wheelDelta = 1.0f;
  // Called directly, as this test needs only the action it leaves behind. The event claims a
  // modifier that the platform does not report as held.
  pane->HandleMouseEvent(wheel);
  ASSERT_EQ(pane->GetCurrentAction(), apImagePreviewPane::kZoomIn);
  pane->GetCursorTimer()->Fired();
  EXPECT_EQ(cursors(), std::vector<std::string>{"Cursor 1"});
  EXPECT_EQ(pane->GetCurrentAction(), 0);
}

TEST_F(ImagePreviewPane, AContextClickAppliesTheChosenZoomItem) {
  auto pane = Make();
  pane->SetImage(Image(2, 2, std::vector<Rgba>(4, Rgba{1, 1, 1, 1})));
  Orvane::OVMouseEvent click;
  click.kind = Orvane::OVMouseEvent::kButtonUp;
  click.button = click.allButtons = 4;  // the right button
  platform.choice = 2004;               // "15%"
  // The whole path runs inside this call: the release opens the menu, the platform reports its
  // choice and the pane applies it.
  EXPECT_TRUE(pane->HandleMouseEvent(click));
  EXPECT_EQ(platform.shown, 1);
  EXPECT_EQ(pane->GetZoom(), 0.15f);
  // Nothing chosen: nothing changes.
  platform.choice = 0;
  // The earlier choice of 15% must not be applied a second time. A zoom changed in between would
  // not be needed to see that the menu opened, as the count shows it.
  pane->ShowContextMenu(Orvane::OVPoint(5, 5));
  EXPECT_EQ(platform.shown, 2);
  EXPECT_EQ(pane->GetZoom(), 0.15f);
}

TEST_F(ImagePreviewPane, TheCheckerboardShowsOnlyInRGB) {
  auto pane = Make();
  // Transparent red in the bottom row (displayed at the top); 8 wide to reach a light square.
  std::vector<Rgba> pixels(8, Rgba{1, 0, 0, 0});
  pane->SetImage(Image(8, 1, pixels));
  pane->SetAlphaFlag(true);
  // At alpha 0 the red disappears and the square alone remains: 0.8 * 255 = 204.
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "204,204,204,255");  // grey square
  EXPECT_EQ(DisplayAt(*pane, 4, 0), "255,255,255,255");  // light square
  // Columns 0 and 4 lie on different squares, so equal values prove that the board is gone.
  pane->SetChannelMode(apImagePreviewPane::kRed);
  EXPECT_EQ(DisplayAt(*pane, 4, 0), "255,255,255,255");  // the red channel, not the board
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "255,255,255,255");
  pane->SetChannelMode(apImagePreviewPane::kAlpha);
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "0,0,0,255");

  // A bitmap: opaque pixels stay, others blend over the square's grey.
  auto bitmap = std::make_shared<Orvane::OVBitmap>(8, 1, false);
  bitmap->SetPixel(0, 0, OVColour{100, 0, 0, 255});
  // Only columns 0 and 4 are set, one opaque and one with an alpha of 51 on a light square.
  bitmap->SetPixel(4, 0, OVColour{0, 0, 0, 51});
  pane->SetBitmap(bitmap);
  // The alpha mode was still on when the bitmap came in; the alpha flag also stays on, which the
  // blended pixel below relies on.
  pane->SetChannelMode(apImagePreviewPane::kRGB);
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "100,0,0,255");
  EXPECT_EQ(DisplayAt(*pane, 4, 0), "204,204,204,255");  // (51 * 0 + 204 * 255) / 255
}

TEST_F(ImagePreviewPane, ImagesShowRowZeroAtTheBottomBitmapsAtTheTop) {
  auto pane = Make();
  // A negative channel shows as 0, never as a wrapped byte.
  pane->SetImage(Image(1, 2, {{1, 0, 0, 1}, {-0.5f, 2.0f, 0.5f, 1}}));
  // The second pixel given is row 1 and so appears on top. Its channels show both limits and the
  // truncation: -0.5 gives 0, 2.0 gives 255 and 0.5 gives 127.
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "0,255,127,255");
  EXPECT_EQ(DisplayAt(*pane, 0, 1), "255,0,0,255");

  auto bitmap = std::make_shared<Orvane::OVBitmap>(1, 2, false);
  bitmap->SetPixel(0, 0, OVColour{255, 0, 0, 255});
  bitmap->SetPixel(0, 1, OVColour{0, 255, 0, 255});
  pane->SetBitmap(bitmap);
  // The same row numbers as were set above: a bitmap is not turned over.
  EXPECT_EQ(DisplayAt(*pane, 0, 0), "255,0,0,255");
  EXPECT_EQ(DisplayAt(*pane, 0, 1), "0,255,0,255");
  EXPECT_EQ(pane->GetInfoText(), "Info: 1 x 2 8 bit (RGB)  @ 100%");
}

TEST_F(ImagePreviewPane, AFileThatCannotBeReadShowsAnEmptyImage) {
  auto pane = Make();
  // The failed read may report itself; the captured text is dropped to keep the test's output
  // quiet.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  pane->LoadImageFile("/no/such/image.png");
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // The 200 by 200 placeholder must be gone, replaced by a display without pixels.
  EXPECT_EQ(pane->GetDisplay().GetWidth(), 0u);
  // An image that was never filled has 0 bytes per channel, and fitting a size of 0 leaves the
  // zoom at 100%.
  EXPECT_EQ(pane->GetInfoText(), "Info: 0 x 0 0 bit (RGB)  @ 100%");
}

}  // namespace
