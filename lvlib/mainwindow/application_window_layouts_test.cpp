// Tests of the main window's layouts, project views, docked-view bookkeeping, render timer,
// metrics and placement, on a window set up outside hide mode unless said otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/projectview/project_view.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/timer.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window_menu.h"

namespace {

// The class name that ties two places together: SetUpTestSuite registers TaggedNode under it, and
// the network group test later makes a child by it through CreateChildLean.
constexpr char kTaggedClass[] = "window_test_tagged";

class TaggedNode : public nxBase {
 public:
  // The tag is declared true only when one is given. With null the node stays plain, and the
  // registered factory makes it that way too, so nodes made by class name carry no tag.
  explicit TaggedNode(const char* tag = nullptr) {
    if (tag) DeclareTrue(tag);
  }
};

// A render node whose render steps are counted and answer as told.
class SteppedRenderNode : public apRenderNode {
 public:
  // Counts before answering, so a step that reports nothing more to do is counted as well. The
  // timer test relies on this: its second step answers false and its third step still brings the
  // count to 3.
  bool RenderMore() override {
    ++steps;
    return more;
  }
  void Pause() { PauseRenderImmediately(); }
  bool more = true;
  int steps = 0;
};

class ApWindowLayouts : public lvundotest::UndoWorld {
 protected:
  // The base set-up runs first. The class is then registered only if its name is still unknown, so
  // a second run of the suite in the same process finds it and doesn't add it twice.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kTaggedClass)))
      nxClasses.AddClass(
          nxString(), nxString(kTaggedClass), [] { return static_cast<nxBase*>(new TaggedNode()); },
          [](nxBase* n) { delete n; }, nxString());
  }
  // Makes a node under the project and returns it as a plain pointer. The tests hand it over with
  // AddChild and don't delete it themselves.
  nxBase* Tagged(const char* tag) {
    auto* node = new TaggedNode(tag);
    project->AddChild(node);
    return node;
  }
};

TEST_F(ApWindowLayouts, SetUpOutsideHideModeShowsTerrainWithATimerAndSixteenLayouts) {
  ASSERT_NE(window->GetCurrentLayout(), nullptr);
  EXPECT_EQ(window->GetCurrentLayoutIndex(), 6);
  EXPECT_EQ(window->GetProjectViewCount(), 1);
  ASSERT_NE(window->FindProjectView(6), nullptr);
  EXPECT_EQ(window->FindProjectView(6)->GetTitle(), "Terrain");
  EXPECT_TRUE(window->FindProjectView(6)->IsShown());
  ASSERT_NE(window->GetRenderTimer(), nullptr);
  EXPECT_EQ(window->GetRenderTimer()->GetInterval(), 1u);
  for (unsigned int i = 0; i < apLayout::kCount; ++i) {
    ASSERT_NE(window->GetLayout(i), nullptr);
    EXPECT_EQ(window->GetLayout(i)->GetKind(), i);
  }
  // The kinds run from 0 to 15, so 16 is one past the last; the window answers null for it.
  EXPECT_EQ(window->GetLayout(16), nullptr);
  EXPECT_EQ(window->GetSeeViewCameraChoice(), -1);
  EXPECT_EQ(window->GetNodePreviewLeft(), 230);
  EXPECT_EQ(window->GetNodePreviewTop(), 25);
  EXPECT_EQ(window->GetNodePreviewWidth(), 250);
  EXPECT_EQ(window->GetNodePreviewHeight(), 300);
}

TEST_F(ApWindowLayouts, HideModeLeavesNoCurrentLayoutViewOrTimer) {
  // The fixture has already set up a window outside hide mode. It has to go first, and the flag
  // has to be set before the new window's Create, because that is where the interactive parts
  // would be made.
  window.reset();
  apCommandLine.hideMode = 1;
  Orvane::OVRect bounds;
  // With x 0 and width 900 the right edge is 0 + 900 = 900. Finding that same 900 after Create
  // shows that the rectangle given here was kept.
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 10, 900, 545);
  window =
      std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  window->Create();
  EXPECT_EQ(window->GetCurrentLayout(), nullptr);
  EXPECT_EQ(window->GetProjectViewCount(), 0);
  EXPECT_EQ(window->GetNetworkView(), nullptr);
  EXPECT_EQ(window->GetSeeView(), nullptr);
  EXPECT_EQ(window->GetRenderTimer(), nullptr);
  EXPECT_FALSE(window->IsSeeViewShown());
  EXPECT_FALSE(window->IsNetworkViewShown());
  EXPECT_EQ(window->GetBounds().right, 900);  // not placed on a display
  // The layouts exist in hide mode too, up to the last index. What is absent is a current layout
  // and the views a layout would open.
  ASSERT_NE(window->GetLayout(15), nullptr);
  window->HandleRenderTimer();  // no timer: nothing to drive
}

TEST_F(ApWindowLayouts, WithoutDynamicLayoutOnlyNodeNetworkOpensItsView) {
  window->SetDynamicLayoutValue(0);
  // Set-up left Terrain current. Leaving it first makes the next call a real entry into layout 6
  // instead of a switch to the layout already shown.
  window->SwitchToLayout(-1, false);
  window->SwitchToLayout(6, false);
  // Terrain arranged nothing; Node Network opens the network view, the 3D preview stays.
  const bool seeBefore = window->IsSeeViewShown();
  // Cleared beforehand, so that finding the flag true after the switch can only be the work of the
  // switch itself.
  window->GetLayout(apLayout::kNodeNetwork)->SetNetworkViewShown(false);
  window->SwitchToLayout(9, false);
  EXPECT_TRUE(window->GetLayout(9)->GetNetworkViewShown());  // Activated shows it again
  EXPECT_TRUE(window->IsNetworkViewShown());
  EXPECT_EQ(window->IsSeeViewShown(), seeBefore);
  const bool see = window->IsSeeViewShown();
  const bool network = window->IsNetworkViewShown();
  // Layout 8 is the counter-case to 9: with the dynamic value at 0, entering it changes neither
  // view, whatever state the two were in.
  window->SwitchToLayout(8, false);
  EXPECT_EQ(window->IsSeeViewShown(), see);
  EXPECT_EQ(window->IsNetworkViewShown(), network);
}

