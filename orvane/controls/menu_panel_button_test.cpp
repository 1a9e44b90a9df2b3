// Tests of the menu panel button: the chosen item, menu ownership, the item operations, the
// prepare message and the images it shares with the panel button.
#include "orvane/controls/menu_panel_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

// Drives menu panel buttons on a recording platform and checks the messages they send, the menu
// calls they forward and the images they keep. The fixture supplies the platform and a window, and
// the tests build their buttons and menus on top of these. MakeMenu hands back a raw menu and
// leaves the item ids in the fixture, so the test decides who owns the menu and can name its items
// by id. A MessageLog listening to a button or a menu shows what was sent and with which data.
const OVCommand kZoom(0x5A4F4F4Du, 100);  // "ZOOM" 100

class OVMenuPanelButtonTest : public ::testing::Test {
 protected:
  // A menu of two items, the second with a command.
  OVMenu* MakeMenu() {
    // The caller must give the returned menu an owner: either a button made with ownsMenu 1 or a
    // unique_ptr in the test.
    auto* menu = new OVMenu();
    OVMenuItem first;
    first.SetText("Fit");
    OVMenuItem second;
    second.SetText("100%");
    second.SetCommand(kZoom);
    EXPECT_TRUE(menu->AppendAMenuItem(first));
    EXPECT_TRUE(menu->AppendAMenuItem(second));
    // A later MakeMenu call overwrites both ids, so they name the items of the menu made last.
    firstId = first.GetItemID();
    secondId = second.GetItemID();
    return menu;
  }

  // Declared before the window, so it is constructed first and destroyed last, and the window
  // lives wholly within its lifetime.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 20, 60};
  uint32_t firstId = 0, secondId = 0;
};

TEST_F(OVMenuPanelButtonTest, ChoosingByIdNeedsAMenuAndANonZeroIdAndNotifiesOnce) {
  OVMenuPanelButton bare(bounds, "Zoom", nullptr, 0, 0, window, 0);
  MessageLog log;
  log.ListenTo(&bare);
  // The id is non-zero and notify is 1, so only the missing menu can stop the choice.
  bare.SetMenuValueByID(5, 1);  // no menu
  EXPECT_TRUE(log.ids.empty());
  EXPECT_EQ(bare.GetMenuValueID(), 0u);

  OVMenuPanelButton button(bounds, "Zoom", MakeMenu(), 1, 0, window, 0);
  EXPECT_EQ(button.GetKindName(), "menupanelbtn");
  log.ListenTo(&button);
  // Here the menu exists and notify is 1, so it is the zero id that is ignored.
  button.SetMenuValueByID(0, 1);
  EXPECT_TRUE(log.ids.empty());

  button.SetMenuValueByID(secondId, 1);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  // The message carries no data, so a listener that wants the choice has to ask the button for its
  // id or command.
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
  EXPECT_EQ(button.GetMenuValueID(), secondId);
  EXPECT_TRUE(button.GetMenuValueCommand().IsThisYou(kZoom.GetSignature()));

  button.SetMenuValueByID(firstId, 0);  // quietly
  EXPECT_EQ(log.ids.size(), 1u);
  EXPECT_EQ(button.GetMenuValueID(), firstId);
  // The first item was given no command, so the button answers an invalid one although an item is
  // chosen.
  EXPECT_FALSE(button.GetMenuValueCommand().AreYouValid());
}

