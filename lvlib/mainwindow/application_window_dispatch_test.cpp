// Tests of the main window's command and message dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/animation_window.h"
#include "lvlib/app/about_box.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/multi_file_open_dialog.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "lvlib/networkview/node_chooser_window.h"
#include "lvlib/paramview/colour_picker.h"
#include "lvlib/prefs/memory_filler.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_window_manager.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/status_bar.h"

namespace {

// Drives a live main window with commands and messages, then checks both the effect and whether
// the command went further up the chain. The ApDispatch fixture sets a recording commander above
// the window; PassedOn clears it, sends one command and reads the record back. ApCommandEffects
// adds a recording lookup for GUI descriptions, so that a test can tell that a dialog was built
// even when it is gone by the time the command returns. Window manager, core and memory filler are
// shared by the process, so tests close or free what would disturb the next one.
constexpr uint32_t kApno = Orvane::OVFourCharCode("APNO");

// The commands that reach the window's supervisor.
class ChainTop : public Orvane::OVCommander {
 public:
  // Records without calling the base class, so the chain ends here and a passed command has no
  // further effect.
  void HandleCommand(const Orvane::OVCommand& command) override {
    passed.push_back(command.GetSignature());
  }
  std::vector<Orvane::OVSignature> passed;
};

// The core's broadcasts, by id.
class CoreRecorder : public Orvane::OVMessenger {
 public:
  // Hears only what the core broadcasts from this point on, so a recorder must exist before the
  // message under test is sent.
  CoreRecorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
  }
  std::vector<uint32_t> ids;
};

class ApDispatch : public lvundotest::UndoWorld {
 protected:
  ApDispatch() {
    // Lets go of any window the base fixture holds before building the new one, so that the two do
    // not exist side by side.
    window.reset();
    Orvane::OVRect bounds;
    window =
        std::make_unique<apApplicationWindow>(&chain, 2, 15, bounds, apApplicationWindow::kTitle);
    window->Create();
    project = window->GetProject();
  }
  // Whether the command went on up the chain.
  bool PassedOn(uint32_t code, uint32_t number) {
    // The record must hold exactly one command with the same code and number. A command sent up
    // twice, or changed on the way, therefore gives false as well.
    chain.passed.clear();
    window->HandleCommand(Orvane::OVCommand(code, number));
    return chain.passed.size() == 1 && chain.passed[0].code == code &&
           chain.passed[0].number == number;
  }
  void Send(Orvane::OVMessenger* sender, uint32_t id) {
    // Calls the window directly, so the sender need not be one that the window listens to, and it
    // may be null.
    Orvane::OVMessage message(id, nullptr);
    window->ReceiveAMessage(sender, message);
  }
  // Closes the windows of a kind that a command opened, so none outlives the test (the window
  // manager is the process's); answers how many there were.
  template <typename Window>
  static size_t CloseWindowsOf() {
    // Collects first and closes afterwards, because closing a window can change the manager's list
    // while the loop is still indexing it. Windows of other kinds give a null cast and are
    // skipped.
    std::vector<Window*> found;
    Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
    for (uint32_t i = 0; i < windows->GetNumWindows(); ++i)
      if (auto* window = dynamic_cast<Window*>(windows->GetWindow(i))) found.push_back(window);
    for (Window* window : found) window->HandleClose();
    return found.size();
  }
  ChainTop chain;
};

TEST_F(ApDispatch, ApplicationCommandsAreHandledOrPassedOnByNumber) {
  struct Case {
    uint32_t number;
    bool passedOn;
  };
  const Case cases[] = {
      // Handled here (chosen among the rows that need no dialog).
      {27, false},
      {48, false},
      {53, false},
      {54, false},
      {57, false},
      // The library rows act, then pass on.
      {3, true},
      {9, true},
      {75, true},
      // No row, the network view's Group and Ungroup, and everything outside 1 to 83.
      {12, true},
      {13, true},
      {24, true},
      {38, true},
      {83, true},
      {84, true},
      {85, true},
      {0, true},
      {86, true},
      {5000, true}};
  for (const Case& c : cases) EXPECT_EQ(PassedOn(kApno, c.number), c.passedOn) << c.number;
}

