// Tests of the 3D preview pane: its controls by kind of pane, a node preview's thinned bars, the
// patch-size pane, the render timer, titles, closing, and the camera bar's commands.
#include "lvlib/view3d/see_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/population/populator4.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/undo/preview_switch_cam_undo_object.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/application.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/thread_communicator.h"
#include "orvane/core/timer.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_bitmap_cache.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using Orvane::OVControl;
using Orvane::OVRect;

// Expected positions are worked out from this size: with both bars the canvas runs from 20 to 400
// - 20 = 380, and the status text is 600 - 393 = 207 wide.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

std::string Tooltip(OVControl* c) {
  // The cast gives null for a control without a recorded implementation. That case gets its own
  // text, "(no imp)", so it can't pass for a control whose tooltip is merely empty, which the
  // placement test spells "(no tooltip)".
  auto* imp =
      dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(c->GetImplementation());
  return imp ? imp->tooltip : "(no imp)";
}

std::string Text(OVControl* c) {
  std::string text;
  c->GetText(text);
  return text;
}

// Whether the platform menu last heard the item at a position enabled: items come enabled.
bool PlatformEnabled(Orvane::OVMenu* menu, uint32_t position) {
  // Positions count from 1, as the menu's own indexes do. A menu without a recorded implementation
  // reads as disabled.
  auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
  return imp && imp->LastEnabled(position);
}

// An entry that is no item of the pane's own: a separator or a submenu.
bool IsFrame(Orvane::OVMenu* menu, uint32_t index) {
  // Works from a position counted from 1, by way of the id at that position. An entry that can't
  // be copied out is reported as no frame, so a missing separator fails the test that expects one.
  Orvane::OVMenuItem item;
  if (!menu->CopyMenuItem(menu->FindIDFromIndex(index), item)) return false;
  return item.IsSeparator() || item.GetSubMenu() != nullptr;
}

// The base class supplies the main window, the project, the recorded platform and Add for making
// nodes. Panes are made by each test itself, since the arguments to the constructor are much of
// what is under test.
class SeeViewTest : public lvapptest::MainWindowWorld {
 protected:
  // GoogleTest calls this once per suite, and the fixtures derived from this one inherit it. It
  // can therefore run several times in one process, so the registration has to stand being asked
  // for again.
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }

  // Title buttons, compact, docked; the node previewed or null for the project.
  std::unique_ptr<apSeeView> Make(int titleButtons, int compact, int docked, nxBase* node = nullptr,
                                  Orvane::OVWindow* in = nullptr) {
    // The caller owns the pane. The main window stays the first argument even when `in` names
    // another window: `in` replaces just the last one, the window the pane sits in. A pane made in
    // a local window has to go before that window does.
    OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, kWidth, kHeight);
    return std::make_unique<apSeeView>(window.get(), project, node, titleButtons, compact, docked,
                                       nullptr, bounds, in ? in : window.get());
  }
  // The undo manager is shared, so tests compare this count with one taken beforehand instead of
  // expecting a fixed number.
  static uint32_t Undos() { return Orvane::OVUndoManager::Instance()->GetNumUndoObjects(); }
};

TEST_F(SeeViewTest, TheKindOfPaneDecidesItsBarsAndTitleButtons) {
  // Title buttons are 20 wide each. A title width of 40 therefore means maximise and close, with
  // close at 20, and a width of 20 means close alone, at 0.
  struct Case {
    int titleButtons, compact, docked;
    bool bars;
    int titleWidth;  // 0: no title pane
    bool maximise;
  };
  // Compact alone decides the bars: both compact rows have none, whatever the other two flags say.
  // The maximise button appears in just the first row, which has title buttons, is not compact and
  // is docked.
  const Case cases[] = {
      {1, 0, 1, true, 40, true},    // the main window's project preview
      {0, 1, 1, false, 0, false},   // the node preview beside the parameters
      {1, 0, 0, true, 20, false},   // a tab of a secondary window
      {0, 0, 0, true, 0, false},    // a shader preview window
      {1, 1, 0, false, 20, false},  // compact in a window of its own
  };
  for (const Case& c : cases) {
    // The trace names a failing row by its three flags, such as "101" for the project preview.
    SCOPED_TRACE(std::to_string(c.titleButtons) + std::to_string(c.compact) +
                 std::to_string(c.docked));
    auto pane = Make(c.titleButtons, c.compact, c.docked);
    EXPECT_TRUE(pane->AreYouHidden());  // the creator shows it
    EXPECT_EQ(pane->GetMinimumHeight(), 60);
    EXPECT_EQ(pane->GetToolbar() != nullptr, c.bars);
    EXPECT_EQ(pane->GetCameraBar() != nullptr, c.bars);
    EXPECT_EQ(pane->GetStatusTextControl() != nullptr, c.bars);
    const OVRect canvas = pane->GetCanvasBounds();
    EXPECT_EQ(canvas.top, c.bars ? 20 : 0);
    EXPECT_EQ(canvas.bottom, c.bars ? kHeight - 20 : kHeight);
    EXPECT_EQ(canvas.right - canvas.left, kWidth);
    // Has to be an ASSERT, because the lines below go through the title pane's pointer.
    ASSERT_EQ(pane->GetTitlePane() != nullptr, c.titleWidth != 0);
    EXPECT_EQ(pane->GetMaximiseButton() != nullptr, c.maximise);
    // Without a title pane there is no title geometry or close button to look at.
    if (!c.titleWidth) continue;
    const OVRect title = pane->GetTitlePane()->GetBounds();
    EXPECT_EQ(title.right - title.left, c.titleWidth);
    EXPECT_EQ(title.right, kWidth);  // at the right end of the toolbar or the pane
    // With bars the title pane is a child of the toolbar, and without them a child of the pane
    // itself. Its bounds are relative to that container, and both are 600 wide, so the right edge
    // is 600 either way.
    EXPECT_EQ(pane->GetTitlePane()->GetContainer(),
              c.bars ? static_cast<OVControl*>(pane->GetToolbar()) : pane.get());
    EXPECT_EQ(pane->GetCloseButton()->GetBounds().left, c.maximise ? 20 : 0);
    EXPECT_EQ(Tooltip(pane->GetCloseButton()), "Close the 3D Preview.");
    if (c.maximise) {
      EXPECT_EQ(Tooltip(pane->GetMaximiseButton()), "Maximise or restore the 3D Preview.");
    }
  }
}

TEST_F(SeeViewTest, ToolbarAndCameraBarControlsSitWhereTheirTablesPutThem) {
  // Title buttons are off, so no title pane takes space from the right end of the toolbar and the
  // status text gets its full width.
  auto pane = Make(0, 0, 0);
  struct Place {
    OVControl* control;
    int left, width;
    const char* title;
    const char* tooltip;
  };
  // Neighbours within a group touch, and gaps part the groups. HD ends at 280 + 26 = 306 and paint
  // starts 7 further on, at 313. Measure ends at 373 and the status text starts 10 further on, at
  // 383; being 207 wide it ends at 590, 10 short of the right edge.
  const Place toolbar[] = {
      {pane->GetPauseButton(), 0, 60, "&Pause", "Pause and resume 3D Preview scene rendering."},
      {pane->GetResetButton(), 60, 60, "Reset", "Reset the 3D Preview to basic configuration."},
      {pane->GetRTPButton(), 120, 40, "RTP", "Toggle ray-traced preview mode."},
      {pane->GetShadersButton(), 160, 20, "", "Enable or disable Shaders in the 3D Preview."},
      {pane->GetAtmosphereButton(), 180, 20, "",
       "Enable or disable Visible Atmosphere in the 3D Preview."},
      {pane->GetLightingButton(), 200, 20, "", "Enable or disable Lighting in the 3D Preview."},
      {pane->GetPathTracingButton(), 220, 20, "",
       "Enable or disable Path Tracing in the 3D Preview."},
      {pane->GetObjectDisplayButton(), 240, 20, "", "Change object display mode."},
      {pane->GetDepthOfFieldButton(), 260, 20, "", "Toggle Depth-of-field preview."},
      {pane->GetHDButton(), 280, 26, "HD", "(no tooltip)"},
      {pane->GetPaintButton(), 313, 20, "", "Start or stop Painted Shader paint session."},
      {pane->GetPopulationButton(), 333, 20, "", "Start or stop editing Population instances."},
      {pane->GetMeasureButton(), 353, 20, "", "Enable or disable measuring mode."},
      {pane->GetStatusTextControl(), 383, kWidth - 393, "", "(no tooltip)"},
  };
  // The reset menu button ends at 92 + 20 = 112, then come 7 of gap before look-at at 119. Free
  // orbit ends at 179 and the readouts start at 182, each touching the next: 182 + 85 = 267, 267 +
  // 85 = 352, 352 + 85 = 437.
  const Place cameraBar[] = {
      {pane->GetCopyViewButton(), 0, 46, "", "Copy this view to the current render camera."},
      {pane->GetSwitchCamButton(), 46, 46, "", "Select different cameras or viewpoints."},
      {pane->GetResetMenuButton(), 92, 20, "", "Reset view camera position."},
      {pane->GetLookAtButton(), 119, 20, "",
       "If selected, the camera's 'look at' point is set when you click in the view."},
      {pane->GetFocusPointButton(), 139, 20, "",
       "If selected, the point the camera orbits about is set when you click in the view."},
      {pane->GetFreeOrbitButton(), 159, 20, "",
       "Enable or disable \"Free Orbit Mode\" when orbiting."},
      {pane->GetReadout(0), 182, 85, "", "(no tooltip)"},
      {pane->GetReadout(1), 267, 85, "", "(no tooltip)"},
      {pane->GetReadout(2), 352, 85, "", "(no tooltip)"},
      {pane->GetReadout(3), 437, 110, "", "(no tooltip)"},
  };
  for (const auto& [places, bar] :
       {std::pair<const Place*, OVControl*>{toolbar, pane->GetToolbar()},
        std::pair<const Place*, OVControl*>{cameraBar, pane->GetCameraBar()}}) {
    // The arrays have decayed to pointers in the pair, so the length is found again by seeing
    // which array this one is.
    const size_t n = places == toolbar ? std::size(toolbar) : std::size(cameraBar);
    for (size_t i = 0; i < n; ++i) {
      const Place& p = places[i];
      // Controls with no tooltip share one trace text, so a failure among the readouts or the
      // status text has to be told apart by its numbers.
      SCOPED_TRACE(p.tooltip);
      ASSERT_NE(p.control, nullptr);
      EXPECT_EQ(p.control->GetContainer(), bar);
      const OVRect r = p.control->GetBounds();
      EXPECT_EQ(r.left, p.left);
      EXPECT_EQ(r.right - r.left, p.width);
      EXPECT_EQ(Text(p.control), p.title);
      const std::string tip = Tooltip(p.control);
      EXPECT_EQ(tip.empty() ? "(no tooltip)" : tip, p.tooltip);
    }
  }
  EXPECT_EQ(pane->GetToolbar()->GetBounds().top, 0);
  EXPECT_EQ(pane->GetCameraBar()->GetBounds().top, kHeight - 20);
  // Pause keeps its state between clicks, which is why other tests can press it with SetValue and
  // then check that it was released. Reset does not toggle.
  EXPECT_EQ(pane->GetPauseButton()->GetBehaviour(), Orvane::kOVPanelButtonToggles);
  EXPECT_EQ(pane->GetResetButton()->GetBehaviour(), Orvane::kOVPanelButtonNormal);
}

