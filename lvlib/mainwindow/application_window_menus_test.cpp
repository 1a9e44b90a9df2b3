// Tests of the menus and run items that remote-control clients add to the main window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/undo/undo_test_world.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_bar.h"

namespace {

class ApExternalMenus : public lvundotest::UndoWorld {
 protected:
  // The number of the "CUST" command of the menu's item at position (from 1).
  static uint32_t ItemNumber(Orvane::OVMenu* menu, uint32_t position) {
    const Orvane::OVSignature signature = menu->FindCommandFromIndex(position).GetSignature();
    EXPECT_EQ(signature.code, apApplicationWindow::kExternalItemCode);
    return signature.number;
  }
};

TEST_F(ApExternalMenus, NothingIsMadeOrKeptBeforeTheMenuBarExists) {
  // A window that was never set up has no menu bar.
  Orvane::OVRect bounds;
  apApplicationWindow bare(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  ASSERT_EQ(bare.GetMenuBar(), nullptr);
  EXPECT_EQ(bare.CreateExternalMenu("Tools"), nullptr);
  Orvane::OVMenu foreign;
  int runs = 0;
  bare.AppendExternalRunItem(&foreign, "Run", [&] { ++runs; });
  EXPECT_TRUE(bare.ExternalMenus().empty());
  EXPECT_TRUE(bare.ExternalActions().empty());
  EXPECT_EQ(foreign.CountMenuItems(), 0u);

  // An item refused earlier takes no number: the first one made afterwards is still 1.
  bare.InstallMenuBar(std::make_shared<Orvane::OVMenuBar>(&bare));
  Orvane::OVMenu* tools = bare.CreateExternalMenu("Tools");
  ASSERT_NE(tools, nullptr);
  bare.AppendExternalRunItem(tools, "Run", [&] { ++runs; });
  ASSERT_EQ(tools->CountMenuItems(), 1u);
  EXPECT_EQ(ItemNumber(tools, 1), 1u);
}

TEST_F(ApExternalMenus, ItemsAreNumberedAcrossMenusAndOnlyOwnMenusTakeThem) {
  window->InstallMenuBar(std::make_shared<Orvane::OVMenuBar>(window.get()));
  Orvane::OVMenu* a = window->CreateExternalMenu("A");
  Orvane::OVMenu* b = window->CreateExternalMenu("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetTitle(), "A");
  EXPECT_EQ(window->ExternalMenus(), (std::vector<Orvane::OVMenu*>{a, b}));

  std::vector<int> ran;
  for (int i = 0; i < 3; ++i)
    window->AppendExternalRunItem(i == 1 ? b : a, "Item", [&ran, i] { ran.push_back(i); });
  Orvane::OVMenu foreign;
  window->AppendExternalRunItem(&foreign, "Foreign", [] {});
  window->AppendExternalRunItem(nullptr, "Null", [] {});
  EXPECT_EQ(foreign.CountMenuItems(), 0u);
  window->AppendExternalRunItem(b, "Fourth", [&ran] { ran.push_back(3); });

  ASSERT_EQ(a->CountMenuItems(), 2u);
  ASSERT_EQ(b->CountMenuItems(), 2u);
  EXPECT_EQ(ItemNumber(a, 1), 1u);
  EXPECT_EQ(ItemNumber(b, 1), 2u);
  EXPECT_EQ(ItemNumber(a, 2), 3u);
  EXPECT_EQ(ItemNumber(b, 2), 4u);
  // Action n - 1 belongs to item n.
  ASSERT_EQ(window->ExternalActions().size(), 4u);
  for (const auto& action : window->ExternalActions()) action();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
