// Tests of the application hub: re-broadcast order, preference reactions, render status and the
// application-data folder.
#include "lvlib/app/core.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/paramview/anim_button.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/foundation/cores.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

// Records every message of the hub with its sender, in arrival order.
class RecordingListener : public Orvane::OVMessenger {
 public:
  // Listening starts at construction, so a recorder hears what is sent from then on and nothing
  // sent earlier.
  explicit RecordingListener(Orvane::OVMessenger* hub) { ListenTo(hub); }
  // The two lists grow together: entry i of one and entry i of the other describe the same
  // message, as long as a test that reads both also clears both.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override {
    received.emplace_back(sender, message.GetMessageID());
    data.push_back(message.GetData());
  }
  // Drops the senders, so that a test can compare a whole sequence of ids in one expectation.
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const auto& entry : received) ids.push_back(entry.second);
    return ids;
  }
  std::vector<std::pair<Orvane::OVMessenger*, uint32_t>> received;
  // The payload pointers as they arrived. They are compared by address and not followed, so the
  // payload's type doesn't matter here.
  std::vector<void*> data;
};

class LV2CoreTest : public ::testing::Test {
 protected:
  // One shared instance serves all tests, and what it holds carries over from one to the next.
  // Tests that change preferences therefore put them back before they end.
  LV2Core* core = LV2Core::Instance();
};

// Two listeners show that one send gives one arrival for each. The sender passed in is null in one
// case and a plain messenger in the others, yet the first listener sees the hub in all three,
// while id and data pointer come through unchanged.
TEST_F(LV2CoreTest, RebroadcastReachesEachListenerOnceWithTheHubAsSender) {
  RecordingListener first(core);
  RecordingListener second(core);
  Orvane::OVMessenger someSender;
  int payload = 7;
  struct Case {
    Orvane::OVMessenger* sender;
    uint32_t id;
    void* data;
  };
  const Case kCases[] = {{nullptr, kUpdateAspectRatiosMessage, nullptr},
                         {&someSender, kNetworkRebuildMessage, &payload},
                         {&someSender, 10004, nullptr}};  // unused numbers travel as well
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // Emptied for each case, so that a size of 1 counts this send alone and index 0 belongs to it.
    first.received.clear();
    first.data.clear();
    second.received.clear();
    LV2SendMessageToCore(c.sender, c.id, c.data);
    // An assertion rather than an expectation: without an arrival, the reads of index 0 below
    // would go past the end of an empty vector.
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].first, core);
    EXPECT_EQ(first.received[0].second, c.id);
    EXPECT_EQ(first.data[0], c.data);
    EXPECT_EQ(second.received.size(), 1u);
  }
}

// One send is heard as three messages: the network notice, then the preferences notice twice, once
// as the hub's steps run and once more as the re-broadcast.
TEST_F(LV2CoreTest, PreferencesChangedRunsTheHubStepsThenReachesListenersAgain) {
  RecordingListener listener(core);
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // A full copy is needed because `prefs` refers to the manager's live data: writes through it are
  // what the hub sees.
  const LV2PreferencesData saved = prefs;
  prefs.startup_overrideNumCoresDetection = true;
  prefs.startup_preferredNumCores = 3;
  LV2SendMessageToCore(nullptr, kPreferencesChangedMessage, nullptr);
  EXPECT_EQ(listener.Ids(),
            (std::vector<uint32_t>{kNetworkPrefsChangedMessage, kPreferencesChangedMessage,
                                   kPreferencesChangedMessage}));
  EXPECT_EQ(nxNumCoresToUse(), 3);
  prefs = saved;
  // The library keeps its own core setting, which restoring the preferences doesn't undo, so the
  // override is switched off separately.
  nxSetPreferredNumCores(false, 0);
}