// The GUI descriptions asked for, by "name.extension"; found among the shipped ones, else among
// the app folder's test descriptions.
class RecordingDescriptions : public lvtest::ShippedDescriptions {
 public:
  bool GetResourcePath(const std::string& folder, const std::string& name,
                       const std::string& extension, std::string& path) override {
    // Noted before the search, so a description that is found nowhere still counts as asked for.
    // On failure the path is emptied, so the caller is not left with the name of a file that does
    // not exist.
    asked.push_back(name + "." + extension);
    if (ShippedDescriptions::GetResourcePath(folder, name, extension, path)) return true;
    path = lvtest::SourcePath("lvlib/app/testdata/gui/" + name + "." + extension);
    if (std::filesystem::exists(path)) return true;
    path.clear();
    return false;
  }
  bool WasAsked(const std::string& file) const {
    return std::find(asked.begin(), asked.end(), file) != asked.end();
  }
  std::vector<std::string> asked;
};

class ApCommandEffects : public ApDispatch {
 protected:
  ApCommandEffects() {
    auto lookup = std::make_unique<RecordingDescriptions>();
    // The resource manager takes over the lookup on the next line, so the raw pointer is fetched
    // first. It stays valid for as long as resources does.
    descriptions = lookup.get();
    resources = std::make_unique<Orvane::OVResourceManager>(std::move(lookup));
    parser->SetResourceManager(resources.get());
  }
  // The parser manager outlives the fixture. The destructor body runs before the members are
  // destroyed, so the parser lets go of the resource manager while that still exists.
  ~ApCommandEffects() override { parser->SetResourceManager(nullptr); }
  // Closes the hub's tool window of a kind; false when there was none.
  static bool CloseToolWindow(LV2ToolWindow kind) {
    Orvane::OVWindow* opened = LV2Core::Instance()->GetToolWindow(kind);
    // After the close the pointer is only compared with null, as the window may no longer exist.
    if (opened) opened->HandleClose();
    return opened != nullptr;
  }

  RecordingDescriptions* descriptions = nullptr;
  std::unique_ptr<Orvane::OVResourceManager> resources;
  Orvane::details::OVGUIParserManager* parser = Orvane::details::OVGUIParserManager::Instance();
};

