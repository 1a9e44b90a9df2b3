/*
 * Exercises the network view through a real main window: a test makes nodes under the project,
 * shows a group, then calls the view directly or sends a message through the core hub. The results
 * are read back from the view's items, its renderer, its timer and the project's parameters.
 * Messages act before Send returns, so checks can follow at once. Preferences, input bindings, the
 * OpenGL call table and the busy counts outlive a single test, and the tests that change them put
 * them back.
 */
#include "lvlib/networkview/network_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/networkview/network_view_test_world.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Every message a view sends to its listeners, by id.
class ViewRecorder : public Orvane::OVMessenger {
 public:
  // Listening starts here, so messages the view sent before the recorder was made are absent.
  explicit ViewRecorder(apNetworkView* view) { ListenTo(view); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    data.push_back(message.GetData());
  }
  // The two vectors grow together: ids[i] and data[i] describe one message. The pointers are kept
  // as sent and are not owned, so compare them but don't rely on what they point to.
  std::vector<uint32_t> ids;
  std::vector<void*> data;
};

// GoogleTest builds a new fixture for each test and the ViewWorld constructor makes a new main
// window, so nodes and shown groups don't carry over from one test to the next.
class NetworkView : public nvtest::ViewWorld {
 protected:
  // Empties the history by its count alone; the node slots keep their old contents. The layout
  // switch has to come first, because the history belongs to the current layout and the returned
  // reference would otherwise be to another layout's history.
  apNodeHistory& History() {
    window->SwitchToLayout(6, true);
    apNodeHistory& history = window->GetCurrentLayout()->GetHistory();
    history.count = 0;
    return history;
  }
  static void Send(uint32_t id, void* data = nullptr) { LV2SendMessageToCore(nullptr, id, data); }
};

TEST_F(NetworkView, ANodeToCentreFromAnotherGroupIsDroppedAndTheGroupIsFramedWhole) {
  nxBase* folder = Make("group", "Folder");
  nxBase* inside = Make(nvtest::kTwoClass, "Inside", folder);
  nxBase* top = Make(nvtest::kTwoClass, "Top");
  apNetworkView* view = window->GetNetworkView();
  // The node to centre is a child of folder while the group shown is the project, so the request
  // to centre can't be met and a pending frame of the whole group takes its place.
  view->ShowNetwork(project, inside, true);
  EXPECT_EQ(view->GetShownGroup(), project);
  EXPECT_EQ(view->GetCentredNode(), nullptr);
  EXPECT_TRUE(view->IsFramePending());
  EXPECT_NE(view->FindNodeItem(top), nullptr);
  EXPECT_EQ(view->FindNodeItem(inside), nullptr);
  // A node of the shown group is centred instead.
  view->ShowNetwork(project, top, true);
  EXPECT_EQ(view->GetCentredNode(), top);
  EXPECT_FALSE(view->IsFramePending());
  // The timer runs at 10 while there is movement to animate and at 1000 when idle or held up, as
  // the animation test below also checks.
  EXPECT_EQ(view->GetTimer().GetInterval(), 10u);
}

TEST_F(NetworkView, ShowingAGroupRestoresTheStoredViewState) {
  // Both parameters must be written before View() is called, since showing the group is what reads
  // them into the renderer.
  project->SetParam("gui_network_view_position", nxVector(120, -40, 0), nxWhoSystem, true);
  project->SetParam("gui_network_view_zoom", 0.5, nxWhoSystem, true);
  apNetworkView* view = View();
  EXPECT_EQ(view->GetClient()->GetRenderer()->GetPan().x, 120);
  EXPECT_EQ(view->GetClient()->GetRenderer()->GetZoom(), 0.5);
}

