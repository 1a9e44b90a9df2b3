// Tests of the main window's docked 3D preview and network view, on a window set up outside
// hide mode.
#include <gtest/gtest.h>

#include <iterator>

#include "lvlib/animation/animation_pane.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/nodes/changer.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"
#include "orvane/testing/recording_platform.h"

namespace {

constexpr char kPlainClass[] = "docked_views_test_plain";

class ApDockedViews : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kPlainClass)))
      nxClasses.AddClass(
          nxString(), nxString(kPlainClass), [] { return new nxBase(); },
          [](nxBase* n) { delete n; }, nxString());
  }
  ApDockedViews() { centring = Prefs().networkViewCentreOnNodesFlag; }
  ~ApDockedViews() override { Prefs().networkViewCentreOnNodesFlag = centring; }
  static LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  static nxVector Position(nxBase* node) {
    int index = -1;
    nxVector at;
    EXPECT_TRUE(node->FindParam(index, "gui_node_pos"));
    node->GetParam(index, at, nxWhoSystem);
    return at;
  }
  static bool UsesPosition(nxBase* node) {
    int index = -1;
    unsigned char use = 0;
    EXPECT_TRUE(node->FindParam(index, "gui_use_node_pos"));
    node->GetParam(index, use, nxWhoSystem);
    return use != 0;
  }
  bool centring = true;
};

TEST_F(ApDockedViews, SeeViewIsMadeOnceInThePreviewAreaAndTheLayoutShowsIt) {
  window->SwitchToLayout(6, true);
  window->GetCurrentLayout()->SetSeeViewShown(false);
  apSeeView* first = window->OpenSeeView();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(window->GetPreviewArea()->GetTopLeftContent(), first);
  EXPECT_EQ(first->GetProject(), static_cast<void*>(project));
  EXPECT_EQ(first->GetNode(), nullptr);
  EXPECT_TRUE(window->GetCurrentLayout()->GetSeeViewShown());
  EXPECT_TRUE(window->IsSeeViewShown());
  EXPECT_EQ(window->OpenSeeView(), first);  // the second call only shows it

  window->SeeViewClosed(nullptr);
  EXPECT_EQ(window->GetSeeView(), first);
  window->SeeViewClosed(first);
  EXPECT_EQ(window->GetSeeView(), nullptr);
  // A pane reports its closing from its destructor: the one told about goes now, while the
  // window it tears down with is whole.
  delete first;
}

TEST_F(ApDockedViews, NetworkViewShowsWhatTheLayoutAndTheCentringPreferenceDecide) {
  nxBase* group = project->CreateChildLean(kPlainClass);
  nxBase* inside = group->CreateChildLean(kPlainClass);
  ASSERT_TRUE(group && inside);
  struct Case {
    bool centring;
    int layout;
    nxBase* shown;
    nxBase* before;   // what the view shows before the call
    nxBase* network;  // what it shows after
    nxBase* centred;
  };
  const Case cases[] = {
      {true, 9, inside, project, group, inside},    // the shown node's parent, centred
      {true, 9, nullptr, group, project, nullptr},  // nothing shown: the project's network
      {false, 9, inside, group, project, nullptr},  // centring off: layout 9's root
      {false, 6, inside, group, group, nullptr},    // no root elsewhere: the view keeps its own
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Prefs().networkViewCentreOnNodesFlag = c.centring;
    window->SwitchToLayout(c.layout, true);
    window->GetCurrentLayout()->SetShownNode(c.shown);
    window->GetCurrentLayout()->SetNetworkViewShown(false);
    window->OpenNetworkView(nullptr, false)->ShowNetwork(c.before, nullptr, false);
    EXPECT_FALSE(window->IsNetworkViewShown());
    apNetworkView* view = window->OpenNetworkView(nullptr, true);
    ASSERT_EQ(view, window->GetNetworkView());
    EXPECT_EQ(view->GetShownNode(), c.network);
    EXPECT_EQ(view->GetCentredNode(), c.centred);
    EXPECT_TRUE(window->IsNetworkViewShown());
    EXPECT_TRUE(window->GetCurrentLayout()->GetNetworkViewShown());
  }
}