TEST_F(ApWindowLayouts, ArrangingFollowsTheLayoutAndHandsOverItsToggles) {
  window->SwitchToLayout(9, true);  // Node Network: no 3D preview
  EXPECT_FALSE(window->IsSeeViewShown());
  EXPECT_TRUE(window->IsNetworkViewShown());
  // The docked views themselves follow.
  ASSERT_NE(window->GetSeeView(), nullptr);
  ASSERT_NE(window->GetNetworkView(), nullptr);
  EXPECT_FALSE(window->GetSeeView()->AreYouLatentlyVisible());
  EXPECT_TRUE(window->GetNetworkView()->AreYouLatentlyVisible());
  // Set before the switch because arranging reads the layout's own flag. The hidden network view
  // expected below comes from this line and not from a fixed property of layout 5.
  window->GetLayout(5)->SetNetworkViewShown(false);
  window->SwitchToLayout(5, true);  // Shaders: atmosphere off
  EXPECT_TRUE(window->IsSeeViewShown());
  EXPECT_TRUE(window->GetSeeView()->AreYouLatentlyVisible());
  EXPECT_FALSE(window->GetNetworkView()->AreYouLatentlyVisible());
  // The window's four toggles now hold on, off, on, off, which agrees with the row for layout 5 in
  // the test of the docked preview's canvas.
  EXPECT_TRUE(window->GetSeeViewToggle(0));
  EXPECT_FALSE(window->GetSeeViewToggle(1));
  EXPECT_TRUE(window->GetSeeViewToggle(2));
  EXPECT_FALSE(window->GetSeeViewToggle(3));
}

TEST_F(ApWindowLayouts, TheInitialLayoutIsTheDemoOneInADemoProjectElseTerrain) {
  for (bool demo : {true, false}) {
    SCOPED_TRACE(demo);
    window->SetDemoFlag(demo);
    // Layout 0 is neither of the two expected answers, so each pass must actually move: to 10 with
    // the demo flag on, to 6 with it off. Without this step a call that did nothing could pass.
    window->SwitchToLayout(0, false);
    window->ShowInitialLayout();
    EXPECT_EQ(window->GetCurrentLayoutIndex(), demo ? 10 : 6);
  }
}

TEST_F(ApWindowLayouts, OnlyTheCurrentLayoutsButtonIsPressed) {
  // Layout 0 has no button, nor has the demo layout in a project without a demo node.
  EXPECT_EQ(window->GetLayoutButton(0), nullptr);
  EXPECT_EQ(window->GetLayoutButton(10), nullptr);
  struct Case {
    int layout;
    int pressed;  // -1: none
  };
  // The recording platform's buttons start with their behaviour as value: all are released
  // first, Terrain's as well.
  for (int i = 1; i <= 9; ++i)
    if (Orvane::OVPanelButton* button = window->GetLayoutButton(i)) button->SetValue(0, 0);
  // From Terrain: a button-less layout, none, and one layout twice.
  const Case kCases[] = {{7, 7}, {9, 9}, {9, 9}, {0, -1}, {3, 3}, {-1, -1}, {8, 8}};
  // The rows run in sequence, each starting from the state the one before left. Entering 9 twice
  // must keep button 9 down, going to 0 must release it without pressing another, 3 then starts
  // with none pressed, and -1 must release 3 again.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.layout);
    window->SwitchToLayout(c.layout, false);
    // Looks at the nine buttons on every pass and not just at the expected one, so a button left
    // down from the previous layout is caught.
    for (int i = 1; i <= 9; ++i) {
      Orvane::OVPanelButton* button = window->GetLayoutButton(i);
      ASSERT_NE(button, nullptr) << i;
      EXPECT_EQ(button->GetValue(), i == c.pressed ? 1 : 0) << i;
    }
  }
}

TEST_F(ApWindowLayouts, TheDockedPreviewRendersWithEachLayoutsToggles) {
  struct Case {
    int layout;
    bool shaders, atmosphere, lighting, pathTracing;
  };
  // Start-up shows Terrain, all off; then Atmosphere, Shaders, Cameras and Water.
  const Case kCases[] = {{6, false, false, false, false},
                         {1, true, true, true, false},
                         {5, true, false, true, false},
                         {2, false, false, false, false},
                         {7, true, true, true, false}};
  for (size_t n = 0; n < std::size(kCases); ++n) {
    const Case& c = kCases[n];
    SCOPED_TRACE(c.layout);
    // The first row is checked without a switch, since it describes what start-up itself left on
    // the canvas. Later rows pass true so that the layout is arranged and its toggles reach the
    // preview. Going from 5 to 2 also proves that toggles are switched off again, not only on.
    if (n > 0) window->SwitchToLayout(c.layout, true);
    ASSERT_NE(window->GetSeeView(), nullptr);
    const apSeeViewGLWidget* canvas = window->GetSeeView()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetShadersEnabled(), c.shaders);
    EXPECT_EQ(canvas->GetAtmosphereEnabled(), c.atmosphere);
    EXPECT_EQ(canvas->GetLightingEnabled(), c.lighting);
    EXPECT_EQ(canvas->GetPathTracingEnabled(), c.pathTracing);
  }
}