TEST_F(SeeViewTest, MenusHoldTheirItemsInOrder) {
  auto pane = Make(0, 0, 0);
  // A 0 stands for an entry that must be a separator or a submenu; other numbers are the exact ids
  // expected. Position i + 1 is asked for because menu positions count from 1.
  const uint32_t display[] = {1, 2, 3, 4, 5, 0, 1000};
  Orvane::OVMenu* menu = pane->GetObjectDisplayMenu();
  ASSERT_EQ(menu->CountMenuItems(), std::size(display));
  for (uint32_t i = 0; i < std::size(display); ++i) {
    if (display[i] == 0)
      EXPECT_TRUE(IsFrame(menu, i + 1)) << i;
    else
      EXPECT_EQ(menu->FindIDFromIndex(i + 1), display[i]) << i;
  }
  Orvane::OVMenuItem item;
  ASSERT_TRUE(menu->CopyMenuItem(1000, item));
  EXPECT_EQ(item.GetText(), "Show all object/shader preview bounding boxes");

  // Reset, preset orientation, -, focus point, centre submenu, origin, -, snap submenu, origin.
  const uint32_t reset[] = {1, 5, 0, 3, 0, 2, 0, 0, 6};
  Orvane::OVMenu* resetMenu = pane->GetResetMenu();
  ASSERT_EQ(resetMenu->CountMenuItems(), std::size(reset));
  for (uint32_t i = 0; i < std::size(reset); ++i) {
    if (reset[i] == 0)
      EXPECT_TRUE(IsFrame(resetMenu, i + 1)) << i;
    else
      EXPECT_EQ(resetMenu->FindIDFromIndex(i + 1), reset[i]) << i;
  }
  // The two submenus start empty. Their entries depend on the selection and the scene, so the
  // prepare calls fill them when they are needed.
  EXPECT_EQ(pane->GetCentreMenu()->CountMenuItems(), 0u);
  EXPECT_EQ(pane->GetSnapMenu()->CountMenuItems(), 0u);
}

TEST_F(SeeViewTest, TheMaximiseButtonHidesTheNetworkViewAndShowsTheRestoreImage) {
  const Orvane::recording::ScopedBitmapCache cache;
  // The two images as the resource manager keeps them once loaded, told apart by width.
  for (const auto& [name, width] :
       {std::pair<const char*, uint32_t>{"maximise_button", 3}, {"minimise_button", 5}}) {
    // The widths 3 and 5 are what imageWidth later reports, so one number tells which image the
    // button carries. The images go into the cache before the pane is made, so they are there when
    // it first looks them up by name.
    Orvane::OVBitmap bitmap(width, 2, false);
    bitmap.MakeReadOnly();
    Orvane::OVResourceManager::Instance()->AddBitmapToCache(name, bitmap);
  }
  auto imageWidth = [](apSeeView& p) {
    Orvane::OVBitmap image;
    // Returns 0 when the button has no image, which matches neither 3 nor 5 and so fails every
    // check below.
    if (!p.GetMaximiseButton()->CopyImage(image, Orvane::kOVPanelButtonNormalImage)) return 0u;
    return image.GetWidth();
  };
  auto pane = Make(1, 0, 1);
  ASSERT_NE(pane->GetMaximiseButton(), nullptr);
  apNetworkView* network = window->GetNetworkView();
  ASSERT_NE(network, nullptr);
  // The network view is shown first so that the starting state is known. Visible means there is
  // something to maximise over, hence the width 3 image.
  network->Show();
  pane->UpdateMaximiseButton();
  EXPECT_EQ(imageWidth(*pane), 3u);
  pane->OnMaximiseButton();
  EXPECT_TRUE(network->AreYouHidden());
  EXPECT_EQ(imageWidth(*pane), 5u);
  pane->OnMaximiseButton();
  EXPECT_FALSE(network->AreYouHidden());
  EXPECT_EQ(imageWidth(*pane), 3u);
  // Hidden by someone else: the window's maximise-changed message brings the image along.
  network->Hide();
  Orvane::OVMessage changed(kViewMaximiseChangedMessage, nullptr);
  pane->ReceiveAMessage(nullptr, changed);
  EXPECT_EQ(imageWidth(*pane), 5u);
}

TEST_F(SeeViewTest, ANodePreviewThinsItsBarsAndShowsThePatchPane) {
  // A painted shader is the usual subject here because it is previewed on a patch, which is what
  // brings up the size pane.
  nxBase* shader = Add("painted_shader", "Grey");
  ASSERT_NE(shader, nullptr);
  auto pane = Make(0, 0, 0, shader);
  for (OVControl* c : std::initializer_list<OVControl*>{
           pane->GetShadersButton(), pane->GetAtmosphereButton(), pane->GetLightingButton(),
           pane->GetPathTracingButton(), pane->GetObjectDisplayButton(),
           pane->GetDepthOfFieldButton(), pane->GetPopulationButton(), pane->GetCopyViewButton(),
           pane->GetSwitchCamButton(), pane->GetResetMenuButton()})
    EXPECT_TRUE(c->AreYouHidden());
  // 120 wide of toggles and menu button go; the population button's 20 more before measure.
  EXPECT_EQ(pane->GetHDButton()->GetBounds().left, 160);
  EXPECT_EQ(pane->GetPaintButton()->GetBounds().left, 193);
  EXPECT_EQ(pane->GetMeasureButton()->GetBounds().left, 213);
  EXPECT_EQ(pane->GetStatusTextControl()->GetBounds().left, 243);
  // These three move by 119, the 112 of the hidden buttons plus the gap of 7 behind them, so
  // look-at goes from 119 to 0 and the other two keep their spacing of 20.
  EXPECT_EQ(pane->GetLookAtButton()->GetBounds().left, 0);
  EXPECT_EQ(pane->GetFocusPointButton()->GetBounds().left, 20);
  EXPECT_EQ(pane->GetFreeOrbitButton()->GetBounds().left, 40);
  // The readouts move by 112 and not by 119, so the gap after free orbit grows from 3 to 10: the
  // button ends at 60 and the first readout starts at 70.
  EXPECT_EQ(pane->GetReadout(0)->GetBounds().left, 182 - 112);
  EXPECT_EQ(pane->GetReadout(3)->GetBounds().left, 437 - 112);

  // A shader is shown on a patch: the size pane shows and the canvas starts below the toolbar.
  EXPECT_FALSE(pane->GetSizePane()->AreYouHidden());
  // With a toolbar the size pane takes no height from the canvas, which still starts at 20. In a
  // compact pane it does.
  EXPECT_EQ(pane->GetCanvasBounds().top, 20);
  EXPECT_EQ(pane->GetCanvasBounds().bottom, kHeight - 20);

  // Pointing it at the same node again thins nothing further.
  pane->SetupForProject(window.get(), project, shader);
  EXPECT_EQ(pane->GetHDButton()->GetBounds().left, 160);
  EXPECT_EQ(pane->GetLookAtButton()->GetBounds().left, 0);
}