TEST_F(NetworkView, ZoomingByOneOneOnlyRedrawsAndOtherFactorsScaleTheStoredZoom) {
  project->SetParam("gui_network_view_zoom", 0.5, nxWhoSystem, true);
  std::vector<int32_t> attributes;
  nvtest::CountingView view(*window, attributes);
  view.ShowNetwork(window.get(), project, project, nullptr, false);
  // Clears the modified mark left by the setup, so that the check after ZoomBy(1, 1) tells whether
  // that call wrote to the project.
  project->SetIsModified(0);
  // Showing the network may already have gone through the counting override, so the count starts
  // again from zero here.
  view.redraws = 0;
  view.ZoomBy(1.0f, 1.0f);
  EXPECT_EQ(view.redraws, 1);
  EXPECT_EQ(view.GetClient()->GetRenderer()->GetZoom(), 0.5);
  EXPECT_EQ(project->IsModified(), 0);

  // The factor multiplies the zoom in force: 0.5 * 3 = 1.5. The same value must reach both the
  // renderer and the project's parameter.
  view.ZoomBy(3.0f, 3.0f);
  EXPECT_EQ(view.redraws, 2);
  EXPECT_DOUBLE_EQ(view.GetClient()->GetRenderer()->GetZoom(), 1.5);
  double stored = 0;
  int index = 0;
  // FindParam fills in index, which GetParam then uses; the ASSERT stops the test before a
  // parameter that was not found is read.
  ASSERT_TRUE(project->FindParam(index, "gui_network_view_zoom"));
  project->GetParam(index, stored, nxWhoSystem);
  EXPECT_DOUBLE_EQ(stored, 1.5);
}

TEST_F(NetworkView, GoBackShowsTheEntryBeforeTheLastAndStopsAtOne) {
  apNodeHistory& history = History();
  nxBase* first = Make("group", "First");
  nxBase* second = Make("group", "Second");
  nxBase* third = Make("group", "Third");
  apNetworkView* view = window->GetNetworkView();
  // Each call appends its group, giving first, second, third. The count was emptied beforehand, so
  // nothing shown earlier is part of the 3.
  for (nxBase* group : {first, second, third}) view->ShowNetwork(group);
  ASSERT_EQ(history.count, 3);
  EXPECT_TRUE(view->CanGoBack());
  // The last entry is the group on show, so going back drops it and shows the new last one: the
  // count falls from 3 to 2 and nodes[1], second, is shown.
  view->GoBack();
  EXPECT_EQ(view->GetShownGroup(), second);
  ASSERT_EQ(history.count, 2);
  EXPECT_EQ(history.nodes[0], first);
  EXPECT_EQ(history.nodes[1], second);

  // With a single entry there is nothing before it to show. The entry is still dropped, taking the
  // count to 0, but the shown group stays as it was.
  history.count = 1;
  view->GoBack();
  EXPECT_EQ(history.count, 0);
  EXPECT_EQ(view->GetShownGroup(), second);
  EXPECT_FALSE(view->CanGoBack());
  // The last of 128 places is taken; a full history records nothing more.
  history.count = 127;
  view->ShowNetwork(first);
  EXPECT_EQ(history.count, 128);
  EXPECT_EQ(history.nodes[127], first);
  history.count = history.capacity;
  view->ShowNetwork(first);
  EXPECT_EQ(history.count, history.capacity);
  // The forced counts cover slots this test never filled. Zero keeps code that goes by the count
  // from reading them.
  history.count = 0;
}

TEST_F(NetworkView, NothingIsDrawnBetweenTheBeginAndEndOfAnUpdate) {
  Make(nvtest::kTwoClass, "N");
  apNetworkView* view = View();
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  // Stops any animation left from showing the group, so that IsAnimating() below reports on the
  // messages sent here.
  renderer->StopAnimation();
  Send(kNetworkBeginUpdateMessage);
  EXPECT_TRUE(view->AreUpdatesSuspended());
  // The frame request is remembered during the update but not carried out: neither a direct
  // Redraw() nor the redraw message may use it up before the end message.
  view->RequestFrameAll();
  view->Redraw();
  Send(kNetworkRedrawNowMessage);
  EXPECT_TRUE(view->IsFramePending());
  EXPECT_FALSE(renderer->IsAnimating());
  Send(kNetworkEndUpdateMessage);
  EXPECT_TRUE(view->IsFramePending());  // the end alone draws nothing
  // The first redraw after the end carries out the pending frame, which starts the renderer moving
  // towards it.
  Send(kNetworkRedrawNowMessage);
  EXPECT_FALSE(view->IsFramePending());
  EXPECT_TRUE(renderer->IsAnimating());
}

