// Tests of the main window as start-up uses it: the window manager's main window, the hub's
// access to it and the update brackets it announces.
#include "lvlib/mainwindow/application_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/paramview/colour_picker_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/animation_manager.h"
#include "orvane/windows/window_manager.h"

namespace {

// Tests the main window's lifetime: when the hub knows it, what is saved as it goes, and what
// becomes of its project afterwards. The fixture empties the window manager of main windows, turns
// hide mode on and puts both back at the end. Tests that need an end of life in the middle use an
// inner scope or an explicit delete, then look at the hub, the stored settings or the project. The
// recorder collects message IDs in the order they arrive.
class IdRecorder : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
  }
  std::vector<uint32_t> ids;
};

// Takes the main windows of earlier start-ups out of the window manager for one test.
class ApApplicationWindowTest : public ::testing::Test {
 protected:
  // The command line always runs in hide mode; tests of the full window clear it.
  ApApplicationWindowTest() {
    apCommandLine.hideMode = 1;
    // Ends because each pass removes the very window it was given. The windows are only taken off
    // the list, not destroyed, so the destructor can add them back in the same order.
    while (Orvane::OVWindow* window = manager->GetBaseMainWindow()) {
      saved.push_back(window);
      manager->RemoveMainWindow(window);
    }
  }
  ~ApApplicationWindowTest() override {
    for (Orvane::OVWindow* window : saved) manager->AddMainWindow(window);
    apCommandLine = savedSettings;
  }
  // Member initialisers run before the constructor's body, so this copy is taken before hide mode
  // is switched on.
  apCommandLineSettings savedSettings = apCommandLine;
  Orvane::OVWindowManager* manager = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> saved;
};

TEST_F(ApApplicationWindowTest, CreatedWindowIsTheHubsMainWindowUntilDestroyed) {
  Orvane::OVRect bounds;
  // The arguments are x, y, width and height, so a top of 10 and a height of 545 give the bottom
  // of 555 checked below.
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 10, 900, 545);
  {
    apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    // Construction alone does not make the window known to the hub; Create does.
    EXPECT_EQ(LV2Core::Instance()->GetApplicationWindow(), nullptr);
    window.Create();
    EXPECT_EQ(LV2Core::Instance()->GetApplicationWindow(), &window);
    EXPECT_EQ(window.GetBounds().top, 10);
    EXPECT_EQ(window.GetBounds().right, 900);
    EXPECT_EQ(window.GetBounds().bottom, 555);
  }
  EXPECT_EQ(LV2Core::Instance()->GetApplicationWindow(), nullptr);
  EXPECT_EQ(LV2Core::Instance()->GetProject(), nullptr);
}

TEST_F(ApApplicationWindowTest, TheColourPickersStateIsSavedWhenTheWindowGoes) {
  LV2ColourPickerManager& picker = LV2ColourPickerManager::Instance();
  const int32_t kept = picker.lastPanel;
  {
    apApplicationWindow window(nullptr, 2, 15, Orvane::OVRect{}, apApplicationWindow::kTitle);
    window.Create();  // loads the picker's state
    // Has to follow Create, because the load there would overwrite it.
    picker.lastPanel = 3;
  }
  // A different value in memory, so that the 3 found after loading can only have come from the
  // stored state.
  picker.lastPanel = 0;
  picker.LoadPreferences();
  EXPECT_EQ(picker.lastPanel, 3);
  // The picker and its stored state outlive the test, so both get their earlier value back.
  picker.lastPanel = kept;
  picker.SavePreferences();
}

TEST_F(ApApplicationWindowTest, APreferenceChangedOutsideTheDialogsIsSavedWhenTheWindowGoes) {
  LV2PreferencesManager* manager = LV2PreferencesManager::Instance();
  LV2PreferencesData& prefs = manager->GetPreferences();
  const bool kept = prefs.networkViewCentreOnNodesFlag;
  {
    apApplicationWindow window(nullptr, 2, 15, Orvane::OVRect{}, apApplicationWindow::kTitle);
    window.Create();
    // Written straight into the shared data with no save call, so storing it is left to the
    // window's end.
    prefs.networkViewCentreOnNodesFlag = !kept;
  }
  // Back to the old value in memory, so that the flipped flag seen below must have been loaded.
  prefs.networkViewCentreOnNodesFlag = kept;
  manager->LoadPreferences();
  EXPECT_EQ(prefs.networkViewCentreOnNodesFlag, !kept);
  prefs.networkViewCentreOnNodesFlag = kept;
  manager->SavePreferences();
}