// Notes, as each message arrives, how often the parameter views rebuilt their key images and
// how many cores the library is to use.
class StepProbe : public RecordingListener {
 public:
  using RecordingListener::RecordingListener;
  // Both counters are sampled while the message is being delivered, so entry i of `builds` and
  // `cores` shows the state at message i. Read after the send, they would show just the final
  // state and say nothing of the order.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override {
    RecordingListener::ReceiveAMessage(sender, message);
    builds.push_back(apKeyImageBuildCount());
    cores.push_back(nxNumCoresToUse());
  }
  std::vector<int> builds, cores;
};

// At the network notice the probe still sees 5 cores and the old build count; at the first
// preferences notice it sees 3 cores and one more build; at the second nothing has changed again.
// Both steps thus fall between the first and second message, and run once.
TEST_F(LV2CoreTest, PreferencesChangedRefreshesTheParameterViewsAfterTheCoresBeforeTheNotice) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const LV2PreferencesData saved = prefs;
  // Starts from 5, which differs from the preferred 3, so that the moment the preference takes
  // effect shows in the samples.
  nxSetPreferredNumCores(true, 5);
  prefs.startup_overrideNumCoresDetection = true;
  prefs.startup_preferredNumCores = 3;
  // The build counter runs on across tests, so the expectations are relative to its value here.
  const int before = apKeyImageBuildCount();
  StepProbe probe(core);
  LV2SendMessageToCore(nullptr, kPreferencesChangedMessage, nullptr);
  ASSERT_EQ(probe.Ids(),
            (std::vector<uint32_t>{kNetworkPrefsChangedMessage, kPreferencesChangedMessage,
                                   kPreferencesChangedMessage}));
  EXPECT_EQ(probe.builds, (std::vector<int>{before, before + 1, before + 1}));
  EXPECT_EQ(probe.cores, (std::vector<int>{5, 3, 3}));
  prefs = saved;
  nxSetPreferredNumCores(false, 0);
}

// Of the settings 0 to 3, only 1 gives a beep, and exactly one; 0, 2 and 3 stay silent.
TEST_F(LV2CoreTest, OnlyTheBeepSettingOfCompletionNotificationsBeeps) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const LV2PreferencesData saved = prefs;
  // The hub isn't handed this platform, so it has to exist before the notification is made for its
  // counter to see the beep.
  Orvane::recording::RecordingPlatform platform;
  for (int setting : {0, 1, 2, 3}) {
    SCOPED_TRACE(setting);
    prefs.rendering_completionNotification = setting;
    // The counter isn't reset between settings, so each case looks at the difference.
    const int before = platform.beeps;
    core->NotifyRenderCompletion();
    EXPECT_EQ(platform.beeps - before, setting == 1 ? 1 : 0);
  }
  prefs = saved;
}

// The notice goes straight into the hub's ReceiveAMessage instead of through LV2SendMessageToCore.
// Coming from a window that is no tool window, it isn't passed on to listeners either.
TEST_F(LV2CoreTest, DirectWindowNoticesFromOtherSendersAreIgnored) {
  RecordingListener listener(core);
  Orvane::OVMessenger window;
  Orvane::OVMessage created(13, nullptr);
  core->ReceiveAMessage(&window, created);
  EXPECT_TRUE(listener.received.empty());
}