TEST_F(ApDockedViews, AClosedNetworkViewIsForgottenAndTheNextOpenMakesOneOnTheProject) {
  window->SwitchToLayout(6, true);
  apNetworkView* view = window->OpenNetworkView(nullptr, true);
  ASSERT_NE(view, nullptr);
  std::unique_ptr<apNetworkView> stranger = apMakeMainNetworkView(*window, project);
  window->NetworkViewClosed(stranger.get());
  EXPECT_EQ(window->GetNetworkView(), view);
  window->NetworkViewClosed(view);
  EXPECT_EQ(window->GetNetworkView(), nullptr);
  EXPECT_FALSE(window->GetCurrentLayout()->GetNetworkViewShown());
  EXPECT_FALSE(window->IsNetworkViewShown());
  // Nothing to place into without a view.
  nxBase* reference = project->CreateChildLean(kPlainClass);
  nxBase* added = project->CreateChildLean(kPlainClass);
  window->AddNodeToNetworkView(added, false, false, nullptr, reference, false, 5, 5, 5);
  EXPECT_FALSE(UsesPosition(added));

  Prefs().networkViewCentreOnNodesFlag = false;
  view = window->OpenNetworkView(nullptr, true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetShownNode(), project);
}

TEST_F(ApDockedViews, TheNetworkViewsOwnCloseLeavesTheLayoutWithoutIt) {
  window->SwitchToLayout(9, true);
  apNetworkView* view = window->OpenNetworkView(nullptr, true);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(window->GetCurrentLayout()->GetNetworkViewShown());
  view->Close();  // the view's close button
  EXPECT_FALSE(window->GetCurrentLayout()->GetNetworkViewShown());
  EXPECT_FALSE(view->AreYouLatentlyVisible());
}

TEST_F(ApDockedViews, OpeningEitherPreviewAreaViewPutsTheNetworkViewBackBelow) {
  window->SwitchToLayout(6, true);
  apNetworkView* view = window->OpenNetworkView(nullptr, true);
  ASSERT_NE(view, nullptr);
  Orvane::OVSplitPane* area = window->GetPreviewArea();
  for (int opener = 0; opener < 2; ++opener) {
    SCOPED_TRACE(opener);
    auto* other = new Orvane::OVPane(Orvane::OVRect{0, 0, 50, 50}, *window, 0);
    area->SetBottomRightContent(other);
    ASSERT_EQ(area->GetBottomRightContent(), other);
    if (opener == 0)
      window->OpenSeeView();
    else
      window->OpenNetworkView(nullptr, true);
    EXPECT_EQ(area->GetBottomRightContent(), view);
    delete other;
  }
}

TEST_F(ApDockedViews, AddedNodeTakesThePlaceTheReferenceMakesForIt) {
  nxBase* group = project->CreateChildLean(kPlainClass);
  nxBase* reference = group->CreateChildLean(kPlainClass);
  nxBase* added = group->CreateChildLean(kPlainClass);
  int index = -1;
  ASSERT_TRUE(reference->FindParam(index, "gui_node_pos"));
  // A stored position on the grid: showing the network keeps it.
  reference->SetParam(index, nxVector(20, -40, 0), nxWhoSystem, false);
  reference->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, false);
  window->OpenNetworkView(project, true);
  const nxVector placed = Position(added);

  {
    apSuspendProjectViewUpdates batch(false, false);
    window->AddNodeToNetworkView(added, false, false, nullptr, reference, true, 40, 0, 1);
  }
  const nxVector kept = Position(added);  // suspended: nothing
  EXPECT_EQ(kept.x, placed.x);
  EXPECT_EQ(kept.y, placed.y);
  EXPECT_EQ(window->GetNetworkView()->GetShownNode(), project);

  window->AddNodeToNetworkView(added, false, false, nullptr, reference, true, 40, 0, 1);
  EXPECT_TRUE(UsesPosition(added));
  // The reference makes way by the offsets and the new node takes its former place.
  const nxVector moved = Position(reference);
  EXPECT_EQ(moved.x, -20.0);
  EXPECT_EQ(moved.y, -40.0);
  EXPECT_EQ(moved.z, -1.0);
  const nxVector at = Position(added);
  EXPECT_EQ(at.x, 20.0);
  EXPECT_EQ(at.y, -40.0);
  EXPECT_EQ(at.z, 0.0);
  // The reference's network came into view, centred on it.
  EXPECT_EQ(window->GetNetworkView()->GetShownNode(), group);
  EXPECT_EQ(window->GetNetworkView()->GetCentredNode(), reference);
}

}  // namespace

