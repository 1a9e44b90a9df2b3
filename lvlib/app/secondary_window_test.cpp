// Tests of the secondary view windows and their manager: opening rules, tabs and their texts,
// numbering, close requests with the deferred removal, tab keys and the focused views.
#include "lvlib/app/secondary_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/tab_strip.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"

namespace {

using Style = LV2SecondaryWindowEnum::ViewStyle;

class TestFog : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void* data) override { return data; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
};

class LV2SecondaryWindowTest : public lvapptest::MainWindowWorld {
 protected:
  LV2SecondaryWindowTest() { platform.tabsAgree = true; }
  // Closes the windows still listed; each deletes itself.
  ~LV2SecondaryWindowTest() override { manager.ClearFocusOnClose(); }
  LV2SecondaryWindow* Open(Style style, LV2SecondaryWindowViewStyleData* data = nullptr) {
    return manager.OpenNewWindow(style, data);
  }
  static void Command(LV2SecondaryWindow* w, uint32_t number) {
    w->HandleCommand(Orvane::OVCommand(Orvane::OVFourCharCode("APCM"), number));
  }
  static std::string Title(LV2SecondaryWindow* w) { return w->CopyTitle(); }
  // A network view window given a 3D preview tab, and that tab's preview.
  apSeeView* OpenWithPreviewTab(LV2SecondaryWindow*& w) {
    w = Open(LV2SecondaryWindowEnum::kNetworkView);
    if (!w) return nullptr;
    Command(w, LV2SecondaryWindow::kAdd3DPreviewTabCommand);
    return dynamic_cast<apSeeView*>(w->GetTabView(2));
  }
  // Sends what a tab's view sends when its close button is pressed.
  static void RequestClose(LV2SecondaryWindow* w, uint32_t tab) {
    Orvane::OVMessenger* view = w->GetTabView(tab);
    ASSERT_NE(view, nullptr);
    if (auto* network = dynamic_cast<apNetworkView*>(view))
      network->SendAMessage(kCloseNetworkViewMessage, network);
    else
      view->SendAMessage(kClose3DPreviewMessage, dynamic_cast<apSeeView*>(view));
  }
  static void FireRemovalTimer(LV2SecondaryWindow* w) {
    const_cast<Orvane::OVTimer&>(w->GetRemovalTimer()).Fired();
  }
  // The first key bound to the action, going down (kind 1) or of another kind.
  bool Key(LV2SecondaryWindow* w, const char* actionKey, uint32_t kind = 1) {
    LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
    const std::vector<LV2InputBinding> found =
        bindings->GetBindingsForAction(bindings->ActionForKey(actionKey));
    EXPECT_FALSE(found.empty());
    Orvane::OVKeyEvent event;
    event.kind = kind;
    event.modifiers = static_cast<uint32_t>(found.at(0).modifierKeys);
    event.keyCode = static_cast<uint32_t>(found.at(0).keyCode.GetValue());
    return w->HandleKeyEvent(event);
  }

  // Never the process's singleton: each test starts with an empty list and a fresh numberer.
  LV2SecondaryWindowManager manager;
};