// A render can be saved only with an image present and neither pause nor rendering under way:
// flags 1, 0, 0 give true, and changing any one of them gives false. The last two cases switch to
// another node and back, and the record follows each time.
TEST_F(LV2CoreTest, RenderStatusFollowsTheLatestReportingNode) {
  // Made-up addresses with no object behind them. They serve as identities, so the code under test
  // may compare them but must not follow them.
  const auto* nodeA = reinterpret_cast<const apRenderNode*>(0x1000);
  const auto* nodeB = reinterpret_cast<const apRenderNode*>(0x2000);
  struct Case {
    const apRenderNode* node;
    uint8_t image, paused, rendering;
    bool saveable;
  };
  const Case kCases[] = {{nodeA, 1, 0, 0, true},  {nodeA, 1, 1, 0, false}, {nodeA, 1, 0, 1, false},
                         {nodeA, 0, 0, 0, false}, {nodeB, 1, 0, 0, true},  {nodeA, 1, 0, 0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.node << " " << int(c.image) << int(c.paused) << int(c.rendering));
    // This report lives for one round of the loop, while the hub's record is read again after the
    // loop has ended.
    LV2RenderStatusMessageData data{c.image, c.paused, c.rendering, c.node};
    LV2SendMessageToCore(nullptr, kRenderStatusMessage, &data);
    // Stops the test before the next lines would go through a null record.
    ASSERT_NE(core->GetRenderStatus(), nullptr);
    EXPECT_EQ(core->GetRenderStatus()->renderNode, c.node);
    EXPECT_EQ(core->IsCurrentRenderSaveable(), c.saveable);
  }
  // A null status changes nothing.
  LV2SendMessageToCore(nullptr, kRenderStatusMessage, nullptr);
  // The last case reported nodeA, so that is the record the null report has to leave in place.
  EXPECT_EQ(core->GetRenderStatus()->renderNode, nodeA);
}

// The saved notice carries the node as its data. A notice for nodeB leaves nodeA's record unsaved;
// one for nodeA marks it.
TEST_F(LV2CoreTest, SavedNoticeMarksOnlyTheRecordOfThatNode) {
  const auto* nodeA = reinterpret_cast<const apRenderNode*>(0x3000);
  const auto* nodeB = reinterpret_cast<const apRenderNode*>(0x4000);
  LV2RenderStatusMessageData data{1, 0, 0, nodeA};
  LV2SendMessageToCore(nullptr, kRenderStatusMessage, &data);
  // Message data travels as a plain void pointer, which a pointer to const doesn't convert to,
  // hence the cast.
  LV2SendMessageToCore(nullptr, kCurrentRenderSavedMessage, const_cast<apRenderNode*>(nodeB));
  EXPECT_FALSE(core->GetRenderStatus()->saved);
  LV2SendMessageToCore(nullptr, kCurrentRenderSavedMessage, const_cast<apRenderNode*>(nodeA));
  EXPECT_TRUE(core->GetRenderStatus()->saved);
  // Another node's report starts a fresh, unsaved record.
  data.renderNode = nodeB;
  LV2SendMessageToCore(nullptr, kRenderStatusMessage, &data);
  EXPECT_FALSE(core->GetRenderStatus()->saved);
}

// Calls the handler directly, without a message. Under preset 1 the input 1, 4 gives the context
// click; under preset 4 the same input gives 0 and 4, 0 gives the context click. A new preset thus
// replaces the old binding instead of adding to it.
TEST_F(LV2CoreTest, PreferencesChangedAppliesTheMouseButtonPreset) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const int32_t saved = prefs.input_mousePreset;
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const LV2InputAction context = LV2InputActionForKeyName("basicContextClickKey");
  prefs.input_mousePreset = 1;  // context click on left + Control
  core->HandlePreferencesChanged();
  EXPECT_EQ(bindings->ActionForInput(kLV2BasicDomain, 1, 4, Orvane::OVKeyCode()), context);
  prefs.input_mousePreset = 4;
  core->HandlePreferencesChanged();
  EXPECT_EQ(bindings->ActionForInput(kLV2BasicDomain, 1, 4, Orvane::OVKeyCode()), 0);
  EXPECT_EQ(bindings->ActionForInput(kLV2BasicDomain, 4, 0, Orvane::OVKeyCode()), context);
  prefs.input_mousePreset = saved;
  // Restoring the field alone would leave the bindings of preset 4 in force, so the handler runs
  // once more to apply the saved preset.
  core->HandlePreferencesChanged();
}

// One direction goes from the preference through InitFromPreferences to the getter, the other from
// the setter back into the preference. The hub's side speaks in 0 and 1, the preference in bool.
TEST_F(LV2CoreTest, ShowKeyFlagFollowsThePreferenceBothWays) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const bool saved = prefs.misc_bindingsHelpDialogShowKey;
  prefs.misc_bindingsHelpDialogShowKey = false;
  core->InitFromPreferences();
  EXPECT_EQ(core->GetShowBindingsHelpDialogKey(), 0);
  core->SetShowBindingsHelpDialogKey(1);
  EXPECT_TRUE(prefs.misc_bindingsHelpDialogShowKey);
  EXPECT_EQ(core->GetShowBindingsHelpDialogKey(), 1);
  prefs.misc_bindingsHelpDialogShowKey = saved;
}