TEST_F(SeeViewTest, ACompactPatchPreviewPutsItsCanvasBelowTheSizePane) {
  nxBase* shader = Add("painted_shader", "Grey");
  auto pane = Make(0, 1, 1, shader);
  EXPECT_FALSE(pane->GetSizePane()->AreYouHidden());
  const OVRect canvas = pane->GetCanvasBounds();
  // There is no toolbar here, so the 20 comes from the size pane. There is no camera bar either,
  // so the canvas reaches the full 400 at the bottom.
  EXPECT_EQ(canvas.top, 20);
  EXPECT_EQ(canvas.bottom, kHeight);
  // The same kind of pane on the whole project has no patch to size, so the canvas gets the strip
  // back.
  auto whole = Make(0, 1, 1);
  EXPECT_TRUE(whole->GetSizePane()->AreYouHidden());
  EXPECT_EQ(whole->GetCanvasBounds().top, 0);
}

TEST_F(SeeViewTest, PlusHalvesAndMinusDoublesThePatchSize) {
  nxBase* shader = Add("painted_shader", "Grey");
  auto pane = Make(0, 0, 0, shader);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetPreviewPatchSize(1.0);
  // Pressed beforehand so that the check for 0 below shows the zoom releasing it.
  pane->GetPauseButton()->SetValue(1, 0);
  // The view is reset: an axis camera moved away comes back to its initial place.
  nxBase* axis = canvas->GetCameraSlot(1);
  ASSERT_NE(axis, nullptr);
  // The initial place is read from the camera and not written down as numbers, so the test doesn't
  // depend on where axis cameras start.
  nxVector home;
  ASSERT_TRUE(axis->GetParam("position", home, nxWhoSystem));
  axis->SetParam("position", nxVector(1.0, 2.0, 3.0), nxWhoSystem, true);
  pane->OnZoomInButton();
  pane->OnZoomInButton();
  // Two clicks take 1.0 to 0.5 and then to 0.25. The readout gives the size in millimetres, so
  // 0.25 reads 250.0000 mm.
  EXPECT_DOUBLE_EQ(canvas->GetPreviewPatchSize(), 0.25);
  EXPECT_EQ(Text(pane->GetSizeReadout()), "250.0000 mm");
  EXPECT_EQ(pane->GetPauseButton()->GetValue(), 0);  // released
  nxVector position;
  ASSERT_TRUE(axis->GetParam("position", position, nxWhoSystem));
  EXPECT_EQ(position, home);
  pane->OnZoomOutButton();
  EXPECT_DOUBLE_EQ(canvas->GetPreviewPatchSize(), 0.5);

  // The pane's texts, and its row laid out from the right: "+" and "-" last, the readout after
  // the label.
  EXPECT_EQ(Text(pane->GetSizeLabel()), "Size : ");
  EXPECT_EQ(Text(pane->GetZoomInButton()), "+");
  EXPECT_EQ(Tooltip(pane->GetZoomInButton()), "Zoom in");
  EXPECT_EQ(Text(pane->GetZoomOutButton()), "-");
  EXPECT_EQ(Tooltip(pane->GetZoomOutButton()), "Zoom out");
  // Laid out by hand here, so the bounds below belong to the pane's present width and texts.
  pane->LayOutSizePane();
  const int width = pane->GetSizePane()->GetBounds().right - pane->GetSizePane()->GetBounds().left;
  // Each button is 20 wide, so "+" begins 40 from the right edge and "-" fills the last 20. The
  // label's width depends on its text, so the readout is checked against the label's right edge
  // and not against a fixed number.
  EXPECT_EQ(pane->GetZoomInButton()->GetBounds().left, width - 40);
  EXPECT_EQ(pane->GetZoomOutButton()->GetBounds().left, width - 20);
  EXPECT_EQ(pane->GetSizeLabel()->GetBounds().left, 0);
  EXPECT_EQ(pane->GetSizeReadout()->GetBounds().left, pane->GetSizeLabel()->GetBounds().right + 2);
}

// Steps the canvas's real-time preview until it has nothing more to do; without a render node
// each step only moves the detail on.
void Drain(apSeeViewGLWidget* canvas) {
  // The limit of 100 keeps a canvas that keeps reporting work from hanging the test. Running the
  // steps also takes up a pending restart, so tests call this to start from a canvas with no
  // restart waiting.
  for (int i = 0; i < 100 && canvas->RenderMore(); ++i) {
  }
}

TEST_F(SeeViewTest, TheRenderTimerPacesTheCanvas) {
  auto pane = Make(1, 0, 1);
  pane->Show();
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  ASSERT_NE(canvas->GetRayportEngine(), nullptr);
  Orvane::OVTimer* timer = pane->GetRenderTimer();
  EXPECT_EQ(timer->GetInterval(), 100u);
  // The thread count is global and the cases change it, so it is kept and put back after the loop.
  const int threads = apCommandLine.previewThreads;

  struct Case {
    const char* name;
    int suspend;  // the scene-busy count
    bool hidden, lookAt, playing;
    int threads;
    bool restart;  // work waiting: a restart asked for
    uint32_t interval;
    bool suspended;  // the ray-trace engine left suspended
    bool stepped;    // a render step ran (it takes the restart up)
  };
  // Three outcomes are covered. Held back by a busy scene, hiding or a look-at pick, the tick
  // waits 100 and leaves the engine suspended. During playback it waits 100 without suspending.
  // Otherwise it steps, then comes back after 10 if work is left, at once if there are no preview
  // threads, or after 100 if nothing is left.
  const Case cases[] = {
      {"busy scene", 1, false, false, false, 4, true, 100, true, false},
      {"hidden", 0, true, false, false, 4, true, 100, true, false},
      {"look-at pick", 0, false, true, false, 4, true, 100, true, false},
      {"animation playing", 0, false, false, true, 4, true, 100, false, false},
      {"work left", 0, false, false, false, 4, true, 10, false, true},
      {"work left, no threads", 0, false, false, false, 0, true, 0, false, true},
      {"nothing left", 0, false, false, false, 4, false, 100, false, true},
  };
  // All cases share one pane, so each sets every condition afresh and not just the one it is named
  // after.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drain(canvas);
    if (c.restart) canvas->RequestRestart(false);
    // Lifted before the tick, so a suspended engine afterwards is the tick's own doing.
    canvas->UnsuspendRayTrace();
    // The busy count is global. It is raised for the length of the tick and lowered by the same
    // amount straight after, before any result is checked.
    apRenderPreparationCount += c.suspend;
    c.hidden ? pane->Hide() : pane->Show();
    canvas->SetLookAtMode(c.lookAt);
    if (c.playing) {
      // Playback gets a range of frames and one step before the tick, and the ASSERT makes sure
      // the window really counts as playing; otherwise the case would quietly test the idle path.
      project->SetEndFrame(100);
      window->SetPlaying(true);
      window->PlaybackStep();
      ASSERT_TRUE(window->IsPlaying());
    } else {
      window->SetPlaying(false);
    }
    apCommandLine.previewThreads = c.threads;
    // 55 is none of the expected intervals, so a tick that leaves the timer alone fails every
    // case.
    timer->ChangeInterval(55, Orvane::kOVTimebaseMilliseconds, false);
    pane->OnRenderTimer();
    apRenderPreparationCount -= c.suspend;
    EXPECT_EQ(timer->GetInterval(), c.interval);
    EXPECT_EQ(canvas->GetRayportEngine()->IsSuspended(), c.suspended);
    if (c.restart) {
      // A render step takes up the waiting restart, so a request still pending means that no step
      // ran. The case without a restart has nothing to show here and is skipped.
      EXPECT_EQ(canvas->IsRestartRequested(), !c.stepped);
    }
  }
  window->SetPlaying(false);
  apCommandLine.previewThreads = threads;
  canvas->SetLookAtMode(false);
  pane->Show();

  // In ray-trace mode the tick lifts the engine's suspension unless the preview is paused or
  // held back, and runs no real-time step.
  canvas->ToggleRayTraceMode();
  ASSERT_TRUE(canvas->IsRayTraceMode());
  // Suspended once and then ticked three times: with the scene busy and with the preview paused
  // the suspension stays, and with neither it is lifted. The order matters, since the last tick
  // ends the state that the first two depend on.
  canvas->SuspendRayTrace();
  ++apRenderPreparationCount;
  pane->OnRenderTimer();
  --apRenderPreparationCount;
  EXPECT_TRUE(canvas->GetRayportEngine()->IsSuspended());
  canvas->SetPaused(true);
  pane->OnRenderTimer();
  EXPECT_TRUE(canvas->GetRayportEngine()->IsSuspended());
  canvas->SetPaused(false);
  pane->OnRenderTimer();
  EXPECT_FALSE(canvas->GetRayportEngine()->IsSuspended());
  EXPECT_EQ(timer->GetInterval(), 100u);
  canvas->ToggleRayTraceMode();
}

