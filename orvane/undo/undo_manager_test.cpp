// Tests of the undo manager base: counts, messages, undo order and the Edit menu's items.
#include "orvane/undo/undo_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/core_factory.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {
namespace {

std::vector<std::string> gLog;

// An undo object with a size fixed at construction, so byte counts can be predicted, and a Perform
// that leaves a trace in the log.
class LoggedUndo : public OVUndoObject {
 public:
  LoggedUndo(const std::string& name, uint64_t size) : OVUndoObject(name), size_(size) {}
  void Perform() override { gLog.push_back("perform " + m_description); }
  uint64_t GetSize() const override { return size_; }

 private:
  uint64_t size_;
};

// Records the messages the manager sends.
class Listener : public OVMessenger {
 public:
  // Logs the bare number: adding an object gives "message 58" and then "message 59", the changed
  // notice.
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    gLog.push_back("message " + std::to_string(message.GetMessageID()));
  }
};

// Gives access to the redo stack, which the base never fills.
class TestUndoManager : public OVUndoManager {
 public:
  // Goes straight to the stack, so a push sends no message and adds nothing to the byte count.
  void PushRedo(const OVUndoObjectRef& object) { GetRedoStack().push_back(object); }
  using OVUndoManager::FlagStackSizeForRecount;
  using OVUndoManager::RemoveUndoObjectAt;
};

class OVUndoManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    // The listener is declared after the manager, so it is destroyed first and the manager
    // outlives it.
    listener.ListenTo(&manager);
  }
  TestUndoManager manager;
  Listener listener;
};

TEST_F(OVUndoManagerTest, RemovingAnObjectLowersTheCountSilently) {
  auto grown = std::make_shared<LoggedUndo>("grown", 30);
  manager.AddUndo(std::make_shared<LoggedUndo>("a", 10));
  manager.AddUndo(grown);
  manager.AddUndo(std::make_shared<LoggedUndo>("c", 5));
  gLog.clear();
  // The three objects count 10 + 30 + 5 = 45 bytes. Taking the oldest leaves 35, and index 7 lies
  // beyond the stack, so that call changes nothing.
  manager.RemoveUndoObjectAt(0);
  manager.RemoveUndoObjectAt(7);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(manager.GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager.CopyUndoObjectDescription(0), "grown");
  EXPECT_EQ(manager.GetStackSize(), 35u);
  // A recount takes the objects' sizes as they are now.
  manager.RemoveUndoObjectAt(1);
  // Taking out "c" brought the count to 35 - 5 = 30, and the recount sums the one object left,
  // also 30.
  manager.FlagStackSizeForRecount();
  EXPECT_EQ(manager.GetStackSize(), 30u);
}

TEST_F(OVUndoManagerTest, AddingCountsBytesAndSendsAddedThenChanged) {
  manager.AddUndo(std::make_shared<OVUndoObject>("plain"));
  // A plain object reports kBaseSize, 24; the 100 bytes added below make 124.
  EXPECT_EQ(manager.GetStackSize(), 24u);
  EXPECT_EQ(gLog, (std::vector<std::string>{"message 58", "message 59"}));
  manager.AddUndo(std::make_shared<LoggedUndo>("big", 100));
  EXPECT_EQ(manager.GetStackSize(), 124u);
  EXPECT_EQ(manager.GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager.CopyUndoObjectDescription(0), "plain");
  EXPECT_EQ(manager.CopyUndoObjectDescription(1), "big");
  EXPECT_EQ(manager.CopyUndoObjectDescription(7), "");
}

TEST_F(OVUndoManagerTest, UndoPerformsTheNewestAndSendsChanged) {
  manager.Undo();
  // With an empty stack even the changed message is left out.
  EXPECT_TRUE(gLog.empty());
  manager.AddUndo(std::make_shared<LoggedUndo>("a", 10));
  manager.AddUndo(std::make_shared<LoggedUndo>("b", 5));
  gLog.clear();
  manager.Undo();
  // The object is performed before listeners hear of the change. The count falls from 15 to 10.
  EXPECT_EQ(gLog, (std::vector<std::string>{"perform b", "message 59"}));
  EXPECT_EQ(manager.GetStackSize(), 10u);
  EXPECT_EQ(manager.GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager.CopyUndoObjectDescription(0), "a");
}

// Its size can be changed while it is on the stack, which the manager's running count does not
// notice by itself.
class SizeChangingUndo : public OVUndoObject {
 public:
  uint64_t GetSize() const override { return size; }
  uint64_t size = 10;
};