namespace {

TEST_F(ApDockedViews, NodePreviewOpensBesideTheProjectViewsAndIsReusedUntilItCloses) {
  nxBase* a = project->CreateChildLean(kPlainClass);
  nxBase* b = project->CreateChildLean(kPlainClass);
  Orvane::OVSplitPane* views = window->GetViewsArea();
  ASSERT_TRUE(views->IsUnsplit());
  apSeeView* preview = window->OpenNodePreview(a, true, 7, 8, true, 120, 90);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(views->GetBottomRightContent(), preview);
  EXPECT_FALSE(views->IsUnsplit());
  EXPECT_EQ(preview->GetNode(), a);
  EXPECT_EQ(preview->GetProject(), static_cast<void*>(project));
  EXPECT_EQ(window->GetNodePreviewLeft(), 7);
  EXPECT_EQ(window->GetNodePreviewWidth(), 120);

  // An open preview only turns to the new node; the remembered values stay.
  EXPECT_EQ(window->OpenNodePreview(b, true, 1, 1, true, 1, 1), preview);
  EXPECT_EQ(preview->GetNode(), b);
  EXPECT_EQ(window->GetNodePreviewLeft(), 7);
  EXPECT_EQ(window->GetNodePreviewHeight(), 90);
  window->HideNodePreview();
  EXPECT_FALSE(preview->AreYouLatentlyVisible());
  EXPECT_FALSE(window->IsNodePreviewShown());

  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 3, 4, 200, 150);
  preview->SetBounds(bounds);
  window->SeeViewClosed(preview);
  delete preview;  // as its destructor would have reported it, while the window is whole
  EXPECT_EQ(window->GetNodePreview(), nullptr);
  EXPECT_EQ(window->GetNodePreviewLeft(), 3);
  EXPECT_EQ(window->GetNodePreviewTop(), 4);
  EXPECT_EQ(window->GetNodePreviewWidth(), 200);
  EXPECT_EQ(window->GetNodePreviewHeight(), 150);
  EXPECT_NE(window->OpenNodePreview(a, false, 0, 0, false, 0, 0), nullptr);
  EXPECT_EQ(window->GetNodePreviewWidth(), 200);
}

}  // namespace