// The version number is part of the expected text here and in the next test, so both need changing
// when it does.
TEST_F(LV2CoreTest, HelpAddressNamesTheNodeAndTheVersion) {
  EXPECT_EQ(LV2Core::HelpAddressForNodeName("project_settings"),
            std::string(LV2Core::kHelpSite) +
                "/docs/lv4/noderef.php?name=project_settings&fromVersion=4086400");
}

// Letters, digits and "~", ".", "-", "_" pass unchanged; the space and "&" turn into "%20" and
// "%26". The "c" after "%26" is the name's own letter, not a hex digit.
TEST_F(LV2CoreTest, HelpAddressPercentEncodesTheName) {
  EXPECT_EQ(LV2Core::HelpAddressForNodeName("a b&c~x.y-z_9"),
            std::string(LV2Core::kHelpSite) +
                "/docs/lv4/noderef.php?name=a%20b%26c~x.y-z_9&fromVersion=4086400");
  // A character of two UTF-8 bytes is encoded byte by byte, with upper-case hex digits.
  EXPECT_EQ(LV2Core::HelpAddressForNodeName("\xC3\xA9=/"),
            std::string(LV2Core::kHelpSite) +
                "/docs/lv4/noderef.php?name=%C3%A9%3D%2F&fromVersion=4086400");
}

TEST_F(LV2CoreTest, ApplicationDataFolderIsMadeBelowTheConfigurationFolder) {
  // Has to come before the folder is asked for, so that the answer lies below the configuration
  // folder of this environment.
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::OVFile folder;
  ASSERT_EQ(core->GetApplicationDataFolder(folder), 0);
  std::string path;
  ASSERT_TRUE(folder.GetFullPath(path));
  // A search backwards from position 0 can match only at 0, so this tests how the path begins and
  // leaves its ending open.
  EXPECT_EQ(path.rfind(env.Config() + "/Brightfold Software/Lumivale 4", 0), 0u) << path;
  EXPECT_TRUE(folder.DoYouExist());
}

TEST_F(LV2CoreTest, ApplicationDataFolderFailureLeavesTheArgumentAlone) {
  Orvane::testing::ScopedTestEnvironment env;
  // A file where the maker's folder should be cannot become a folder.
  ASSERT_EQ(std::system(("touch '" + env.Config() + "/Brightfold Software'").c_str()), 0);
  Orvane::OVFile folder;
  // The argument gets a known value first; otherwise a failed call that left it alone couldn't be
  // told from one that emptied it.
  ASSERT_EQ(Orvane::OVFileManager::Instance()->CreateFolderFromPath(env.Home(), folder, false), 0);
  EXPECT_NE(core->GetApplicationDataFolder(folder), 0);
  std::string path;
  ASSERT_TRUE(folder.GetFullPath(path));
  EXPECT_EQ(path.rfind(env.Home(), 0), 0u) << path;
}