TEST_F(OVUndoManagerTest, AnObjectLargerThanTheCountLeavesZero) {
  auto grows = std::make_shared<SizeChangingUndo>();
  manager.AddUndo(grows);
  // The count still holds the 10 bytes taken at adding, while undoing subtracts 500. In unsigned
  // arithmetic that would wrap to a huge number, so the manager has to stop at 0.
  grows->size = 500;
  manager.Undo();
  EXPECT_EQ(manager.GetStackSize(), 0u);
}

TEST_F(OVUndoManagerTest, DisabledUndoDoesNothingAndSendsNothing) {
  manager.AddUndo(std::make_shared<LoggedUndo>("a", 1));
  // Both stacks hold an object, so Undo and Redo would have something to do if they were not
  // disabled.
  manager.PushRedo(std::make_shared<LoggedUndo>("r", 1));
  gLog.clear();
  manager.SetUndoDisabled(1);
  EXPECT_TRUE(manager.GetUndoDisabled());
  manager.AddUndo(std::make_shared<LoggedUndo>("b", 1));
  manager.Undo();
  manager.Redo();
  manager.UndoToIndex(0);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(manager.GetNumUndoObjects(), 1u);
  manager.SetUndoDisabled(0);
  EXPECT_FALSE(manager.GetUndoDisabled());
}

TEST_F(OVUndoManagerTest, UndoToIndexLeavesIndexPlusOneNewestFirst) {
  for (const char* name : {"0", "1", "2", "3", "4"})
    manager.AddUndo(std::make_shared<LoggedUndo>(name, 1));
  gLog.clear();
  // Index 4 asks for five objects to stay and index 9 for ten; with five on the stack neither call
  // undoes anything.
  manager.UndoToIndex(4);
  manager.UndoToIndex(9);
  EXPECT_TRUE(gLog.empty());
  // Index 2 keeps three objects, so "4" and then "3" are undone, each followed by its own changed
  // message rather than one at the end.
  manager.UndoToIndex(2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"perform 4", "message 59", "perform 3", "message 59"}));
  EXPECT_EQ(manager.GetNumUndoObjects(), 3u);
}

TEST_F(OVUndoManagerTest, ClearEmptiesBothStacksAndRecounts) {
  manager.AddUndo(std::make_shared<LoggedUndo>("a", 5));
  manager.PushRedo(std::make_shared<LoggedUndo>("r", 5));
  gLog.clear();
  manager.ClearUndoRedo();
  EXPECT_EQ(gLog, std::vector<std::string>{"message 59"});
  EXPECT_EQ(manager.GetStackSize(), 0u);
  EXPECT_EQ(manager.GetNumUndoObjects(), 0u);
  gLog.clear();
  // A silent Redo shows that the redo stack was emptied as well; "r" would have logged its
  // Perform.
  manager.Redo();
  EXPECT_TRUE(gLog.empty());
}

TEST_F(OVUndoManagerTest, RedoPrintsPerformsAndMovesToTheUndoStackSilently) {
  manager.PushRedo(std::make_shared<LoggedUndo>("Move Node", 7));
  ::testing::internal::CaptureStdout();
  // Redo writes its line to standard output, so the capture has to be running before this call.
  manager.Redo();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Redoing Move Node\n");
  // Unlike Undo, Redo sends no changed message. The object's 7 bytes now count, because it sits on
  // the undo stack.
  EXPECT_EQ(gLog, std::vector<std::string>{"perform Move Node"});
  EXPECT_EQ(manager.GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager.GetStackSize(), 7u);
}

TEST(OVUndoObject, IdentityIsDescriptionAndMergeFlag) {
  OVUndoObject a("Move", true);
  // Identity goes by value: a separately made object with the same text and flag matches.
  EXPECT_TRUE(a.IsThisYou(std::make_shared<OVUndoObject>("Move", true)));
  EXPECT_FALSE(a.IsThisYou(std::make_shared<OVUndoObject>("Move", false)));
  EXPECT_FALSE(a.IsThisYou(std::make_shared<OVUndoObject>("Turn", true)));
  EXPECT_FALSE(a.IsThisYou(nullptr));
  OVUndoObject b;
  b = a;
  EXPECT_EQ(b.GetDescription(), "Move");
  EXPECT_TRUE(b.IsMergeable());
  EXPECT_EQ(OVUndoObject().GetSize(), 24u);
}