TEST_F(ApWindowLayouts, OneProjectViewPerKindAndTheSameLayoutReopensItsNode) {
  // Named apart: the hierarchy lists one node of each label.
  Tagged(nullptr)->SetName(nxString("First"));
  nxBase* second = Tagged(nullptr);
  second->SetName(nxString("Second"));
  window->SwitchToLayout(0, false);
  apProjectView* hierarchy = window->FindProjectView(0);
  ASSERT_NE(hierarchy, nullptr);
  // Nothing shown yet: the first listed node is selected and its parameters open.
  EXPECT_EQ(hierarchy->GetSelectedNode(), hierarchy->firstNode());
  EXPECT_EQ(window->GetDockedParamNode(), hierarchy->firstNode());
  // Opening a node's parameters also records it as the current layout's shown node. That record is
  // what lets layout 0 come back to this node after a visit to Terrain.
  window->OpenParamView(second, false, nullptr);
  EXPECT_EQ(window->GetLayout(0)->GetShownNode(), second);
  window->SwitchToLayout(6, false);
  // Leaving a layout hides its project view but doesn't destroy it. The pointer taken above
  // therefore stays usable, and the return to layout 0 must find the same object.
  EXPECT_FALSE(hierarchy->IsShown());
  window->SwitchToLayout(0, false);
  EXPECT_EQ(window->FindProjectView(0), hierarchy);
  // Two views: the Terrain one from start-up and the hierarchy. The second visit to layout 0 adds
  // none.
  EXPECT_EQ(window->GetProjectViewCount(), 2);
  EXPECT_EQ(hierarchy->GetSelectedNode(), second);
  EXPECT_EQ(window->GetDockedParamNode(), second);
  window->SwitchToLayout(0, false);  // again: the same node, no new view
  EXPECT_EQ(window->GetDockedParamNode(), second);
  EXPECT_EQ(window->GetProjectViewCount(), 2);
}

TEST_F(ApWindowLayouts, IndexMinusOneOnlyLeavesTheLayoutAndHidesTheNodePreview) {
  // A preview must be open first, or the check that leaving the layout hides it would hold
  // trivially.
  window->OpenNodePreview(Tagged("is_heightfield"), false, 0, 0, false, 260, 300);
  ASSERT_TRUE(window->IsNodePreviewShown());
  const int views = window->GetProjectViewCount();
  window->SwitchToLayout(-1, false);
  EXPECT_EQ(window->GetCurrentLayout(), nullptr);
  EXPECT_FALSE(window->IsNodePreviewShown());
  EXPECT_EQ(window->GetProjectViewCount(), views);
}

TEST_F(ApWindowLayouts, ShowingAProjectViewEmbedsTheParameterPaneAndTheNodePreviewAgain) {
  window->OpenNodePreview(Tagged("is_heightfield"), false, 0, 0, false, 260, 300);
  Orvane::OVSplitPane* column = window->GetLeftColumn();
  Orvane::OVSplitPane* area = window->GetViewsArea();
  Orvane::OVPane* params = window->GetParamPane();
  apSeeView* preview = window->GetNodePreview();
  ASSERT_TRUE(column && area && params && preview);
  // Where set-up placed them, embedding them again leaves them there.
  window->ShowProjectView(0);
  EXPECT_EQ(params->GetContainer(), column);
  EXPECT_EQ(preview->GetContainer(), area);
  // With other panes in those parts, the next project view shown puts them into those panes.
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 100, 100);
  auto* lower = new Orvane::OVPane(bounds, *window, 0);  // the window's
  auto* right = new Orvane::OVPane(bounds, *window, 0);
  // Only the contents of the split panes change here. The parameter pane still reports the column
  // as its container, as the check below shows, and it moves only when a project view is shown
  // next.
  column->SetBottomRightContent(lower);
  area->SetBottomRightContent(right);
  EXPECT_EQ(params->GetContainer(), column);
  window->ShowProjectView(6);
  EXPECT_EQ(params->GetContainer(), lower);
  EXPECT_EQ(preview->GetContainer(), right);
  // Puts the real panes back as contents of the two splits, so the rest of the test world gets the
  // window in the arrangement that set-up made.
  column->SetBottomRightContent(params);
  area->SetBottomRightContent(preview);
}

TEST_F(ApWindowLayouts, ResetLayoutsLeavesTheCurrentOneAndMakesFreshLayouts) {
  nxBase* node = Tagged(nullptr);
  // A mark on the old layout 3. Finding no shown node there after the reset shows that the layout
  // carries nothing over.
  window->GetLayout(3)->SetShownNode(node);
  window->ResetLayouts();
  EXPECT_EQ(window->GetCurrentLayout(), nullptr);
  EXPECT_EQ(window->GetLayout(3)->GetShownNode(), nullptr);
  // A fresh Node Network layout must know its root at once. The project is that root, and a
  // network view opened with no node shown falls back on it.
  EXPECT_EQ(window->GetLayout(9)->GetNetworkRoot(), project);
}

