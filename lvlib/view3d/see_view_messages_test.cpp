// Tests of the 3D preview pane's messages, context menus, node choice list and key actions.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/event.h"
#include "orvane/input/key_mapper.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using Orvane::OVMenu;
using Orvane::OVMessage;
using Orvane::OVRect;

// The texts of a menu's entries in order, separators as "-".
std::vector<std::string> Texts(OVMenu* menu) {
  // Menu positions count from one, so the loop runs through the count itself. Each position is
  // turned into an id and the entry is fetched by that id; an empty menu gives an empty list.
  std::vector<std::string> texts;
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    Orvane::OVMenuItem item;
    menu->CopyMenuItem(menu->FindIDFromIndex(i), item);
    texts.push_back(item.IsSeparator() ? "-" : item.GetText());
  }
  return texts;
}

// Separators and entries that open a submenu are left out, so this list is shorter than the one
// Texts gives. The docked full menu has 17 entries, of which 3 are separators and 4 open submenus,
// which leaves 10 ids.
std::vector<uint32_t> Ids(OVMenu* menu) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    Orvane::OVMenuItem item;
    menu->CopyMenuItem(menu->FindIDFromIndex(i), item);
    if (!item.IsSeparator() && !item.GetSubMenu()) ids.push_back(item.GetItemID());
  }
  return ids;
}

// Whether the platform menu last heard the item at a position enabled: items come enabled.
bool PlatformEnabled(OVMenu* menu, uint32_t position) {
  // A menu whose implementation is not the recording one fails the cast and reads as not enabled.
  auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
  return imp && imp->LastEnabled(position);
}

// Returns the submenu of the first entry with exactly this text, or null when there is no such
// entry or it opens no submenu. The pointer owns nothing, so callers keep the parent menu in a
// local variable for as long as they use the result.
OVMenu* SubMenu(OVMenu* menu, const std::string& text) {
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    Orvane::OVMenuItem item;
    menu->CopyMenuItem(menu->FindIDFromIndex(i), item);
    if (item.GetText() == text) return item.GetSubMenu().get();
  }
  return nullptr;
}

// Hears one kind of message from the messengers it is given.
struct Heard : Orvane::OVMessenger {
  explicit Heard(uint32_t id) : id(id) {}
  void ReceiveAMessage(Orvane::OVMessenger*, OVMessage& m) override {
    // Other message ids are dropped. The data pointer is kept as it came and what it points at is
    // not copied, so tests may compare it later but should not read through it.
    if (m.GetMessageID() == id) data.push_back(m.GetData());
  }
  uint32_t id;
  std::vector<void*> data;
};

class SeeViewMessages : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }
  // The queue of prepared menu answers is shared by the whole process. An answer that a test
  // leaves unused, as the node choice test does on purpose, would otherwise be taken by the first
  // menu a later test opens.
  ~SeeViewMessages() override { Orvane::recording::ContextualMenuChoices().clear(); }

  // Title buttons, compact, docked; the node previewed or null for the project.
  std::unique_ptr<apSeeView> Make(int compact, int docked, nxBase* node = nullptr) {
    // Each pane gets the same 600 by 400 rectangle at the origin. The caller owns the pane, and
    // the tests that reset it early do so because of what they tear down next.
    OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 600, 400);
    return std::make_unique<apSeeView>(window.get(), project, node, 0, compact, docked, nullptr,
                                       bounds, window.get());
  }
  // Hands the message straight to the pane instead of going through listeners, so a test can name
  // whatever sender it likes, or none. The call returns after the pane has dealt with the message,
  // which is why answers written through the data pointer can be read on the next line.
  static void Send(apSeeView& pane, uint32_t id, void* data, Orvane::OVMessenger* from = nullptr) {
    OVMessage message(id, data);
    pane.ReceiveAMessage(from, message);
  }
  // Takes up the restart the set-up asked for, so that what follows shows on its own.
  static void Drain(apSeeViewGLWidget* canvas) {
    // The limit of 100 passes keeps a canvas that never runs out of work from hanging the test.
    // Nothing is reported when the limit is reached, so a test that depends on a quiet canvas
    // asserts that no restart is requested afterwards.
    for (int i = 0; i < 100 && canvas->RenderMore(); ++i) {
    }
  }
};

// ---- messages

TEST_F(SeeViewMessages, PauseAllOtherPreviewsPausesOnlyTheOtherRunningPanes) {
  auto sender = Make(0, 0);
  auto running = Make(0, 0);
  auto paused = Make(0, 0);
  // The recording platform starts a toggle button at its behaviour code: released here.
  for (apSeeView* p : {sender.get(), running.get(), paused.get()})
    p->GetPauseButton()->SetValue(0, 0);
  // Toggling the canvas directly leaves its button at 0, so here the canvas is paused while the
  // button says it is not. That mismatch is what tests the rule: a pane that went by its button
  // would press it and start this canvas again.
  paused->GetCanvas()->TogglePause();
  ASSERT_TRUE(paused->GetCanvas()->IsPaused());
  ASSERT_EQ(paused->GetPauseButton()->GetValue(), 0);

  // The choice goes through the sender's own menu, so the message takes its real route to the
  // other panes. The sender hears about it too, or could, and has to leave itself running.
  sender->HandleContextMenuChoice(sender->BuildContextMenu(), apSeeView::kPauseOthersItem);
  EXPECT_FALSE(sender->GetCanvas()->IsPaused());
  EXPECT_EQ(sender->GetPauseButton()->GetValue(), 0);
  EXPECT_TRUE(running->GetCanvas()->IsPaused());  // through its pause button
  EXPECT_EQ(running->GetPauseButton()->GetValue(), 1);
  // Already paused: left as it is, not toggled back.
  EXPECT_TRUE(paused->GetCanvas()->IsPaused());
  EXPECT_EQ(paused->GetPauseButton()->GetValue(), 0);
}