TEST_F(SeeViewTest, TheResetButtonAsksFirstAndResetsOnlyOnYes) {
  auto pane = Make(0, 0, 0);
  nxBase* axis = pane->GetCanvas()->GetCameraSlot(2);
  ASSERT_NE(axis, nullptr);
  nxVector home;
  ASSERT_TRUE(axis->GetParam("position", home, nxWhoSystem));
  const nxVector moved(1.0, 2.0, 3.0);
  // Another global that the cases change; it is put back at the end.
  const int allowed = apCommandLine.messageBoxesAllowed;
  struct Case {
    const char* name;
    int boxes, answer;  // boxes shown or not; the button chosen
    bool reset;
  };
  // Answer 0 is yes and 1 is no. The "no box" row carries the yes answer on purpose: with message
  // boxes off the question isn't put, and the pane must not take that as consent.
  const Case cases[] = {
      {"no", 1, 1, false},
      {"no box", 0, 0, false},
      {"yes", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apCommandLine.messageBoxesAllowed = c.boxes;
    platform.messageBoxAnswer = c.answer;
    // Moved away before each case, so a reset shows as a return to the initial place and a refusal
    // as no change.
    axis->SetParam("position", moved, nxWhoSystem, true);
    pane->GetPauseButton()->SetValue(1, 0);
    // Emptied so that the log holds just what this click caused.
    platform.log.clear();
    pane->OnResetButton();
    EXPECT_EQ(pane->GetPauseButton()->GetValue(), 0);  // released whatever the answer
    std::vector<std::string> questions;
    // The search is limited to position 0, so this keeps the entries that begin with "MessageBox".
    for (const std::string& entry : platform.log)
      if (entry.rfind("MessageBox", 0) == 0) questions.push_back(entry);
    if (c.boxes) {
      ASSERT_EQ(questions.size(), 1u);
      // The bars on both sides are part of the search, so the message has to match from end to end
      // and not merely contain this sentence.
      EXPECT_NE(questions[0].find("|Resetting the 3D Preview cannot be undone. Do you still want "
                                  "to reset it?|"),
                std::string::npos);
    }
    nxVector position;
    ASSERT_TRUE(axis->GetParam("position", position, nxWhoSystem));
    EXPECT_EQ(position, c.reset ? home : moved);
  }
  apCommandLine.messageBoxesAllowed = allowed;
}

TEST_F(SeeViewTest, TheCanvasStatusAndPauseShowInThePane) {
  auto pane = Make(0, 0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  // The text is set on the canvas and read from the pane's control, which shows that the canvas
  // passes it on.
  canvas->SetStatusText(apSeeViewGLWidget::kPausedText);
  EXPECT_EQ(Text(pane->GetStatusTextControl()), "PAUSED");
  EXPECT_EQ(canvas->GetStatusText(), "PAUSED");

  // The pause toggle: nothing while the scene is busy; then paused, and back with the status
  // cleared.
  ++apRenderPreparationCount;
  pane->OnPauseButton();
  --apRenderPreparationCount;
  EXPECT_FALSE(canvas->IsPaused());
  pane->OnPauseButton();
  EXPECT_TRUE(canvas->IsPaused());
  // The ray-trace engine has a paused state of its own, which has to follow the canvas in both
  // directions.
  EXPECT_TRUE(canvas->GetRayportEngine()->IsPaused());
  pane->OnPauseButton();
  EXPECT_FALSE(canvas->IsPaused());
  EXPECT_FALSE(canvas->GetRayportEngine()->IsPaused());
  EXPECT_EQ(Text(pane->GetStatusTextControl()), "");

  // A compact pane has no status line: the canvas keeps its text.
  auto compact = Make(0, 1, 0);
  compact->GetCanvas()->SetStatusText(apSeeViewGLWidget::kFinishedText);
  EXPECT_EQ(compact->GetCanvas()->GetStatusText(), "Finished rendering");
  EXPECT_EQ(compact->GetStatusTextControl(), nullptr);
}

// A render node that reports a running render, paused or not, without a render behind it.
class RunningRenderNode : public apRenderNode {
 public:
  void Set(bool rendering, bool paused) {
    rendering_ = rendering ? 1 : 0;
    paused_ = paused ? 1 : 0;
  }
};

TEST_F(SeeViewTest, ARunningRenderKeepsThePreviewSuspendedAndClearsTheStatus) {
  // The node lives on the stack and the window holds a plain pointer to it, so the window has to
  // be told to let go before the test ends. The pane is declared later and is therefore destroyed
  // first.
  RunningRenderNode render;
  window->SetActiveRenderNode(&render);
  auto pane = Make(0, 0, 0);
  pane->Show();
  pane->SetStatusText("Aborting render...");
  EXPECT_EQ(Text(pane->GetStatusTextControl()), "Aborting render...");
  // Gives the preview work to do. While the render runs the tick ignores it and waits 100; once
  // the render is paused the same work brings the interval down to 10.
  pane->GetCanvas()->RequestRestart(false);
  render.Set(true, false);
  pane->OnRenderTimer();
  EXPECT_EQ(Text(pane->GetStatusTextControl()), "");
  EXPECT_TRUE(pane->GetCanvas()->GetRayportEngine()->IsSuspended());
  EXPECT_EQ(pane->GetRenderTimer()->GetInterval(), 100u);
  // Paused, the render no longer holds the previews.
  render.Set(true, true);
  pane->OnRenderTimer();
  EXPECT_EQ(pane->GetRenderTimer()->GetInterval(), 10u);
  render.Set(false, false);
  window->SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewTest, RestartsWaitWhileBatchedAndTheRedrawTimerRunsOnlyWhenStarted) {
  auto pane = Make(0, 0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  // The batch is opened and closed by messages, and the pane is handed them directly with no
  // sender.
  Orvane::OVMessage begin(kPreviewOptionsBeginUpdateMessage, nullptr);
  pane->ReceiveAMessage(nullptr, begin);
  // The set-up asked for a first pass: taken up here, so what follows shows on its own.
  Drain(canvas);
  // Cleared so that the check for true after the batch shows the restart setting it.
  canvas->GetRayportEngine()->SetOkToContinueFlag(false);
  const unsigned int redraws = canvas->GetRedrawCount();
  // Both ways of asking for a restart are tried inside the batch, and neither may leave a request
  // or a redraw behind.
  pane->RestartRender(1);
  pane->RequestRenderRestartUnlessBatched(false);
  EXPECT_FALSE(canvas->IsRestartRequested());
  EXPECT_EQ(canvas->GetRedrawCount(), redraws);
  Orvane::OVMessage end(kPreviewOptionsEndUpdateMessage, nullptr);
  pane->ReceiveAMessage(nullptr, end);
  pane->RestartRender(1);
  EXPECT_TRUE(canvas->IsRestartRequested());
  EXPECT_TRUE(canvas->IsRayTraceRebuildRequested());
  EXPECT_TRUE(canvas->GetRayportEngine()->OkToContinueFlag());
  // One redraw in all covers the end message and the restart after it, so requests dropped during
  // the batch are not made up for by redraws of their own.
  EXPECT_EQ(canvas->GetRedrawCount(), redraws + 1);

  // A new binding ends a batch.
  pane->ReceiveAMessage(nullptr, begin);
  pane->SetupForProject(window.get(), project, nullptr);
  EXPECT_FALSE(pane->IsBatched());

  EXPECT_FALSE(pane->GetRedrawTimer()->IsRunning());
  pane->StartRedrawTimer();
  EXPECT_TRUE(pane->GetRedrawTimer()->IsRunning());
  EXPECT_EQ(pane->GetRedrawTimer()->GetInterval(), 40u);
  const unsigned int before = canvas->GetRedrawCount();
  // The handler is called directly, so the test doesn't wait for the 40 ms timer to fire.
  pane->OnRedrawTimer();
  EXPECT_EQ(canvas->GetRedrawCount(), before + 1);
  pane->StopRedrawTimer();
  EXPECT_FALSE(pane->GetRedrawTimer()->IsRunning());
}

TEST_F(SeeViewTest, TitlesNameTheProjectOrTheNode) {
  nxBase* shader = Add("painted_shader", "Grey");
  EXPECT_EQ(Make(0, 0, 0)->GetWindowTitle(nullptr), nxString("Valley"));
  EXPECT_EQ(Make(0, 0, 0, shader)->GetWindowTitle(nullptr), nxString("Grey"));
  auto unbound = Make(0, 0, 0);
  // Four states give four titles: the node's name, else the project's, "3D Preview" for a pane
  // unbound from its project, and "Preview" for one made by the default constructor and not set up
  // at all.
  unbound->SetupForProject(window.get(), nullptr, nullptr);
  EXPECT_EQ(unbound->GetWindowTitle(nullptr), nxString("3D Preview"));
  apSeeView bare;
  EXPECT_EQ(bare.GetWindowTitle(nullptr), nxString("Preview"));
  EXPECT_EQ(bare.GetViewedNode(), nullptr);
}

TEST_F(SeeViewTest, RemovingAnotherNodeLeavesThePane) {
  nxBase* shader = Add("painted_shader", "Grey");
  nxBase* other = Add("painted_shader", "Other");
  // Released from the unique_ptr because the pane deletes itself when its node goes; an owner
  // would delete it a second time.
  apSeeView* pane = Make(0, 1, 1, shader).release();
  struct Watch : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      // The destroyed message is the evidence of deletion, as the pane's pointer must not be used
      // once it has gone.
      if (m.GetMessageID() == Orvane::kOVControlDestroyedMessage) gone = true;
    }
    bool gone = false;
  } watch;
  watch.ListenTo(pane);
  // Removing a different node comes first, since the pane has to be alive for the second call.
  pane->NodeRemoved(other, false);
  EXPECT_FALSE(watch.gone);
  pane->NodeRemoved(shader, false);  // deletes itself
  EXPECT_TRUE(watch.gone);
}

TEST_F(SeeViewTest, ClosingDestroysADockedPaneButOnlyHidesOneInAnotherWindow) {
  // The flag is set before the communicator's implementation is created, and cleared before it is
  // created again at the end. With it on, posted messages are kept in platform.posts for the test
  // to read.
  platform.postsRecorded = true;
  Orvane::OVApplication::Instance()->GetThreadCommunicator().CreateImplementation();
  struct Heard : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      if (m.GetMessageID() == kClose3DPreviewMessage) data = m.GetData();
    }
    void* data = nullptr;
  };
  auto posted = [&] {
    std::vector<const OVControl*> controls;
    for (const auto& post : platform.posts) {
      const OVControl* c = nullptr;
      // The deletion message carries the control's pointer as raw bytes. Checking the size keeps
      // other payloads out, and memcpy reads the pointer without assuming that the buffer is
      // aligned for one.
      if (post.id == Orvane::kOVDeleteControlLaterMessage && post.bytes.size() == sizeof(c)) {
        std::memcpy(&c, post.bytes.data(), sizeof(c));
        controls.push_back(c);
      }
    }
    return controls;
  };
  apLayout* layout = window->GetCurrentLayout();
  ASSERT_NE(layout, nullptr);

  // Closing a docked pane hides it, announces it and posts a request to delete it later. The post
  // is only recorded here, so the unique_ptr still owns the pane and frees it once.
  auto docked = Make(1, 0, 1);
  docked->Show();
  // Set first, so that the false checked below is the work of Close.
  layout->SetSeeViewShown(true);
  Heard heard;
  heard.ListenTo(docked.get());
  docked->Close();
  EXPECT_TRUE(docked->AreYouHidden());
  EXPECT_EQ(heard.data, docked.get());
  EXPECT_FALSE(layout->GetSeeViewShown());
  // Closing hands the display mode to the window, where it outlives the pane.
  EXPECT_EQ(window->GetSeeViewObjectDisplayMode(), docked->GetCanvas()->GetObjectDisplayMode());
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_EQ(posted()[0], docked.get());

  Orvane::OVWindow other(window.get(), 4, 15, OVRect{0, 0, 350, 350}, "Other", nullptr);
  auto elsewhere = Make(1, 0, 0, nullptr, &other);
  elsewhere->Show();
  elsewhere->Close();
  EXPECT_TRUE(elsewhere->AreYouHidden());
  // Still the one post from the docked pane, so this Close added none.
  EXPECT_EQ(posted().size(), 1u);  // its window closes it
  // The pane sits in `other`, a local window, and is released before that window goes out of
  // scope.
  elsewhere.reset();

  platform.postsRecorded = false;
  Orvane::OVApplication::Instance()->GetThreadCommunicator().CreateImplementation();
}