TEST_F(ApWindowLayouts, RemovedNodeLeavesEveryLayoutAlsoWhileSuspended) {
  nxBase* node = Tagged(nullptr);
  nxBase* kept = Tagged(nullptr);
  window->GetLayout(2)->SetShownNode(node);
  window->GetLayout(7)->SetShownNode(node);
  // A different node in a third layout shows that removal clears just the layouts that hold the
  // removed node, and doesn't wipe the shown node everywhere.
  window->GetLayout(8)->SetShownNode(kept);
  {
    // While this guard lives, updates to the project views are dropped. Forgetting the node must
    // not be dropped with them, because a layout would otherwise keep a pointer to a node that is
    // going away.
    apSuspendProjectViewUpdates guard(true, false, window.get());
    window->RemoveProjectViewItem(node);
    EXPECT_EQ(window->GetLayout(2)->GetShownNode(), nullptr);
    EXPECT_EQ(window->GetLayout(7)->GetShownNode(), nullptr);
    EXPECT_EQ(window->GetLayout(8)->GetShownNode(), kept);
  }
}

TEST_F(ApWindowLayouts, SuspendedFanOutIsDroppedAndTheGuardRebuildsOnce) {
  apProjectView* view = window->FindProjectView(6);
  ASSERT_NE(view, nullptr);
  nxBase* node = Tagged(nullptr);
  // Counted before any guard exists, so the later checks measure only what the suspended calls and
  // the end of the guards cause.
  const int rebuilds = view->GetRebuildCount();
  {
    apSuspendProjectViewUpdates outer(true, false, window.get());
    {
      apSuspendProjectViewUpdates inner(true, false, window.get());
      window->AddProjectViewItem(node);
      window->UpdateProjectViews();
    }
    EXPECT_EQ(view->GetRebuildCount(), rebuilds);  // still suspended after the inner end
  }
  // An item added and an update asked for, both while suspended, add up to a single rebuild. It
  // comes when the outermost guard ends, so a count of 2 would mean that the inner guard or one of
  // the dropped calls had rebuilt too.
  EXPECT_EQ(view->GetRebuildCount(), rebuilds + 1);
}

TEST_F(ApWindowLayouts, RemovingAProjectViewMovesTheLastIntoItsSlot) {
  window->SwitchToLayout(0, false);
  window->SwitchToLayout(1, false);
  ASSERT_EQ(window->GetProjectViewCount(), 3);  // Terrain, hierarchy, Atmosphere
  apProjectView* first = window->GetProjectView(0);
  apProjectView* third = window->GetProjectView(2);
  // The gap is filled by the last entry and the order isn't kept: Terrain, hierarchy, Atmosphere
  // becomes Atmosphere, hierarchy, and slot 2 answers null. A caller that removes views while
  // walking by index has to look at the same slot again.
  window->RemoveProjectView(first);
  EXPECT_EQ(window->GetProjectViewCount(), 2);
  EXPECT_EQ(window->GetProjectView(0), third);
  EXPECT_EQ(window->GetProjectView(2), nullptr);
  window->RemoveProjectView(first);  // no longer listed: nothing changes
  EXPECT_EQ(window->GetProjectViewCount(), 2);
  // RemoveProjectView only takes the view off the list; it doesn't delete it. The object is still
  // alive here and the test destroys it.
  delete first;
  window->ClearProjectViewList();
  EXPECT_EQ(window->GetProjectViewCount(), 0);
  delete third;
  delete window->FindProjectView(0);
}

TEST_F(ApWindowLayouts, ParamViewMakesRenderNodesActiveUnlessTheActiveOneRenders) {
  auto* render = new SteppedRenderNode();
  project->AddChild(render);
  // Cleared after the child is added, so that only the OpenParamView call below can be what makes
  // the node active.
  project->SetActiveRenderNode(nullptr);
  window->OpenParamView(render, false, nullptr);
  EXPECT_EQ(project->PActiveRenderNode(), render);
  window->OpenParamView(nullptr, false, nullptr);  // opens nothing
  EXPECT_EQ(window->GetDockedParamNode(), render);
}

TEST_F(ApWindowLayouts, NodePreviewFollowsTheKindOfNodeAndTheObjectsPreference) {
  struct Case {
    const char* tag;
    int layout;
    bool preference;
    bool preview;
  };
  // The rows show two rules. In layouts 6 and -1 the node's tag decides: shader, heightfield and
  // scene maker open a preview, a plain node doesn't, even with the preference on. In layout 8 the
  // preference decides: a plain node gets a preview when it is on, and a shader gets none when it
  // is off.
  const Case cases[] = {
      {"is_shader", 6, true, true},       {"is_heightfield", 6, true, true},
      {"is_scene_maker", 6, true, true},  {nullptr, 6, true, false},
      {nullptr, 8, true, true},           {"is_shader", 8, false, false},
      {"is_heightfield", -1, true, true},
  };
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences are a shared instance that outlives this test, so the value is kept here and
  // written back after the last row.
  const bool saved = prefs.GetObjectsNodeListShowObjectPreview();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag ? c.tag : "plain");
    SCOPED_TRACE(c.layout);
    prefs.SetBoolean("objectsNodeList_showObjectPreview", c.preference);
    window->SwitchToLayout(c.layout, false);
    // Hidden after the switch and before the node is opened, so that a preview left from an
    // earlier row or shown by the layout doesn't count as the result.
    window->HideNodePreview();
    window->OpenParamView(Tagged(c.tag), false, nullptr);
    EXPECT_EQ(window->IsNodePreviewShown(), c.preview);
  }
  prefs.SetBoolean("objectsNodeList_showObjectPreview", saved);
}