TEST_F(SeeViewMessages, ARenameOfAnotherNodeSendsNoTitleChange) {
  nxBase* shader = Add("painted_shader", "Grey");
  nxBase* other = Add("painted_shader", "Other");
  auto pane = Make(1, 1, shader);
  Heard heard(kPreviewTitleChangedMessage);
  heard.ListenTo(pane.get());
  Send(*pane, kNxNodeRenamedMessage, other);
  EXPECT_TRUE(heard.data.empty());
  std::vector<nxBase*> seen;
  // This listener reads the two fields while the message is being delivered and keeps copies of
  // the pointers. The record belongs to whoever sends it, so the test must not count on it
  // outliving the call.
  struct Title : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, OVMessage& m) override {
      if (m.GetMessageID() != kPreviewTitleChangedMessage) return;
      const auto* d = static_cast<const LV2PreviewTitleChangedData*>(m.GetData());
      node = d->node;
      view = d->view;
    }
    nxBase* node = nullptr;
    apSeeView* view = nullptr;
  } title;
  title.ListenTo(pane.get());
  Send(*pane, kNxNodeRenamedMessage, shader);
  EXPECT_EQ(title.node, shader);
  EXPECT_EQ(title.view, pane.get());
}

// The data pointer is optional: null means a full rebuild, as byte 1 does, while byte 0 asks for a
// restart that keeps what the ray-trace pass has built. Between the begin and end messages neither
// is requested.
TEST_F(SeeViewMessages, SettingsChangedRestartsWithAFullRebuildUnlessItsByteSaysNo) {
  // Looking through the render camera, the ray-trace pass can be set up and takes the rebuild.
  Add("camera", "Cam");
  nxBase* render = Add("render", "Render");
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetCameraChoice(0);
  ASSERT_NE(canvas->GetViewObject(), nullptr);
  struct Case {
    const char* name;
    bool hasData;
    unsigned char byte;
    bool batched, restarted, rebuilt;
  };
  const Case cases[] = {
      {"no data", false, 0, false, true, true},
      {"byte 0", true, 0, false, true, false},
      {"byte 1", true, 1, false, true, true},
      {"batched", false, 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both requests have to be down before the message goes out, or a flag left from the set-up or
    // from the previous row would pass for the effect of this one. Draining takes up the restart
    // and StartRender takes up the rebuild.
    Drain(canvas);
    ASSERT_FALSE(canvas->IsRestartRequested());
    canvas->StartRender(false, false);  // the ray-trace pass takes the rebuild up
    ASSERT_FALSE(canvas->IsRayTraceRebuildRequested());
    // The message carries a pointer to non-const data, so the constant table's byte is copied into
    // a local that can be pointed at.
    unsigned char byte = c.byte;
    if (c.batched) Send(*pane, kPreviewOptionsBeginUpdateMessage, nullptr);
    Send(*pane, kPreviewSettingsChangedMessage, c.hasData ? &byte : nullptr);
    // The end message is sent in every row, batched or not. In the batched row both flags are
    // still down after it, which shows that closing the batch does not make up for the restart
    // that was held back.
    Send(*pane, kPreviewOptionsEndUpdateMessage, nullptr);
    EXPECT_EQ(canvas->IsRestartRequested(), c.restarted);
    EXPECT_EQ(canvas->IsRayTraceRebuildRequested(), c.rebuilt);
  }
  // The pane goes first, so no live canvas is looking through the render node's camera when the
  // project lets go of that node.
  pane.reset();
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewMessages, RestartAndAspectMessagesRestartUnlessBatched) {
  Add("camera", "Cam");
  nxBase* render = Add("render", "Render");
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetCameraChoice(0);
  struct Case {
    uint32_t id;
    bool batched, restarted, rebuilt;
  };
  // The two messages differ in the last column: restarting previews also asks for a ray-trace
  // rebuild, while a change of aspect ratios asks for a plain restart. Inside a batch both are
  // swallowed.
  const Case kCases[] = {
      {kRestartPreviewsMessage, false, true, true},
      {kRestartPreviewsMessage, true, false, false},
      {kUpdateAspectRatiosMessage, false, true, false},
      {kUpdateAspectRatiosMessage, true, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.id << (c.batched ? " batched" : ""));
    Drain(canvas);
    canvas->StartRender(false, false);
    // These checks come after StartRender, so they also show that starting a render does not
    // itself ask for another restart.
    ASSERT_FALSE(canvas->IsRestartRequested());
    ASSERT_FALSE(canvas->IsRayTraceRebuildRequested());
    if (c.batched) Send(*pane, kPreviewOptionsBeginUpdateMessage, nullptr);
    Send(*pane, c.id, nullptr);
    Send(*pane, kPreviewOptionsEndUpdateMessage, nullptr);
    EXPECT_EQ(canvas->IsRestartRequested(), c.restarted);
    EXPECT_EQ(canvas->IsRayTraceRebuildRequested(), c.rebuilt);
  }
  pane.reset();
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewMessages, AViewNodeChangeIsPassedOnOnlyFromItsOwnCanvas) {
  auto pane = Make(0, 0);
  Heard heard(kPreviewViewNodeChangedMessage);
  heard.ListenTo(pane.get());
  // The number is arbitrary, because the test compares the address. The pane has to pass on the
  // very pointer it was given, not one to a copy.
  uint32_t choice = 3;
  Send(*pane, kPreviewViewNodeChangedMessage, &choice, pane->GetCanvas());
  ASSERT_EQ(heard.data.size(), 1u);
  EXPECT_EQ(heard.data[0], &choice);
  // A foreign canvas and a missing sender are both turned away, so the count stays at the one
  // message heard before.
  auto other = Make(0, 0);
  Send(*pane, kPreviewViewNodeChangedMessage, &choice, other->GetCanvas());
  Send(*pane, kPreviewViewNodeChangedMessage, &choice, nullptr);
  EXPECT_EQ(heard.data.size(), 1u);
  heard.StopListeningTo(pane.get());
}

TEST_F(SeeViewMessages, TheLocationReadoutLabelsTheViewerTextsAndIgnoresOtherCanvases) {
  auto pane = Make(0, 0);
  // The texts are chosen so that their origin can be told from the result. The first four already
  // carry labels, the velocity texts do not, and "Vphb" and "dist" should turn up in none of the
  // four read-outs.
  apSeeViewGLWidget::LocationReadout record;
  record.x = "x: 1";
  record.y = "y: 2";
  record.z = "z: 3";
  record.slope = "slope: 4";
  record.velocityX = "5 m";
  record.velocityY = "6 m";
  record.velocityZ = "7 m";
  record.headingPitchBank = "Vphb";
  record.heightVelocity = "8 m";
  record.distance = "dist";
  auto shown = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) {
      std::string t;
      pane->GetReadout(i)->GetText(t);
      out.push_back(t);
    }
    return out;
  };
  // The temporary pane is destroyed at the end of this statement. Its canvas existed at the same
  // time as the one under test, so the stale address cannot equal that canvas's address and the
  // record must be ignored.
  record.canvas = Make(0, 0)->GetCanvas();  // gone already: only compared
  record.kind = 0;
  Send(*pane, kPreviewLocationChangedMessage, &record);
  EXPECT_EQ(shown(), (std::vector<std::string>{"", "", "", ""}));
  record.canvas = pane->GetCanvas();
  Send(*pane, kPreviewLocationChangedMessage, &record);
  EXPECT_EQ(shown(), (std::vector<std::string>{"x: 1", "y: 2", "z: 3", "slope: 4"}));
  // The kind picks the set of texts. Kind 0 shows position and slope as they are, and kind 1 shows
  // the velocities with a label put in front, so "5 m" becomes "Vx: 5 m".
  record.kind = 1;
  Send(*pane, kPreviewLocationChangedMessage, &record);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Vx: 5 m", "Vy: 6 m", "Vz: 7 m", "Vheight: 8 m"}));
  // A kind outside those two changes nothing, so the first read-out still holds the text from kind
  // 1.
  record.kind = 2;
  Send(*pane, kPreviewLocationChangedMessage, &record);
  EXPECT_EQ(shown()[0], "Vx: 5 m");

  // The canvas's own read-out reaches its pane through the hub, labelled.
  pane->GetCanvas()->SendLocationReadout(
      1, std::array<nxString, 10>{"", "", "", "", "1", "2", "3", "", "4", ""}.data());
  // The ten texts follow the order of the record's fields. Counting from zero, 4, 5 and 6 are the
  // velocities and 8 is the height velocity, which is why "4" comes out as "Vheight: 4" and the
  // empty text at 7 is not shown.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Vx: 1", "Vy: 2", "Vz: 3", "Vheight: 4"}));
}