TEST_F(LV2SecondaryWindowTest, ANetworkViewWindowOpensWithOneTabShowingTheProject) {
  EXPECT_EQ(Open(LV2SecondaryWindowEnum::kScenePreview), nullptr);
  EXPECT_TRUE(manager.GetWindows().empty());

  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kNetworkView);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(manager.GetWindows(), std::vector<LV2SecondaryWindow*>{w});
  EXPECT_EQ(Title(w), "View Window");
  EXPECT_EQ(w->GetSupervisor(), window.get());
  EXPECT_EQ(w->GetContentWidth(), 500);
  EXPECT_EQ(w->GetContentHeight(), 400);
  EXPECT_EQ(w->GetCreationBounds().left, 100);
  EXPECT_EQ(w->GetCreationBounds().top, 100);
  EXPECT_EQ(w->GetWindowType(), 2);
  EXPECT_EQ(w->GetWindowFlags(), 15u);
  EXPECT_EQ(w->GetParentWindow(), nullptr);
  EXPECT_EQ(platform.CallsOf(w), std::vector<std::string>{"BringToFront"});
  ASSERT_NE(w->GetTabStrip(), nullptr);
  EXPECT_EQ(w->GetTabStrip()->GetNumberOfPanes(), 1u);
  EXPECT_EQ(w->GetTabStyles(), std::vector<Style>{LV2SecondaryWindowEnum::kNetworkView});
  EXPECT_EQ(w->GetStartStyle(), LV2SecondaryWindowEnum::kNone);
  auto* view = dynamic_cast<apNetworkView*>(w->GetTabView(1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetShownNode(), project);
  // A shown control of this window inside the tab's pane, showing the network for the main
  // window and its project; its canvas is sized once the pane lays it out.
  EXPECT_EQ(view->GetOwningWindow(), w);
  EXPECT_TRUE(w->GetTabStrip()->GetTabPane(1)->DoYouContainThisControl(view));
  EXPECT_FALSE(view->AreYouHidden());
  EXPECT_EQ(view->GetWindow(), window.get());
  EXPECT_EQ(view->GetProject(), project);
  EXPECT_EQ(view->GetCanvasWidth(), 0);
  EXPECT_EQ(view->GetCanvasHeight(), 0);
  EXPECT_EQ(platform.LabelOf(*w->GetTabStrip(), 1), "Valley");
  EXPECT_EQ(w->GetTabStrip()->GetTabTooltipText(1), "\rNetwork View");
  EXPECT_EQ(w->GetTabStrip()->GetTabMenuItemText(1), " - Network View");
  // The strip sits below the gap of metric 1052 and fills the rest of the window.
  Orvane::OVRect strip;
  w->GetTabStrip()->GetBounds(strip);
  EXPECT_EQ(strip.top, 2);
  EXPECT_EQ(strip.bottom, 400);
  EXPECT_EQ(strip.right, 500);
}

TEST_F(LV2SecondaryWindowTest, AShaderPreviewOpensOneShaderTabAndAnAtmosphereShaderNone) {
  nxBase shader;
  shader.SetName("Rock");
  Orvane::OVWindow asker(nullptr, 4);
  LV2SecondaryWindowShaderViewStyleData data;
  data.shader = &shader;
  data.name = "Rock shader";
  data.window = &asker;
  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kShaderPreview, &data);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetParentWindow(), &asker);
  EXPECT_EQ(w->GetTabStyles(), std::vector<Style>{LV2SecondaryWindowEnum::kShaderPreview});
  auto* preview = dynamic_cast<apSeeView*>(w->GetTabView(1));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetNode(), &shader);
  EXPECT_EQ(preview->GetProject(), static_cast<void*>(project));
  EXPECT_EQ(preview->GetContainer(),
            static_cast<Orvane::OVControl*>(w->GetTabStrip()->GetTabPane(1)));
  Orvane::OVTabStrip* strip = w->GetTabStrip();
  // Labelled with the requester's name, then, by the reset on opening, with the pane's title
  // and the view it looks through.
  EXPECT_EQ(platform.FirstLabelOf(*strip, 1), "Rock shader");
  EXPECT_EQ(platform.LabelOf(*strip, 1), "Rock (Render)");
  EXPECT_EQ(strip->GetTabTooltipText(1), "\rShader Preview");
  EXPECT_EQ(strip->GetTabMenuItemText(1), " - Shader Preview");
  // No tab 0, nothing past the last tab, no result text: the answer stays as it was.
  EXPECT_EQ(strip->GetTabTooltipText(0), "");
  EXPECT_EQ(strip->GetTabMenuItemText(2), "");
  Orvane::OVTabTextRequest noText{nullptr, 1};
  strip->SendAMessage(Orvane::kOVTabTooltipTextMessage, &noText);

  // A later 3D preview tab of the same window is a scene preview of the project.
  Command(w, LV2SecondaryWindow::kAdd3DPreviewTabCommand);
  ASSERT_EQ(w->GetTabStyles().size(), 2u);
  EXPECT_EQ(w->GetTabStyles()[1], LV2SecondaryWindowEnum::kScenePreview);
  EXPECT_EQ(dynamic_cast<apSeeView*>(w->GetTabView(2))->GetNode(), nullptr);
  EXPECT_EQ(strip->GetTabTooltipText(2), "\rScene Preview");
  EXPECT_EQ(platform.FirstLabelOf(*strip, 2), "Valley");
  EXPECT_EQ(platform.LabelOf(*strip, 2), "Valley (Render)");

  // Shader data without a shader: a shader-style tab labelled with the project's name.
  data.shader = nullptr;
  LV2SecondaryWindow* unnamed = Open(LV2SecondaryWindowEnum::kShaderPreview, &data);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->GetTabStyles(), std::vector<Style>{LV2SecondaryWindowEnum::kShaderPreview});
  EXPECT_EQ(platform.FirstLabelOf(*unnamed->GetTabStrip(), 1), "Valley");

  TestFog fog;
  data.shader = &fog;
  EXPECT_EQ(Open(LV2SecondaryWindowEnum::kShaderPreview, &data), nullptr);
  EXPECT_EQ(manager.GetWindows().size(), 2u);
}