namespace {

// The views the parameter-view manager holds for a node: docked and floating.
struct Registered {
  bool docked = false;
  int floating = 0;
};
Registered RegisteredFor(nxBase* node) {
  Registered found;
  LV2ParamViewManager* manager = LV2ParamViewManager::Instance();
  if (const apParamViewEntry* docked = manager->GetDockedEntry())
    found.docked = docked->node == node;
  for (const apParamViewEntry& entry : manager->GetFloatingEntries())
    if (entry.node == node) ++found.floating;
  return found;
}

TEST_F(ApDockedViews, ParamViewsAreMadeOnlyWhereNoOpenViewOfTheNodeServes) {
  window->SwitchToLayout(6, true);
  nxBase* node = project->CreateChildLean(kPlainClass);
  apParamView* docked = window->OpenParamView(node, false, nullptr);
  ASSERT_NE(docked, nullptr);
  EXPECT_FALSE(docked->IsFloating());
  EXPECT_EQ(docked->GetContainer(), window->GetParamPane());
  EXPECT_EQ(window->GetNodeParamView(node), docked);
  EXPECT_EQ(window->GetDockedParamNode(), node);
  EXPECT_EQ(window->GetCurrentLayout()->GetShownNode(), node);

  // The docked view is current: it is brought forward, nothing is made.
  EXPECT_EQ(window->OpenParamView(node, false, nullptr), nullptr);
  EXPECT_EQ(window->GetNodeParamView(node), docked);

  // Floating asked for the docked node: the docked view goes, a floating one comes.
  apParamView* floating = window->OpenParamView(node, true, nullptr);
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->IsFloating());
  EXPECT_EQ(window->GetNodeParamView(node), floating);
  EXPECT_EQ(window->GetDockedParamNode(), nullptr);
  EXPECT_EQ(window->GetParamFloaterList()->GetCount(), 1);
  auto* floater = dynamic_cast<apParamFloater*>(floating->GetOwningWindow());
  ASSERT_NE(floater, nullptr);
  EXPECT_EQ(floater->GetParamView(), floating);
  EXPECT_EQ(RegisteredFor(node).floating, 1);

  // Docked asked for the floating node: the other node's docked view closes, the note shows,
  // nothing is made and the layout remembers the node.
  nxBase* other = project->CreateChildLean(kPlainClass);
  ASSERT_NE(window->OpenParamView(other, false, nullptr), nullptr);
  EXPECT_EQ(window->OpenParamView(node, false, nullptr), nullptr);
  EXPECT_TRUE(window->IsParamsFloatingNoteShown());
  EXPECT_EQ(window->GetDockedParamNode(), nullptr);
  EXPECT_EQ(window->GetNodeParamView(other), nullptr);
  EXPECT_EQ(window->GetCurrentLayout()->GetShownNode(), node);

  // Closing the floater lets go of its view everywhere.
  floater->HandleClose();
  EXPECT_EQ(window->GetNodeParamView(node), nullptr);
  EXPECT_EQ(window->GetParamFloaterList()->GetCount(), 0);
  EXPECT_EQ(RegisteredFor(node).floating, 0);
  // A new docked view again.
  EXPECT_NE(window->OpenParamView(node, false, nullptr), nullptr);
  EXPECT_TRUE(RegisteredFor(node).docked);
}

TEST_F(ApDockedViews, ADestroyedDockedViewIsForgottenByTheWindowAndTheManager) {
  nxBase* node = project->CreateChildLean(kPlainClass);
  apParamView* view = window->OpenParamView(node, false, nullptr);
  ASSERT_NE(view, nullptr);
  delete view;
  EXPECT_EQ(window->GetNodeParamView(node), nullptr);
  EXPECT_EQ(window->GetDockedParamNode(), nullptr);
  EXPECT_FALSE(RegisteredFor(node).docked);
  // A view the manager never took does not end the entry of the node's registered view.
  view = window->OpenParamView(node, false, nullptr);
  delete new apParamView(window.get(), node, false);
  EXPECT_EQ(window->GetDockedParamNode(), node);
  EXPECT_EQ(window->GetNodeParamView(node), view);
}

// Counts the destruction of the controls it listens to.
class DestroyedCounter : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == Orvane::kOVControlDestroyedMessage) ++destroyed;
  }
  int destroyed = 0;
};

TEST_F(ApDockedViews, TheWindowTakesItsFloatersAlongAlsoThoseAskedToCloseEarlier) {
  nxBase* a = project->CreateChildLean(kPlainClass);
  nxBase* b = project->CreateChildLean(kPlainClass);
  DestroyedCounter counter;
  counter.ListenTo(window->OpenParamView(a, true, nullptr));
  // The new floater makes room: the manager lets go of the first, whose close is only asked.
  counter.ListenTo(window->OpenParamView(b, true, nullptr));
  EXPECT_EQ(RegisteredFor(a).floating, 0);
  EXPECT_EQ(window->GetParamFloaterList()->GetCount(), 2);
  EXPECT_EQ(counter.destroyed, 0);
  window.reset();
  EXPECT_EQ(counter.destroyed, 2);
  EXPECT_TRUE(LV2ParamViewManager::Instance()->GetFloatingEntries().empty());
}