TEST_F(SeeViewMessages, TheNavigationPanelQueryIsAnsweredWithTheDockedFlag) {
  for (int docked : {0, 1}) {
    auto pane = Make(0, docked);
    // The start value 7 is neither possible answer, so a query that the pane leaves unanswered
    // fails for both flags. The pane writes its reply through the data pointer as a single byte.
    unsigned char answer = 7;
    Send(*pane, kPreviewQueryShowNavPanelMessage, &answer);
    EXPECT_EQ(answer, docked);
  }
}

TEST_F(SeeViewMessages, ACanvasCloseRequestHidesThePaneAndAnnouncesIt) {
  auto pane = Make(0, 0);
  pane->Show();
  Heard heard(kClose3DPreviewMessage);
  heard.ListenTo(pane.get());
  // The same message id is used in both directions. Coming in it counts only when the canvas sent
  // it; going out it carries the pane, although the incoming message had no data.
  Send(*pane, kClose3DPreviewMessage, nullptr, pane->GetSwitchCamButton());  // not the canvas
  EXPECT_TRUE(heard.data.empty());
  Send(*pane, kClose3DPreviewMessage, nullptr, pane->GetCanvas());
  EXPECT_TRUE(pane->AreYouHidden());
  ASSERT_EQ(heard.data.size(), 1u);
  EXPECT_EQ(heard.data[0], pane.get());
}

TEST_F(SeeViewMessages, ALeavingPreviewedNodeClosesAnUndockedPaneOnly) {
  nxBase* shader = Add("painted_shader", "Grey");
  nxBase* other = Add("painted_shader", "Other");
  for (int docked : {1, 0}) {
    SCOPED_TRACE(docked);
    auto pane = Make(1, docked, shader);
    pane->Show();
    Heard heard(kClose3DPreviewMessage);
    heard.ListenTo(pane.get());
    // The messages are sent by hand and neither node is really destroyed, so the same two nodes
    // serve both rounds. The departure of a node the pane does not preview must leave the preview
    // alone.
    Send(*pane, kNxNodeAboutToBeDestroyedMessage, other);
    EXPECT_EQ(pane->GetCanvas()->GetPreviewNode(), shader);
    Send(*pane, kNxNodeAboutToBeDestroyedMessage, shader);
    EXPECT_EQ(pane->GetCanvas()->GetPreviewNode(), nullptr);
    EXPECT_FALSE(pane->GetCanvas()->HoldsNode(shader));
    // Either kind of pane lets go of the node. A docked pane then stays open without announcing
    // anything, while an undocked one hides and sends its close message once.
    EXPECT_EQ(heard.data.size(), docked ? 0u : 1u);
    EXPECT_EQ(pane->AreYouHidden(), docked == 0);
  }
}

TEST_F(SeeViewMessages, ThePaintMenuIsFilledByThePaintManagerWhenItOpens) {
  auto pane = Make(0, 0);
  ASSERT_EQ(pane->GetPaintMenu()->CountMenuItems(), 0u);
  pane->GetPaintButton()->PrepareMenu();
  const uint32_t items = pane->GetPaintMenu()->CountMenuItems();
  EXPECT_GT(items, 0u);
  pane->GetPaintButton()->PrepareMenu();  // rebuilt, not added to
  EXPECT_EQ(pane->GetPaintMenu()->CountMenuItems(), items);
}

// ---- context menus