// ---- camera bar commands

class SeeViewCommands : public SeeViewTest {
 protected:
  SeeViewCommands() {
    camera = Add("camera", "Cam");
    spot = Add("spotlight", "Spot");
    pane = Make(0, 0, 0);
    canvas = pane->GetCanvas();
    button = pane->GetSwitchCamButton();
  }
  // Goes through the button as a user's pick would. Ids from 200 stand for the built-in views, 200
  // plus the camera choice: 204 gives choice 4. Tests register nodes under ids from 500; looking
  // through a camera gives choice 9 and through a spotlight choice 10.
  void Choose(uint32_t id) { button->SetMenuValueByID(id, 1); }

  nxBase* camera = nullptr;
  nxBase* spot = nullptr;
  std::unique_ptr<apSeeView> pane;
  apSeeViewGLWidget* canvas = nullptr;
  apSeeViewSwitchCamButton* button = nullptr;
};

TEST_F(SeeViewCommands, ASwitchRecordsTheChoiceItLeaves) {
  Orvane::OVUndoManager* undos = Orvane::OVUndoManager::Instance();
  // Captured to keep whatever the switch prints out of the test output. Choice 4 is set up here so
  // that the next switch has a known view to leave.
  nxtest::Capture([&] { Choose(204); });
  ASSERT_EQ(canvas->GetCameraChoice(), 4u);
  const uint32_t before = Undos();
  nxtest::Capture([&] { Choose(201); });
  // One switch makes one undo step, which holds the item being left, 204, and not the one being
  // chosen.
  ASSERT_EQ(Undos(), before + 1);
  undos->Undo();  // back to the recorded item: 204, the front view
  EXPECT_EQ(button->GetMenuValueID(), 204u);
  EXPECT_EQ(canvas->GetCameraChoice(), 4u);
  EXPECT_EQ(Undos(), before);  // undoing records no new switch

  // Looking through a spotlight (choice 10) records nothing when left.
  pane->AddCameraMenuNode(501, spot);
  Choose(501);
  ASSERT_EQ(canvas->GetCameraChoice(), 10u);
  const uint32_t atSpot = Undos();
  // Leaving the spotlight adds no step, so undo can't return to it.
  Choose(202);
  EXPECT_EQ(Undos(), atSpot);

  // A camera recorded under two ids is recorded under the higher one.
  pane->AddCameraMenuNode(500, camera);
  pane->AddCameraMenuNode(503, camera);
  // Chosen through 500, yet undo brings back 503: the recorded id is looked up from the node, not
  // taken from the pick. Both ids lead to the same camera, so the view itself is right either way.
  Choose(500);
  ASSERT_EQ(canvas->GetCameraChoice(), 9u);
  const uint32_t atCamera = Undos();
  Choose(203);
  ASSERT_EQ(Undos(), atCamera + 1);
  undos->Undo();
  EXPECT_EQ(button->GetMenuValueID(), 503u);
  EXPECT_EQ(canvas->GetCameraChoice(), 9u);
  EXPECT_EQ(canvas->GetLookedThroughNode(), camera);
}

TEST_F(SeeViewCommands, AChoiceAppliesItsViewAndThenTheAfterSteps) {
  Choose(206);
  EXPECT_EQ(canvas->GetCameraChoice(), 6u);
  EXPECT_EQ(button->GetMenuValueID(), 206u);

  // A node of another class changes nothing, but the after-steps still run.
  nxBase* other = Add("sphere", "Ball");
  // A sphere is neither a camera nor a light to look through, so the canvas has to keep choice 6
  // and the button has to return from 510 to 206.
  pane->AddCameraMenuNode(510, other);
  // Focus point, measuring and a repeating move are all switched on first, so the checks below
  // show the after-steps ending each of them.
  canvas->SetFocusPointMode(true);
  canvas->SetMeasuring(true);
  pane->GetNavigationManager().PerformAction(kNavMoveForwardMessage, 0.0f, 0.0, 0.0, nullptr);
  ASSERT_TRUE(pane->GetNavigationManager().GetRepeatTimer()->IsRunning());
  // Clears earlier restart requests, so the one found below comes from this choice.
  Drain(canvas);
  Choose(510);
  EXPECT_EQ(canvas->GetCameraChoice(), 6u);
  EXPECT_EQ(button->GetMenuValueID(), 206u);  // back in line with the canvas
  EXPECT_FALSE(canvas->IsFocusPointMode());
  EXPECT_FALSE(canvas->IsMeasuring());
  EXPECT_TRUE(canvas->IsRestartRequested());
  EXPECT_EQ(pane->GetNavigationManager().GetCurrentAction(), kNavStopMessage);
  EXPECT_FALSE(pane->GetNavigationManager().GetRepeatTimer()->IsRunning());

  // Batched, the choice applies but starts no restart.
  Orvane::OVMessage begin(kPreviewOptionsBeginUpdateMessage, nullptr);
  pane->ReceiveAMessage(nullptr, begin);
  Drain(canvas);
  Choose(202);
  EXPECT_EQ(canvas->GetCameraChoice(), 2u);
  EXPECT_FALSE(canvas->IsRestartRequested());
}

TEST_F(SeeViewCommands, TheResetMenuOffersPresetOrientationOnlyForAxisViews) {
  // Choices 0 and 1 are the render camera and the free camera, which have no preset orientation to
  // go back to. 2, 5 and 7 are axis views, which do.
  for (uint32_t choice : {0u, 1u, 2u, 5u, 7u}) {
    SCOPED_TRACE(choice);
    nxtest::Capture([&] { canvas->SetCameraChoice(choice); });
    pane->GetResetMenuButton()->PrepareMenu();
    // Ties the item to position 2, since the next line asks the platform by position.
    ASSERT_EQ(pane->GetResetMenu()->FindIndexFromID(apSeeView::kResetPresetOrientation), 2u);
    EXPECT_EQ(PlatformEnabled(pane->GetResetMenu(), 2), choice >= 2);
  }
}