// An Edit menu that records what the manager asks of its items.
class RecordingEditMenu : public OVMessenger, public OVEditMenuTarget {
 public:
  // The menu is its own messenger, so messages sent on it reach the manager with the menu as
  // sender.
  OVMessenger* GetEditMenuMessenger() override { return this; }
  void UpdateCommandItem(const OVCommand& command, bool enabled, const std::string& text) override {
    // An entry reads number, state, text, as in "12 on Undo Move Node".
    items.push_back(std::to_string(command.GetSignature().number) + (enabled ? " on " : " off ") +
                    text);
  }
  std::vector<std::string> items;
};

TEST_F(OVUndoManagerTest, EditMenuShowsTheNewestDescriptions) {
  RecordingEditMenu menu;
  manager.RegisterEditMenu(&menu);
  // Registering twice must not list the menu twice, or one prepare message would give four entries
  // instead of two. The null menu is ignored.
  manager.RegisterEditMenu(&menu);
  manager.RegisterEditMenu(nullptr);
  EXPECT_TRUE(manager.IsManagingEditMenu(&menu));
  menu.SendAMessage(kOVPrepareMenuMessage, nullptr);
  EXPECT_EQ(menu.items, (std::vector<std::string>{"12 off Undo", "13 off Redo"}));  // once

  menu.items.clear();
  manager.AddUndo(std::make_shared<OVUndoObject>("Move Node"));
  // An empty description must leave plain "Redo", without a trailing space.
  manager.PushRedo(std::make_shared<OVUndoObject>(""));
  menu.SendAMessage(kOVPrepareMenuMessage, nullptr);
  EXPECT_EQ(menu.items, (std::vector<std::string>{"12 on Undo Move Node", "13 on Redo"}));

  menu.items.clear();
  // The destroyed message makes the manager forget the menu, so the next prepare message updates
  // nothing.
  menu.SendAMessage(kOVMenuDestroyedMessage, nullptr);
  EXPECT_FALSE(manager.IsManagingEditMenu(&menu));
  menu.SendAMessage(kOVPrepareMenuMessage, nullptr);
  EXPECT_TRUE(menu.items.empty());
}

TEST_F(OVUndoManagerTest, UnregisteredMenusAreIgnoredAndRemovalStopsListening) {
  RecordingEditMenu menu;
  menu.SendAMessage(kOVPrepareMenuMessage, nullptr);
  EXPECT_TRUE(menu.items.empty());
  manager.RegisterEditMenu(&menu);
  manager.RemoveEditMenu(&menu);
  // Removal also ends the messenger connection, not just the entry in the list.
  EXPECT_FALSE(manager.IsTalkingWith(&menu));
  menu.SendAMessage(kOVPrepareMenuMessage, nullptr);
  EXPECT_TRUE(menu.items.empty());
}

// Takes the menu manager's place and logs which command's items are switched, without needing real
// menus.
class RecordingMenuManager : public OVMenuManager {
 public:
  void EnableMenuItemsForCommand(const OVCommand& command) override {
    gLog.push_back("enable " + std::to_string(command.GetSignature().number));
  }
  void DisableMenuItemsForCommand(const OVCommand& command) override {
    gLog.push_back("disable " + std::to_string(command.GetSignature().number));
  }
};

TEST_F(OVUndoManagerTest, EnableMenuItemsFollowsEachStack) {
  // The instance function decides which class the singleton creates, so it is replaced before
  // EnableMenuItems asks for the menu manager.
  OVSingleton<OVMenuManager>::SetInstanceFunc(
      new OVSingletonInstanceFunc<OVMenuManager, RecordingMenuManager>());
  manager.EnableMenuItems();
  EXPECT_EQ(gLog, (std::vector<std::string>{"disable 12", "disable 13"}));
  manager.AddUndo(std::make_shared<OVUndoObject>("a"));
  gLog.clear();
  manager.EnableMenuItems();
  EXPECT_EQ(gLog, (std::vector<std::string>{"enable 12", "disable 13"}));
  manager.PushRedo(std::make_shared<OVUndoObject>("b"));
  gLog.clear();
  manager.EnableMenuItems();
  EXPECT_EQ(gLog, (std::vector<std::string>{"enable 12", "enable 13"}));
  // The singleton is shared by the whole process, so the function is put back for later tests. A
  // failed EXPECT does not leave the test, so this line is still reached.
  OVSingleton<OVMenuManager>::SetStaticInstanceFunc(&menuInstanceFunc);
}

}  // namespace
}  // namespace Orvane
