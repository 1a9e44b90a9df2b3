// Tests of the 3D preview's selection items.
#include "lvlib/mainwindow/see_view_selection_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/colour.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Checks the swatch bytes, then the menu items built for a test project, and last the menus that
// the 3D preview pane builds itself. The fixture's Card makes white or tinted objects, and ItemOf
// finds an object's item by name, so the tests need not rely on the order of the objects.
TEST(ApSeeViewSelectionMenu, SwatchChannelsAreLiftedByTheGammaAndClamped) {
  struct Case {
    float value;
    int expected;
  };
  // 0.5 lifts to about 0.7297, which times 255 is 186.08, cut to 186; 0.01 gives 31.4, cut to 31.
  // The other cases sit on or beyond the two limits.
  const Case cases[] = {{0.5f, 186}, {0.0f, 0}, {-0.25f, 0}, {1.0f, 255}, {3.0f, 255}, {0.01f, 31}};
  for (const Case& c : cases) EXPECT_EQ(apSwatchChannel(c.value), c.expected) << c.value;
}

TEST(ApSeeViewSelectionMenu, WithoutAProjectTheListAndTheMenuStayAsTheyWere) {
  // The null entry gives the list a size of 1, so a list that was emptied would show.
  std::vector<nxBase*> objects = {nullptr};
  Orvane::OVMenu menu;
  const int first = 100;
  apAddSeeViewSelectionMenuItems(nullptr, &first, &menu, objects, nullptr);
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_EQ(menu.CountMenuItems(), 0u);
}

class ApSeeViewSelectionItems : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }
  // A card, an object with display options, shown in its own preview colour.
  nxBase* Card(const char* name, float grey) {
    nxBase* card = Add("card", name);
    card->SetParam(apPreviewDisplayOptions::ms_usePreviewColourParam, static_cast<unsigned char>(1),
                   nxWhoSystem, true);
    card->SetParam(apPreviewDisplayOptions::ms_previewColourParam, nxManRgb(grey, grey, grey, 100),
                   nxWhoSystem, true);
    return card;
  }
  // The item of the menu named after the node.
  static Orvane::OVMenuItem ItemOf(const Orvane::OVMenu& menu, const nxBase* node) {
    // Menu positions count from 1, so the last valid index equals the item count.
    for (uint32_t i = 1; i <= menu.CountMenuItems(); ++i) {
      Orvane::OVMenuItem item;
      menu.CopyMenuItem(menu.FindIDFromIndex(i), item);
      if (item.GetText() == node->Name().Str()) return item;
    }
    // Marks the test as failed but does not stop it; the caller goes on with an empty item.
    ADD_FAILURE() << node->Name().Str();
    return Orvane::OVMenuItem();
  }
};

TEST_F(ApSeeViewSelectionItems, ObjectsGetNumberedItemsAndOnlyColouredOnesASwatch) {
  nxBase* white = Card("White", 1.0f);
  nxBase* grey = Card("Grey", 0.5f);
  std::vector<nxBase*> objects;
  Orvane::OVMenu menu;
  const int first = 100;
  apAddSeeViewSelectionMenuItems(project, &first, &menu, objects, nullptr);
  // Fatal on a mismatch, because the loop below pairs item 100 + i with objects[i].
  ASSERT_EQ(menu.CountMenuItems(), objects.size());
  for (uint32_t i = 0; i < objects.size(); ++i) {
    Orvane::OVMenuItem item;
    ASSERT_TRUE(menu.CopyMenuItem(100 + i, item)) << i;
    EXPECT_EQ(item.GetText(), objects[i]->Name().Str());
    EXPECT_EQ(item.GetCommand().GetSignature().number, 100 + i);
  }
  EXPECT_EQ(ItemOf(menu, white).GetImage(), nullptr);
  // Kept in a variable because the image pointer is used for several lines; taken from a temporary
  // item, it could dangle.
  const Orvane::OVMenuItem greyItem = ItemOf(menu, grey);
  const Orvane::OVBitmap* swatch = greyItem.GetImage();
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->GetWidth(), 14u);
  EXPECT_EQ(swatch->GetHeight(), 14u);
  Orvane::OVColour pixel;
  // The last pixel of the 14 x 14 bitmap, counted from 0, shows that the fill reaches the far
  // corner.
  swatch->GetPixel(13, 13, pixel);
  EXPECT_EQ(pixel.red, 186);
  EXPECT_EQ(pixel.green, 186);
  EXPECT_EQ(pixel.blue, 186);
  EXPECT_EQ(pixel.alpha, 255);
}

TEST_F(ApSeeViewSelectionItems, ThePreviewsObjectMenusFollowTheSameRule) {
  nxBase* white = Card("White", 1.0f);
  nxBase* grey = Card("Grey", 0.5f);
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 600, 400);
  apSeeView pane(window.get(), project, nullptr, 0, 0, 0, nullptr, bounds, window.get());
  apSeeView::ContextMenu built = pane.BuildContextMenu();
  for (Orvane::OVMenu* menu :
       {built.selectMenu.get(), built.centreMenu.get(), built.snapMenu.get()}) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemOf(*menu, white).GetImage(), nullptr);
    EXPECT_NE(ItemOf(*menu, grey).GetImage(), nullptr);
  }
}

}  // namespace