TEST_F(SeeViewMessages, DockedMenusOfferNeitherTabsNorCloseAndOnlyTheShortOneANewWindow) {
  const std::vector<std::string> copies = {"Copy Altitude", "Copy Coordinates", "Copy Slope Angle",
                                           "-"};
  const std::vector<std::string> tabs = {"-", "Open New Network View in Tab",
                                         "Open New 3D Preview in Tab", "Close This View"};
  std::vector<std::string> full = copies;
  for (const char* t :
       {"Pause Preview Rendering", "Reset Preview", "Pause all Other Previews", "-",
        "Disable Shaders", "Enable Atmosphere", "Enable Lighting", "Enable Path Tracing", "-",
        "Select Object or Shader", "Centre on Object or Shader", "Snap to Object or Shader",
        "Object Preview Mode"})
    full.push_back(t);
  std::vector<std::string> brief = copies;
  brief.push_back("Reset Preview");
  brief.push_back("Open in New Window");
  for (int docked : {1, 0}) {
    SCOPED_TRACE(docked);
    auto pane = Make(0, docked);
    // The four flags are shaders, atmosphere, lighting and path tracing. A toggle that is on is
    // offered as "Disable" and one that is off as "Enable", hence one "Disable" followed by three
    // "Enable" entries in the expected texts.
    pane->GetCanvas()->SetRenderToggles(true, false, false, false);
    std::vector<std::string> expectFull = full, expectBrief = brief;
    if (!docked) {
      expectFull.insert(expectFull.end(), tabs.begin(), tabs.end());
      expectBrief.insert(expectBrief.end(), tabs.begin(), tabs.end());
    }
    apSeeView::ContextMenu built = pane->BuildContextMenu();
    EXPECT_EQ(Texts(built.menu.get()), expectFull);
    // Ids are not unique across the two menus. 306 is "Copy Altitude" in the full menu but "Copy
    // Slope Angle" in the short one, so an id tells which item was chosen only together with the
    // menu it came from.
    std::vector<uint32_t> fullIds = {306, 307, 308, 100, 101, 102, 200, 201, 202, 203};
    std::vector<uint32_t> briefIds = {304, 305, 306, 101, 300};
    if (!docked) {
      // The ids follow the order on screen rather than the order of the numbers: network view 302,
      // 3D preview 303, and then close 301.
      fullIds.insert(fullIds.end(), {302, 303, 301});
      briefIds.insert(briefIds.end(), {302, 303, 301});
    }
    EXPECT_EQ(Ids(built.menu.get()), fullIds);
    apSeeView::ContextMenu shortMenu = pane->BuildShortContextMenu();
    EXPECT_EQ(Texts(shortMenu.menu.get()), expectBrief);
    EXPECT_EQ(Ids(shortMenu.menu.get()), briefIds);
  }
}

TEST_F(SeeViewMessages, TheFullMenuNamesWhatItsItemsWouldChange) {
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetRenderToggles(false, true, true, true);
  canvas->TogglePause();
  ASSERT_TRUE(canvas->IsPaused());
  const std::vector<std::string> texts = Texts(pane->BuildContextMenu().menu.get());
  // Three copy items and a separator take places 0 to 3, so the pause item is at 4. Reset, pause
  // others and a separator follow, which puts the four toggles at 8 to 11.
  EXPECT_EQ(texts[4], "Resume Preview Rendering");
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 8, texts.begin() + 12),
            (std::vector<std::string>{"Enable Shaders", "Disable Atmosphere", "Disable Lighting",
                                      "Disable Path Tracing"}));
  // Choosing an item presses its toolbar button, which the pane then acts on.
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kShadersItem);
  EXPECT_TRUE(canvas->GetShadersEnabled());
  EXPECT_EQ(pane->GetShadersButton()->GetValue(), 1);
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kLightingItem);
  EXPECT_FALSE(canvas->GetLightingEnabled());
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kPauseItem);
  EXPECT_FALSE(canvas->IsPaused());
}

TEST_F(SeeViewMessages, ObjectSubmenusListTheObjectsAndSelectedItemNeedsASelection) {
  nxBase* ball = Add("sphere", "Ball");
  ball->SetParam("centre", nxVector(50, 0, 0), nxWhoSystem, true);
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetCameraChoice(1);  // the free camera, which the object items move
  // Clears the selection so that "Selected item" has nothing to act on. The entry is still listed,
  // in first place, but disabled.
  canvas->SelectObjectExclusively(nullptr);
  apSeeView::ContextMenu built = pane->BuildContextMenu();
  OVMenu* centre = SubMenu(built.menu.get(), "Centre on Object or Shader");
  OVMenu* snap = SubMenu(built.menu.get(), "Snap to Object or Shader");
  ASSERT_NE(centre, nullptr);
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(Texts(centre)[0], "Selected item");
  EXPECT_FALSE(PlatformEnabled(centre, 1));
  EXPECT_FALSE(PlatformEnabled(snap, 1));
  // The select and centre submenus list the same nodes in the same order, so one index serves for
  // both. The id of an object's item is the first id of its submenu plus that index: with the ball
  // at index 2, selecting it is kFirstSelectObjectItem + 2.
  ASSERT_EQ(built.selectNodes, built.centreNodes);
  ASSERT_FALSE(built.selectNodes.empty());
  // When the ball is missing, find returns the end and this index equals the size of the list,
  // which the assertion below catches.
  const size_t ballAt = std::find(built.selectNodes.begin(), built.selectNodes.end(), ball) -
                        built.selectNodes.begin();
  ASSERT_LT(ballAt, built.selectNodes.size());
  const auto at = static_cast<uint32_t>(ballAt);

  // Reads the position from the viewed node on every call, because the menu choices under test
  // move that node.
  auto position = [canvas] {
    nxVector p;
    if (nxBase* viewed = canvas->GetViewedNode()) viewed->GetParam("position", p, nxWhoSystem);
    return p;
  };
  pane->HandleContextMenuChoice(built, apSeeView::kFirstSelectObjectItem + at);
  EXPECT_EQ(canvas->GetSelectedObject(), ball);
  pane->HandleContextMenuChoice(built, apSeeView::kFirstSnapObjectItem + at);
  auto* handler = dynamic_cast<apPreviewHandler*>(ball->PreviewHandler());
  ASSERT_NE(handler, nullptr);
  ASSERT_NE(canvas->GetViewedNode(), nullptr);
  // Snapping puts the viewed node exactly on the object's handle. The ball's centre was moved to
  // (50, 0, 0) beforehand, so the check against the origin rules out a match between two positions
  // that were never set.
  EXPECT_EQ(position(), handler->HandlePositionT());
  EXPECT_NE(position(), nxVector(0, 0, 0));

  apSeeView::ContextMenu selected = pane->BuildContextMenu();
  EXPECT_TRUE(PlatformEnabled(SubMenu(selected.menu.get(), "Centre on Object or Shader"), 1));
  EXPECT_EQ(selected.selected, ball);
  // The selection is dropped between building the menu and choosing from it, so the choice can
  // succeed only through the object that the menu itself remembers.
  canvas->SelectObjectExclusively(nullptr);
  // The menu acts on the object selected when it was built; framing it stands back from it.
  pane->HandleContextMenuChoice(selected, apSeeView::kCentreOnSelectedItem);
  EXPECT_NE(position(), handler->HandlePositionT());
}

