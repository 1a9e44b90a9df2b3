// Tests of the 3D preview's camera menu: its entries, their order and their check mark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/panel_button.h"
#include "orvane/lists/bitmap_list.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_bitmap_cache.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using Entry = apSeeViewCameraMenuEntry;

class SwitchCamButton : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }
  void MakePane() {
    Orvane::OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 600, 400);
    pane = std::make_unique<apSeeView>(window.get(), project, nullptr, 0, 0, 0, nullptr, bounds,
                                       window.get());
    button = pane->GetSwitchCamButton();
  }
  // "id text" per entry, "-" for a separator.
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const Entry& e : button->BuildMenuEntries())
      out.push_back(e.separator ? "-" : std::to_string(e.id) + " " + e.text);
    return out;
  }
  std::vector<uint32_t> Checked() const {
    std::vector<uint32_t> out;
    for (const Entry& e : button->BuildMenuEntries())
      if (e.checked) out.push_back(e.id);
    return out;
  }

  std::unique_ptr<apSeeView> pane;
  apSeeViewSwitchCamButton* button = nullptr;
};

TEST_F(SwitchCamButton, WithoutCamerasTheMenuHoldsTheEightViewsAndNoActiveCameraDisables200) {
  MakePane();
  const std::vector<Entry> entries = button->BuildMenuEntries();
  const struct {
    uint32_t id;
    const char* text;
    const char* image;
  } expected[] = {
      {200, "Current render camera", "scene"}, {201, "Perspective view", "view_dir_perspective"},
      {202, "Top view", "view_dir_top"},       {203, "Bottom view", "view_dir_bottom"},
      {204, "Front view", "view_dir_front"},   {205, "Back view", "view_dir_back"},
      {206, "Left view", "view_dir_left"},     {207, "Right view", "view_dir_right"},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(entries[i].separator);
    EXPECT_EQ(entries[i].id, expected[i].id);
    EXPECT_EQ(entries[i].text, expected[i].text);
    EXPECT_EQ(entries[i].image, expected[i].image);
    EXPECT_EQ(entries[i].enabled, i != 0);
    EXPECT_EQ(entries[i].node, nullptr);
  }
  // The menu itself follows the entries.
  button->PrepareMenu();
  Orvane::OVMenu* menu = button->GetMenu();
  ASSERT_EQ(menu->CountMenuItems(), 8u);
  EXPECT_EQ(menu->FindIDFromIndex(1), 200u);
  EXPECT_EQ(menu->FindIDFromIndex(8), 207u);
}