TEST_F(ApWindowLayouts, RenderTimerCases) {
  Orvane::OVTimer* timer = window->GetRenderTimer();
  ASSERT_NE(timer, nullptr);
  // A refresh reads the network view's links again from the nodes, which leaves them clean.
  apNetworkView* view = window->OpenNetworkView(nullptr, true);
  ASSERT_NE(view, nullptr);
  // The dirty mark serves as a probe throughout this test. If it is still set after a timer call,
  // the call didn't refresh the network view; if it is gone, it did.
  view->SetLinksDirty();
  project->SetActiveRenderNode(nullptr);
  window->HandleRenderTimer();  // no render node
  EXPECT_EQ(timer->GetInterval(), 100u);
  EXPECT_TRUE(view->AreLinksDirty());

  auto* render = new SteppedRenderNode();
  project->AddChild(render);
  project->SetActiveRenderNode(render);
  // The limiter with a maximum of 0 threads is the setting in which the main thread renders. Only
  // in this setting does the timer ask for an interval of 0 while there is more to render.
  render->enable_thread_limiter = 1;
  render->maximum_threads = 0;
  // While a progress operation runs the timer only waits: no step, no refresh of the links.
  ++apModalActivityCount;
  window->HandleRenderTimer();
  --apModalActivityCount;
  EXPECT_EQ(timer->GetInterval(), 100u);
  EXPECT_EQ(render->steps, 0);
  EXPECT_TRUE(view->AreLinksDirty());
  window->HandleRenderTimer();  // the main thread renders: at once again
  EXPECT_EQ(timer->GetInterval(), 0u);
  EXPECT_EQ(render->steps, 1);
  EXPECT_FALSE(view->AreLinksDirty());

  // The step is still taken, but its answer that nothing is left puts the interval back to 100.
  render->more = false;
  window->HandleRenderTimer();
  EXPECT_EQ(timer->GetInterval(), 100u);
  render->more = true;
  // Now the node has more to do but isn't limited to the main thread. The step is taken and the
  // interval is 100 all the same, so the interval 0 needs both conditions. The steps so far are 1
  // + 1 + 1 = 3.
  render->maximum_threads = 4;
  window->HandleRenderTimer();
  EXPECT_EQ(timer->GetInterval(), 100u);
  EXPECT_EQ(render->steps, 3);

  render->Pause();
  // Back to the setting that gave interval 0 before, with more still true. The 100 and the
  // unchanged count of 3 are therefore due to the pause alone.
  render->maximum_threads = 0;
  view->SetLinksDirty();
  window->HandleRenderTimer();  // paused: no step, but the links refresh
  EXPECT_EQ(timer->GetInterval(), 100u);
  EXPECT_EQ(render->steps, 3);
  EXPECT_FALSE(view->AreLinksDirty());
}

TEST(ApApplicationMetrics, StoresTheIntegerMetrics) {
  apAddApplicationMetrics();
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  for (int key : {1002, 1003, 1004, 1005, 1009, 1010, 1013, 1014, 1016})
    EXPECT_EQ(metrics->GetMetric(key, -1), 20) << key;
  EXPECT_EQ(metrics->GetMetric(1015, -1), 24);
  EXPECT_EQ(metrics->GetMetric(1018, -1), 142);
  EXPECT_EQ(metrics->GetMetric(1017, -1), 36);
  // This metric is computed and not fixed: 142, the value also stored under 1018, plus whatever
  // metric -9963 gives at the time. If that gives 10, the sum is 152.
  EXPECT_EQ(metrics->GetMetric(1040, -1), 142 + metrics->GetMetric(-9963, 10));
}

TEST(ApMainWindowPlacement, EightyPercentOfTheWorkingAreaWithAFloor) {
  struct Case {
    bool area;
    int left, top, width, height;
    Orvane::OVRect expected;  // top, left, bottom, right
  };
  // Without an area the result is 1250 by 700 at 20, 20. For 2560 by 1400 it is 2048 by 1120, set
  // 20 in from the area's corner, so top is 30 + 20 = 50. For 1280 by 800, 80 per cent would be
  // 1024 by 640, below the floor, so 1250 by 700 is used. For 1999 by 1001 the products 1599.2 and
  // 800.8 become 1599 and 800: fractions are cut off, not rounded.
  const Case cases[] = {
      {false, 0, 0, 0, 0, {20, 20, 720, 1270}},
      {true, 0, 30, 2560, 1400, {50, 20, 50 + 1120, 20 + 2048}},
      {true, 100, 0, 1280, 800, {20, 120, 720, 120 + 1250}},
      {true, 0, 0, 1999, 1001, {20, 20, 20 + 800, 20 + 1599}},
  };
  for (const Case& c : cases) {
    Orvane::OVRect area;
    Orvane::OVRectSetXYWidthHeight(area, c.left, c.top, c.width, c.height);
    const Orvane::OVRect placed = apMainWindowPlacement(c.area ? &area : nullptr);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(placed.top, c.expected.top);
    EXPECT_EQ(placed.left, c.expected.left);
    EXPECT_EQ(placed.bottom, c.expected.bottom);
    EXPECT_EQ(placed.right, c.expected.right);
  }
}

TEST_F(ApWindowLayouts, ObsoleteNetworkOperationsPrintOneLineEach) {
  // The whole captured text is compared, so an extra line, a missing one or another order fails. A
  // null node is enough, as these calls are expected to do no more than print.
  const nxtest::Output output = nxtest::Capture([&] {
    window->UpdateNetworkViewNodeName(nullptr);
    window->UpdateNetworkViewNodeEnabled(nullptr);
    window->RemoveNetworkViewNode(nullptr);
  });
  EXPECT_EQ(output.out,
            "apApplicationWindow::UpdateNetworkViewNodeName obsolete\n"
            "apApplicationWindow::UpdateNetworkViewNodeEnabled obsolete\n"
            "apApplicationWindow::RemoveNetworkViewNode obsolete\n");
}

}  // namespace