TEST_F(NetworkView, TheAnimationWaitsWhileTheApplicationIsBusy) {
  Make(nvtest::kTwoClass, "N");
  apNetworkView* view = View();
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  // Pans far from the nodes, so that framing them has a distance to cover and the pan must change
  // once the animation runs.
  renderer->SetPan(nxVector(5000, 5000, 0));
  view->FrameAllNodes(1.0f, 1.0f);
  ASSERT_TRUE(renderer->IsAnimating());
  const nxVector start = renderer->GetPan();
  // A render (the scene-busy count) and a progress run (the modal count) each hold it.
  for (std::atomic<int32_t>* busy : {&apRenderPreparationCount, &apModalActivityCount}) {
    // The count is raised by hand and the timer fired directly, so no render or real waiting is
    // needed. While it is raised the timer falls back to 1000 and the pan stays put, but the
    // animation is not cancelled.
    ++*busy;
    view->GetTimer().Fired();
    EXPECT_EQ(view->GetTimer().GetInterval(), 1000u);
    EXPECT_EQ(renderer->GetPan().x, start.x);
    // The counts are shared by the whole program. The checks above are EXPECTs, which don't leave
    // the test on failure, so this line is still reached.
    --*busy;
  }
  view->GetTimer().Fired();
  EXPECT_EQ(view->GetTimer().GetInterval(), 10u);
  EXPECT_NE(renderer->GetPan().x, start.x);
  renderer->StopAnimation();
  view->GetTimer().Fired();
  EXPECT_EQ(view->GetTimer().GetInterval(), 1000u);
}

TEST_F(NetworkView, AResizeStoresTheSizeInTheProjectWhileAGroupIsShown) {
  nxBase* folder = Make("group", "Folder");
  apNetworkView* view = View(folder);
  // The rectangle is given as top, left, bottom, right: 300 is the height and 640 the width. The
  // stored vector is the other way round, with the width in x and the height in y.
  view->SetBounds(Orvane::OVRect{0, 0, 300, 640});
  nxVector size;
  project->GetParam("gui_network_view_size", size, nxWhoSystem);
  EXPECT_EQ(size.x, 640);
  EXPECT_EQ(size.y, 300);
  EXPECT_EQ(view->GetCanvasWidth(), 640);
  EXPECT_EQ(view->GetClient()->GetRenderer()->GetViewportHeight(), 300);
}

// Commands and pastes go to the view that last gained the focus, else to the main window's.
TEST_F(NetworkView, PastedNodesAreSelectedOnlyInTheViewLastFocused) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  apNetworkView* main = View();
  std::unique_ptr<apNetworkView> secondary = SecondView();
  std::set<nxBase*> pasted{a};
  // The message carries the address of a local set, which works because the handlers have run by
  // the time Send returns.
  Send(kNodesPastedMessage, &pasted);
  EXPECT_EQ(main->CountSelectedItems(), 1);
  EXPECT_EQ(secondary->CountSelectedItems(), 0);
  // The main view is emptied first, so that its count of 0 after the second paste shows the paste
  // went elsewhere.
  main->GetClient()->DeselectAll();
  secondary->GainedFocus();
  EXPECT_EQ(LV2SecondaryWindowManager::Instance()->GetActiveNetworkView(), secondary.get());
  Send(kNodesPastedMessage, &pasted);
  EXPECT_EQ(main->CountSelectedItems(), 0);
  EXPECT_EQ(secondary->CountSelectedItems(), 1);
  // Destroying the focused view must also withdraw it as the active one; otherwise the manager
  // would hand out a pointer to a deleted view. The main view takes its place.
  secondary.reset();
  EXPECT_EQ(LV2SecondaryWindowManager::Instance()->GetActiveNetworkView(), main);
}