// Starting from 9999, strictly rising ids mean that none is below 10000 and none occurs twice. The
// set does the same for the names.
TEST(LV2AppMessageIds, EveryIdHasOneNameInIncreasingOrderWithinTheRange) {
  std::set<std::string> names;
  uint32_t previous = 9999;
  for (const LV2AppMessageName& entry : kLV2AppMessageNames) {
    SCOPED_TRACE(entry.name);
    EXPECT_GT(entry.id, previous);
    EXPECT_LE(entry.id, 10181u);
    previous = entry.id;
    const std::string name = entry.name;
    EXPECT_EQ(name.front(), 'k');
    // "Message" has seven letters. A name shorter than that would make the start position wrap
    // around and substr throw.
    EXPECT_EQ(name.substr(name.size() - 7), "Message");
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_STREQ(LV2AppMessageIdName(entry.id), entry.name);
  }
  // The range 10000 to 10181 has 182 numbers, so 16 are unused. A new message needs this count
  // raised.
  EXPECT_EQ(names.size(), 166u);
  // An unused number inside the range gives null, not an empty text.
  EXPECT_EQ(LV2AppMessageIdName(10004), nullptr);
  EXPECT_EQ(LV2AppMessageIdName(10135), nullptr);
  EXPECT_STREQ(LV2AppMessageIdName(kRebroadcastMessage), "kRebroadcastMessage");
  // The node palette's two messages carry the numbers their senders give them.
  EXPECT_STREQ(LV2AppMessageIdName(10122), "kNodeChooserTreeChangedMessage");
  EXPECT_STREQ(LV2AppMessageIdName(10123), "kNodeChooserFavouritesChangedMessage");
}

// ---- tool windows and secondary windows, with a main window ----

// A plain window that notes, as it is deleted, whether the hub still hears it.
class HeardWindow : public Orvane::OVWindow {
 public:
  HeardWindow(Orvane::OVCommander* commander, bool* heardAtDeletion)
      : OVWindow(commander, 4), heard_(heardAtDeletion) {}
  // A derived destructor's body runs before those of its bases, so the answer is taken before
  // OVWindow begins its own teardown.
  ~HeardWindow() override { *heard_ = LV2Core::Instance()->IsTalkingWith(this); }

 private:
  // Points into the test fixture, which therefore has to outlive the window.
  bool* heard_;
};

class LV2CoreWindows : public lvapptest::MainWindowWorld {
 protected:
  // Closes what a test leaves open. The hub outlives the fixture, and a window still open would
  // later write through a pointer into it. This body runs while the fixture's members and base
  // still exist.
  ~LV2CoreWindows() override {
    for (LV2ToolWindow kind : kKinds)
      if (Orvane::OVWindow* open = core->GetToolWindow(kind)) open->HandleClose();
  }
  // A maker that counts its calls and makes a plain window commanded by the main window; the
  // window deletes itself when it closes.
  LV2Core::ToolWindowMaker Maker() {
    // Captures the fixture by pointer, so the maker must not be called once the test is over.
    return [this](apApplicationWindow& main) {
      ++made;
      lastMade = new HeardWindow(&main, &heardAtDeletion);
      return lastMade;
    };
  }
  // A kind left out of this list would be neither tested by the loop over all kinds nor closed by
  // the destructor.
  static constexpr LV2ToolWindow kKinds[] = {
      LV2ToolWindow::kPreferences,     LV2ToolWindow::kBindingsHelp, LV2ToolWindow::kCurveEditor,
      LV2ToolWindow::kPreviewLocation, LV2ToolWindow::kNavigation,   LV2ToolWindow::kNodePalette,
      LV2ToolWindow::kGatherProject,   LV2ToolWindow::kProjectAsset};
  LV2Core* core = LV2Core::Instance();
  int made = 0;
  Orvane::OVWindow* lastMade = nullptr;  // not owned
  bool heardAtDeletion = false;
};