namespace {

TEST_F(ApWindowLayouts, RenderViewIsMadeOnceAndNeverInHideMode) {
  apRenderViewManip* view = window->OpenRenderView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(window->OpenRenderView(), view);
  delete view;  // a closing view tells the window
  EXPECT_EQ(window->GetRenderView(), nullptr);
  // Set on a window that is already complete and has just lost its render view. The refusal must
  // therefore come from OpenRenderView looking at the flag on each call, not only from what was
  // decided at creation.
  apCommandLine.hideMode = 1;
  EXPECT_EQ(window->OpenRenderView(), nullptr);
  EXPECT_EQ(window->GetRenderView(), nullptr);
}

TEST_F(ApWindowLayouts, MovedProjectFileBecomesTheProjectsFileAndContentFolder) {
  const std::string folder = ::testing::TempDir() + "moved_project_dir";
  Orvane::OVFile dir, file;
  ASSERT_EQ(Orvane::OVFileManager::Instance()->CreateFolderFromPath(folder, dir, true), 0);
  const std::string path = folder + "/moved.lvd";
  ASSERT_EQ(Orvane::OVFileManager::Instance()->CreateFileFromPath(path, file, true), 0);
  project->SetFilename("/nowhere/old.lvd");
  window->HandleProxyIconDragged(file);
  std::string full;
  // The expected name is the path as the file object reports it, not the string the file was
  // created from, because the two may be written differently.
  ASSERT_TRUE(file.GetFullPath(full));
  EXPECT_EQ(std::string(project->Filename().Str()), full);
  window->HandleProxyIconDragged(file);  // the same file again: only the title follows
  EXPECT_EQ(std::string(project->Filename().Str()), full);

  Orvane::OVFile unnamed;  // no path can be had: the old name stays and a warning is shown
  // Emptied so that the single entry counted below must be the warning from this call. The warning
  // also has to quote the path the project keeps.
  platform.log.clear();
  window->HandleProxyIconDragged(unnamed);
  EXPECT_EQ(std::string(project->Filename().Str()), full);
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_NE(platform.log[0].find("Error Changing Project File Location"), std::string::npos);
  EXPECT_NE(platform.log[0].find("previous location: \n" + full), std::string::npos);
}

}  // namespace

namespace {

// Windows that keep what they were made with and asked for: how they were created, how often
// they were brought to the front, their contents-modified mark and their rectangle (content and
// frame alike).
class KeepingPlatform : public Orvane::recording::RecordingPlatform {
 public:
  struct Kept {
    std::string created;  // "type flags top,left,bottom,right title"
    int broughtToFront = 0;
    bool modified = false;
    bool made = false;
    Orvane::OVRect content;
  };
  // The entry is reset because a new window can get the address of one deleted earlier and would
  // inherit its record. The Imp gets a pointer into the map, which stays valid when other windows
  // are added, since std::map doesn't move its elements.
  Orvane::details::OVWindowImp* CreateWindowImp(Orvane::OVWindow* owner) override {
    Kept& kept = windows[owner];
    kept = Kept();
    return new Imp(&kept);
  }
  std::map<const Orvane::OVWindow*, Kept> windows;

 private:
  class Imp : public Orvane::details::OVLinWindowImp {
   public:
    explicit Imp(Kept* kept) : k_(kept) {}
    bool CreateNativeWindow(int32_t type, uint32_t flags, const Orvane::OVRect& r,
                            const std::string& title, Orvane::OVWindow*) override {
      k_->created =
          std::to_string(type) + " " + std::to_string(flags) + " " + Text(r) + " " + title;
      k_->made = true;
      k_->content = r;
      return true;
    }
    void BringToFront() override { ++k_->broughtToFront; }
    bool GetContentsModifiedState() override { return k_->modified; }
    void SetContentsModifiedState(bool flag) override { k_->modified = flag; }
    void GetContentBounds(Orvane::OVRect& r) override {
      // Until the native window is created there is no rectangle to report, and the caller's one
      // is left as it was.
      if (k_->made) r = k_->content;
    }
    void SetContentBounds(const Orvane::OVRect& r) override { k_->content = r; }
    void GetStructureBounds(Orvane::OVRect& r) override { r = k_->content; }
    // Content and frame share one rectangle, so this window has no borders. Placement numbers can
    // then be compared exactly, with no frame to subtract.
    void SetStructureBounds(const Orvane::OVRect& r) override { k_->content = r; }
    static std::string Text(const Orvane::OVRect& r) {
      return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
             "," + std::to_string(r.right);
    }

   private:
    // Borrowed from the platform's map and not deleted here, so an Imp must not be used after its
    // platform is gone.
    Kept* k_;
  };
};

class ApWindowKept : public lvapptest::MainWindowWorldOn<KeepingPlatform> {
 protected:
  // The reference leads into the live record, so a later call shows new counts. Asking for a
  // window that was never recorded adds an empty entry and gives its default values.
  const KeepingPlatform::Kept& Of(const Orvane::OVWindow* w) { return platform.windows[w]; }
};

TEST_F(ApWindowKept, TheRenderViewIsADocumentWindowInTheWindowMenusBroughtToTheFront) {
  apRenderViewManip* view = window->OpenRenderView();
  ASSERT_NE(view, nullptr);
  // Type 2 and flags 15, then top, left, bottom and right: a square of 200 by 200 at 100, 100.
  EXPECT_EQ(Of(view).created, "2 15 100,100,300,300 RenderView");
  EXPECT_EQ(Of(view).broughtToFront, 1);
  EXPECT_EQ(window->OpenRenderView(), view);
  // The second request makes no new window but does raise the existing one again, so the count
  // goes from 1 to 2.
  EXPECT_EQ(Of(view).broughtToFront, 2);
  const std::vector<Orvane::OVWindow*>& listed = Orvane::OVWindowMenu::ms_windowMenuArray;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), view), 1);
  delete view;
  // The pointer is only compared with the list's entries after the delete, never followed. Were it
  // still listed, the window menu would hold a destroyed window.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), view), 0);
  EXPECT_EQ(window->GetRenderView(), nullptr);
}

