// Tests of the 3D preview's selection items.
#include "lvlib/mainwindow/see_view_selection_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/windows/menu.h"

namespace {

TEST(ApSeeViewSelectionMenu, SwatchChannelsAreLiftedByTheGammaAndClamped) {
  struct Case {
    float value;
    int expected;
  };
  const Case cases[] = {{0.5f, 186}, {0.0f, 0}, {-0.25f, 0}, {1.0f, 255}, {3.0f, 255}, {0.01f, 31}};
  for (const Case& c : cases) EXPECT_EQ(apSwatchChannel(c.value), c.expected) << c.value;
}

TEST(ApSeeViewSelectionMenu, WithoutAProjectTheListAndTheMenuStayAsTheyWere) {
  std::vector<nxBase*> objects = {nullptr};
  Orvane::OVMenu menu;
  const int first = 100;
  apAddSeeViewSelectionMenuItems(nullptr, &first, &menu, objects, nullptr);
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_EQ(menu.CountMenuItems(), 0u);
}

}  // namespace