TEST_F(SeeViewMessages, TheObjectPreviewModeSubmenuFollowsTheHandleObject) {
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  nxBase* ball = Add("card", "Card");  // an object with display options
  nxBase* spot = Add("spotlight", "Spot");
  ASSERT_NE(dynamic_cast<apPreviewHandler*>(ball->PreviewHandler()), nullptr);
  ASSERT_TRUE(
      dynamic_cast<apPreviewHandler*>(ball->PreviewHandler())->SupportsPreviewDisplayOptions());
  auto* spotHandler = dynamic_cast<apPreviewHandler*>(spot->PreviewHandler());
  ASSERT_TRUE(spotHandler && !spotHandler->SupportsPreviewDisplayOptions());

  // The submenu is present in all three cases. With no object, or with one that has no display
  // options, it holds a single disabled entry that says why.
  struct Case {
    nxBase* object;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {nullptr, {"No Object: Click on Object Handle"}},
      {spot, {"No Preview Modes for Item"}},
      {ball,
       {"Hidden", "Bounding Box", "Wireframe", "    with Bounding Box", "Smooth Shaded",
        "Textured"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0]);
    canvas->SelectObjectExclusively(c.object);
    const apSeeView::ContextMenu built = pane->BuildContextMenu();
    OVMenu* modes = SubMenu(built.menu.get(), "Object Preview Mode");
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(Texts(modes), c.texts);
    if (c.texts.size() == 1) {
      EXPECT_EQ(modes->FindIDFromIndex(1), apSeeView::kNoPreviewModesItem);
      EXPECT_FALSE(PlatformEnabled(modes, 1));
    }
  }

  // Mode by mode the item of the current mode is checked; the box flag checks its own item.
  const char* mode = apPreviewDisplayOptions::ms_displayModeParam;
  const char* box = apPreviewDisplayOptions::ms_WFBoundingBoxParam;
  // The ids of modes 0 to 4 in order. 315 is left out because it belongs to the indented bounding
  // box entry, which is a flag and not a mode.
  const uint32_t items[] = {312, 313, 314, 316, 317};
  for (int m = 0; m < 5; ++m) {
    SCOPED_TRACE(m);
    ball->SetParam(mode, m, nxWhoSystem, true);
    // The box flag is set for mode 2 alone, so 315 must be checked in that round and clear in the
    // other four. In that round two items are checked at once, 314 for the mode and 315 for the
    // flag.
    ball->SetParam(box, static_cast<unsigned char>(m == 2 ? 1 : 0), nxWhoSystem, true);
    const apSeeView::ContextMenu built = pane->BuildContextMenu();
    OVMenu* modes = SubMenu(built.menu.get(), "Object Preview Mode");
    for (uint32_t id : items) EXPECT_EQ(modes->IsMenuItemChecked(id, false), id == items[m]) << id;
    EXPECT_EQ(modes->IsMenuItemChecked(315, false), m == 2);
  }
  // Choices set the mode, or flip the box flag.
  canvas->SelectObjectExclusively(ball);
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kSmoothShadedModeItem);
  // Starts at a value that is no mode. Smooth shaded is item 316, at index 3 of the list above, so
  // mode 3 is expected.
  int now = -1;
  ASSERT_TRUE(ball->GetParam(mode, now, nxWhoSystem));
  EXPECT_EQ(now, 3);
  // Starts at 1 while the last round of the loop left the flag at 0, so a read that fails to write
  // the variable is caught by the assertion. The flag is then flipped while the mode is smooth
  // shaded, so the item works outside wireframe mode as well.
  unsigned char withBox = 1;
  ball->GetParam(box, withBox, nxWhoSystem);
  ASSERT_EQ(withBox, 0);
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kWireframeBoxItem);
  ball->GetParam(box, withBox, nxWhoSystem);
  EXPECT_EQ(withBox, 1);
}

TEST_F(SeeViewMessages, APopulationHandleObjectOffersToStartOrFinishEditing) {
  nxBase* population = Add("populator_v4", "Trees");
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SelectObjectExclusively(population);
  std::vector<std::string> texts = Texts(pane->BuildContextMenu().menu.get());
  // An undocked menu ends with a separator and three items, so the fifth entry from the end is the
  // last one before that group, and that is where the editing item belongs.
  EXPECT_EQ(*(texts.end() - 5), "Start Editing Population Instances");
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kStartEditingItem);
  ASSERT_TRUE(canvas->IsEditingPopulation());
  texts = Texts(pane->BuildContextMenu().menu.get());
  EXPECT_EQ(*(texts.end() - 5), "Finish Editing Population Instances");
  // Listening begins after editing has started, so the one message counted comes from finishing.
  // Despite its name, the start message is sent then too.
  Heard heard(kStartPopulationEditingMessage);
  heard.ListenTo(LV2Core::Instance());
  pane->HandleContextMenuChoice(pane->BuildContextMenu(), apSeeView::kFinishEditingItem);
  ASSERT_EQ(heard.data.size(), 1u);
  // The cast to Populator4 has to come before the one to void*. An untyped pointer is compared by
  // its bare address, and the address of a base part may differ from that of the whole object.
  EXPECT_EQ(heard.data[0], static_cast<void*>(dynamic_cast<Populator4*>(population)));
  EXPECT_FALSE(canvas->IsEditingPopulation());
  canvas->SetEditedPopulation(nullptr);
}

TEST_F(SeeViewMessages, TheShortMenuOpensTheNodeInANewWindow) {
  nxBase* shader = Add("painted_shader", "Grey");
  auto pane = Make(1, 0, shader);
  LV2SecondaryWindowManager* windows = LV2SecondaryWindowManager::Instance();
  // The manager is shared, so the test counts from the windows already there instead of assuming
  // none. The assertion on the new count also has to hold before the last window is taken as the
  // new one and closed.
  const size_t before = windows->GetWindows().size();
  pane->HandleContextMenuChoice(pane->BuildShortContextMenu(), apSeeView::kOpenInNewWindowItem);
  ASSERT_EQ(windows->GetWindows().size(), before + 1);
  // A window left open would be counted by tests that run after this one.
  windows->GetWindows().back()->HandleClose();
  EXPECT_EQ(windows->GetWindows().size(), before);
}