TEST_F(LV2SecondaryWindowTest, APreviewTabHoldsTheWholePaneResetWhenOpened) {
  LV2SecondaryWindow* w = nullptr;
  apSeeView* preview = OpenWithPreviewTab(w);
  ASSERT_NE(preview, nullptr);
  Orvane::OVPane* tab = w->GetTabStrip()->GetTabPane(2);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(preview->GetContainer(), static_cast<Orvane::OVControl*>(tab));
  EXPECT_EQ(preview->GetWidth(), tab->GetWidth());
  EXPECT_EQ(preview->GetHeight(), tab->GetHeight());
  // Title buttons, neither compact nor docked: toolbar and close button, no maximise button.
  EXPECT_FALSE(preview->IsDocked());
  EXPECT_NE(preview->GetToolbar(), nullptr);
  EXPECT_NE(preview->GetCloseButton(), nullptr);
  EXPECT_EQ(preview->GetMaximiseButton(), nullptr);
  apSeeViewGLWidget* canvas = preview->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(canvas->IsCompact());
  EXPECT_EQ(canvas->GetContainer(), static_cast<Orvane::OVControl*>(preview));
  EXPECT_EQ(canvas->GetProject(), project);
  // Between the toolbar and the camera bar.
  const Orvane::OVRect bounds = canvas->GetBounds();
  EXPECT_EQ(bounds.top, apSeeView::kBarHeight);
  EXPECT_EQ(bounds.bottom, preview->GetHeight() - apSeeView::kBarHeight);
  EXPECT_EQ(bounds.right, preview->GetWidth());
  // Reset when opened: the canvas tells of its camera choice, and the tab takes the pane's
  // title with the view it looks through.
  EXPECT_EQ(platform.FirstLabelOf(*w->GetTabStrip(), 2), "Valley");
  EXPECT_EQ(platform.LabelOf(*w->GetTabStrip(), 2), "Valley (Render)");
}

TEST_F(LV2SecondaryWindowTest, ATabTheStripRefusesMakesNoViewAndKeepsTheStartStyle) {
  platform.tabsAgree = false;
  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kNetworkView);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->GetTabStyles().empty());
  EXPECT_EQ(w->GetTabView(1), nullptr);
  EXPECT_EQ(w->GetStartStyle(), LV2SecondaryWindowEnum::kNetworkView);
}