// Each row sends its command, expects the window to keep it and then runs its own check. The
// checks that count or look up windows also close them, so those are not carried over into the
// next row.
TEST_F(ApCommandEffects, EveryWindowCommandOpensWhatItNames) {
  struct Case {
    uint32_t number;
    std::function<void(const RecordingDescriptions&, apApplicationWindow&)> check;
  };
  const Case cases[] = {
      {22, [](const RecordingDescriptions&,
              apApplicationWindow&) { EXPECT_EQ(CloseWindowsOf<LV2SecondaryWindow>(), 1u); }},
      // The scene-preview style opens no window of its own.
      {23, [](const RecordingDescriptions&,
              apApplicationWindow&) { EXPECT_EQ(CloseWindowsOf<LV2SecondaryWindow>(), 0u); }},
      {39,
       [](const RecordingDescriptions&, apApplicationWindow&) {
         EXPECT_TRUE(CloseToolWindow(LV2ToolWindow::kBindingsHelp));
       }},
      {42,
       [](const RecordingDescriptions& asked, apApplicationWindow&) {
         EXPECT_TRUE(asked.WasAsked("PreviewLocation.gui"));
         EXPECT_TRUE(CloseToolWindow(LV2ToolWindow::kPreviewLocation));
       }},
      {43, [](const RecordingDescriptions&,
              apApplicationWindow&) { EXPECT_TRUE(CloseToolWindow(LV2ToolWindow::kNavigation)); }},
      {51, [](const RecordingDescriptions&,
              apApplicationWindow& w) { EXPECT_NE(w.GetAnimationPane(), nullptr); }},
      {52, [](const RecordingDescriptions&,
              apApplicationWindow&) { EXPECT_EQ(CloseWindowsOf<apAnimationWindow>(), 1u); }},
      // An image preview without a file shows nothing.
      {55,
       [](const RecordingDescriptions&, apApplicationWindow&) {
         EXPECT_TRUE(apPreviewWindowManager::Instance()->GetImagePreviewWindows().empty());
       }},
      {61,
       [](const RecordingDescriptions& asked, apApplicationWindow&) {
         EXPECT_TRUE(asked.WasAsked("MultiFileOpenDialog.gui"));
         EXPECT_EQ(CloseWindowsOf<apMultiFileOpenDialog>(), 0u);  // gone when it returns
       }},
      {71,
       [](const RecordingDescriptions& asked, apApplicationWindow&) {
         // The picker no longer exists when the command returns, so the request for its
         // description is the evidence that it was made.
         EXPECT_TRUE(asked.WasAsked("ColourPicker.gui"));
         EXPECT_EQ(CloseWindowsOf<LV2ColourPicker>(), 0u);
       }},
      {72, [](const RecordingDescriptions&,
              apApplicationWindow&) { EXPECT_EQ(CloseWindowsOf<LV2NodeChooserWindow>(), 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Emptied for each row, so that a recorded description can only come from that row's command.
    descriptions->asked.clear();
    EXPECT_FALSE(PassedOn(kApno, c.number));
    c.check(*descriptions, *window);
  }
}

TEST_F(ApCommandEffects, SavingNodesAsAClipRunsTheClipDialogOfTheActiveNetworkView) {
  apNetworkView* view = window->OpenNetworkView(nullptr, true);
  ASSERT_NE(view, nullptr);
  // Command 10 asks the secondary window manager for the view, not the main window, so the test
  // first makes sure that the manager names this one.
  ASSERT_EQ(LV2SecondaryWindowManager::Instance()->GetActiveNetworkView(), view);
  AddNode();
  view->Rebuild();
  ASSERT_TRUE(view->SelectAll());
  // The no-selection message goes to standard output here, so its absence from the capture shows
  // that the other branch ran.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(PassedOn(kApno, 10));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("No nodes are selected"), std::string::npos);
  EXPECT_TRUE(descriptions->WasAsked("CreateClipDialog.gui"));
}

TEST_F(ApCommandEffects, TheNodePaletteMenuListsTheFavouritesAllNodesAndTheCategories) {
  Orvane::OVMenu* view = window->GetBarMenu("&View");
  ASSERT_NE(view, nullptr);
  Orvane::OVMenuItem palette;
  // Menu positions count from 1, and 14 is where the palette stands in the View menu. Adding or
  // moving entries above it shifts the position, which the text check below then reports.
  ASSERT_TRUE(view->CopyMenuItem(view->FindIDFromIndex(14), palette));
  ASSERT_EQ(palette.GetText(), "Node Palette");
  const std::shared_ptr<Orvane::OVMenu> sub = palette.GetSubMenu();
  ASSERT_TRUE(sub);
  // The two fixed entries checked below and at least one category.
  ASSERT_GE(sub->CountMenuItems(), 3u);
  const char* texts[] = {"Favourites", "All Nodes"};
  for (uint32_t i = 1; i <= 2; ++i) {
    Orvane::OVMenuItem item;
    ASSERT_TRUE(sub->CopyMenuItem(sub->FindIDFromIndex(i), item));
    EXPECT_EQ(item.GetText(), texts[i - 1]);
    EXPECT_EQ(item.GetCommand().GetSignature().code, kNodeChooserCommandCode);
  }
  Orvane::OVMenuItem favourites;
  sub->CopyMenuItem(sub->FindIDFromIndex(1), favourites);
  EXPECT_EQ(favourites.GetCommand().GetSignature().number, kNodeChooserFavouritesID);
}

TEST_F(ApDispatch, TheMemoryCommandsTakeAndFreeBlocks) {
  apMemoryFiller* filler = apMemoryFiller::Instance();
  // The filler may hold blocks from earlier use in the same process, and the counts below need it
  // empty.
  filler->FreeAll();
  // 64 takes 10 MB and 65 takes 100, so the blocks are 10, 100 and 10. Command 69 frees one of the
  // 10s, 70 frees the 100, and one block of 10 is left, which BlockSizes gives in bytes as 10 *
  // 1048576.
  for (uint32_t number : {64u, 65u, 64u}) EXPECT_FALSE(PassedOn(kApno, number));
  EXPECT_EQ(filler->BlockSizes().size(), 3u);
  EXPECT_FALSE(PassedOn(kApno, 69));  // the first 10
  EXPECT_FALSE(PassedOn(kApno, 70));  // the 100
  EXPECT_EQ(filler->BlockSizes(), std::vector<uint32_t>{10u * 1048576u});
  EXPECT_FALSE(PassedOn(kApno, 68));
  EXPECT_TRUE(filler->BlockSizes().empty());
}

TEST_F(ApDispatch, SavingNodesWithoutANetworkViewSaysNoneAreSelected) {
  // A window not yet set up has no network view.
  Orvane::OVRect bounds;
  apApplicationWindow bare(&chain, 2, 15, bounds, apApplicationWindow::kTitle);
  ASSERT_EQ(bare.GetNetworkView(), nullptr);
  chain.passed.clear();
  testing::internal::CaptureStdout();
  // Sent by hand because PassedOn works on the fixture's window, not on this one.
  bare.HandleCommand(Orvane::OVCommand(kApno, 10));
  EXPECT_TRUE(chain.passed.empty());
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("No nodes are selected in the Node Network."),
      std::string::npos);
}

TEST_F(ApDispatch, RunItemsRunByNumberAndOtherCodesGoOn) {
  int runs = 0;
  Orvane::OVMenu* menu = window->CreateExternalMenu("Tools");
  ASSERT_NE(menu, nullptr);
  window->AppendExternalRunItem(menu, "Run", [&runs] { ++runs; });
  EXPECT_FALSE(PassedOn(apApplicationWindow::kExternalItemCode, 1));
  EXPECT_EQ(runs, 1);
  // With one run item only number 1 is valid: 0 lies below the range and 2 is the first past its
  // end. The window keeps all three commands, and the unchanged count shows that none ran the
  // item.
  for (uint32_t beyond : {0u, 2u, 99u}) {
    EXPECT_FALSE(PassedOn(apApplicationWindow::kExternalItemCode, beyond)) << beyond;
  }
  EXPECT_EQ(runs, 1);
  // A recent-menu number beyond the list is taken and does nothing; palette commands go on.
  EXPECT_FALSE(PassedOn(Orvane::OVFourCharCode("OPRP"), 999));
  EXPECT_FALSE(PassedOn(Orvane::OVFourCharCode("OPRC"), 999));
  EXPECT_TRUE(PassedOn(Orvane::OVFourCharCode("CLST"), 4));
  // ... after opening a palette on that category.
  EXPECT_EQ(CloseWindowsOf<LV2NodeChooserWindow>(), 1u);
  {
    lvtest::ScopedShippedDescriptions shipped;  // the about box is made from its description
    EXPECT_FALSE(PassedOn(Orvane::kOVStandardCommandCode, 2));
  }
  EXPECT_EQ(CloseWindowsOf<LV2AboutBox>(), 1u);
  EXPECT_FALSE(PassedOn(Orvane::kOVStandardCommandCode, 3));
  // Standard numbers 1 to 3 have rows; 4 has none and falls through to the base class.
  EXPECT_TRUE(PassedOn(Orvane::kOVStandardCommandCode, 4));
  EXPECT_TRUE(PassedOn(Orvane::OVFourCharCode("XXXX"), 1));
}

TEST_F(ApDispatch, TheWindowsControlsDriveTheirOperations) {
  // Layout buttons switch layouts.
  window->GetLayoutButton(3)->Action();
  EXPECT_EQ(window->GetCurrentLayoutIndex(), 3);
  window->GetLayoutButton(9)->Action();
  EXPECT_EQ(window->GetCurrentLayoutIndex(), 9);

  // The play button starts and stops the playback timer; its firings step playback.
  project->SetEndFrame(10);
  // Starting at 0 with the end at 10 leaves room to advance, so a single timer firing gives
  // exactly frame 1.
  project->SetCurrentFrame(0);
  // The value is set before the action because the handler reads it to choose between starting and
  // stopping.
  window->GetPlayButton()->SetValue(1, 0);
  window->GetPlayButton()->Action();
  EXPECT_TRUE(window->GetPlaybackTimer()->IsRunning());
  Send(window->GetPlaybackTimer(), Orvane::kOVTimerFiredMessage);
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 1.0);
  window->GetPlayButton()->SetValue(0, 0);
  window->GetPlayButton()->Action();
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());

  // Messages of the same ids from other senders change nothing.
  Orvane::OVTimer other;
  Send(&other, Orvane::kOVTimerFiredMessage);
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 1.0);
  Orvane::OVPanelButton stranger;
  Send(&stranger, Orvane::kOVActionMessage);
  EXPECT_EQ(window->GetCurrentLayoutIndex(), 9);
}