// ---- the node choice list

TEST_F(SeeViewMessages, TheNodeChoiceListOrdersNamesByBytesAndWritesTheChosenNode) {
  nxBase* b = Add("sphere", "B");
  nxBase* a = Add("sphere", "a");
  // Outside the project a second node may carry the same name.
  testing::internal::CaptureStdout();
  nxBase* twin = nxCreateObject("sphere", nullptr, 0);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(twin, nullptr);
  twin->SetName("B");
  ASSERT_EQ(twin->Name(), nxString("B"));
  // A set of pointers is ordered by address, so which of the two nodes named "B" comes first
  // varies from run to run. The expected node is therefore worked out from a set of the same
  // pointers instead of being named.
  std::set<nxBase*> both = {b, twin};
  const nxBase* first = *both.begin();
  std::set<nxBase*> nodes = {a, b, twin};
  const auto choices = apSeeView::NodeChoices(nodes);
  // Three nodes give two choices, since a name is listed once and stands for the first node that
  // carries it. By bytes "B" is 66 and "a" is 97, so "B" comes first although a dictionary would
  // put it second.
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices.begin()->first, "B");  // capitals before small letters
  EXPECT_EQ(choices.begin()->second, first);
  EXPECT_EQ(std::next(choices.begin())->second, a);
  // The twin leaves the set before it is destroyed, because the same set is handed to the pane
  // below and must not hold a dead pointer.
  nodes.erase(twin);
  nxDestroyObject(twin);

  auto pane = Make(0, 0);
  nxBase* result = b;
  apPreviewNodeChoice request{&result, &nodes};
  Orvane::recording::ContextualMenuChoices().push_back(2);  // the second name
  Send(*pane, kPreviewNodeMenuMessage, &request);
  EXPECT_EQ(result, a);
  // Dismissing the menu is an answer too: the result becomes null and does not keep the node
  // chosen before.
  Orvane::recording::ContextualMenuChoices().push_back(0);  // dismissed
  Send(*pane, kPreviewNodeMenuMessage, &request);
  EXPECT_EQ(result, nullptr);
  // An empty set shows nothing and leaves the result.
  std::set<nxBase*> none;
  apPreviewNodeChoice empty{&result, &none};
  result = b;
  // This answer is queued in order not to be used. Finding it still in the queue at the end proves
  // that no menu was opened for the empty set.
  Orvane::recording::ContextualMenuChoices().push_back(1);
  Send(*pane, kPreviewNodeMenuMessage, &empty);
  EXPECT_EQ(result, b);
  EXPECT_EQ(Orvane::recording::ContextualMenuChoices().size(), 1u);
}

TEST_F(SeeViewMessages, TheCopyItemsPutThePickedPointOnTheClipboard) {
  auto pane = Make(0, 0);
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetCameraChoice(1);
  nxBase* camera = canvas->GetCameraSlot(0);
  ASSERT_NE(camera, nullptr);
  // Straight down onto a ball whose handle sits at (3, 20, 4): the pick is the handle.
  camera->SetParam("position", nxVector(3, 100, 4), nxWhoSystem, true);
  camera->SetParam("rotation", nxVector(-90, 0, 0), nxWhoSystem, true);
  nxBase* ball = Add("sphere", "Ball");
  ASSERT_NE(ball, nullptr);
  ball->SetParam("centre", nxVector(3, 20, 4), nxWhoSystem, true);
  canvas->SetObjectDisplayMode(2);
  const OVRect area = canvas->GetRenderAreaRect();
  Orvane::OVMouseEvent move;
  move.kind = Orvane::OVMouseEvent::kMoved;
  // The middle of the render area, moved up by one pixel. The camera looks straight down from
  // above the ball, so this is where the ball is hit.
  move.localPosition =
      Orvane::OVPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2 - 1);
  // The move is what fills in the hovered object and the picked point. The copy items work from
  // that pick, so it has to happen before a menu is built.
  canvas->MouseMoved(move);
  ASSERT_EQ(canvas->GetHoveredObject(), ball);
  struct Case {
    bool shortMenu;
    uint32_t item;
    const char* text;
  };
  // The altitude is the second coordinate of the picked point, so (3, 20, 4) gives "20". The full
  // and the short menu have their own ids for the same three items and must copy the same texts.
  const Case kCases[] = {
      {false, apSeeView::kCopyAltitudeItem, "20"},
      {false, apSeeView::kCopySlopeAngleItem, "0"},
      {false, apSeeView::kCopyCoordinatesItem, "xyz: 3, 20, 4"},
      {true, apSeeView::kShortCopyAltitudeItem, "20"},
      {true, apSeeView::kShortCopySlopeAngleItem, "0"},
      {true, apSeeView::kShortCopyCoordinatesItem, "xyz: 3, 20, 4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.item);
    // Refilled before every choice, so an item that copies nothing cannot pass on text left by an
    // earlier one.
    platform.clipboardText = "(none)";
    pane->HandleContextMenuChoice(
        c.shortMenu ? pane->BuildShortContextMenu() : pane->BuildContextMenu(), c.item);
    EXPECT_EQ(platform.clipboardText, c.text);
  }
}

// ---- keys

class SeeViewKeys : public SeeViewMessages {
 protected:
  static constexpr int32_t kKey = 77;
  void SetUp() override {
    pane = Make(0, 0);
    canvas = pane->GetCanvas();
  }
  void TearDown() override {
    // The binding manager is shared and outlives the fixture, so a binding left on this key would
    // still be in force for later tests.
    LV2InputBindingManager::Instance()->RemoveBinding(
        LV2InputBinding(kLV2PreviewDomain, 0, 0, Orvane::OVKeyCode(kKey)));
  }
  // A key-down of the key bound to the action.
  bool Press(int action, bool repeated = false) {
    // Binds the one test key to the wanted action before every press, so a single key code can
    // stand for each action in turn. The result tells whether the pane handled the key.
    LV2InputBindingManager::Instance()->SetBinding(kLV2PreviewDomain, 0, 0, Orvane::OVKeyCode(kKey),
                                                   static_cast<LV2InputAction>(action), false);
    Orvane::OVKeyEvent event;
    event.kind = 1;
    event.keyCode = kKey;
    event.extra = repeated ? apSeeView::kAutoRepeatKeyFlag : 0;
    return pane->HandleKeyDown(event);
  }