TEST_F(ApWindowKept, TheWindowsModifiedMarkFollowsTheProject) {
  // Going 1, 0, 1 checks that the mark is both set and cleared, whatever state the window started
  // in.
  for (int modified : {1, 0, 1}) {
    SCOPED_TRACE(modified);
    project->SetIsModified(modified);
    window->UpdateTitleAndModifiedState();
    EXPECT_EQ(Of(window.get()).modified, modified != 0);
    EXPECT_EQ(window->IsContentsModified(), modified != 0);
  }
}

TEST_F(ApWindowKept, PlacementSizesTheWindowAndKeepsItOnItsDisplay) {
  struct Case {
    Orvane::OVRect area;   // top, left, bottom, right
    Orvane::OVRect given;  // the window's content after the placement
  };
  // First row: 2560 by 1400 gives 2048 by 1120 from 50, 20, hence 1170 and 2068. Second row: 1250
  // by 700 from 50, 20 would end at 750 and 1270, beyond 730 and 1100. It moves up to 30 and left
  // to 0, and its right edge at 1250 still passes the area by 150, because the size isn't reduced.
  const Case kCases[] = {
      // 80 per cent of a large area, 20 in from its corner.
      {{30, 0, 1430, 2560}, {50, 20, 1170, 2068}},
      // The 1250 by 700 floor overhangs a small area: moved back onto it, top and left first.
      {{30, 0, 730, 1100}, {30, 0, 730, 1250}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.area.right);
    window.reset();
    // The display's description must be in place before Create below, which is where the window
    // takes its placement from it.
    platform.displaysHaveBounds = true;
    platform.displayWorkingBounds = c.area;
    platform.displayId = 1;
    Orvane::OVRect made;
    Orvane::OVRectSetXYWidthHeight(made, 0, 10, 900, 545);
    window =
        std::make_unique<apApplicationWindow>(nullptr, 2, 15, made, apApplicationWindow::kTitle);
    window->Create();
    const Orvane::OVRect content = window->GetContentBounds();
    EXPECT_EQ(content.top, c.given.top);
    EXPECT_EQ(content.left, c.given.left);
    EXPECT_EQ(content.bottom, c.given.bottom);
    EXPECT_EQ(content.right, c.given.right);
  }
  platform.displaysHaveBounds = false;
}

// A whole start-up on the command line: the main window exists but nothing of the interactive
// window was made.
TEST(ApMainStartUp, HideModeLeavesNoCurrentLayoutProjectViewOrRenderTimer) {
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> saved;
  // Main windows that are already registered are taken off the list, or GetBaseMainWindow would
  // return one of them instead of the window apMain makes. Each pass removes what it found, so the
  // loop ends when the list is empty.
  while (Orvane::OVWindow* window = windows->GetBaseMainWindow()) {
    saved.push_back(window);
    windows->RemoveMainWindow(window);
  }
  // apMain works on the shared command line settings. They are copied here and put back at the
  // end, so later tests don't run with what this start-up left.
  const apCommandLineSettings settings = apCommandLine;
  // Writable arrays, because argv is made of non-const char pointers and string literals can't be
  // used for it. The array ends with a null that the count of 2 leaves out.
  char program[] = "lvrender";
  char exitSwitch[] = "-exit";
  char* argv[] = {program, exitSwitch, nullptr};
  nxtest::Capture([&] { apMain(2, argv); });
  auto* window = dynamic_cast<apApplicationWindow*>(windows->GetBaseMainWindow());
  ASSERT_NE(window, nullptr);
  // What apMain makes the window with; on the command line it is never placed.
  EXPECT_EQ(window->GetTitle(), "Lumvi Deux");
  EXPECT_EQ(window->GetWindowType(), 2);
  EXPECT_EQ(window->GetAttributes(), 15);
  const Orvane::OVRect made = window->GetBounds();
  EXPECT_EQ(made.left, 0);
  EXPECT_EQ(made.top, 10);
  EXPECT_EQ(made.right - made.left, 900);
  EXPECT_EQ(made.bottom - made.top, 545);
  EXPECT_EQ(window->GetCurrentLayout(), nullptr);
  EXPECT_EQ(window->GetProjectViewCount(), 0);
  EXPECT_EQ(window->GetNetworkView(), nullptr);
  EXPECT_EQ(window->GetSeeView(), nullptr);
  EXPECT_EQ(window->GetRenderTimer(), nullptr);
  EXPECT_EQ(window->OpenRenderView(), nullptr);
  ASSERT_NE(window->GetLayout(0), nullptr);
  // The start-up's main window would otherwise outlive the test, and its network view would
  // go on hearing the hub's broadcasts after its project's nodes were gone.
  windows->RemoveMainWindow(window);
  delete window;
  // The windows return in the order they were taken, which keeps the earliest base window first.
  // This happens only after apMain's window is unlisted and deleted.
  for (Orvane::OVWindow* kept : saved) windows->AddMainWindow(kept);
  apCommandLine = settings;
}

}  // namespace

