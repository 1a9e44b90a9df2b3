// Tests of the main window's docked 3D preview and network view, on a window set up outside
// hide mode.
#include <gtest/gtest.h>

#include <iterator>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/nodes/changer.h"
#include "orvane/split_pane.h"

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

TEST_F(ApDockedViews, AddedNodeTakesTheReferencesWholePositionMovedByTheOffsets) {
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
  const nxVector at = Position(added);
  EXPECT_EQ(at.x, 60.0);
  EXPECT_EQ(at.y, -40.0);
  EXPECT_EQ(at.z, 1.0);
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
  EXPECT_EQ(window->GetNodePreview(), nullptr);
  EXPECT_EQ(window->GetNodePreviewLeft(), 3);
  EXPECT_EQ(window->GetNodePreviewTop(), 4);
  EXPECT_EQ(window->GetNodePreviewWidth(), 200);
  EXPECT_EQ(window->GetNodePreviewHeight(), 150);
  EXPECT_NE(window->OpenNodePreview(a, false, 0, 0, false, 0, 0), nullptr);
  EXPECT_EQ(window->GetNodePreviewWidth(), 200);
}

}  // namespace