  std::unique_ptr<apSeeView> pane;
  // Borrowed from the pane and set once in SetUp. A test that replaces the pane must fetch the
  // canvas again before using it.
  apSeeViewGLWidget* canvas = nullptr;
};

TEST_F(SeeViewKeys, AKeyEventLeavesItsModifierBitsInTheCanvas) {
  Orvane::OVKeyEvent event;
  event.kind = 1;
  event.keyCode = kKey;  // unbound: the bits are kept all the same
  struct Case {
    uint32_t modifiers;
    bool shift, alt, control;
  };
  // The bits are replaced on each event, not added up: shift is set by the second row and gone
  // after the third. The command modifier on its own sets none of the three.
  const Case kCases[] = {
      {Orvane::kOVOptionModifier | Orvane::kOVShiftModifier, true, true, false},
      {Orvane::kOVShiftModifier | Orvane::kOVControlModifier, true, false, true},
      {Orvane::kOVCommandModifier, false, false, false},
      {Orvane::kOVControlModifier | Orvane::kOVOptionModifier, false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.modifiers);
    event.modifiers = c.modifiers;
    pane->HandleKeyDown(event);
    EXPECT_EQ(canvas->IsShiftHeld(), c.shift);
    EXPECT_EQ(canvas->IsAltOptionHeld(), c.alt);
    EXPECT_EQ(canvas->IsControlHeld(), c.control);
  }

  // A key the painting session takes still leaves its bit.
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const Orvane::OVKeyCode key(kKey);
  const uint32_t alt = Orvane::kOVOptionModifier;
  bindings->SetBinding(kLV2PaintModeDomain, 0, alt, key,
                       static_cast<LV2InputAction>(LV2PaintManager::kToggleStrokeTypeAction),
                       false);
  LV2PaintManager* paints = LV2PaintManager::Instance();
  // The shader lives on the stack and the painting session is given its address, so painting must
  // be stopped before the test ends.
  PaintedShader shader;
  paints->StartPainting(pane.get(), &shader);
  ASSERT_TRUE(paints->IsPaintingIn(pane.get()));
  event.modifiers = Orvane::kOVOptionModifier;
  EXPECT_TRUE(pane->HandleKeyDown(event));
  EXPECT_TRUE(canvas->IsAltOptionHeld());
  paints->StopPainting(pane.get());
  // TearDown removes just the preview binding without modifiers, so this one, in another domain
  // and with a modifier, has to be removed here.
  bindings->RemoveBinding(LV2InputBinding(kLV2PaintModeDomain, 0, static_cast<int32_t>(alt), key));
}

TEST_F(SeeViewKeys, WhileTheSceneIsBusyEveryKeyIsHandledAndNothingHappens) {
  // The counter is global and marks the scene as busy while it is above zero. It is lowered again
  // before the expectations run, so a failure cannot leave it raised for other tests.
  ++apRenderPreparationCount;
  const bool handled = Press(54);
  --apRenderPreparationCount;
  EXPECT_TRUE(handled);
  EXPECT_FALSE(canvas->IsFocusPointMode());
  ++apRenderPreparationCount;
  // With the scene idle the same press returns false, as the first row of the navigation test
  // shows. Being reported as handled is therefore the effect of the busy scene alone.
  EXPECT_TRUE(Press(0));  // unbound too
  --apRenderPreparationCount;
}