TEST_F(NetworkView, OnlyTheMainViewFollowsTheMaximiseState) {
  apNetworkView* main = View();
  std::unique_ptr<apNetworkView> secondary = SecondView();
  ASSERT_TRUE(main->IsMainView());
  EXPECT_FALSE(secondary->IsMainView());
  // The start-up layout shows the docked 3D preview: the button offers to maximise.
  Send(kViewMaximiseChangedMessage);
  ASSERT_NE(window->GetSeeView(), nullptr);
  EXPECT_EQ(main->GetMaximiseButton().GetImageName(), "ogl_maximise_button");
  // Without a 3D preview the button offers to bring one back.
  apSeeView* preview = window->GetSeeView();
  window->SeeViewClosed(preview);
  delete preview;  // as its destructor would have reported it, while the window is whole
  Send(kViewMaximiseChangedMessage);
  EXPECT_EQ(main->GetMaximiseButton().GetImageName(), "ogl_minimise_button");
  // The secondary view sits in the same window when the same message goes out, yet its button
  // keeps the image it had.
  EXPECT_EQ(secondary->GetMaximiseButton().GetImageName(), "ogl_maximise_button");
  EXPECT_EQ(secondary->GetCloseButton().GetImageName(), "ogl_close_button");
  EXPECT_EQ(secondary->GetMaximiseButton().rightOffset, 38);
  EXPECT_EQ(secondary->GetCloseButton().rightOffset, 22);
  EXPECT_EQ(secondary->GetMaximiseButton().GetLabel(), "Maximise or restore the network view.");
  EXPECT_EQ(secondary->GetCloseButton().GetLabel(), "Close the network view.");
}

TEST_F(NetworkView, ANewViewIsNamedAndKeepsItsMinimumHeight) {
  std::unique_ptr<apNetworkView> view = SecondView();
  EXPECT_EQ(view->GetName(), "Network View");
  EXPECT_EQ(view->GetMinimumHeight(), 40);
}

TEST_F(NetworkView, MaximisingStopsAndResetsTheDockedPreview) {
  apNetworkView* main = View();
  apSeeView* preview = window->OpenSeeView();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->GetCanvas(), nullptr);
  // Pausing beforehand is what makes the later check mean something: an unpaused canvas after the
  // toggle can then be put down to the reset.
  preview->GetCanvas()->SetPaused(true);
  main->ToggleMaximise();
  EXPECT_TRUE(preview->AreYouHidden());
  // The reset starts the canvas afresh, unpaused.
  EXPECT_FALSE(preview->GetCanvas()->IsPaused());
  EXPECT_EQ(main->GetMaximiseButton().GetImageName(), "ogl_minimise_button");
  // The preview was hidden and not destroyed, so the same pointer is still valid for the second
  // toggle, which shows it again.
  main->ToggleMaximise();
  EXPECT_FALSE(preview->AreYouHidden());
}

TEST_F(NetworkView, ChangedNetworkPreferencesRecolourTheView) {
  apNetworkView* view = View();
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // A copy, because prefs refers to the manager's own data and the next line overwrites it.
  const Orvane::OVColour saved = prefs.networkViewBackgroundColour;
  Orvane::OVSetColour(prefs.networkViewBackgroundColour, 255, 0, 0, 255);
  Send(kNetworkPrefsChangedMessage);
  EXPECT_FLOAT_EQ(renderer->GetBackgroundColour().r, 1.0f);
  EXPECT_FLOAT_EQ(renderer->GetBackgroundColour().g, 0.0f);
  prefs.networkViewBackgroundColour = saved;
  // Restoring the preference alone would leave the renderer red; the message makes the view read
  // the colour again.
  Send(kNetworkPrefsChangedMessage);
}

TEST_F(NetworkView, TheCloseButtonAsksTheWindowToCloseTheView) {
  apNetworkView* view = View();
  ViewRecorder sent(view);
  // Acts as a click: the button notifies the view, the view sends the close message with itself as
  // the data, and the window hides it.
  view->GetCloseButton().SendAMessage(Orvane::kOVActionMessage, nullptr);
  ASSERT_FALSE(sent.ids.empty());
  EXPECT_EQ(sent.ids.back(), static_cast<uint32_t>(kCloseNetworkViewMessage));
  EXPECT_EQ(sent.data.back(), view);
  EXPECT_TRUE(view->AreYouHidden());
}