TEST_F(OVMenuPanelButtonTest, AnOwnedMenuDiesWithTheButtonABorrowedOneSurvives) {
  // Declared outside the block, so it still listens when the button and its menu go at the block's
  // end.
  MessageLog menuLog;
  {
    OVMenuPanelButton owner(bounds, "", MakeMenu(), 1, 0, window, 0);
    menuLog.ListenTo(owner.GetMenu());
    EXPECT_TRUE(owner.OwnsMenu());
  }
  EXPECT_EQ(menuLog.ids, std::vector<uint32_t>{kOVMenuDestroyedMessage});

  std::unique_ptr<OVMenu> borrowed(MakeMenu());
  {
    OVMenuPanelButton user(bounds, "", borrowed.get(), 0, 0, window, 0);
    EXPECT_TRUE(borrowed->IsButtonMenu());
    // The disabling before an enable-items pass leaves a button's menu alone.
    auto* imp = static_cast<recording::MenuImp*>(borrowed->GetImplementation());
    // Drops the calls recorded so far, so an empty list below means that the disabling pass itself
    // made none.
    imp->calls.clear();
    borrowed->DisableMenuItemsForEnableItemProcessing();
    EXPECT_TRUE(imp->calls.empty());
  }
  EXPECT_EQ(borrowed->CountMenuItems(), 2u);  // still alive and whole

  // SetMenu takes a menu over without destroying the one held before.
  std::unique_ptr<OVMenu> other(MakeMenu());
  // Declared after both unique_ptrs, so it is destroyed before either menu it has pointed to.
  OVMenuPanelButton button(bounds, "", borrowed.get(), 0, 0, window, 0);
  button.SetMenu(*other, 0);
  EXPECT_EQ(button.GetMenu(), other.get());
  EXPECT_TRUE(other->IsButtonMenu());
  EXPECT_EQ(borrowed->CountMenuItems(), 2u);
}

TEST_F(OVMenuPanelButtonTest, ItemOperationsReachTheMenuAndReportFalseWithoutOne) {
  OVMenuPanelButton bare;
  OVMenuItem item;
  EXPECT_EQ(bare.GetMenu(), nullptr);
  EXPECT_FALSE(bare.AppendAMenuItem(item));
  EXPECT_FALSE(bare.CheckMenuItem(item.GetItemID()));
  EXPECT_FALSE(bare.IsMenuItemChecked(item.GetItemID()));
  EXPECT_FALSE(bare.DeleteAllMenuItems());

  OVMenuPanelButton button(bounds, "", MakeMenu(), 1, 0, window, 0);
  EXPECT_TRUE(button.CheckMenuItem(secondId));
  EXPECT_TRUE(button.IsMenuItemChecked(secondId));
  // The command finds the item checked by id just above, because kZoom was set on the second item.
  EXPECT_TRUE(button.IsMenuItemChecked(kZoom));
  // Checking by id and unchecking by command act on the same state, as the next line confirms by
  // id.
  EXPECT_TRUE(button.UncheckMenuItem(kZoom));
  EXPECT_FALSE(button.IsMenuItemChecked(secondId));
  EXPECT_TRUE(button.AppendAMenuItem(item));
  EXPECT_EQ(button.GetMenu()->CountMenuItems(), 3u);
  EXPECT_TRUE(button.DeleteAllMenuItems());
  EXPECT_EQ(button.GetMenu()->CountMenuItems(), 0u);
}

TEST_F(OVMenuPanelButtonTest, PrepareMenuReachesAListenerForMessage49) {
  OVMenuPanelButton button(bounds, "", MakeMenu(), 1, 0, window, 0);
  MessageLog log;
  log.ListenTo(&button);
  button.PrepareMenu();
  EXPECT_EQ(log.ids, std::vector<uint32_t>{49u});
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
}

TEST_F(OVMenuPanelButtonTest, KeepsImagesWithTheNormalFallback) {
  OVMenuPanelButton button(bounds, "", nullptr, 0, 0, window, 0);
  OVBitmap out;
  EXPECT_FALSE(button.CopyImage(out, 1));
  // With apply 0 the image is stored under type 1 only; the normal image is still absent.
  button.SetImage(OVBitmap(3, 2, false), 1, 0);
  EXPECT_TRUE(button.DoYouHaveThisImage(1));
  // The fallback runs one way: a request for the normal image does not pick up the one of type 1.
  EXPECT_FALSE(button.CopyImage(out, 0));
  button.SetImage(OVBitmap(6, 2, false));
  // Type 5 has no image, so the normal one answers: width 6, not the 3 of the image stored under
  // type 1.
  ASSERT_TRUE(button.CopyImage(out, 5));
  EXPECT_EQ(out.GetWidth(), 6u);
  EXPECT_EQ(button.GetImageAlignment(), 1);
}

}  // namespace
}  // namespace Orvane