TEST_F(LV2SecondaryWindowTest, WithoutAMainWindowTabsTakeTheDefaultLabels) {
  SetAsideMainWindows();
  LV2SecondaryWindow w(nullptr, 2, 15, Orvane::OVRect{0, 0, 400, 500}, "View Window", nullptr,
                       LV2SecondaryWindowEnum::kNetworkView, nullptr);
  w.Create();
  Command(&w, LV2SecondaryWindow::kAdd3DPreviewTabCommand);
  EXPECT_EQ(platform.LabelOf(*w.GetTabStrip(), 1), "Network view");
  EXPECT_EQ(platform.FirstLabelOf(*w.GetTabStrip(), 2), "3D Preview");
  EXPECT_EQ(platform.LabelOf(*w.GetTabStrip(), 2), "3D Preview (Render)");
  EXPECT_EQ(dynamic_cast<apNetworkView*>(w.GetTabView(1))->GetShownNode(), nullptr);
  RestoreMainWindow();
}

TEST_F(LV2SecondaryWindowTest, APreviewsTitleAndViewChangesRelabelItsTabWithTheViewModeSuffix) {
  LV2SecondaryWindow* w = nullptr;
  apSeeView* preview = OpenWithPreviewTab(w);
  ASSERT_NE(preview, nullptr);
  apSeeViewGLWidget canvas;  // looks through the render camera
  preview->SetCanvas(&canvas);
  nxBase rock;
  rock.SetName("Rock");
  LV2PreviewTitleChangedData title{&rock, preview};
  preview->SendAMessage(kPreviewTitleChangedMessage, &title);
  EXPECT_EQ(platform.LabelOf(*w->GetTabStrip(), 2), "Rock (Render)");
  // A changed view names the tab with the pane's title: a canvas not set up previews nothing.
  uint32_t cameraChoice = 0;  // what a canvas sends with it
  preview->SendAMessage(kPreviewViewNodeChangedMessage, &cameraChoice);
  EXPECT_EQ(platform.LabelOf(*w->GetTabStrip(), 2), "Preview (Render)");
  preview->SendAMessage(kPreviewTitleChangedMessage, &title);
  preview->SendAMessage(kPreviewViewNodeChangedMessage, nullptr);  // no data: unchanged
  EXPECT_EQ(platform.LabelOf(*w->GetTabStrip(), 2), "Rock (Render)");
  EXPECT_EQ(platform.LabelOf(*w->GetTabStrip(), 1), "Valley");
  preview->SetCanvas(nullptr);
}

TEST_F(LV2SecondaryWindowTest, WindowsAreNumberedAboveTheHighestNumberInUse) {
  LV2SecondaryWindow* first = Open(LV2SecondaryWindowEnum::kNetworkView);
  LV2SecondaryWindow* second = Open(LV2SecondaryWindowEnum::kNetworkView);
  LV2SecondaryWindow* third = Open(LV2SecondaryWindowEnum::kNetworkView);
  EXPECT_EQ(Title(first), "View Window");
  EXPECT_EQ(Title(second), "View Window 2");
  EXPECT_EQ(Title(third), "View Window 3");
  second->HandleClose();
  EXPECT_EQ(manager.GetWindows(), (std::vector<LV2SecondaryWindow*>{first, third}));
  EXPECT_EQ(Title(Open(LV2SecondaryWindowEnum::kNetworkView)), "View Window 4");
}

TEST_F(LV2SecondaryWindowTest, ClosingTheOnlyViewAsksTheWindowToClose) {
  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kNetworkView);
  ASSERT_NE(w, nullptr);
  bool only = false;
  w->GetTabView(1)->SendAMessage(kQueryIsOnlyViewInWindowMessage, &only);
  EXPECT_TRUE(only);
  RequestClose(w, 1);
  EXPECT_EQ(platform.CallsOf(w), (std::vector<std::string>{"BringToFront", "RequestClose"}));
  EXPECT_FALSE(w->GetRemovalTimer().IsRunning());
  EXPECT_EQ(w->GetTabStyles().size(), 1u);
}