namespace {

// One list shared by the handlers, so the order of its entries is the order in which nodes were
// visited. It is cleared before each walk, or the entries of the previous one would be compared as
// well.
std::vector<std::string> gGLCalls;

// A node whose preview handler records the GL notices it hears.
class GLNode : public nxBase {
 public:
  class Handler : public apPreviewHandler {
   public:
    explicit Handler(GLNode* owner) : owner_(owner) {}
    bool IsPreviewEnabled() override { return true; }
    nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
    nxVector HandlePositionL() override { return nxVector(); }
    void MoveHandlePositionT(const nxVector&, nxBase*) override {}
    int GetRotationAxes() override { return 0; }
    void MoveHandleRotationT(const nxVector&, nxBase*) override {}
    int GetScaleAxes() override { return 0; }
    void InitGLRenderersForNewContext(const unsigned int& context) override {
      // The name is read when the notice arrives, not when the handler is built. It has to be,
      // since AddGL names the node only after constructing it.
      gGLCalls.push_back("init " + std::string(owner_->Name().Str()) + " " +
                         std::to_string(context));
    }
    void RemoveBoundingBoxRendererForContext(const unsigned int& context) override {
      gGLCalls.push_back("remove " + std::string(owner_->Name().Str()) + " " +
                         std::to_string(context));
    }
    void DisplayModeChanged(const unsigned int& context) override {
      gGLCalls.push_back("mode " + std::string(owner_->Name().Str()) + " " +
                         std::to_string(context));
    }

   private:
    GLNode* owner_;
  };
  // The handler is a member of the node it points back to and only stores the pointer here, so it
  // neither uses the unfinished node nor outlives it.
  GLNode() : handler_(this) {}
  nxPreviewHandler* PreviewHandler() override { return &handler_; }

 private:
  Handler handler_;
};

GLNode* AddGL(nxBase* parent, const char* name) {
  auto* node = new GLNode();
  node->SetName(name);
  parent->AddChild(node);
  return node;
}

TEST_F(ApWindowLayouts, GLWalksVisitChildrenFirstForNewContextsAndParentsFirstOtherwise) {
  GLNode* a = AddGL(project, "a");
  AddGL(a, "a1");
  AddGL(a, "a2");
  AddGL(project, "b");
  gGLCalls.clear();
  // Null as the root means the whole project: a with its children a1 and a2, then b. Children come
  // before their parent within a branch, while the branches keep their order, so a follows a2 and
  // b comes last.
  window->InitGLRenderersForNewContext(7, nullptr);
  EXPECT_EQ(gGLCalls, (std::vector<std::string>{"init a1 7", "init a2 7", "init a 7", "init b 7"}));
  gGLCalls.clear();
  // With a given root the walk covers that node and what lies under it, so b gets no notice.
  window->DisplayModeChanged(3, a);
  EXPECT_EQ(gGLCalls, (std::vector<std::string>{"mode a 3", "mode a1 3", "mode a2 3"}));
  gGLCalls.clear();
  window->RemoveGLRenderersForContext(5, nullptr);
  EXPECT_EQ(gGLCalls,
            (std::vector<std::string>{"remove a 5", "remove a1 5", "remove a2 5", "remove b 5"}));
}

TEST_F(ApWindowLayouts, NetworkViewGroupFollowsTheLayoutsNodeOrItsRoot) {
  nxBase* group = Tagged(nullptr);
  // Made by class name, which works because SetUpTestSuite registered it. The parent is checked
  // because the table below depends on this node lying inside the group.
  nxBase* inside = group->CreateChildLean(kTaggedClass);
  ASSERT_EQ(inside->Parent(), group);
  nxBase* outside = Tagged(nullptr);
  struct Case {
    int layout;
    nxBase* shown;
    nxBase* givenGroup;
    bool centring;
    nxBase* group;
    nxBase* centre;
  };
  const Case cases[] = {
      {9, inside, nullptr, true, group, inside},      // the node's parent, centred
      {9, nullptr, nullptr, true, project, nullptr},  // nothing shown: the network root
      {6, nullptr, nullptr, true, nullptr, nullptr},  // Terrain has no network root
      {9, inside, group, true, group, inside},        // inside the given group: centred
      {9, outside, group, true, group, nullptr},      // outside it: not centred
      {9, inside, nullptr, false, project, nullptr},  // centring off: the root
      {6, inside, nullptr, false, nullptr, nullptr},  // ... none in Terrain: keeps its network
      {6, inside, group, false, group, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    window->SwitchToLayout(c.layout, false);
    // Set after the switch, since it applies to the layout that is now current. It is written in
    // each row, null included, so no row inherits the node of an earlier one.
    window->GetCurrentLayout()->SetShownNode(c.shown);
    nxBase* decided = c.givenGroup;
    nxBase* centre = nullptr;
    // Both arguments are passed in and changed in place: the group starts as the caller's wish,
    // the centre as null. In the first row they go from null and null to group and inside; in the
    // last row the given group stays and no centre is set, as centring is off.
    window->DecideNetworkViewGroup(decided, centre, c.centring);
    EXPECT_EQ(decided, c.group);
    EXPECT_EQ(centre, c.centre);
  }
  window->SwitchToLayout(-1, false);
  nxBase* none = nullptr;
  nxBase* centre = nullptr;
  window->DecideNetworkViewGroup(none, centre, true);  // no layout: nothing decided
  EXPECT_EQ(none, nullptr);
}

}  // namespace