TEST_F(ApDockedViews, NewFloatersAreCentredAndStackedAboveTheDisplaysBottom) {
  platform.windowContent = true;
  Orvane::OVRectSet(platform.contentBounds, 50, 100, 850, 1300);
  apParamFloaterList list(window.get());
  EXPECT_EQ(list.GetNewFloaterLeft(), 100 + (1200 - 486) / 2);
  EXPECT_EQ(list.GetNewFloaterTop(400), 100);  // none open

  Orvane::OVRectSet(platform.contentBounds, 0, 0, 10, 10);
  EXPECT_EQ(list.GetNewFloaterLeft(), 457);  // worked out once
  nxBase* node = project->CreateChildLean(kPlainClass);
  apParamView* view = window->OpenParamView(node, true, nullptr);
  ASSERT_NE(view, nullptr);
  list.Add(view);
  list.Add(view);
  Orvane::OVRectSet(platform.structureBounds, 100, 457, 500, 757);
  platform.displayId = 3;
  platform.displaysHaveBounds = false;         // a display of 1000 is assumed
  EXPECT_EQ(list.GetNewFloaterTop(400), 500);  // below the open one
  platform.displaysHaveBounds = true;
  Orvane::OVRectSet(platform.displayWorkingBounds, 0, 0, 800, 1600);
  EXPECT_EQ(list.GetNewFloaterTop(400), 800 - 400 - 1);  // kept on the display

  list.SetNextPosition(30, 40);
  EXPECT_EQ(list.GetNewFloaterLeft(), 30);
  EXPECT_TRUE(list.Remove(view));
  EXPECT_FALSE(list.Remove(view));
  EXPECT_EQ(list.GetNewFloaterTop(400), 40);
  platform.windowContent = false;
}

TEST_F(ApDockedViews, NetworkViewIsShownOrHiddenAsAskedAndForgottenWhenClosed) {
  window->SwitchToLayout(6, true);
  apNetworkView* view = window->OpenNetworkView(nullptr, false);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->AreYouLatentlyVisible());
  EXPECT_EQ(window->OpenNetworkView(nullptr, true), view);
  EXPECT_TRUE(view->AreYouLatentlyVisible());
  // Forgotten by the window, the view stays one of its controls until the window goes.
  window->NetworkViewClosed(view);
  EXPECT_EQ(window->GetNetworkView(), nullptr);
  EXPECT_EQ(view->GetOwningWindow(), window.get());
}

TEST_F(ApDockedViews, AddedNodeWithoutReferenceIsPlacedByTheNetworkView) {
  window->OpenNetworkView(project, true);
  nxBase* added = project->CreateChildLean(kPlainClass);
  window->AddNodeToNetworkView(added, false, false, nullptr, nullptr, false, 0, 0, 0);
  EXPECT_TRUE(UsesPosition(added));
  EXPECT_NE(window->GetNetworkView()->FindNodeItem(added), nullptr);
}

TEST_F(ApDockedViews, AnimationPaneIsMadeOnceBelowThePreviewsAndAnswersItsButtons) {
  EXPECT_EQ(window->GetAnimationPane(), nullptr);
  window->OpenAnimationPane();
  apAnimationPane* pane = window->GetAnimationPane();
  ASSERT_NE(pane, nullptr);
  Orvane::OVSplitPane* area = window->GetAnimationArea();
  EXPECT_EQ(area->GetBottomRightContent(), pane);
  window->OpenAnimationPane();
  EXPECT_EQ(window->GetAnimationPane(), pane);
  EXPECT_TRUE(pane->AreYouLatentlyVisible());

  Orvane::OVControl* upper = area->GetTopLeftContent();
  ASSERT_NE(upper, nullptr);
  pane->HandleMaximiseClicked();  // expand: the pane takes the area
  EXPECT_TRUE(pane->IsMaximised());
  EXPECT_FALSE(upper->AreYouLatentlyVisible());
  pane->HandleMaximiseClicked();  // collapse
  EXPECT_FALSE(pane->IsMaximised());
  EXPECT_TRUE(upper->AreYouLatentlyVisible());
  pane->HandleMaximiseClicked();
  pane->HandleCloseClicked();  // the pane goes, the views come back
  EXPECT_FALSE(pane->AreYouLatentlyVisible());
  EXPECT_FALSE(pane->IsMaximised());
  EXPECT_TRUE(upper->AreYouLatentlyVisible());
  window->OpenAnimationPane();
  EXPECT_TRUE(pane->AreYouLatentlyVisible());
}