TEST_F(LV2SecondaryWindowTest, ClosedViewsLeaveTheirTabsWhenTheTimerFires) {
  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kNetworkView);
  ASSERT_NE(w, nullptr);
  Command(w, LV2SecondaryWindow::kAdd3DPreviewTabCommand);
  Command(w, LV2SecondaryWindow::kAddNetworkViewTabCommand);
  w->GetTabView(1)->SendAMessage(kOpen3DPreviewInTabMessage, nullptr);  // a view asks too
  const std::vector<Style> four = {
      LV2SecondaryWindowEnum::kNetworkView, LV2SecondaryWindowEnum::kScenePreview,
      LV2SecondaryWindowEnum::kNetworkView, LV2SecondaryWindowEnum::kScenePreview};
  ASSERT_EQ(w->GetTabStyles(), four);
  Orvane::OVMessenger* keptPreview = w->GetTabView(2);
  Orvane::OVMessenger* keptNetwork = w->GetTabView(3);
  bool only = true;
  keptNetwork->SendAMessage(kQueryIsOnlyViewInWindowMessage, &only);
  EXPECT_FALSE(only);

  // Two requests before the timer fires: both go in one run, network views first.
  RequestClose(w, 4);
  RequestClose(w, 1);
  EXPECT_TRUE(w->GetRemovalTimer().IsRunning());
  EXPECT_EQ(w->GetRemovalTimer().GetInterval(), 50u);
  EXPECT_FALSE(w->GetRemovalTimer().IsOnce());
  EXPECT_EQ(w->GetTabStyles().size(), 4u);  // nothing before the timer
  FireRemovalTimer(w);
  EXPECT_FALSE(w->GetRemovalTimer().IsRunning());
  EXPECT_EQ(w->GetTabStyles(), (std::vector<Style>{LV2SecondaryWindowEnum::kScenePreview,
                                                   LV2SecondaryWindowEnum::kNetworkView}));
  EXPECT_EQ(w->GetTabView(1), keptPreview);
  EXPECT_EQ(w->GetTabView(2), keptNetwork);
  EXPECT_EQ(w->GetTabStrip()->GetNumberOfPanes(), 2u);
  EXPECT_EQ(w->GetTabStrip()->GetTabTooltipText(2), "\rNetwork View");
  EXPECT_EQ(platform.CallsOf(w), std::vector<std::string>{"BringToFront"});

  // A request for a view in no tab removes nothing; a firing with nothing queued neither.
  apNetworkView stray(project);
  Orvane::OVMessage strayClose(kCloseNetworkViewMessage, &stray);
  w->ReceiveAMessage(&stray, strayClose);
  FireRemovalTimer(w);
  EXPECT_EQ(w->GetTabStyles().size(), 2u);
}

TEST_F(LV2SecondaryWindowTest, TabKeysMoveBetweenTabsAndStopAtTheEnds) {
  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kNetworkView);
  ASSERT_NE(w, nullptr);
  Command(w, LV2SecondaryWindow::kAddNetworkViewTabCommand);
  Command(w, LV2SecondaryWindow::kReservedCommand);  // handled, no effect
  Orvane::OVTabStrip* strip = w->GetTabStrip();
  ASSERT_EQ(strip->GetCurrentTab(), 2u);
  EXPECT_TRUE(Key(w, "viewWindowTabRightKey"));
  EXPECT_EQ(strip->GetCurrentTab(), 2u);
  EXPECT_TRUE(Key(w, "viewWindowTabLeftKey"));
  EXPECT_EQ(strip->GetCurrentTab(), 1u);
  EXPECT_TRUE(Key(w, "viewWindowTabLeftKey"));
  EXPECT_EQ(strip->GetCurrentTab(), 1u);
  EXPECT_TRUE(Key(w, "viewWindowTabRightKey"));
  EXPECT_EQ(strip->GetCurrentTab(), 2u);
  // Only a key going down moves: the same key of another kind is the window's default.
  for (uint32_t kind : {0u, 2u, 3u}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(Key(w, "viewWindowTabLeftKey", kind));
    EXPECT_EQ(strip->GetCurrentTab(), 2u);
  }
  // Any other key is the window's default: not handled.
  Orvane::OVKeyEvent other;
  other.kind = 1;
  other.keyCode = 0x10099;
  EXPECT_FALSE(w->HandleKeyEvent(other));
}