TEST_F(ApApplicationWindowTest, SuspendingAnnouncesEveryChangeThroughTheHub) {
  Orvane::OVRect bounds;
  // Create is not called, so no set-up messages can mix with the ones recorded.
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  IdRecorder recorder;
  recorder.ListenTo(LV2Core::Instance());
  window.SetProjectViewUpdatesSuspended(true);
  EXPECT_TRUE(window.AreProjectViewUpdatesSuspended());
  // Suspending twice is still announced twice: three calls give three messages, with no check for
  // an unchanged state.
  window.SetProjectViewUpdatesSuspended(true);
  window.SetProjectViewUpdatesSuspended(false);
  EXPECT_FALSE(window.AreProjectViewUpdatesSuspended());
  EXPECT_EQ(recorder.ids,
            (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkBeginUpdateMessage,
                                   kNetworkEndUpdateMessage}));
}

}  // namespace

namespace {

TEST_F(ApApplicationWindowTest, ProjectOutlivingItsWindowNoLongerReachesIt) {
  Orvane::OVRect bounds;
  auto* window = new apApplicationWindow(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  window->Create();
  apProject* project = window->GetProject();
  ASSERT_NE(project, nullptr);
  // The project is not deleted with its window, so the pointer may still be used below.
  delete window;
  EXPECT_EQ(project->PActiveRenderNode(), nullptr);
  project->SetIsModified(1);  // would update the gone window's title
  project->SetIsModified(0);
}

}  // namespace

namespace {

TEST_F(ApApplicationWindowTest, AKeptProjectIsDestroyedWithItsAnimationsOnlyOnceItsWindowIsGone) {
  auto* window = new apApplicationWindow(nullptr, 2, 15, Orvane::OVRect{}, "Kept");
  window->Create();
  apProject* project = window->GetProject();
  ASSERT_NE(project, nullptr);
  int frame = -1;
  ASSERT_TRUE(project->FindParam(frame, "current_frame"));
  nxVector v(4, 4, 4);
  // Puts a key on the parameter, so the animation manager has an entry that must disappear along
  // with the project.
  project->SetParamKeyWithValue(frame, 0, v, 2);
  nxAnimationManager* animations = nxAnimationManager::Instance();
  ASSERT_TRUE(animations->IsNodeAnimated(project));
  // Still its window's: left alone.
  apApplicationWindow::DestroyKeptProject(project);
  EXPECT_TRUE(nxBase::IsLiveNode(project));
  EXPECT_EQ(window->GetProject(), project);
  delete window;
  // Shows that the window's end did not free the project; only the call that follows does.
  ASSERT_TRUE(nxBase::IsLiveNode(project));
  apApplicationWindow::DestroyKeptProject(project);
  EXPECT_FALSE(nxBase::IsLiveNode(project));
  // The entries are pairs of node and parameter, and the lookup compares just the old address
  // without reading the freed project.
  EXPECT_EQ(animations->GetAnimatedNodeParamSet().count({project, frame}), 0u);
  // Gone already, or never a window's: nothing is read or freed, also while another window
  // keeps a project.
  apApplicationWindow other(nullptr, 2, 15, Orvane::OVRect{}, "Other");
  other.Create();
  // The pointer is stale by now, so it may be compared but not followed.
  apApplicationWindow::DestroyKeptProject(project);
  apApplicationWindow::DestroyKeptProject(nullptr);
  // A project on the stack must not be freed by the call; it would be destroyed again at the end
  // of the scope.
  apProject own;
  apApplicationWindow::DestroyKeptProject(&own);
  EXPECT_TRUE(nxBase::IsLiveNode(&own));
  EXPECT_TRUE(nxBase::IsLiveNode(other.GetProject()));
}

}  // namespace