TEST_F(ApDispatch, TheToolBarButtonsRunTheirCommands) {
  Orvane::testing::ScopedTestEnvironment env;
  const std::string saved = env.Root() + "/pressed.lvd";
  struct Case {
    const char* name;
    Orvane::OVControl* button;
    std::function<void()> before;
    std::function<void()> check;
  };
  // The rows depend on their order: the save row gives the project a file name, and the later new
  // row expects an empty one, which shows that the named project was replaced.
  const Case cases[] = {
      {"3D preview", window->GetSeeViewButton(), [] {},
       [this] { EXPECT_NE(window->GetSeeView(), nullptr); }},
      {"render view", window->GetRenderViewButton(), [] {},
       [this] {
         EXPECT_NE(window->GetRenderView(), nullptr);
         delete window->GetRenderView();  // a closing view tells the window
       }},
      {"open", window->GetOpenButton(), [] {},
       [this] { EXPECT_EQ(window->GetStatusBar()->GetMessage(), "Loading aborted"); }},
      {"save", window->GetSaveButton(),
       [this, &saved] { window->GetProject()->SetFilename(nxString(saved.c_str())); },
       [&saved] { EXPECT_TRUE(std::filesystem::exists(saved)); }},
      // A new project is untitled.
      {"new", window->GetNewButton(), [this] { window->GetProject()->SetIsModified(0); },
       [this] { EXPECT_EQ(window->GetProject()->Filename().Length(), 0u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops the test at a missing button, since the press below goes through the pointer.
    ASSERT_NE(c.button, nullptr);
    c.before();
    // A click on a button reaches its listeners as an action.
    nxtest::Capture([&] { c.button->SendAMessage(Orvane::kOVActionMessage, nullptr); });
    c.check();
  }
}

TEST_F(ApDispatch, ApplicationMessagesFollowTheMessageTable) {
  CoreRecorder core;
  Send(window->GetPreviewArea(), Orvane::kOVSplitPaneChangedMessage);
  EXPECT_EQ(core.ids, std::vector<uint32_t>{kViewMaximiseChangedMessage});
  core.ids.clear();
  // The same id from another pane: the window relays only the preview area's change to the core.
  Send(window->GetAnimationArea(), Orvane::kOVSplitPaneChangedMessage);
  EXPECT_TRUE(core.ids.empty());

  window->SwitchToLayout(9, true);
  // Checked as shown first, or finding it hidden after the message would prove nothing.
  ASSERT_TRUE(window->GetCurrentLayout()->GetNetworkViewShown());
  // A null sender is enough here and for the two floating-note messages, since their branches do
  // not look at the sender.
  Send(nullptr, kCloseNetworkViewMessage);
  EXPECT_FALSE(window->GetCurrentLayout()->GetNetworkViewShown());

  Send(nullptr, 10109);
  EXPECT_TRUE(window->IsParamsFloatingNoteShown());
  EXPECT_TRUE(window->GetParamsFloatingNote()->AreYouLatentlyVisible());
  Send(nullptr, 10110);
  EXPECT_FALSE(window->IsParamsFloatingNoteShown());

  // A plain window can play the about box because the handler compares addresses only. It lives on
  // the stack, so the window must have dropped the pointer before the test ends.
  Orvane::OVWindow about(nullptr, 1);
  window->SetAboutBox(&about);
  Send(&about, Orvane::kOVWindowClosedMessage);
  EXPECT_EQ(window->GetAboutBox(), nullptr);
}

}  // namespace