TEST_F(SeeViewCommands, SelectedItemIsDisabledWithoutASelectionAndObjectsFollowIt) {
  // The centre and snap submenus have the same shape and differ in ids and prepare calls, so one
  // loop checks both, first with nothing selected and then with the camera selected.
  for (Orvane::OVMenu* menu : {pane->GetCentreMenu(), pane->GetSnapMenu()}) {
    const bool centre = menu == pane->GetCentreMenu();
    const uint32_t selected = centre ? apSeeView::kCentreOnSelected : apSeeView::kSnapToSelected;
    canvas->SelectObjectExclusively(nullptr);
    centre ? pane->OnPrepareCentreMenu() : pane->OnPrepareSnapMenu();
    Orvane::OVMenuItem item;
    ASSERT_TRUE(menu->CopyMenuItem(selected, item));
    EXPECT_EQ(item.GetText(), "Selected item");
    EXPECT_FALSE(PlatformEnabled(menu, 1));
    EXPECT_EQ(menu->FindIndexFromID(selected), 1u);
    // Two fixed entries come ahead of the nodes, and then there is one entry per listed node.
    EXPECT_EQ(menu->CountMenuItems(), 2u + pane->GetSelectionMenuNodes().size());

    canvas->SelectObjectExclusively(camera);
    centre ? pane->OnPrepareCentreMenu() : pane->OnPrepareSnapMenu();
    EXPECT_TRUE(PlatformEnabled(menu, 1));
  }
  // Chosen items move the camera onto the node they list, one undo step each; ids past the
  // list do nothing.
  nxtest::Capture([&] { Choose(201); });
  nxBase* viewed = canvas->GetViewedNode();
  ASSERT_NE(viewed, nullptr);
  // Preparing one submenu fills the node list that both id ranges index, so the snap further down
  // works without preparing the snap submenu. Item kFirstCentreNode + n stands for entry n of the
  // list.
  pane->OnPrepareCentreMenu();
  ASSERT_FALSE(pane->GetSelectionMenuNodes().empty());
  nxBase* first = pane->GetSelectionMenuNodes()[0];
  auto* handler = dynamic_cast<apPreviewHandler*>(first->PreviewHandler());
  ASSERT_NE(handler, nullptr);
  Orvane::OVUndoManager* undos = Orvane::OVUndoManager::Instance();
  auto position = [&] {
    nxVector p;
    viewed->GetParam("position", p, nxWhoSystem);
    return p;
  };
  const uint32_t before = Undos();
  pane->GetResetMenuButton()->SetMenuValueByID(apSeeView::kFirstCentreNode, 1);
  ASSERT_EQ(Undos(), before + 1);
  // Undo steps are indexed from 0, so the count taken before the command is the index of the step
  // it added.
  EXPECT_EQ(undos->CopyUndoObjectDescription(before), "Centre on object or shader");
  pane->GetResetMenuButton()->SetMenuValueByID(apSeeView::kFirstSnapNode, 1);
  EXPECT_EQ(Undos(), before + 2);
  // Snapping puts the camera on the node's handle position itself, whereas centring stays the
  // focus distance back from its target.
  EXPECT_EQ(position(), handler->HandlePositionT());
  // An index of 999 lies past the end of the list, so it has to be ignored without a move or an
  // undo step.
  pane->GetResetMenuButton()->SetMenuValueByID(apSeeView::kFirstSnapNode + 999, 1);
  EXPECT_EQ(Undos(), before + 2);
  pane->GetResetMenuButton()->SetMenuValueByID(apSeeView::kSnapToOrigin, 1);
  EXPECT_EQ(Undos(), before + 3);
  EXPECT_EQ(position(), nxVector(0, 0, 0));
}

