// Tests of commands, the commander chain and the application's own commands.
#include "orvane/core/commander.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orvane/core/application.h"
#include "orvane/core/core_factory.h"
#include "orvane/core/event_manager.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {
namespace {

TEST(OVCommand, ValidityFollowsCodeAndNumber) {
  struct Case {
    const char* name;
    OVCommand command;
    bool valid;
  };
  const Case kCases[] = {
      {"default", OVCommand(), false},
      {"stars with a number", OVCommand(OVFourCharCode("****"), 5), false},
      {"orvn 0", OVCommand(kOVStandardCommandCode, 0), false},
      {"orvn 12", OVCommand(kOVUndoCommand), true},
      {"other code", OVCommand(OVFourCharCode("APCM"), 1), true},
      {"zero code", OVCommand(0, 1), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.command.AreYouValid(), c.valid);
    EXPECT_FALSE(c.command.CanUndo());
  }
  EXPECT_EQ(OVCommand().GetSignature().code, 0x2A2A2A2Au);
  EXPECT_EQ(kOVStandardCommandCode, 0x6F72766Eu);  // 'o' in the most significant byte
}

TEST(OVCommand, EqualityComparesCodeAndNumber) {
  const OVCommand a(kOVStandardCommandCode, 4);
  EXPECT_TRUE(a == OVCommand(kOVCutCommand));
  EXPECT_FALSE(a == OVCommand(kOVStandardCommandCode, 5));
  EXPECT_FALSE(a == OVCommand(OVFourCharCode("ovwm"), 4));
  EXPECT_TRUE(a.IsThisYou(OVCreateSignature(kOVStandardCommandCode, 4)));
  OVCommand copy;
  copy = a;
  EXPECT_TRUE(copy == a);
}

class Recorder : public OVCommander {
 public:
  using OVCommander::OVCommander;
  void HandleCommand(const OVCommand& command) override {
    handled.push_back(command.GetSignature().number);
    if (!command.IsThisYou(mine)) OVCommander::HandleCommand(command);
  }
  void EnableMenuItems() override {
    ++enables;
    OVCommander::EnableMenuItems();
  }
  OVSignature mine = {0, 0};
  std::vector<uint32_t> handled;
  int enables = 0;
};

TEST(OVCommander, CommandsClimbUntilAHandlerKnowsThem) {
  Recorder root;
  Recorder middle(&root);
  Recorder leaf(&middle);
  middle.mine = kOVCopyCommand;
  leaf.HandleCommand(OVCommand(kOVCopyCommand));
  leaf.HandleCommand(OVCommand(kOVPasteCommand));
  EXPECT_EQ(leaf.handled, (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(middle.handled, (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(root.handled, (std::vector<uint32_t>{6}));  // stops silently at the root
  leaf.EnableMenuItems();
  EXPECT_EQ(root.enables, 1);
}

TEST(OVCommander, SubordinatesAreKeptWithDuplicatesAndRemovedTogether) {
  OVCommander a, b;
  OVCommander boss;  // destroyed first: it clears the supervisor of a and b
  boss.AddSubordinate(&a);
  boss.AddSubordinate(&b);
  boss.AddSubordinate(&a);
  boss.AddSubordinate(nullptr);
  EXPECT_EQ(boss.GetSubordinates(), (std::vector<OVCommander*>{&a, &b, &a}));
  boss.RemoveSubordinate(&a);
  EXPECT_EQ(boss.GetSubordinates(), (std::vector<OVCommander*>{&b}));
}

TEST(OVCommander, DestroyingEitherEndLeavesNoDanglingLink) {
  auto boss = std::make_unique<OVCommander>();
  auto worker = std::make_unique<OVCommander>(boss.get());
  auto other = std::make_unique<OVCommander>(boss.get());
  worker.reset();
  EXPECT_EQ(boss->GetSubordinates(), (std::vector<OVCommander*>{other.get()}));
  boss.reset();
  EXPECT_EQ(other->GetSupervisor(), nullptr);
  other.reset();  // must not touch the destroyed supervisor (ASan checks)
}

TEST(OVCommander, FiringNeedsAValidCommandAndAChainTop) {
  Recorder top;
  OVCommander* saved = gTopCommandChain;
  gTopCommandChain = &top;
  EXPECT_FALSE(OVFireCommand(OVCommand()));
  EXPECT_TRUE(OVFireCommand(OVCommand(kOVDeleteCommand)));
  EXPECT_EQ(top.handled, (std::vector<uint32_t>{7}));
  gTopCommandChain = saved;
}

// Application fixtures: recording undo and menu managers installed through their creators.
std::vector<std::string> gLog;

class RecordingUndoManager : public OVUndoManager {
 public:
  void Undo() override { gLog.push_back("Undo"); }
  void Redo() override { gLog.push_back("Redo"); }
};

class RecordingMenuManager : public OVMenuManager {
 public:
  void EnableMenuItemsForCommand(const OVCommand& command) override {
    gLog.push_back("Enable " + std::to_string(command.GetSignature().number));
  }
};

class RecordingWindowImp : public details::OVWindowImp {
 public:
  bool CreateNativeWindow(int32_t, uint32_t, const OVRect&, const std::string&,
                          OVWindow*) override {
    return true;
  }
  void DestroyNativeWindow() override {}
  bool AreYouActive() override { return true; }
  bool AreYouVisible() override { return true; }
  void Show() override { gLog.push_back("Show"); }
  void Hide() override { gLog.push_back("Hide"); }
  void DrawAttentionToWindow() override {}
  void RequestClose() override { gLog.push_back("RequestClose"); }
  void HandleClose() override {}
  void BringToFront() override {}
  void Move(int16_t, int16_t) override {}
  void MoveTo(int16_t, int16_t, bool) override {}
  void GetContentBounds(OVRect& rect) override { rect = {1, 2, 3, 4}; }
  void SetContentBounds(const OVRect&) override {}
  void GetStructureBounds(OVRect&) override {}
  void SetStructureBounds(const OVRect&) override {}
  std::string CopyTitle() override { return "title"; }
  void SetTitle(const std::string&) override {}
  bool SetRedrawState(bool) override { return true; }
  bool GetContentsModifiedState() override { return false; }
  void SetContentsModifiedState(bool) override {}
  void SetDefaultButton(OVPushButton*) override {}
  void SetCancelButton(OVPushButton*) override {}
  OVControl* GetFocussedControl() override { return nullptr; }
  std::shared_ptr<OVMenuBar> PrivateGetMenuBar() override { return {}; }
  void PrivateSetMenuBar(const std::shared_ptr<OVMenuBar>&) override {}
  void* GetNativeWindow() override { return nullptr; }
};

class WindowRecordingFactory : public details::OVLinPlatformFactory {
 public:
  details::OVWindowImp* CreateWindowImp(OVWindow*) override { return new RecordingWindowImp(); }
};

class OVApplicationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    OVSingleton<OVUndoManager>::SetInstanceFunc(
        new OVSingletonInstanceFunc<OVUndoManager, RecordingUndoManager>());
    OVSingleton<OVMenuManager>::SetInstanceFunc(
        new OVSingletonInstanceFunc<OVMenuManager, RecordingMenuManager>());
  }
  void TearDown() override {
    OVSingleton<OVUndoManager>::SetStaticInstanceFunc(&undoManagerFunc);
    OVSingleton<OVMenuManager>::SetStaticInstanceFunc(&menuInstanceFunc);
  }

  // A window whose platform object records what the framework asks of it.
  std::unique_ptr<OVWindow> MakeWindow(int32_t type) {
    WindowRecordingFactory factory;
    details::OVInstallPlatformFactoryForTesting(&factory);
    auto window = std::make_unique<OVWindow>(nullptr, type);
    details::OVInstallPlatformFactoryForTesting(nullptr);
    return window;
  }
};

TEST_F(OVApplicationCommands, UndoAndRedoGoToTheUndoManager) {
  OVApplication app;
  app.HandleCommand(OVCommand(kOVUndoCommand));
  app.HandleCommand(OVCommand(kOVRedoCommand));
  app.HandleCommand(OVCommand(kOVCutCommand));  // nobody handles it: stops silently
  EXPECT_EQ(gLog, (std::vector<std::string>{"Undo", "Redo"}));
}

TEST_F(OVApplicationCommands, ApplicationBecomesTheChainTopAndFiredCommandsReachIt) {
  OVApplication app;
  EXPECT_EQ(gTopCommandChain, &app);
  EXPECT_TRUE(OVEventManager::VerifyCommandChain());
  OVFireCommand(OVCommand(kOVRedoCommand));
  EXPECT_EQ(gLog, (std::vector<std::string>{"Redo"}));
}

TEST_F(OVApplicationCommands, ToggleFloatingWindowsHidesThenShowsThem) {
  OVApplication app;
  std::unique_ptr<OVWindow> floating = MakeWindow(OVWindow::kFloatingWindowType);
  std::unique_ptr<OVWindow> document = MakeWindow(1);
  OVWindowManager* windows = OVWindowManager::Instance();
  windows->AddWindow(floating.get());
  windows->AddWindow(document.get());
  EXPECT_EQ(windows->GetNumFloatingWindows(), 1u);
  app.HandleCommand(OVCommand(kOVToggleFloatingWindowsCommand));
  app.HandleCommand(OVCommand(kOVToggleFloatingWindowsCommand));
  EXPECT_EQ(gLog, (std::vector<std::string>{"Hide", "Show"}));
  windows->RemoveWindow(floating.get());
  windows->RemoveWindow(document.get());
  EXPECT_EQ(windows->GetNumFloatingWindows(), 0u);
}

TEST_F(OVApplicationCommands, EnableMenuItemsServesTwoThreeOneThenFloatingWindows) {
  OVApplication app;
  // The window manager is the process's: a floating window another test left open counts.
  const bool strayFloating = OVWindowManager::Instance()->GetNumFloatingWindows() != 0;
  app.EnableMenuItems();
  std::vector<std::string> expected{"Enable 2", "Enable 3", "Enable 1"};
  if (strayFloating) expected.push_back("Enable 14");
  EXPECT_EQ(gLog, expected);
  gLog.clear();
  std::unique_ptr<OVWindow> floating = MakeWindow(OVWindow::kFloatingWindowType);
  OVWindowManager::Instance()->AddWindow(floating.get());
  app.EnableMenuItems();
  EXPECT_EQ(gLog, (std::vector<std::string>{"Enable 2", "Enable 3", "Enable 1", "Enable 14"}));
  OVWindowManager::Instance()->RemoveWindow(floating.get());
}

TEST_F(OVApplicationCommands, QuitAsksTheMainWindowToClose) {
  OVApplication app;
  EXPECT_FALSE(app.DoYouHaveAMainWindow());
  std::unique_ptr<OVWindow> main = MakeWindow(1);
  OVWindowManager::Instance()->AddMainWindow(main.get());
  EXPECT_EQ(app.GetMainWindow(), main.get());
  EXPECT_TRUE(app.Quit());
  EXPECT_TRUE(app.IsQuitting());
  EXPECT_EQ(gLog, (std::vector<std::string>{"RequestClose"}));
  OVWindowManager::Instance()->RemoveMainWindow(main.get());
}

TEST(OVApplication, QuitIsRefusedWhenTheApplicationCannotQuit) {
  class Stubborn : public OVApplication {
   public:
    bool CanYouQuit() override { return false; }
  };
  Stubborn app;
  EXPECT_FALSE(app.Quit());
  EXPECT_FALSE(app.IsQuitting());
}

TEST(OVApplication, DisplayNameTurnsDashesIntoSpacesAndDoubledDashesIntoOne) {
  struct Case {
    const char* name;
    const char* display;
  };
  const Case kCases[] = {
      {"", ""},
      {"OrvaneBundle", "OrvaneBundle"},
      {"Lumi-Vale", "Lumi Vale"},
      {"Lumi--Vale", "Lumi-Vale"},
      {"Lumi-", "Lumi "},
      {"a---b", "a- b"},
      {"-", " "},
  };
  OVApplication app;
  EXPECT_EQ(app.GetApplicationName(), "OrvaneBundle");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    app.SetApplicationName(c.name);
    EXPECT_EQ(app.GetApplicationNameForDisplay(), c.display);
  }
}

TEST(OVApplication, DestroyedApplicationLeavesNoChainTopBehind) {
  { OVApplication app; }
  EXPECT_FALSE(OVEventManager::VerifyCommandChain());
}

}  // namespace
}  // namespace Orvane