TEST_F(ApDockedViews, TheAnimationPaneTakesTheWidthBesideTheColumnAndTheAreasLowerQuarter) {
  window.reset();
  platform.windowContent = true;
  Orvane::OVRectSetXYWidthHeight(platform.contentBounds, 0, 0, 1400, 900);
  window =
      std::make_unique<apApplicationWindow>(nullptr, 2, 15, Orvane::OVRect{}, "Animation test");
  window->Create();
  window->OpenAnimationPane();
  apAnimationPane* pane = window->GetAnimationPane();
  ASSERT_NE(pane, nullptr);
  auto* imp =
      dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(pane->GetImplementation());
  ASSERT_NE(imp, nullptr);
  EXPECT_FLOAT_EQ(window->GetAnimationArea()->GetSplitterPositionRelative(), 0.75f);
  EXPECT_EQ(imp->bounds.right - imp->bounds.left, 1400 - 470);
  platform.windowContent = false;
}

TEST(ApAnimationPane, APaneInItsOwnWindowHasNoWindowButtons) {
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window(nullptr, 1, 0, Orvane::OVRect{0, 0, 300, 600}, "Animation", nullptr);
  const char own = 1;
  apAnimationPane* pane = new apAnimationPane(Orvane::OVRect{0, 0, 300, 600}, &window, &own);
  EXPECT_TRUE(pane->IsInOwnWindow());
  EXPECT_EQ(pane->GetCloseButton(), nullptr);
  EXPECT_EQ(pane->GetMaximiseButton(), nullptr);
  const char docked = 0;
  pane = new apAnimationPane(Orvane::OVRect{0, 0, 300, 600}, &window, &docked);
  ASSERT_NE(pane->GetCloseButton(), nullptr);
  EXPECT_EQ(pane->GetMaximiseButton()->GetBounds().top, 19);
  EXPECT_EQ(pane->GetMaximiseButton()->GetBounds().left, 600 - 20);
}

}  // namespace

namespace {

TEST_F(ApDockedViews, ForwardersReachTheNetworkViewTheProjectAndTheProjectWindows) {
  nxBase* node = project->CreateChildLean(kPlainClass);
  window->OpenNetworkView(project, true);
  window->GetNetworkView()->Rebuild();
  EXPECT_EQ(window->FindNetworkViewItem(node), window->GetNetworkView()->FindNodeItem(node));
  EXPECT_NE(window->FindNetworkViewItem(node), nullptr);
  const int children = project->NumChildren();
  EXPECT_EQ(window->RemoveNodeAndUpdate(node, true, true, false, true), 1);
  EXPECT_EQ(project->NumChildren(), children - 1);
  window->NetworkViewClosed(window->GetNetworkView());
  EXPECT_EQ(window->FindNetworkViewItem(project), nullptr);

  auto* other = new Orvane::OVWindow(nullptr, 1, 0, Orvane::OVRect{0, 0, 10, 10}, "", nullptr);
  window->AddProjectWindow(other);
  window->AddProjectWindow(nullptr);
  EXPECT_EQ(window->GetProjectWindows().GetWindows(), std::vector<Orvane::OVWindow*>{other});
  window.reset();  // asks the listed window to close while it still exists
  delete other;
}

}  // namespace