TEST_F(SeeViewKeys, AutoRepeatDoesNotToggleFocusPointOrLookAtBack) {
  struct Case {
    int action;
    bool (apSeeViewGLWidget::*mode)() const;
  };
  // Each row goes through three presses: the first turns the mode on, the auto-repeated one leaves
  // it on, and the third, a fresh press, turns it off.
  const Case cases[] = {{54, &apSeeViewGLWidget::IsFocusPointMode},
                        {56, &apSeeViewGLWidget::IsLookAtMode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_TRUE(Press(c.action));
    EXPECT_TRUE((canvas->*c.mode)());
    EXPECT_TRUE(Press(c.action, true));  // handled, ignored
    EXPECT_TRUE((canvas->*c.mode)());
    EXPECT_TRUE(Press(c.action));
    EXPECT_FALSE((canvas->*c.mode)());
  }
}

TEST_F(SeeViewKeys, TheContextKeyOpensAMenuOnlyOverTheCanvas) {
  auto& queue = Orvane::recording::ContextualMenuChoices();
  // The pointer sits at the pane's corner: in the toolbar of a full pane.
  queue.push_back(0);
  EXPECT_FALSE(Press(37));  // left to the navigation manager
  EXPECT_EQ(queue.size(), 1u);
  // A compact pane's canvas starts at the corner (edges count): its menu opens.
  pane = Make(1, 0);
  EXPECT_TRUE(Press(37));
  EXPECT_TRUE(queue.empty());
}

TEST_F(SeeViewKeys, KeysForOtherActionsAreLeftToTheNavigationManager) {
  // A key the navigation manager does not use stops its move; its zoom key starts its own.
  struct Case {
    int action;
    bool handled;
    uint32_t runningAfter;
  };
  const Case kCases[] = {{0, false, kNavStopMessage},
                         {38, false, kNavStopMessage},
                         {42, true, kNavZoomOutMessage},
                         {70, false, kNavStopMessage}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    // A move is started before every press so that stopping it can be seen. Returning false does
    // not mean that nothing happened: actions 0, 38 and 70 are not handled, yet they end the move.
    pane->GetNavigationManager().PerformAction(kNavMoveForwardMessage, 0.0f, 0.0, 0.0, nullptr);
    EXPECT_EQ(Press(c.action), c.handled);
    EXPECT_EQ(pane->GetNavigationManager().GetCurrentAction(), c.runningAfter);
  }
}

TEST_F(SeeViewKeys, PaneKeysFollowTheirButtons) {
  // 46: the pause button flips quietly and the canvas pauses itself.
  pane->GetPauseButton()->SetValue(0, 0);
  EXPECT_TRUE(Press(46));
  EXPECT_EQ(pane->GetPauseButton()->GetValue(), 1);
  EXPECT_TRUE(canvas->IsPaused());
  // 69: the depth-of-field helper, and its button follows.
  EXPECT_TRUE(Press(69));
  EXPECT_TRUE(canvas->GetDepthOfFieldHelper());
  EXPECT_EQ(pane->GetDepthOfFieldButton()->GetValue(), 1);
  // 65 measuring, 58 leaves it again.
  EXPECT_TRUE(Press(65));
  EXPECT_TRUE(canvas->IsMeasuring());
  EXPECT_TRUE(Press(58));
  EXPECT_FALSE(canvas->IsMeasuring());
}

TEST_F(SeeViewKeys, EachViewKeyChangesItsOwnSetting) {
  canvas->SetCameraChoice(1);  // the free camera, whose exposure the keys step
  apViewObject* view = canvas->GetViewObject();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Owner(), nullptr);
  nxBase* viewed = view->Owner();
  // The reader and the setter are plain function pointers, so the lambdas below must capture
  // nothing. All settings are read as double, flags as 0 or 1, so that one loop can compare them.
  struct Case {
    int action;
    double (*read)(apSeeViewGLWidget&, nxBase&);
    double before;  // set through `set` when it is given
    void (*set)(apSeeViewGLWidget&, nxBase&, double);
    int direction;  // +1 up, -1 down, 0 flipped
  };
  auto exposure = [](apSeeViewGLWidget&, nxBase& node) {
    double value = 0.0;
    node.GetParam("light_exposure", value, nxWhoSystem);
    return value;
  };
  auto setExposure = [](apSeeViewGLWidget&, nxBase& node, double value) {
    node.SetParam("light_exposure", value, nxWhoSystem, true);
  };
  auto nearClip = [](apSeeViewGLWidget& c, nxBase&) { return c.GetNearClip(); };
  auto setNearClip = [](apSeeViewGLWidget& c, nxBase&, double value) { c.SetNearClip(value); };
  auto compass = [](apSeeViewGLWidget& c, nxBase&) { return c.IsCompassShown() ? 1.0 : 0.0; };
  auto compassMode = [](apSeeViewGLWidget& c, nxBase&) { return double(c.GetCompassMode()); };
  auto thirds = [](apSeeViewGLWidget& c, nxBase&) { return c.GetShowThirdsGrid() ? 1.0 : 0.0; };
  auto frameTime = [](apSeeViewGLWidget& c, nxBase&) { return c.GetShowFrameTime() ? 1.0 : 0.0; };
  const Case kCases[] = {
      {50, exposure, 1.0, setExposure, +1}, {51, exposure, 1.0, setExposure, -1},
      {52, nearClip, 1.0, setNearClip, +1}, {53, nearClip, 1.0, setNearClip, -1},
      {63, compass, 0.0, nullptr, 0},       {64, compassMode, 0.0, nullptr, 0},
      {67, thirds, 0.0, nullptr, 0},        {68, frameTime, 0.0, nullptr, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    if (c.set) c.set(*canvas, *viewed, c.before);
    // The value is read back instead of being taken from the table, because rows without a setter
    // start from whatever the canvas holds and their 0.0 is not used.
    const double before = c.read(*canvas, *viewed);
    EXPECT_TRUE(Press(c.action));
    const double after = c.read(*canvas, *viewed);
    if (c.direction > 0) {
      EXPECT_GT(after, before);
    } else if (c.direction < 0) {
      EXPECT_LT(after, before);
    } else {
      EXPECT_NE(after, before);
    }
  }
  // Near clip steps by ten either way.
  canvas->SetNearClip(1.0);
  Press(52);
  EXPECT_DOUBLE_EQ(canvas->GetNearClip(), 10.0);
  Press(53);
  Press(53);
  EXPECT_DOUBLE_EQ(canvas->GetNearClip(), 0.1);
}

TEST_F(SeeViewKeys, TheCopyViewKeyWarnsWithoutAnActiveCamera) {
  // The key counts as handled even though it can only warn. Both output streams are searched, so
  // the test does not depend on which one carries the message.
  const auto out = nxtest::Capture([&] { EXPECT_TRUE(Press(66)); });
  EXPECT_NE((out.out + out.err).find("There is no active camera!"), std::string::npos);
}

TEST(SeeViewManipMode, EachStepMovesToTheNextModeTheHandlerOffers) {
  struct Case {
    int mode, rotation, scale, next;
  };
  // The cycle is 1, 2, 4 and back to 1. Mode 2 is skipped when the rotation value is 0 and mode 4
  // when the scale value is 0, so (1, 0, 7) goes to 4 and (1, 0, 0) stays at 1. Mode 0 enters the
  // cycle at 1, while 3 and 8 are left as they are.
  const Case cases[] = {
      {0, 7, 7, 1}, {4, 7, 7, 1}, {1, 7, 7, 2}, {1, 0, 7, 4}, {1, 0, 0, 1},
      {2, 7, 7, 4}, {2, 7, 0, 1}, {3, 7, 7, 3}, {8, 7, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.rotation) + " " +
                 std::to_string(c.scale));
    EXPECT_EQ(apSeeView::NextManipMode(c.mode, c.rotation, c.scale), c.next);
  }
}

TEST_F(SeeViewKeys, TheTransformModeKeyStepsTheSelectedObjectAndRestarts) {
  EXPECT_TRUE(Press(60));  // nothing selected: handled all the same
  nxBase* ball = Add("sphere", "Ball");
  auto* handler = dynamic_cast<apPreviewHandler*>(ball->PreviewHandler());
  ASSERT_NE(handler, nullptr);
  canvas->SelectObjectExclusively(ball);
  // Starts at the end of the cycle, so a single step has to wrap round to 1. The drain that
  // follows makes sure that the restart seen afterwards comes from the key and not from selecting
  // the ball.
  handler->SetManipMode(4);
  Drain(canvas);
  EXPECT_TRUE(Press(60));
  EXPECT_EQ(handler->GetManipMode(), 1);
  EXPECT_TRUE(canvas->IsRestartRequested());
  EXPECT_TRUE(Press(62));
  EXPECT_TRUE(handler->m_showDropPoint);
}

}  // namespace