TEST_F(LV2SecondaryWindowTest, TheViewModeSuffixNamesTheModeOrTheViewedNode) {
  nxBase camera;
  camera.SetName("Cam A");
  struct Case {
    uint32_t mode;
    const nxBase* node;
    const char* suffix;
  };
  const Case cases[] = {
      {0, nullptr, " (Render)"}, {0, &camera, " (Cam A)"},       {9, nullptr, " (User)"},
      {9, &camera, " (Cam A)"},  {1, nullptr, " (Perspective)"}, {2, nullptr, " (Top)"},
      {3, nullptr, " (Bottom)"}, {4, nullptr, " (Front)"},       {5, nullptr, " (Back)"},
      {6, &camera, " (Left)"},   {7, nullptr, " (Right)"},       {8, nullptr, ""},
      {10, &camera, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(LV2SecondaryWindow::ViewModeSuffix(c.mode, c.node), c.suffix);
  }
  EXPECT_EQ(LV2SecondaryWindow::GetViewModeSuffix(nullptr), "");
}

TEST_F(LV2SecondaryWindowTest, DumpViewStylesPrintsTheCountAndOneLinePerTab) {
  LV2SecondaryWindow* w = Open(LV2SecondaryWindowEnum::kNetworkView);
  ASSERT_NE(w, nullptr);
  Command(w, LV2SecondaryWindow::kAdd3DPreviewTabCommand);
  testing::internal::CaptureStdout();
  w->DumpViewStyles();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "View styles - num = 2\n1\n2\n\n");
}

TEST_F(LV2SecondaryWindowTest, ReleasingAndClearingCloseEveryListedWindow) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<LV2SecondaryWindow*> three;
    for (int i = 0; i < 3; ++i) three.push_back(Open(LV2SecondaryWindowEnum::kNetworkView));
    Orvane::recording::MessageLog closed;
    for (LV2SecondaryWindow* w : three) closed.ListenTo(w);
    if (round == 0)
      manager.ReleaseFocusedControls();
    else
      manager.ClearFocusOnClose();
    EXPECT_TRUE(manager.GetWindows().empty());
    EXPECT_EQ(closed.senders, (std::vector<Orvane::OVMessenger*>{three[0], three[1], three[2]}));
  }
}

TEST_F(LV2SecondaryWindowTest, TheActiveNetworkViewFallsBackToTheMainWindowsWhenDestroyed) {
  window->ShowNetworkView();
  apNetworkView* mainView = window->GetNetworkView();
  ASSERT_NE(mainView, nullptr);
  EXPECT_EQ(manager.GetActiveNetworkView(), mainView);
  apNetworkView other(project);
  manager.SetActiveNetworkView(&other);
  EXPECT_EQ(manager.GetActiveNetworkView(), &other);
  other.SendAMessage(Orvane::kOVControlDestroyedMessage, nullptr);
  EXPECT_EQ(manager.GetActiveNetworkView(), mainView);

  apSeeViewGLWidget canvas;
  manager.SetActiveSeeView(&canvas);
  EXPECT_EQ(manager.GetActiveSeeView(), &canvas);
  canvas.SendAMessage(Orvane::kOVControlDestroyedMessage, nullptr);
  EXPECT_EQ(manager.GetActiveSeeView(), nullptr);

  SetAsideMainWindows();
  EXPECT_EQ(manager.GetActiveNetworkView(), nullptr);
  EXPECT_EQ(manager.OpenNewWindow(LV2SecondaryWindowEnum::kNetworkView, nullptr), nullptr);
  RestoreMainWindow();
}

}  // namespace