TEST_F(SeeViewCommands, EachResetItemMovesTheViewItsOwnWay) {
  nxBase* render = Add("render", "Render");
  ASSERT_NE(render, nullptr);
  // The render node refers to its camera by name. Making it the active render node is what gives
  // the project a render camera, placed at 1, 2, 3 below.
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  camera->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  nxtest::Capture([&] { Choose(201); });  // the free camera
  nxBase* viewed = canvas->GetViewedNode();
  ASSERT_NE(viewed, nullptr);
  // The viewed camera must not be the render camera, or moving the view would also move the place
  // it is meant to be reset to.
  ASSERT_NE(viewed, camera);
  const nxVector start(5, 6, 7), turned(10, 20, 0), focus(100, 0, 0);
  canvas->SetFocusPoint(focus);
  auto read = [&](const char* name) {
    nxVector v;
    viewed->GetParam(name, v, nxWhoSystem);
    return v;
  };
  struct Case {
    uint32_t id;
    bool centred;     // on `target`, the focus distance back along the view
    nxVector target;  // else the position itself
  };
  // The two rows that expect `start` are commands that can't apply here, so the camera has to stay
  // where it was put.
  const Case kCases[] = {
      {apSeeView::kResetToRenderCamera, false, {1, 2, 3}},
      {apSeeView::kCentreOnOrigin, true, {0, 0, 0}},
      {apSeeView::kCentreOnFocusPoint, true, focus},
      {apSeeView::kCentreOnSelected, false, start},        // nothing selected
      {apSeeView::kResetPresetOrientation, false, start},  // the free camera has none
      {apSeeView::kSnapToOrigin, false, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // Both values are restored for each case, so no row depends on where the one before it left
    // the camera.
    viewed->SetParam("position", start, nxWhoSystem, true);
    viewed->SetParam("rotation", turned, nxWhoSystem, true);
    pane->GetResetMenuButton()->SetMenuValueByID(c.id, 1);
    // Checked for every item, the reset to the render camera included: position changes and
    // rotation stays.
    EXPECT_EQ(read("rotation"), turned);
    nxVector expected = c.target;
    if (c.centred) {
      apViewObject* view = canvas->GetViewObject();
      ASSERT_NE(view, nullptr);
      // Stepping back along the view keeps the target in the middle of the picture. With a forward
      // vector of (1, 0, 0) and a distance of 5, the target (100, 0, 0) would give (95, 0, 0).
      expected = c.target - view->ForwardVector() * canvas->GetFocusDistance();
    }
    // A small tolerance, because the centred positions come from multiplying and subtracting
    // floating-point numbers.
    EXPECT_NEAR((read("position") - expected).Length(), 0.0, 1e-9);
  }
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewCommands, CopyingTheViewNeedsACameraAndRecordsOneUndo) {
  // No render node names a camera yet: there is no active camera.
  nxtest::Capture([&] { Choose(203); });
  const uint32_t before = Undos();
  // The refusal is read from the captured output, whichever of the two streams it went to. It must
  // leave no undo step and keep choice 3.
  const auto out = nxtest::Capture([&] { pane->CopyViewToRenderCamera(); });
  EXPECT_NE((out.out + out.err).find("There is no active camera!"), std::string::npos);
  EXPECT_EQ(Undos(), before);
  EXPECT_EQ(canvas->GetCameraChoice(), 3u);
  pane->UpdateToolbar();
  EXPECT_FALSE(pane->GetCopyViewButton()->AreYouEnabled());

  nxBase* render = Add("render", "Render");
  ASSERT_NE(render, nullptr);
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  // Makes sure that the name set above was resolved to this fixture's camera before the copy
  // relies on it.
  ASSERT_EQ(project->PActiveCameraNode(), camera);
  pane->UpdateToolbar();
  EXPECT_TRUE(pane->GetCopyViewButton()->AreYouEnabled());
  pane->CopyViewToRenderCamera();
  EXPECT_EQ(Undos(), before + 1);
  // After the copy the pane looks through the render camera itself, so choice and menu go to 0 and
  // 200. The button is then disabled, as copying that view onto itself would do nothing.
  EXPECT_EQ(canvas->GetCameraChoice(), 0u);
  EXPECT_EQ(button->GetMenuValueID(), 200u);
  // The copy has to close the undo step it opened; a token left on the canvas would mean the step
  // was still open.
  EXPECT_FALSE(canvas->HasCameraUndoToken());
  EXPECT_FALSE(pane->GetCopyViewButton()->AreYouEnabled());  // now the render camera's view
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewCommands, CopyingTheViewWritesItIntoTheRenderCameraWithExposureOnlyForTheProject) {
  nxBase* render = Add("render", "Render");
  ASSERT_NE(render, nullptr);
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  ASSERT_EQ(project->PActiveCameraNode(), camera);
  nxBase* shader = Add("painted_shader", "Grey");
  ASSERT_NE(shader, nullptr);
  auto shaderPane = Make(0, 0, 0, shader);
  struct Case {
    const char* name;
    apSeeView* pane;
    double exposure;  // the camera's after the copy
  };
  // The free camera's exposure of 2.5 reaches the render camera from the project pane. From the
  // node pane the camera keeps its 1.0, though the position is copied in both cases.
  const Case kCases[] = {{"project", pane.get(), 2.5}, {"node", shaderPane.get(), 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both panes write to the same camera, so it is put back first. Without this the 2.5 from the
    // project case would still be there in the node case.
    camera->SetParam("light_exposure", 1.0, nxWhoSystem, true);
    camera->SetParam("position", nxVector(0, 0, 0), nxWhoSystem, true);
    c.pane->GetCanvas()->SetCameraChoice(1);  // the free camera
    apViewObject* view = c.pane->GetCanvas()->GetViewObject();
    ASSERT_NE(view, nullptr);
    // The source must be a different node from the target, or the values written next would be in
    // the render camera before any copy.
    ASSERT_NE(view->Owner(), camera);
    view->Owner()->SetParam("light_exposure", 2.5, nxWhoSystem, true);
    view->Owner()->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
    c.pane->CopyViewToRenderCamera();
    double exposure = 0.0;
    nxVector position;
    camera->GetParam("light_exposure", exposure, nxWhoSystem);
    camera->GetParam("position", position, nxWhoSystem);
    EXPECT_DOUBLE_EQ(exposure, c.exposure);
    EXPECT_EQ(position, nxVector(1, 2, 3));
  }
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewCommands, LookAtAndFocusPointExcludeEachOther) {
  // The toggle's value is set first and the handler called after, the order a real click gives.
  pane->GetFocusPointButton()->SetValue(1, 0);
  pane->OnFocusPointButton();
  ASSERT_TRUE(canvas->IsFocusPointMode());
  EXPECT_TRUE(canvas->AreYouFocussed());
  pane->GetLookAtButton()->SetValue(1, 0);
  pane->OnLookAtButton(true);
  EXPECT_EQ(pane->GetFocusPointButton()->GetValue(), 0);
  EXPECT_FALSE(canvas->IsFocusPointMode());
  EXPECT_TRUE(canvas->IsLookAtMode());
  // And back: focus point releases look-at.
  pane->GetFocusPointButton()->SetValue(1, 0);
  pane->OnFocusPointButton();
  EXPECT_EQ(pane->GetLookAtButton()->GetValue(), 0);
  EXPECT_FALSE(canvas->IsLookAtMode());
  EXPECT_TRUE(canvas->IsFocusPointMode());

  pane->SetFreeOrbit(true);
  EXPECT_TRUE(canvas->GetFreeOrbit());
}

}  // namespace

namespace {

TEST_F(SeeViewTest, TheMainWindowDocksAFullProjectPreviewAndACompactNodePreview) {
  window->SwitchToLayout(6, true);
  // The window owns the panes it opens, so the test holds plain pointers and deletes nothing.
  apSeeView* docked = window->OpenSeeView();
  ASSERT_NE(docked, nullptr);
  EXPECT_TRUE(docked->IsDocked());
  EXPECT_NE(docked->GetToolbar(), nullptr);
  ASSERT_NE(docked->GetMaximiseButton(), nullptr);
  EXPECT_TRUE(docked->GetCanvas()->IsProjectView());

  nxBase* shader = Add("painted_shader", "Grey");
  // Opened beside the project preview, the node preview is docked too but compact, hence the
  // missing toolbar and title pane.
  apSeeView* node = window->OpenNodePreview(shader, false, 0, 0, false, 0, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->IsDocked());
  EXPECT_EQ(node->GetToolbar(), nullptr);
  EXPECT_EQ(node->GetTitlePane(), nullptr);
  EXPECT_EQ(node->GetCanvas()->GetPreviewNode(), shader);

  // Removing the previewed node takes the node preview away and the window forgets it.
  node->NodeRemoved(shader, false);
  // The pane deleted itself in the call above, so `node` is dangling and the question goes to the
  // window instead.
  EXPECT_EQ(window->GetNodePreview(), nullptr);
}

}  // namespace

namespace {

// ---- render toggles and toolbar state

class SeeViewToolbar : public SeeViewTest {
 protected:
  SeeViewToolbar() {
    pane = Make(0, 0, 0);
    canvas = pane->GetCanvas();
    canvas->SetRenderToggles(true, false, true, true);
    // Uses up the restart left by the set-up, so the first call in a test reports what that test
    // did.
    Restarted();
  }
  // A restart started since the last call: the canvas asks for one and redraws.
  bool Restarted() {
    // Both signs are required: a pending request and a redraw since the last call. The canvas is
    // then drained before the count is taken, so redraws made while draining don't count towards
    // the next answer. Each call therefore resets the state, and calling twice in a row gives
    // false the second time.
    const bool restarted = canvas->IsRestartRequested() && canvas->GetRedrawCount() != redraws;
    Drain(canvas);
    redraws = canvas->GetRedrawCount();
    return restarted;
  }

  std::unique_ptr<apSeeView> pane;
  apSeeViewGLWidget* canvas = nullptr;
  unsigned int redraws = 0;
};

TEST_F(SeeViewToolbar, LightingOffTakesPathTracingWithItAndOnLeavesItOff) {
  // Ray-traced mode comes first, because outside it the path tracing button is disabled and shows
  // 0 whatever is stored.
  canvas->ToggleRayTraceMode();
  ASSERT_TRUE(canvas->IsRayTraceMode());
  pane->SetLightingEnabled(false);
  EXPECT_FALSE(canvas->GetLightingEnabled());
  EXPECT_FALSE(canvas->GetPathTracingEnabled());
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(pane->GetPathTracingButton()->GetValue(), 0);
  // Turning lighting back on doesn't bring path tracing with it; the user has to switch that on
  // again, and the button is enabled for it.
  pane->SetLightingEnabled(true);
  EXPECT_TRUE(canvas->GetLightingEnabled());
  EXPECT_FALSE(canvas->GetPathTracingEnabled());
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(pane->GetLightingButton()->GetValue(), 1);
  EXPECT_TRUE(pane->GetPathTracingButton()->AreYouEnabled());
  // HD and depth of field are disabled here by ray-traced mode; with the mode off, HD is enabled
  // in the next test.
  EXPECT_FALSE(pane->GetHDButton()->AreYouEnabled());
  EXPECT_FALSE(pane->GetDepthOfFieldButton()->AreYouEnabled());
}

TEST_F(SeeViewToolbar, PathTracingOutsideRayTracedModeIsStoredButChangesNothing) {
  canvas->SetRenderToggles(true, false, true, false);
  pane->SetPathTracingEnabled(true);
  EXPECT_TRUE(canvas->GetPathTracingEnabled());
  // The setting has no effect on the picture in this mode, so no restart is due. The canvas stores
  // true while the button shows 0.
  EXPECT_FALSE(Restarted());
  EXPECT_FALSE(pane->GetPathTracingButton()->AreYouEnabled());
  EXPECT_EQ(pane->GetPathTracingButton()->GetValue(), 0);
  EXPECT_TRUE(pane->GetHDButton()->AreYouEnabled());
}

TEST_F(SeeViewToolbar, TogglesInsideABatchRestartNothing) {
  Orvane::OVMessage begin(kPreviewOptionsBeginUpdateMessage, nullptr);
  Orvane::OVMessage end(kPreviewOptionsEndUpdateMessage, nullptr);
  pane->ReceiveAMessage(nullptr, begin);
  pane->SetShadersEnabled(false);
  pane->SetShadersEnabled(true);
  // Asked before the batch ends, after two changes that cancel out, so the toggle that follows the
  // end message starts from the same state.
  EXPECT_FALSE(Restarted());
  pane->ReceiveAMessage(nullptr, end);
  pane->SetShadersEnabled(false);
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(pane->GetShadersButton()->GetValue(), 0);
}

TEST_F(SeeViewToolbar, OnlyTheMainProjectViewMirrorsItsTogglesIntoTheLayout) {
  apLayout* layout = window->GetCurrentLayout();
  ASSERT_NE(layout, nullptr);
  // The layout starts at the opposite value each time: false before the main pane sets true, then
  // true while the other pane sets false. A value that isn't copied, or is copied wrongly, shows
  // in both halves.
  layout->SetSeeViewAtmosphereEnabled(false);
  pane->SetAtmosphereEnabled(true);
  EXPECT_TRUE(layout->GetSeeViewAtmosphereEnabled());

  Orvane::OVWindow other(window.get(), 4, 15, OVRect{0, 0, 350, 350}, "Other", nullptr);
  auto elsewhere = Make(0, 0, 0, nullptr, &other);
  elsewhere->SetAtmosphereEnabled(false);
  EXPECT_TRUE(layout->GetSeeViewAtmosphereEnabled());
  // Ray-traced mode is the main project view's: the button springs back elsewhere.
  elsewhere->GetRTPButton()->SetValue(1, 0);
  elsewhere->SetRayTracedMode(true);
  EXPECT_FALSE(elsewhere->GetCanvas()->IsRayTraceMode());
  EXPECT_EQ(elsewhere->GetRTPButton()->GetValue(), 0);
  // Released while the window it sits in still exists.
  elsewhere.reset();
  pane->SetRayTracedMode(true);
  EXPECT_TRUE(canvas->IsRayTraceMode());
  EXPECT_EQ(pane->GetRTPButton()->GetValue(), 1);
}

TEST_F(SeeViewToolbar, TheBoundingBoxItemNamesWhatChoosingItDoes) {
  // The flag is static and shared by every preview handler, so it is put back at the end for the
  // tests that follow.
  const bool kept = apPreviewHandler::ms_showDefaultBBoxes;
  Orvane::OVMenu* menu = pane->GetObjectDisplayMenu();
  auto text = [&] {
    Orvane::OVMenuItem item;
    menu->CopyMenuItem(apSeeView::kShowAllBoundsItem, item);
    return item.GetText();
  };
  apPreviewHandler::ms_showDefaultBBoxes = false;
  pane->OnPrepareObjectDisplayMenu();
  EXPECT_EQ(text(), "Show all object/shader preview bounding boxes");
  // Choosing the item flips the flag, but the text is brought up to date by the prepare call,
  // which is why that is repeated before the text is read again.
  pane->GetObjectDisplayButton()->SetMenuValueByID(apSeeView::kShowAllBoundsItem, 1);
  EXPECT_TRUE(apPreviewHandler::ms_showDefaultBBoxes);
  pane->OnPrepareObjectDisplayMenu();
  EXPECT_EQ(text(), "Hide all object/shader preview bounding boxes");
  // In this menu the ids 1 to 5 are the display modes themselves, so item 4 sets mode 4, and the
  // next prepare ticks it and unticks the rest.
  pane->GetObjectDisplayButton()->SetMenuValueByID(4, 1);
  EXPECT_EQ(canvas->GetObjectDisplayMode(), 4);
  pane->OnPrepareObjectDisplayMenu();
  EXPECT_TRUE(menu->IsMenuItemChecked(4, false));
  EXPECT_FALSE(menu->IsMenuItemChecked(2, false));
  apPreviewHandler::ms_showDefaultBBoxes = kept;
}

TEST_F(SeeViewToolbar, PopulationsAreListedInNaturalCaseSpaceOrderOncePerName) {
  pane->OnPreparePopulationMenu();
  // An empty scene still gives one entry, a line of text in place of a list.
  ASSERT_EQ(pane->GetPopulationMenu()->CountMenuItems(), 1u);
  Orvane::OVMenuItem none;
  ASSERT_TRUE(
      pane->GetPopulationMenu()->CopyMenuItem(pane->GetPopulationMenu()->FindIDFromIndex(1), none));
  EXPECT_EQ(none.GetText(), "No populations available");

  nxBase* first = nullptr;
  // Added out of order on purpose, with "Pop" and "pop" differing in case alone.
  for (const char* name : {"Pop2", "pop10", "pop 10", "Pop", "pop"}) {
    nxBase* node = Add("populator_v4", name);
    ASSERT_NE(node, nullptr);
    if (!first && std::string(name) == "Pop") first = node;
  }
  pane->OnPreparePopulationMenu();
  std::vector<std::string> names;
  for (const auto& [id, node] : pane->GetPopulationMenuNodes()) names.push_back(node->Name().Str());
  // "pop" is dropped as a repeat of "Pop", which was added first. A space sorts ahead of digits,
  // so "pop 10" precedes "Pop2", and digits compare as numbers, so 2 precedes 10. Plain text order
  // would put "pop10" before "Pop2" once case is ignored.
  EXPECT_EQ(names, (std::vector<std::string>{"Pop", "pop 10", "Pop2", "pop10"}));
  EXPECT_EQ(pane->GetPopulationMenuNodes().begin()->first, apSeeView::kFirstPopulationItem);
  EXPECT_EQ(pane->GetPopulationMenuNodes().begin()->second, first);
}

TEST_F(SeeViewToolbar, TheHDAndDepthOfFieldButtonsSwitchTheCanvas) {
  // Sets the value and then sends the action message with the button as its sender, so the pane's
  // own dispatch is tested and not just a handler.
  auto click = [&](OVControl* button, int32_t value) {
    button->SetValue(value, 0);
    Orvane::OVMessage message(Orvane::kOVActionMessage, nullptr);
    pane->ReceiveAMessage(button, message);
  };
  click(pane->GetHDButton(), 1);
  EXPECT_TRUE(canvas->GetHighDetail());
  click(pane->GetHDButton(), 0);
  EXPECT_FALSE(canvas->GetHighDetail());
  // The depth-of-field button flips the helper and then shows the canvas's state.
  ASSERT_FALSE(canvas->GetDepthOfFieldHelper());
  // The value passed is the reverse of the result: 0 turns the helper on and 1 turns it off. The
  // pane flips the canvas's state and writes it back to the button, unlike HD, which follows the
  // value.
  click(pane->GetDepthOfFieldButton(), 0);
  EXPECT_TRUE(canvas->GetDepthOfFieldHelper());
  EXPECT_EQ(pane->GetDepthOfFieldButton()->GetValue(), 1);
  click(pane->GetDepthOfFieldButton(), 1);
  EXPECT_FALSE(canvas->GetDepthOfFieldHelper());
  EXPECT_EQ(pane->GetDepthOfFieldButton()->GetValue(), 0);
}

TEST_F(SeeViewToolbar, APopulationsItemShowsItsPreviewColourUnlessWhite) {
  struct Case {
    const char* name;
    float grey;
    bool swatch;
    uint8_t byte;
  };
  // The byte for 0.5 is gamma corrected: 255 × 0.5^(1/2.2) is about 186, where a plain scaling
  // would give 127 or 128. White gets no swatch, so its byte is not used, and black shows that a
  // zero colour still gets one.
  const Case kCases[] = {{"A", 0.5f, true, 186}, {"B", 1.0f, false, 0}, {"C", 0.0f, true, 0}};
  for (const Case& c : kCases) {
    nxBase* node = Add("populator_v4", c.name);
    ASSERT_NE(node, nullptr);
    node->SetParam(apPreviewDisplayOptions::ms_usePreviewColourParam, static_cast<unsigned char>(1),
                   nxWhoSystem, true);
    node->SetParam(apPreviewDisplayOptions::ms_previewColourParam,
                   nxManRgb(c.grey, c.grey, c.grey, 100), nxWhoSystem, true);
  }
  pane->OnPreparePopulationMenu();
  uint32_t id = apSeeView::kFirstPopulationItem;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Orvane::OVMenuItem item;
    // The ids run on in list order, and the names A, B, C sort as they were added, so each case
    // meets its own item.
    ASSERT_TRUE(pane->GetPopulationMenu()->CopyMenuItem(id++, item));
    ASSERT_EQ(item.GetText(), c.name);
    const Orvane::OVBitmap* swatch = item.GetImage();
    ASSERT_EQ(swatch != nullptr, c.swatch);
    if (!swatch) continue;
    EXPECT_EQ(swatch->GetWidth(), 14u);
    EXPECT_EQ(swatch->GetHeight(), 14u);
    Orvane::OVColour pixel;
    // The bottom left corner of the 14 by 14 image, so the colour has to reach the edge with no
    // border around it.
    swatch->GetPixel(0, 13, pixel);
    EXPECT_EQ(pixel.red, c.byte);
    EXPECT_EQ(pixel.green, c.byte);
    EXPECT_EQ(pixel.blue, c.byte);
    EXPECT_EQ(pixel.alpha, 255);
  }
}

TEST_F(SeeViewToolbar, ChoosingASecondPopulationEndsTheFirstEditing) {
  nxBase* a = Add("populator_v4", "A");
  nxBase* b = Add("populator_v4", "B");
  struct Heard : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      // Listens for the message that goes out with the population whose editing stops, and keeps
      // its data in order of arrival.
      if (m.GetMessageID() == kStartPopulationEditingMessage) ended.push_back(m.GetData());
    }
    std::vector<void*> ended;
  } heard;
  heard.ListenTo(LV2Core::Instance());
  pane->OnPreparePopulationMenu();
  pane->GetPopulationButton()->SetMenuValueByID(apSeeView::kFirstPopulationItem, 1);
  EXPECT_EQ(static_cast<nxBase*>(canvas->GetEditedPopulation()), a);
  EXPECT_TRUE(heard.ended.empty());
  // Making a choice empties the list, so the menu has to be prepared again before the second
  // choice; otherwise the id would lead to no node.
  EXPECT_TRUE(pane->GetPopulationMenuNodes().empty());

  pane->OnPreparePopulationMenu();
  Orvane::OVMenuItem stop;
  ASSERT_TRUE(pane->GetPopulationMenu()->CopyMenuItem(apSeeView::kStopEditingPopulationItem, stop));
  EXPECT_EQ(stop.GetText(), "Stop editing A");
  // The stop item has an id of its own, so B is still the second population item although the menu
  // now has one more entry.
  pane->GetPopulationButton()->SetMenuValueByID(apSeeView::kFirstPopulationItem + 1, 1);
  ASSERT_EQ(heard.ended.size(), 1u);
  // The message carries a Populator4 pointer as void*. With base classes involved, the nxBase
  // address of the same object can differ, so the cast comes first and the two void pointers
  // compare like with like.
  EXPECT_EQ(heard.ended[0], static_cast<void*>(dynamic_cast<Populator4*>(a)));
  EXPECT_EQ(static_cast<nxBase*>(canvas->GetEditedPopulation()), b);
  // Leaves the canvas with no population in editing before the fixture takes the pane and the
  // nodes down.
  canvas->SetEditedPopulation(nullptr);
}

}  // namespace