TEST_F(LV2CoreWindows, EachToolWindowOpensOnceIsShownAgainAndIsForgottenWhenItCloses) {
  for (LV2ToolWindow kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    made = 0;
    // A closed window's address may come back for the next one: each kind's calls stand alone.
    platform.windowCalls.clear();
    int placed = 0, reopened = 0;
    // The first request calls the placing function, which has to show the window itself, and
    // leaves the reopening function alone.
    Orvane::OVWindow* first = core->OpenToolWindow(
        kind, Maker(), [&](Orvane::OVWindow& w) { ++placed, w.Show(); },
        [&](Orvane::OVWindow&) { ++reopened; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSupervisor(), window.get());
    EXPECT_EQ(core->GetToolWindow(kind), first);
    EXPECT_TRUE(core->IsToolWindowOpen(kind));  // its created notice set the flag
    EXPECT_TRUE(core->IsTalkingWith(first));
    // A second request makes nothing: the same window is adjusted, shown and brought forward.
    EXPECT_EQ(core->OpenToolWindow(kind, Maker(), nullptr, [&](Orvane::OVWindow&) { ++reopened; }),
              first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(reopened, 1);
    // The first "Show" comes from the placing function above; the second and "BringToFront" come
    // from the repeated request.
    EXPECT_EQ(platform.CallsOf(first), (std::vector<std::string>{"Show", "Show", "BringToFront"}));
    // The other slots are untouched.
    for (LV2ToolWindow other : kKinds)
      if (other != kind) {
        EXPECT_EQ(core->GetToolWindow(other), nullptr);
      }

    // The window deletes itself here, so `first` must not be followed afterwards; the checks below
    // ask the hub by kind.
    first->HandleClose();
    EXPECT_EQ(core->GetToolWindow(kind), nullptr);
    EXPECT_FALSE(core->IsToolWindowOpen(kind));
    // The bindings help dialog alone stays heard after its closed notice.
    EXPECT_EQ(heardAtDeletion, kind == LV2ToolWindow::kBindingsHelp);
    // Closed, it is made anew.
    Orvane::OVWindow* second = core->OpenToolWindow(kind, Maker(), nullptr);
    // Compared with the maker's latest window and the call count, not with `first`, whose address
    // may be in use again.
    EXPECT_EQ(second, lastMade);
    EXPECT_EQ(made, 2);
    // The next kind's round expects all other slots to be empty, so this one has to be closed
    // first.
    second->HandleClose();
  }
}

// Tries three senders that are not the tool window: another window the hub listens to, the hub
// itself, and null. The open tool window keeps its slot and its flag through them.
TEST_F(LV2CoreWindows, CreatedAndClosedNoticesFromOtherSendersAreIgnored) {
  Orvane::OVWindow* tool = core->OpenToolWindow(LV2ToolWindow::kNavigation, Maker(), nullptr);
  ASSERT_NE(tool, nullptr);
  auto* stranger = new Orvane::OVWindow(nullptr, 4);  // deletes itself when it closes
  // With the hub listening, the stranger's notices do arrive, so it is their sender that rules
  // them out.
  core->ListenTo(stranger);
  stranger->Create();  // 13 from a window that is no tool window
  stranger->HandleClose();
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kNavigation), tool);
  EXPECT_TRUE(core->IsToolWindowOpen(LV2ToolWindow::kNavigation));
  // Re-broadcast, a tool window's closed notice carries the hub as sender: ignored too.
  LV2SendMessageToCore(tool, Orvane::kOVWindowClosedMessage, nullptr);
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kNavigation), tool);
  Orvane::OVMessage closed(Orvane::kOVWindowClosedMessage, nullptr);
  core->ReceiveAMessage(nullptr, closed);
  EXPECT_TRUE(core->IsToolWindowOpen(LV2ToolWindow::kNavigation));
}

// Without a main window to command the new one, the request returns null before the maker is
// called, and the slot stays empty.
TEST_F(LV2CoreWindows, WithoutAMainWindowNothingOpens) {
  SetAsideMainWindows();
  EXPECT_EQ(core->OpenToolWindow(LV2ToolWindow::kPreferences, Maker(), nullptr), nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kPreferences), nullptr);
  EXPECT_EQ(core->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kNetworkView, nullptr), nullptr);
  RestoreMainWindow();
}

TEST_F(LV2CoreWindows, TheHubHearsTheSecondaryWindowsItOpens) {
  platform.tabsAgree = true;
  // The window deletes itself when it closes.
  LV2SecondaryWindow* opened =
      core->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kNetworkView, nullptr);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(core->IsTalkingWith(opened));
  // This kind gives no window even though a main window is present.
  EXPECT_EQ(core->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kScenePreview, nullptr), nullptr);
  opened->HandleClose();
}

}  // namespace