TEST_F(NetworkView, SelectionComesBackInItemOrder) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  Make(nvtest::kTwoClass, "C");
  apNetworkView* view = View();
  // The nodes are named in the order b, a, and C is left out, so the result can match neither by
  // echoing the argument nor by returning every item.
  view->SelectNodes({b, a}, false);
  EXPECT_EQ(view->CountSelectedItems(), 2);
  std::vector<nxBase*> expected;
  // The expected order is taken from the client's own item list, so the test doesn't depend on how
  // that list is sorted.
  view->GetClient()->Items().ForEach([&](ngNode* item) {
    nxBase* node = apNetworkView::GetItemNode(item);
    if (node == a || node == b) expected.push_back(node);
  });
  EXPECT_EQ(view->GetSelectedNodes(), expected);
}

TEST_F(NetworkView, RemovingTheShownGroupGoesUpAndDropsItsItem) {
  nxBase* folder = Make("group", "Folder");
  Make(nvtest::kTwoClass, "Inside", folder);
  apNetworkView* view = View(folder);
  // The node still exists under the project at this point, as the message merely announces the
  // removal. The view must therefore drop the item because of the message, not because the node
  // has gone from its group.
  Send(kNetworkNodeRemovedMessage, folder);
  EXPECT_EQ(view->GetShownGroup(), project);
  EXPECT_EQ(view->FindNodeItem(folder), nullptr);
  EXPECT_TRUE(view->GetClient()->GetRenderer()->IsAnimating());
}

TEST_F(NetworkView, ALinkToANodeOutsideTheGroupLeavesTheEngineRecordAlone) {
  nxBase* folder = Make("group", "Folder");
  nxBase* a = Make(nvtest::kTwoClass, "A", folder);
  nxBase* b = Make(nvtest::kTwoClass, "B", folder);
  nxBase* outside = Make(nvtest::kTwoClass, "Outside");
  apNetworkView* view = View(folder);
  ngNode* itemB = view->FindNodeItem(b);
  // Input 1 is "second": sources are counted over the link inputs, so "input_node" is 0 and
  // "enable" has no number. The source is set by hand to a node that no parameter names, which
  // makes any rewrite visible.
  itemB->SetInputSource(1, ngLinkSource(view->FindNodeItem(a), 0));
  Link(b, "second", outside->NameAndPath());
  // The linked node has no item in the shown group, so there is nothing to point the record at,
  // and the source set by hand stays.
  view->RebuildLinks(false);
  EXPECT_EQ(itemB->GetInputSource(1).node, view->FindNodeItem(a));
  Link(b, "second", "");
  view->RebuildLinks(false);
  EXPECT_EQ(itemB->GetInputSource(1).node, nullptr);
}

TEST_F(NetworkView, TheTabKeyReachesTheViewWhileABindingOfItsDomainUsesIt) {
  apNetworkView* view = View();
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  // A copy, since ClearBindings() empties the map that the manager holds.
  const LV2InputBindingManager::BindingMap saved = bindings->GetBindingMap();
  bindings->ClearBindings();
  bindings->AddDefaultBindings();
  // Tab is the quick-insert key of the defaults.
  EXPECT_TRUE(view->GetAcceptsTabs());
  bindings->ClearBindings();
  const Orvane::OVKeyCode tab(0x10000 + 3);
  // The same key is bound twice, first in domain 3 and then in domain 2. Just the second makes the
  // view accept tabs, so the answer depends on the binding's domain and not on the key alone.
  bindings->SetBinding(LV2InputBinding(LV2InputDomain(3), 0, 0, tab), LV2InputAction(40));
  EXPECT_FALSE(view->GetAcceptsTabs());
  bindings->SetBinding(LV2InputBinding(LV2InputDomain(2), 0, 2, tab), LV2InputAction(20));
  EXPECT_TRUE(view->GetAcceptsTabs());
  // Clearing comes before the restore, so the bindings made here don't stay behind among the saved
  // ones.
  bindings->ClearBindings();
  for (const auto& [binding, action] : saved) bindings->SetBinding(binding, action);
}