TEST_F(SwitchCamButton, CamerasAndSpotlightsAreListedInNaturalOrderOncePerName) {
  for (const char* name : {"Camera 10", "Camera 2", "camera2", "Camera 9"}) Add("camera", name);
  nxBase* active = Add("camera", "Shot");
  nxBase* render = Add("render", "Render");
  render->SetParam("camera", nxString("Shot"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  ASSERT_EQ(project->PActiveCameraNode(), active);
  Add("spotlight", "Spot B");
  Add("spotlight", "spot a");
  MakePane();
  const std::vector<std::string> expected = {
      "200 Current render camera (Shot)",
      "201 Perspective view",
      "202 Top view",
      "203 Bottom view",
      "204 Front view",
      "205 Back view",
      "206 Left view",
      "207 Right view",
      "500 Camera 2",  // camera2 equals it once case and blanks are ignored
      "501 Camera 9",
      "502 Camera 10",
      "-",
      "800 spot a",
      "801 Spot B",
  };
  EXPECT_EQ(Listed(), expected);
  EXPECT_TRUE(button->BuildMenuEntries()[0].enabled);

  // Preparing the menu records each listed node in the pane, under its entry's id.
  button->PrepareMenu();
  for (const Entry& e : button->BuildMenuEntries()) {
    if (!e.node) continue;
    SCOPED_TRACE(e.text);
    EXPECT_EQ(pane->CameraMenuItemFor(e.node), e.id);
    EXPECT_EQ(e.image, e.id >= apSeeViewSwitchCamButton::kFirstSpotlightItem
                           ? "spotlight"
                           : "viewprojectcameras");
  }
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SwitchCamButton, TheNodeLookedThroughCarriesTheCheckMarkElseTheCanvasView) {
  Add("spotlight", "Spot A");
  nxBase* second = Add("spotlight", "Spot B");
  MakePane();
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetCameraChoice(4);
  EXPECT_EQ(Checked(), std::vector<uint32_t>{204});
  // Chosen from the menu: the pane looks through the spotlight, and the menu checks it.
  button->PrepareMenu();
  button->SetMenuValueByID(801, 1);
  ASSERT_EQ(canvas->GetCameraChoice(), apSeeViewGLWidget::kLookThroughViewObject);
  ASSERT_EQ(canvas->GetViewedNode(), second);
  EXPECT_EQ(Checked(), std::vector<uint32_t>{801});
  button->PrepareMenu();
  EXPECT_TRUE(button->GetMenu()->IsMenuItemChecked(801, false));
  EXPECT_FALSE(button->GetMenu()->IsMenuItemChecked(210, false));
}

// Bitmaps that keep their pixels and copy them when blitted, as a real platform does.
class BlittingPlatform : public Orvane::recording::RecordingPlatform {
 public:
  class Imp : public BitmapImp {
   public:
    using BitmapImp::BitmapImp;
    void BlitIn(const Orvane::OVBitmap& source, const Orvane::OVRect& from,
                const Orvane::OVRect& to) override {
      const auto* src = dynamic_cast<const BitmapImp*>(source.GetImplementation());
      if (!src) return;
      for (int32_t y = 0; y < to.bottom - to.top; ++y)
        for (int32_t x = 0; x < to.right - to.left; ++x)
          if (to.left + x < width && to.top + y < height && from.left + x < src->width &&
              from.top + y < src->height)
            pixels[Index(to.left + x, to.top + y)] =
                src->pixels[src->Index(from.left + x, from.top + y)];
    }
  };
  Orvane::details::OVBitmapImp* CreateBitmapImp(Orvane::OVBitmap* b) override {
    return new Imp(this, b);
  }
};

// A button picture is the base with the icon copied in at x 18, centred in the 16 rows.
TEST(SwitchCamButtonPicture, TheIconIsCopiedInAtEighteenCentredInItsBand) {
  BlittingPlatform platform;
  const Orvane::OVColour grey{90, 90, 90, 255}, red{255, 0, 0, 255};
  Orvane::OVBitmap base(40, 16, false);
  base.FillEntireBitmap(grey);
  struct Case {
    int32_t w, h;
    int32_t top;  // (16 - h) / 2
  };
  for (const Case& c : {Case{5, 7, 4}, Case{3, 16, 0}, Case{6, 5, 5}, Case{22, 4, 6}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    Orvane::OVBitmap icon(static_cast<uint32_t>(c.w), static_cast<uint32_t>(c.h), false);
    icon.FillEntireBitmap(red);
    const Orvane::OVBitmap picture = apSeeViewSwitchCamButton::ComposeViewImage(base, icon);
    ASSERT_EQ(picture.GetWidth(), 40u);
    ASSERT_EQ(picture.GetHeight(), 16u);
    int wrong = 0;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        const bool inIcon = x >= 18 && x < 18 + c.w && y >= c.top && y < c.top + c.h;
        Orvane::OVColour got{};
        picture.GetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), got);
        const Orvane::OVColour& want = inIcon ? red : grey;
        if (got.red != want.red || got.green != want.green || got.blue != want.blue) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    Orvane::OVColour kept{};
    base.GetPixel(20, 8, kept);
    EXPECT_EQ(kept.red, grey.red);  // the base itself is left as it was
  }
}

// Resource bitmaps as the resource manager keeps them once loaded: under their names, read
// only. The manager keeps them for the process, as it keeps every bitmap it loaded.
void KeepLoadedBitmap(const std::string& name, uint32_t w, uint32_t h,
                      const Orvane::OVColour& colour) {
  Orvane::OVBitmap bitmap(w, h, false);
  bitmap.FillEntireBitmap(colour);
  bitmap.MakeReadOnly();
  Orvane::OVResourceManager::Instance()->AddBitmapToCache(name, bitmap);
}

class BlittingWindowPlatform : public lvapptest::WindowPlatform {
 public:
  Orvane::details::OVBitmapImp* CreateBitmapImp(Orvane::OVBitmap* b) override {
    return new BlittingPlatform::Imp(this, b);
  }
};

using SwitchCamButtonPictures = lvapptest::MainWindowWorldOn<BlittingWindowPlatform>;

// The shared pictures wait for the base to load; then each index holds the base with its icon
// (none for an icon that does not load), and the button shows the picture of the canvas's
// choice, or the plain base for a choice without one.
TEST_F(SwitchCamButtonPictures, ThePicturesAreBuiltOnceTheBaseLoadsAndFollowTheChoice) {
  const Orvane::recording::ScopedBitmapCache cache;
  lvapptest::RegisterBuiltInClassesOnce();
  platform.bitmapsLoad = false;  // only the bitmaps kept below load
  const Orvane::OVColour grey{90, 90, 90, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  if (!apSeeViewSwitchCamButton::GetViewImages()) {
    apSeeViewSwitchCamButton::BuildViewImages();
    EXPECT_EQ(apSeeViewSwitchCamButton::GetViewImages(), nullptr) << "no base: nothing built";
  }
  KeepLoadedBitmap("switch_camera_base", 40, 16, grey);
  KeepLoadedBitmap("view_dir_top", 5, 7, red);     // rows 4 to 10
  KeepLoadedBitmap("view_dir_left", 6, 12, blue);  // rows 2 to 13
  apSeeViewSwitchCamButton::BuildViewImages();
  const Orvane::OVBitmapList* images = apSeeViewSwitchCamButton::GetViewImages();
  ASSERT_NE(images, nullptr);

  // The colour at (x, y) of a picture.
  auto at = [](const Orvane::OVBitmap& picture, uint32_t x, uint32_t y) {
    Orvane::OVColour c{};
    picture.GetPixel(x, y, c);
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  };
  const std::string kGrey = "90,90,90", kRed = "255,0,0", kBlue = "0,0,255";
  struct Stored {
    int32_t index;
    bool present;
    std::string inside, above;  // at (18, the icon's first row) and (18, the row above it)
    uint32_t top;
  };
  const Stored stored[] = {
      {202, true, kRed, kGrey, 4}, {206, true, kBlue, kGrey, 2}, {200, false, "", "", 0},
      {205, false, "", "", 0},     {209, false, "", "", 0},      {210, false, "", "", 0},
  };
  for (const Stored& c : stored) {
    SCOPED_TRACE(c.index);
    Orvane::OVBitmap picture;
    ASSERT_EQ(images->GetImage(c.index, picture), c.present);
    if (!c.present) continue;
    EXPECT_EQ(picture.GetWidth(), 40u);
    EXPECT_EQ(at(picture, 18, c.top), c.inside);
    EXPECT_EQ(at(picture, 18, c.top - 1), c.above);
    EXPECT_EQ(at(picture, 17, c.top), kGrey);
  }

  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 600, 400);
  apSeeView pane(window.get(), project, nullptr, 0, 0, 0, nullptr, bounds, window.get());
  apSeeViewSwitchCamButton* button = pane.GetSwitchCamButton();
  struct Shown {
    uint32_t choice;
    std::string atIcon;  // the button's picture at (18, 8)
  };
  const Shown shown[] = {{2, kRed}, {6, kBlue}, {5, kGrey}, {8, kGrey}, {2, kRed}};
  for (const Shown& c : shown) {
    SCOPED_TRACE(c.choice);
    pane.GetCanvas()->SetCameraChoice(c.choice);
    button->UpdateImage();
    Orvane::OVBitmap picture;
    ASSERT_TRUE(button->CopyImage(picture, Orvane::kOVPanelButtonNormalImage));
    EXPECT_EQ(picture.GetWidth(), 40u);
    EXPECT_EQ(at(picture, 18, 8), c.atIcon);
  }
}

}  // namespace