TEST_F(NetworkView, AViewOutsideAnyWindowShowsItsNetworkAndNeverDraws) {
  nxBase* folder = Make("group", "Folder");
  nxBase* inside = Make(nvtest::kTwoClass, "Inside", folder);
  apNetworkView view(folder);
  EXPECT_EQ(view.GetShownGroup(), folder);
  EXPECT_EQ(view.GetProject(), project);
  ASSERT_NE(view.FindNodeItem(inside), nullptr);
  // Static so that the lambdas below can count in it without a capture. A static keeps its value
  // if the test is repeated in one run, hence the separate reset.
  static int glCalls;
  glCalls = 0;
  Orvane::OVGetOpenGLCalls().pushAttrib = [](uint32_t) { ++glCalls; };
  Orvane::OVGetOpenGLCalls().begin = [](uint32_t) { ++glCalls; };
  view.RequestFrameAll();
  view.Redraw();
  // Puts the shared call table back before the checks, so that later drawing doesn't reach the
  // counting lambdas.
  Orvane::OVResetOpenGLCalls();
  // Redraw() uses up the pending frame even though it makes none of the counted calls.
  EXPECT_FALSE(view.IsFramePending());
  EXPECT_EQ(glCalls, 0);
  // With no node to show there is no client, and Redraw() and Rebuild() must return without using
  // one.
  apNetworkView empty(nullptr);
  EXPECT_EQ(empty.GetClient(), nullptr);
  empty.Redraw();
  empty.Rebuild();
}

TEST_F(NetworkView, ANodeDestroyedWithoutNoticeLeavesNoItemBehind) {
  nxBase* kept = Make(nvtest::kTwoClass, "Kept");
  Make(nvtest::kTwoClass, "Gone");
  apNetworkView* view = View();
  ASSERT_EQ(view->GetClient()->Items().Count(), 2u);
  project->DestroyChild(nxString("Gone"), false);
  // This message makes the view compare its items with the group's children in both directions, so
  // the count falls from 2 to 1 instead of new items merely being added.
  Send(kClipNodesInsertedMessage);
  EXPECT_EQ(view->GetClient()->Items().Count(), 1u);
  EXPECT_NE(view->FindNodeItem(kept), nullptr);
}

// One case per message id the view handles: set up, send through the hub, check.
TEST_F(NetworkView, EveryHandledMessageReachesItsHandler) {
  const LV2PreferencesData savedPrefs = LV2PreferencesManager::Instance()->GetPreferences();
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  nxBase* frame = Make("group", "Frame");
  apNetworkView* view = View();
  // Looks the item up afresh at each use, because a handler may rebuild or remove items between
  // cases.
  auto item = [&](nxBase* node) { return view->FindNodeItem(node); };
  // These locals are captured by reference and some are sent by address, so they must outlive the
  // loop that runs the cases.
  nxBase* late = nullptr;
  std::set<nxBase*> linkSet;
  std::set<nxBase*> pasted;
  apNodeEnableToggledData toggled;
  bool redraw = true;
  struct Case {
    uint32_t id;
    std::function<void*()> setup;
    std::function<void()> check;
  };
  // The order matters, as the cases share one view and build on each other: the link case uses the
  // name given by the rename case, the links update clears what the dirty case set, and the last
  // case removes the client the others need.
  const std::vector<Case> cases = {
      {kPreferencesChangedMessage,
       [&]() -> void* {
         LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
         prefs.networkViewClipNodeTextFlag = true;
         prefs.networkViewTextAAFlag = false;
         // Set to the opposite of the preference, so that a true value afterwards comes from the
         // handler.
         ngRenderer::SetClipNodeText(false);
         return nullptr;
       },
       [&] {
         EXPECT_TRUE(ngRenderer::GetClipNodeText());
         EXPECT_FALSE(view->GetClient()->GetRenderer()->IsTextAntialiased());
       }},
      {kNetworkRedrawNowMessage,
       [&]() -> void* {
         view->RequestFrameAll();
         return nullptr;
       },
       [&] { EXPECT_FALSE(view->IsFramePending()); }},
      {kNetworkRebuildMessage,
       [&]() -> void* {
         late = Make(nvtest::kTwoClass, "Late");
         return nullptr;
       },
       [&] { EXPECT_NE(item(late), nullptr); }},
      {kProjectNodeRenamedMessage,
       [&]() -> void* {
         a->SetName(nxString("Renamed"));
         return a;
       },
       [&] { EXPECT_EQ(item(a)->GetName(), nxString("Renamed")); }},
      {kNodeEnableParamChangedMessage,
       [&]() -> void* {
         a->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
         return a;
       },
       [&] { EXPECT_FALSE(item(a)->GetEnabledState()); }},
      {kNodeEnableToggledMessage,
       [&]() -> void* {
         // The parameter is still 0 from the case before, yet the item must become enabled: this
         // handler goes by the state in the message, not by the node's parameter.
         toggled.enabled = 1;
         toggled.node = a;
         return &toggled;
       },
       [&] { EXPECT_TRUE(item(a)->GetEnabledState()); }},
      {kNodeGuiSizeChangedMessage,
       [&]() -> void* {
         frame->SetParam("gui_node_size", nxVector(333, 222, 1), nxWhoSystem, true);
         return frame;
       },
       [&] { EXPECT_EQ(item(frame)->GetSize().x, 333); }},
      {kNodeGuiColourChangedMessage,
       [&]() -> void* {
         // The item holds the colour raised to the power 0.45454544, so a red of 0.25 is expected
         // as about 0.53.
         frame->SetParam("gui_node_colour", nxManRgb(0.25f, 1.0f, 0.0f), nxWhoSystem, true);
         return frame;
       },
       [&] { EXPECT_FLOAT_EQ(item(frame)->GetColour().r, std::pow(0.25f, 0.45454544f)); }},
      {kNetworkLinksDirtyMessage, [&]() -> void* { return nullptr; },
       [&] { EXPECT_TRUE(view->AreLinksDirty()); }},
      {kNetworkLinksUpdateMessage, [&]() -> void* { return &redraw; },
       [&] { EXPECT_FALSE(view->AreLinksDirty()); }},
      {kNodeLinkParamChangedMessage,
       [&]() -> void* {
         // Writing the parameter doesn't touch the item; the message with the set of changed nodes
         // does. "Renamed" is node a's name by now, so input 1 of b must lead to a.
         b->SetParam("second", nxString("Renamed"), nxWhoSystem);
         linkSet = {b};
         return &linkSet;
       },
       [&] { EXPECT_EQ(item(b)->GetInputSource(1).node, item(a)); }},
      {kNetworkPlaceNewNodeMessage,
       [&]() -> void* {
         // Starts the item at y 0, so that the 120 checked afterwards is the handler's placement.
         item(b)->SetPosition(nxVector(0, 0, 0));
         return b;
       },
       [&] { EXPECT_EQ(item(b)->GetPosition().y, 120); }},
      {kNodesPastedMessage,
       [&]() -> void* {
         pasted = {a, b};
         return &pasted;
       },
       [&] { EXPECT_EQ(view->CountSelectedItems(), 2); }},
      {kClipNodesInsertedMessage,
       [&]() -> void* {
         late = Make(nvtest::kTwoClass, "Clip");
         return nullptr;
       },
       [&] { EXPECT_NE(item(late), nullptr); }},
      {kNetworkPrefsChangedMessage,
       [&]() -> void* {
         view->RequestFrameAll();
         return nullptr;
       },
       [&] { EXPECT_FALSE(view->IsFramePending()); }},
      {kNetworkNodeRemovedMessage, [&]() -> void* { return b; },
       [&] {
         EXPECT_EQ(item(b), nullptr);
         EXPECT_TRUE(view->AreLinksDirty());
       }},
      {kProjectAboutToOpenMessage, [&]() -> void* { return nullptr; },
       [&] { EXPECT_EQ(view->GetClient(), nullptr); }},
  };
  for (const Case& c : cases) {
    // The setup runs just before its own message and not when the table is built, so it sees the
    // state left by the earlier cases.
    void* data = c.setup();
    Send(c.id, data);
    // Adds the message id to a failure reported by the check; the trace ends with each turn of the
    // loop.
    SCOPED_TRACE(c.id);
    c.check();
  }
  // Without a client nothing is handled and nothing breaks.
  Send(kNetworkRebuildMessage);
  Send(kNetworkRedrawNowMessage);
  EXPECT_EQ(view->FindNodeItem(a), nullptr);
  // Copies the whole structure back, which undoes both flags changed by the first case.
  LV2PreferencesManager::Instance()->GetPreferences() = savedPrefs;
}

}  // namespace
