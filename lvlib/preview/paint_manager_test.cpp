// Tests of the paint manager: its registry through the node framework's hooks, the panes'
// sessions, their input, the dabs of a stroke and the paint menu.
#include "lvlib/preview/paint_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/render/view.h"
#include "orvane/core/event.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// The manager is a process-wide instance, so the counts here are compared with a starting value
// instead of with zero; nodes registered elsewhere may already be in it.
TEST(LV2PaintManager, NodesRegisterThroughTheHooksAndLeaveWhenDestroyed) {
  LV2PaintManager* manager = LV2PaintManager::Instance();
  // An ASSERT, because the free nxPaintManager functions used below reach the manager through this
  // callback; with another function installed, the later checks would say nothing about it.
  ASSERT_EQ(nxPaintManagerRegisterNodeCallback, &LV2PaintManager::RegisterNodeHook);
  const size_t before = manager->NumRegisteredNodes();
  auto node = std::make_unique<nxBase>();
  // A value the notify callback would overwrite, so finding it unchanged at the end proves that no
  // notification came.
  int notified = -1;
  LV2PaintManagerCallbacks callbacks;
  callbacks.notify = [&notified](LV2PaintManagerNotification n) { notified = n; };
  nxPaintManagerRegisterNode(node.get(), callbacks);
  EXPECT_TRUE(manager->IsRegistered(node.get()));
  // A second registration replaces the callbacks, it adds no entry.
  nxPaintManagerRegisterNode(node.get(), callbacks);
  EXPECT_EQ(manager->NumRegisteredNodes(), before + 1);
  // A null node is ignored: the count stays at one above the start.
  nxPaintManagerRegisterNode(nullptr, callbacks);
  EXPECT_EQ(manager->NumRegisteredNodes(), before + 1);

  // Kept as a lookup key. After the reset it points to a dead object and must not be dereferenced.
  const nxBase* gone = node.get();
  node.reset();
  EXPECT_FALSE(manager->IsRegistered(gone));
  EXPECT_EQ(manager->NumRegisteredNodes(), before);
  EXPECT_EQ(notified, -1);  // leaving the registry notifies no one
}

// The node stays alive here, so its leaving the registry can come from the explicit call alone and
// not from its destructor.
TEST(LV2PaintManager, UnregisteringThroughTheHookForgetsTheNode) {
  LV2PaintManager* manager = LV2PaintManager::Instance();
  nxBase node;
  LV2PaintManagerCallbacks callbacks;
  nxPaintManagerRegisterNode(&node, callbacks);
  nxPaintManagerUnregisterNode(&node);
  EXPECT_FALSE(manager->IsRegistered(&node));
}

// Picture controls (the panes) count their redraw requests by control, so that a request made
// on a pane while it is being destroyed is still seen.
class PanePlatform : public lvapptest::WindowPlatform {
 public:
  Orvane::details::OVControlImp* CreatePictureControlImp(Orvane::OVControl* c) override {
    return new CountingImp(c, this);
  }
  std::map<const void*, int> redraws;

 private:
  class CountingImp : public ControlImp {
   public:
    CountingImp(Orvane::OVControl* c, PanePlatform* p) : ControlImp(c), owner_(c), p_(p) {}
    void RequestRedraw() override { ++p_->redraws[owner_]; }

   private:
    // Held as an untyped address because it serves purely as a map key, which stays usable while
    // the control itself is being torn down.
    const void* owner_;
    PanePlatform* p_;
  };
};

// The hub's messages of painting, with the records they carry copied while they are delivered.
class CoreLog : public Orvane::OVMessenger {
 public:
  // Listening begins at construction, so a test decides by the place of its CoreLog what is
  // logged: messages sent earlier do not appear.
  CoreLog() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    // The record is copied here, whereas `data` keeps the bare pointer. Later checks may compare
    // the pointers in `data` but should read the fields from `added`.
    if (id == kNetworkNodeAddedMessage)
      added.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
    // Other hub traffic is dropped, which lets tests compare the whole of `ids` with an exact
    // sequence. A kind added here will show up in those comparisons.
    if (id == kPaintToolActivatedMessage || id == kRestartPreviewsMessage ||
        id == kNetworkNodeAddedMessage || id == kNetworkBeginUpdateMessage ||
        id == kNetworkEndUpdateMessage) {
      // `ids` and `data` grow together, so data[i] belongs to ids[i]; a test that clears one has
      // to clear the other.
      ids.push_back(id);
      data.push_back(message.GetData());
    }
  }
  std::vector<uint32_t> ids;
  std::vector<void*> data;
  std::vector<apNetworkNodeAddedRecord> added;
};

// A paintable node that is not a painted shader: it logs what it is told and answers the mode
// query with `mode` (none while it is negative). The log outlives the node.
struct Recorder {
  // With `answers` false the query callback is left empty, which is a different case from a query
  // that is present and returns false.
  explicit Recorder(const char* name, bool answers = true) {
    node = std::make_unique<nxBase>();
    node->SetName(nxString(name));
    LV2PaintManagerCallbacks callbacks;
    // Both callbacks capture `this`, so the recorder has to stay where it was built for as long as
    // the node is registered.
    callbacks.notify = [this](LV2PaintManagerNotification n) { heard.push_back(n); };
    if (answers)
      callbacks.query = [this](LV2PaintManagerQueryType, void* answer) {
        // Refusing leaves the caller's answer byte untouched.
        if (mode < 0) return false;
        *static_cast<unsigned char*>(answer) = static_cast<unsigned char>(mode);
        return true;
      };
    nxPaintManagerRegisterNode(node.get(), callbacks);
  }
  // A copy would carry callbacks that still point at the first recorder, hence no copying;
  // declaring these also rules out the implicit moves.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<int> heard;
  // The tests use 1 for painting, 0 for erasing, a negative value for no answer and 2 for an
  // answer that is neither mode. Notifications do not change it: a test that wants the node to
  // follow a switch sets it by hand.
  int mode = 1;
  // Members are destroyed in reverse order of declaration, so as the last one the node dies while
  // `heard` and `mode`, which its callbacks use, still exist. Keep it last.
  std::unique_ptr<nxBase> node;  // goes first
};

// A camera at the origin looking along +z over a 100 x 100 image, seen through a canvas.
struct Viewpoint {
  Viewpoint() {
    camera.View()->Init(nxVector(0, 0, 0), nxRotation(0.0, 0.0, 0.0, 4), 100, 100, 0.5, 0.5, false,
                        kProjectionPerspective);
    // The canvas is declared after the camera and so is destroyed before it; the camera outlives
    // the canvas that looks through it.
    canvas.LookThroughCamera(&camera);
  }
  apCameraNode camera;
  apSeeViewGLWidget canvas;
};

// Shared by the bindings and the key events of the tests. The values have to differ from one
// another and from 65, which a test sends as an unbound key.
constexpr uint32_t kToggleKey = 84, kStopKey = 27, kGrowKey = 43, kShrinkKey = 45;

// Sets up known paint bindings and panes with counting canvases on top of the main window world,
// which supplies the window, project and platform the tests use.
class PaintManagerTest : public lvapptest::MainWindowWorldOn<PanePlatform> {
 protected:
  // GoogleTest calls this once before the first test of the suite, not before each test.
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }

  // The current bindings are copied before anything is cleared. This relies on `bindings` being
  // declared ahead of `savedBindings`, since members are initialized in declaration order.
  PaintManagerTest() : savedBindings(bindings->GetBindingMap()) {
    // Known bindings of the paint domain: left button strokes, right button toggles the mode,
    // keys toggle, stop and size the brush, the wheel sizes it.
    bindings->ClearBindings();
    // A default key code stands for "no key" in the bindings of buttons and wheel.
    const Orvane::OVKeyCode none;
    Bind(1, 0, 0, none, LV2PaintManager::kBrushStrokeAction);
    Bind(2, 0, 0, none, LV2PaintManager::kToggleStrokeTypeAction);
    // Wheel direction 2 grows the brush and 1 shrinks it, both on axis 2; Mouse() fills in the
    // same axis for a wheel event, otherwise these bindings would not match.
    Bind(0, 2, 2, none, LV2PaintManager::kIncreaseBrushSizeAction);
    Bind(0, 1, 2, none, LV2PaintManager::kDecreaseBrushSizeAction);
    Bind(0, 0, 0, Orvane::OVKeyCode(kToggleKey), LV2PaintManager::kToggleStrokeTypeAction);
    Bind(0, 0, 0, Orvane::OVKeyCode(kStopKey), LV2PaintManager::kStopEditingAction);
    Bind(0, 0, 0, Orvane::OVKeyCode(kGrowKey), LV2PaintManager::kIncreaseBrushSizeAction);
    Bind(0, 0, 0, Orvane::OVKeyCode(kShrinkKey), LV2PaintManager::kDecreaseBrushSizeAction);
  }
  // The binding manager is shared by the whole process, so the test's bindings are removed before
  // the saved ones go back; without this, later tests would run with the bindings of this fixture.
  ~PaintManagerTest() override {
    bindings->ClearBindings();
    for (const auto& [binding, action] : savedBindings) bindings->AddBinding(binding, action);
  }

  void Bind(uint32_t buttons, int32_t wheelDirection, int32_t wheelAxis,
            const Orvane::OVKeyCode& key, int32_t action) {
    bindings->SetBinding(kLV2PaintModeDomain, buttons, wheelDirection, wheelAxis, 0, key,
                         static_cast<LV2InputAction>(action), false);
  }
  // A pane asks its canvas to redraw: each test pane gets a canvas that counts the requests,
  // kept here by the pane's address so a pane destroyed mid-session can still be asked about.
  struct CountingCanvas : apSeeViewGLWidget {
    // Counts the request and does not pass it on to the base class. This count is separate from
    // GetRedrawCount(), which Refreshes() reads.
    void RequestRedraw() override { ++redraws; }
    int redraws = 0;
  };
  // The pane gets a raw pointer while the fixture's map owns the canvas. Moving the unique_ptr
  // into the map does not move the canvas, so the pointer given to the pane stays valid.
  std::unique_ptr<apSeeView> NewPane() {
    auto pane = std::make_unique<apSeeView>(Orvane::OVRect{}, *window);
    auto canvas = std::make_unique<CountingCanvas>();
    pane->SetCanvas(canvas.get());
    // Should a new pane get the address of a destroyed one, the assignment replaces the old canvas
    // and its counts start again from zero.
    paneCanvases[pane.get()] = std::move(canvas);
    return pane;
  }
  int Redraws(const void* pane) {
    // Uses find() because operator[] would insert a null canvas for an unknown address, and the
    // dereference that follows would crash.
    auto found = paneCanvases.find(pane);
    return found == paneCanvases.end() ? 0 : found->second->redraws;
  }
  // The canvas's own redraws: each refresh of its painted preview makes one.
  unsigned Refreshes(const void* pane) {
    auto found = paneCanvases.find(pane);
    return found == paneCanvases.end() ? 0 : found->second->GetRedrawCount();
  }
  // A fixture member, so the canvases outlive the panes, which are locals of the test bodies.
  std::map<const void*, std::unique_ptr<CountingCanvas>> paneCanvases;

  // A non-zero wheel direction also sets the axis to 2, as the wheel bindings expect; button and
  // move events leave both at 0.
  static Orvane::OVMouseEvent Mouse(uint32_t kind, uint32_t button, int32_t wheelDirection = 0) {
    Orvane::OVMouseEvent event;
    event.kind = kind;
    event.button = button;
    event.wheelDirection = wheelDirection;
    event.wheelAxis = wheelDirection ? 2 : 0;
    return event;
  }
  static Orvane::OVKeyEvent Key(uint32_t code) {
    Orvane::OVKeyEvent event;
    event.kind = 1;
    event.keyCode = code;
    return event;
  }
  // A command is recognized by its code and number together; the menu test sends a right number
  // under another code and expects it to be ignored.
  static Orvane::OVCommand Command(uint32_t number) {
    return Orvane::OVCommand(LV2PaintManager::kCommandCode, number);
  }

  // The menu's items as "text[*]@number" (a check mark, the command number), separators "-".
  static std::vector<std::string> Items(const Orvane::OVMenu& menu) {
    std::vector<std::string> items;
    // Menu positions count from 1, hence the start at 1 and the inclusive end.
    for (uint32_t i = 1; i <= menu.CountMenuItems(); ++i) {
      Orvane::OVMenuItem item;
      menu.CopyMenuItem(menu.FindIDFromIndex(i), item);
      if (item.IsSeparator()) {
        items.push_back("-");
        continue;
      }
      std::string text = item.GetText() + (item.IsChecked() ? "*" : "");
      if (item.GetSubMenu()) text += ">";
      // The number is added just for commands with the manager's own code. A checked item with
      // command 2 becomes "Eraser mode*@2", while the item that opens the submenu reads "Start
      // painting shader>" without a number.
      if (item.GetCommand().GetSignature().code == LV2PaintManager::kCommandCode)
        text += "@" + std::to_string(item.GetCommand().GetSignature().number);
      items.push_back(text);
    }
    return items;
  }

  LV2PaintManager* manager = LV2PaintManager::Instance();
  // Has to stay above `savedBindings`, whose initializer reads through this pointer.
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  LV2InputBindingManager::BindingMap savedBindings;
};

// Two panes paint two nodes at once, then one pane changes its node, is given an unregistered one,
// and a message for a single pane arrives. The order in which each node hears of start and end is
// the main point.
TEST_F(PaintManagerTest, EachPaneHasItsOwnSessionAndANewOneEndsTheOldFirst) {
  Recorder red("Red"), blue("Blue");
  auto a = NewPane(), b = NewPane();
  CoreLog log;

  manager->StartPainting(a.get(), red.node.get());
  manager->StartPainting(b.get(), blue.node.get());
  EXPECT_EQ(manager->FindPaintSession(a.get()), red.node.get());
  EXPECT_EQ(manager->FindPaintSession(b.get()), blue.node.get());
  EXPECT_TRUE(manager->IsPaintingIn(a.get()));
  EXPECT_FALSE(manager->IsPaintingIn(nullptr));
  EXPECT_EQ(red.heard, std::vector<int>{kPaintSessionStarted});
  EXPECT_EQ(blue.heard, std::vector<int>{kPaintSessionStarted});
  EXPECT_EQ(log.ids,
            (std::vector<uint32_t>{kPaintToolActivatedMessage, kPaintToolActivatedMessage}));
  // The activation message carries the pane as its data, not the node being painted.
  EXPECT_EQ(log.data, (std::vector<void*>{a.get(), b.get()}));

  // Pane a turns to blue: red hears the end first, the pane is redrawn once.
  const int redrawsBefore = Redraws(a.get());
  manager->StartPainting(a.get(), blue.node.get());
  EXPECT_EQ(red.heard, (std::vector<int>{kPaintSessionStarted, kPaintSessionEnded}));
  EXPECT_EQ(blue.heard, (std::vector<int>{kPaintSessionStarted, kPaintSessionStarted}));
  EXPECT_EQ(manager->FindPaintSession(a.get()), blue.node.get());
  // Ending the old session and opening the new one costs a single redraw request together, not one
  // for each half.
  EXPECT_EQ(Redraws(a.get()), redrawsBefore + 1);

  // An unregistered node opens nothing, but the preview is refreshed whatever happened.
  nxBase stranger;
  // The old session of pane b is ended before the new node is looked at, so a refused node leaves
  // the pane with no session at all.
  manager->StartPainting(b.get(), &stranger);
  EXPECT_FALSE(manager->IsPaintingIn(b.get()));
  EXPECT_EQ(blue.heard.back(), kPaintSessionEnded);
  // One refresh for each StartPainting call on the pane: red then blue for a, blue then the
  // stranger for b. The refused call counts as well.
  EXPECT_EQ(Refreshes(a.get()), 2u);
  EXPECT_EQ(Refreshes(b.get()), 2u);

  // The measure tool of pane a ends a's session only.
  manager->StartPainting(b.get(), red.node.get());
  // Sent through the hub with pane a as the data; the manager picks the session to end by that
  // pane.
  LV2SendMessageToCore(nullptr, kMeasureToolActivatedMessage, a.get());
  EXPECT_FALSE(manager->IsPaintingIn(a.get()));
  EXPECT_EQ(manager->FindPaintSession(b.get()), red.node.get());
  manager->StopPainting(b.get());
  EXPECT_EQ(manager->NumSessions(), 0u);
}

// The two callback sets differ in value, notify and query, so each check below shows which set the
// manager kept.
TEST_F(PaintManagerTest, RegisteringANodeAgainReplacesItsCallbacks) {
  auto node = std::make_unique<nxBase>();
  std::vector<int> first, second;
  LV2PaintManagerCallbacks old;
  old.value = 1;
  old.notify = [&first](LV2PaintManagerNotification n) { first.push_back(n); };
  old.query = [](LV2PaintManagerQueryType, void*) { return false; };
  nxPaintManagerRegisterNode(node.get(), old);
  LV2PaintManagerCallbacks fresh;
  fresh.value = 2;
  fresh.pointer = &second;
  fresh.notify = [&second](LV2PaintManagerNotification n) { second.push_back(n); };
  fresh.query = [](LV2PaintManagerQueryType, void* answer) {
    *static_cast<unsigned char*>(answer) = 0;
    return true;
  };
  // Taken after the first registration, so this count already includes the node; that is why the
  // last check expects one less.
  const size_t registered = manager->NumRegisteredNodes();
  nxPaintManagerRegisterNode(node.get(), fresh);
  EXPECT_EQ(manager->NumRegisteredNodes(), registered);

  auto pane = NewPane();
  manager->StartPainting(pane.get(), node.get());
  ASSERT_NE(manager->GetSession(pane.get()), nullptr);
  // The session exposes the callbacks it works with, including the plain value and pointer given
  // at registration.
  EXPECT_EQ(manager->GetSession(pane.get())->callbacks.value, 2);
  EXPECT_EQ(manager->GetSession(pane.get())->callbacks.pointer, &second);
  // Starts at 1 so that a 0 afterwards must have been written by the new query; the old one
  // returned false and wrote nothing.
  unsigned char mode = 1;
  EXPECT_TRUE(manager->Query(pane.get(), kPaintQueryPaintMode, &mode));
  EXPECT_EQ(mode, 0);  // the new query answers
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<int>{kPaintSessionStarted});

  // Listened to once: its destruction ends the session and leaves the registry.
  node.reset();
  EXPECT_FALSE(manager->IsPaintingIn(pane.get()));
  EXPECT_EQ(manager->NumRegisteredNodes(), registered - 1);
}

// A node can go by destruction or by unregistering; both are tried while it is being painted. In
// either case the session disappears without kPaintSessionEnded and, for the destroyed node,
// without a redraw of the pane.
TEST_F(PaintManagerTest, APaintedNodeGoingAwayEndsItsSessionsSilently) {
  Recorder red("Red"), blue("Blue");
  auto a = NewPane(), b = NewPane();
  manager->StartPainting(a.get(), red.node.get());
  manager->StartPainting(b.get(), blue.node.get());
  const int redrawsA = Redraws(a.get());

  // Destroys the node but not its recorder, so `heard` can still be read afterwards.
  red.node.reset();  // destroyed while painted
  EXPECT_FALSE(manager->IsPaintingIn(a.get()));
  EXPECT_FALSE(manager->IsTalkingWith(a.get()));
  EXPECT_EQ(red.heard, std::vector<int>{kPaintSessionStarted});
  EXPECT_EQ(Redraws(a.get()), redrawsA);

  nxPaintManagerUnregisterNode(blue.node.get());  // unregistered while painted
  EXPECT_FALSE(manager->IsPaintingIn(b.get()));
  EXPECT_FALSE(manager->IsTalkingWith(b.get()));
  EXPECT_EQ(blue.heard, std::vector<int>{kPaintSessionStarted});
}

// The reverse of a vanishing node: here the node survives and does hear kPaintSessionEnded, while
// the dying pane must not be asked to redraw.
TEST_F(PaintManagerTest, APaneDestroyedWhilePaintingEndsTheSessionWithoutTouchingThePane) {
  Recorder red("Red");
  auto pane = NewPane();
  // Taken before the reset, since the pane's counting canvas is looked up by this address after
  // the pane is gone.
  const void* address = pane.get();
  manager->StartPainting(pane.get(), red.node.get());
  const int redraws = Redraws(address);
  pane.reset();
  EXPECT_EQ(manager->NumSessions(), 0u);
  EXPECT_EQ(red.heard, (std::vector<int>{kPaintSessionStarted, kPaintSessionEnded}));
  EXPECT_EQ(Redraws(address), redraws);
}

// The handlers return the number of the action they carried out and 0 when the event was not used:
// 113 for the stroke, 115 toggle, 116 stop, 117 grow and 118 shrink.
TEST_F(PaintManagerTest, StrokesModesAndBrushSizesComeFromTheBoundInput) {
  Recorder red("Red");
  auto pane = NewPane();
  CoreLog log;
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, 1);
  Orvane::OVKeyEvent toggle = Key(kToggleKey);

  // Without a session nothing is consumed and nothing is sent.
  EXPECT_EQ(manager->HandleMouseDown(pane.get(), press), 0);
  EXPECT_EQ(manager->HandleKeyEvent(pane.get(), toggle), 0);
  EXPECT_EQ(manager->HandleKeyEvent(nullptr, toggle), 0);
  manager->StartPainting(pane.get(), red.node.get());
  // Drops what the session start produced, so the comparisons below see the stroke alone.
  red.heard.clear();
  log.ids.clear();
  log.data.clear();

  // A stroke: the mode the node answers is told again before the stroke begins.
  red.mode = 0;
  EXPECT_EQ(manager->HandleMouseDown(pane.get(), press), 113);
  Orvane::OVMouseEvent drag = Mouse(Orvane::OVMouseEvent::kMoved, 1);
  // A move with the button held is consumed as part of the stroke but tells the node nothing: the
  // list checked below has no entry between begin and end.
  EXPECT_EQ(manager->HandleMouseMoved(pane.get(), drag), 113);
  Orvane::OVMouseEvent hover = Mouse(Orvane::OVMouseEvent::kMoved, 0);
  EXPECT_EQ(manager->HandleMouseMoved(pane.get(), hover), 0);
  Orvane::OVMouseEvent release = Mouse(Orvane::OVMouseEvent::kButtonUp, 1);
  EXPECT_EQ(manager->HandleMouseUp(pane.get(), release), 113);
  EXPECT_EQ(red.heard, (std::vector<int>{kPaintModeErase, kPaintStrokeBegin, kPaintStrokeEnd}));
  // One restart message for the whole stroke, sent with null data rather than with the pane.
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kRestartPreviewsMessage});
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
  red.heard.clear();

  // A node that does not answer counts as painting.
  red.mode = -1;
  EXPECT_EQ(manager->HandleMouseDown(pane.get(), press), 113);
  // Just the first entry is checked, as the mode has to be announced ahead of the stroke itself.
  EXPECT_EQ(red.heard.front(), kPaintModePaint);
  red.heard.clear();

  // The mode toggles by key without a redraw, and on the release of its button.
  const int redraws = Redraws(pane.get());
  EXPECT_EQ(manager->HandleKeyEvent(pane.get(), toggle), 115);
  EXPECT_EQ(Redraws(pane.get()), redraws);
  Orvane::OVMouseEvent rightUp = Mouse(Orvane::OVMouseEvent::kButtonUp, 2);
  EXPECT_EQ(manager->HandleMouseUp(pane.get(), rightUp), 115);
  Orvane::OVMouseEvent rightDown = Mouse(Orvane::OVMouseEvent::kButtonDown, 2);
  // The press of a button bound to toggling returns 0 and adds no notification; only its release
  // toggles. The two entries checked next come from the key and that release.
  EXPECT_EQ(manager->HandleMouseDown(pane.get(), rightDown), 0);
  EXPECT_EQ(red.heard, (std::vector<int>{kPaintModeToggle, kPaintModeToggle}));
  red.heard.clear();

  // Brush sizes by key and wheel, each with a redraw; an unbound key does nothing.
  struct Case {
    const char* what;
    int32_t got;
    int32_t action;
    int heard;
  };
  Orvane::OVKeyEvent grow = Key(kGrowKey), shrink = Key(kShrinkKey), other = Key(65);
  Orvane::OVMouseEvent away = Mouse(Orvane::OVMouseEvent::kWheelMoved, 0, 2);
  Orvane::OVMouseEvent toward = Mouse(Orvane::OVMouseEvent::kWheelMoved, 0, 1);
  const int before = Redraws(pane.get());
  // The handlers run inside the initializer. Braced lists are evaluated from left to right, so the
  // calls happen in table order and the notification of case i is red.heard[i].
  const Case kCases[] = {
      {"grow key", manager->HandleKeyEvent(pane.get(), grow), 117, kPaintBrushGrow},
      {"shrink key", manager->HandleKeyEvent(pane.get(), shrink), 118, kPaintBrushShrink},
      {"wheel away", manager->HandleMouseWheel(pane.get(), away), 117, kPaintBrushGrow},
      {"wheel toward", manager->HandleMouseWheel(pane.get(), toward), 118, kPaintBrushShrink},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].what);
    EXPECT_EQ(kCases[i].got, kCases[i].action);
    // An ASSERT, to stop before the next line reads past the end of `heard`.
    ASSERT_GT(red.heard.size(), i);
    EXPECT_EQ(red.heard[i], kCases[i].heard);
  }
  EXPECT_EQ(Redraws(pane.get()), before + 4);
  EXPECT_EQ(manager->HandleKeyEvent(pane.get(), other), 0);
  // A button press handed to the wheel handler is not used, although its button is bound to the
  // stroke.
  EXPECT_EQ(manager->HandleMouseWheel(pane.get(), press), 0);

  // The stop key ends the session.
  Orvane::OVKeyEvent stop = Key(kStopKey);
  EXPECT_EQ(manager->HandleKeyEvent(pane.get(), stop), 116);
  EXPECT_FALSE(manager->IsPaintingIn(pane.get()));
  EXPECT_EQ(red.heard.back(), kPaintSessionEnded);
  // Four requests came from the brush sizes; two more have been added by the time the stop key has
  // ended the session.
  EXPECT_EQ(Redraws(pane.get()), before + 6);
}

// The blobs of a shader, ordered along z (the strokes below run along the camera's axis).
std::vector<nxTaggedSphere> BlobsAlongZ(const PaintedShader& shader) {
  // The functor appends to the vector while the tree is walked. The tree's order need not be the
  // order of painting, so sorting by z restores the order of a stroke that runs towards larger z.
  // Blobs with equal z may come in either order.
  std::vector<nxTaggedSphere> blobs;
  PaintedShader_GatheringFunctor gather(&blobs, &shader);
  shader.Tree().Loop(gather);
  std::sort(blobs.begin(), blobs.end(), [](const nxTaggedSphere& p, const nxTaggedSphere& q) {
    return p.centre.z < q.centre.z;
  });
  return blobs;
}

// Runs strokes along the camera's axis, so a blob's z alone tells its place on the path and
// whether the camera sees it.
TEST_F(PaintManagerTest, DabsAreSpacedAlongTheBrushPathAndTheEndDabDecides) {
  PaintedShader shader;
  Viewpoint viewpoint;
  auto pane = NewPane();
  // Swaps the counting canvas for one that looks through a camera, which UpdateBrush needs. The
  // shader and the viewpoint are declared before the pane and so outlive it.
  pane->SetCanvas(&viewpoint.canvas);
  // No registration precedes this; the session opens because a PaintedShader enters the registry
  // itself.
  manager->StartPainting(pane.get(), &shader);
  nxView* view = viewpoint.camera.View();
  // Projects the world point to screen space and asks the view about the result, giving the test
  // its own yardstick for the expected return values.
  auto visible = [view](const nxVector& p) {
    nxVector v, s;
    view->WPos2SPos(&p, &v, &s, 1);
    return view->Visibility(s, nxVector(0, 0, 0));
  };
  // Preconditions of the table: points in front of the camera are seen and points behind it are
  // not. If either failed, the blob counts below would mean nothing.
  ASSERT_TRUE(visible(nxVector(0, 0, 10)));
  ASSERT_FALSE(visible(nxVector(0, 0, -10)));

  // Each case is one stroke of two brush updates: the first places a dab at fromZ, the second
  // fills the path up to toZ and adds the end dab.
  struct Case {
    const char* what;
    double fromZ, fromRadius, toZ, toRadius;
    // The counts fit a spacing of 0.4 times the first radius. From 10 to 14.1 with radius 1 that
    // is 4.1 / 0.4, rounded down to 10 steps: first dab, 9 between, end dab, so 11. From 10 to
    // 10.7 there is 1 step and nothing between the two ends.
    size_t blobs;  // the first dab (when visible) included
    // What the second update returns: 0 when the end point is visible, 1 when it is not, even if
    // dabs were placed on the way.
    int result;
  };
  // 400 units at radius 0.001 would take a million steps; 501 blobs mean the path was held to 500.
  // Radius 0 gives no spacing to divide by and leaves the two ends. From -10.2 to 10 there are 50
  // steps of 0.404, and steps 26 to 50 have z above 0: 25 blobs. In the opposite direction steps 0
  // to 24 do, again 25.
  const Case kCases[] = {
      {"10 spacings", 10.0, 1.0, 14.1, 0.5, 11, 0},
      {"a million spacings", 10.0, 0.001, 410.0, 0.001, 501, 0},
      {"radius 0 at both ends", 10.0, 0.0, 20.0, 0.0, 2, 0},
      {"less than two spacings", 10.0, 1.0, 10.7, 1.0, 2, 0},
      {"an invisible first point", -10.2, 1.0, 10.0, 1.0, 25, 0},
      {"an invisible end point", 10.0, 1.0, -10.2, 1.0, 25, 1},
  };
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, 1);
  Orvane::OVMouseEvent release = Mouse(Orvane::OVMouseEvent::kButtonUp, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Empties the shader but keeps the session, so each case counts its own blobs.
    shader.ClearPaint();
    // The press begins a new stroke, so the first update is not joined to the end of the previous
    // case.
    ASSERT_EQ(manager->HandleMouseDown(pane.get(), press), 113);
    double fromRadius = c.fromRadius, toRadius = c.toRadius;
    const nxVector from(0, 0, c.fromZ), to(0, 0, c.toZ);
    EXPECT_EQ(manager->UpdateBrush(pane.get(), from, fromRadius), visible(from) ? 0 : 1);
    // No current view is left behind once an update has returned.
    EXPECT_EQ(manager->GetCurrentView(), nullptr);
    EXPECT_EQ(manager->UpdateBrush(pane.get(), to, toRadius), c.result);
    EXPECT_EQ(manager->HandleMouseUp(pane.get(), release), 113);
    EXPECT_EQ(BlobsAlongZ(shader).size(), c.blobs);
  }

  // The 10 spacings again in detail: the radii step from the first radius on, held between
  // the two ends; the end dab has the new radius.
  shader.ClearPaint();
  manager->HandleMouseDown(pane.get(), press);
  double r = 1.0;
  manager->UpdateBrush(pane.get(), nxVector(0, 0, 10), r);
  r = 0.5;
  manager->UpdateBrush(pane.get(), nxVector(0, 0, 14.1), r);
  manager->HandleMouseUp(pane.get(), release);
  const std::vector<nxTaggedSphere> blobs = BlobsAlongZ(shader);
  // An ASSERT, because the checks below index up to blobs[10].
  ASSERT_EQ(blobs.size(), 11u);
  EXPECT_DOUBLE_EQ(blobs[0].radius, 1.0);  // the stroke's first dab
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    // The 4.1 units are divided into 10 equal steps of 0.41, so the dabs are spread evenly and the
    // last step meets the end point exactly; k = 9 lies at 13.69.
    EXPECT_NEAR(blobs[k].centre.z, 10.0 + k * 0.41, 1e-9);
    // The radius falls by (1.0 - 0.5) / 10 = 0.05 a step, but one step late: k = 1 still has 1.0
    // and k = 9 has 0.6, before the end dab takes 0.5.
    EXPECT_NEAR(blobs[k].radius, 1.0 - (k - 1) * 0.05, 1e-12);
  }
  EXPECT_NEAR(blobs[10].centre.z, 14.1, 1e-9);
  EXPECT_DOUBLE_EQ(blobs[10].radius, 0.5);
}

// Each pane lacks one thing: `idle` has no session, `other` has a camera but a node that is not a
// painted shader, and `unseen` has the shader but no camera. A null pane is tried too.
TEST_F(PaintManagerTest, NothingIsPlacedWithoutAPaintedShaderOrACameraView) {
  PaintedShader shader;
  Recorder red("Red");
  Viewpoint viewpoint;
  apSeeViewGLWidget blind;  // looks through nothing
  auto painting = NewPane(), other = NewPane(), unseen = NewPane(), idle = NewPane();
  painting->SetCanvas(&viewpoint.canvas);
  other->SetCanvas(&viewpoint.canvas);
  unseen->SetCanvas(&blind);
  manager->StartPainting(other.get(), red.node.get());
  manager->StartPainting(unseen.get(), &shader);
  double radius = 1.0;
  const nxVector at(0, 0, 10);
  EXPECT_EQ(manager->UpdateBrush(idle.get(), at, radius), 1);
  EXPECT_EQ(manager->UpdateBrush(nullptr, at, radius), 1);
  EXPECT_EQ(manager->UpdateBrush(other.get(), at, radius), 1);
  EXPECT_EQ(manager->UpdateBrush(unseen.get(), at, radius), 1);
  // The refused updates must not have left a blob in the shader, which `unseen` was painting.
  EXPECT_TRUE(BlobsAlongZ(shader).empty());
  // With a camera the same update paints.
  manager->StartPainting(painting.get(), &shader);
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, 1);
  Orvane::OVMouseEvent release = Mouse(Orvane::OVMouseEvent::kButtonUp, 1);
  manager->HandleMouseDown(painting.get(), press);
  // The shader is now being painted in two panes at once; the one with a camera succeeds.
  EXPECT_EQ(manager->UpdateBrush(painting.get(), at, radius), 0);
  manager->HandleMouseUp(painting.get(), release);
  EXPECT_EQ(BlobsAlongZ(shader).size(), 1u);
}

// Follows the menu through its two forms, and feeds the command numbers back to HandleAction as a
// click on the items would.
TEST_F(PaintManagerTest, ThePaintMenuStartsOrSteersASession) {
  Recorder red("Red"), blue("Blue");
  Recorder mute("Mute", false);
  auto pane = NewPane();
  Orvane::OVMenu menu;
  // An item put in beforehand; its absence from the list below shows that filling the menu clears
  // it first.
  menu.AppendAMenuItem(Orvane::OVMenuItem());  // emptied first

  // Without a session: the registered nodes by address, then the creation item.
  manager->AddContextMenuItems(pane.get(), &menu);
  ASSERT_EQ(Items(menu), std::vector<std::string>{"Start painting shader>"});
  Orvane::OVMenuItem opener;
  menu.CopyMenuItem(menu.FindIDFromIndex(1), opener);
  const std::vector<std::string> start = Items(*opener.GetSubMenu());
  // The two extra items are the separator and the creation item at the end.
  ASSERT_EQ(start.size(), manager->NumRegisteredNodes() + 2);
  EXPECT_EQ(start[start.size() - 2], "-");
  EXPECT_EQ(start.back(), "Create and paint new shader@5");
  // The addresses differ from run to run, so the expected order is worked out here by sorting
  // them.
  std::vector<const nxBase*> mine = {red.node.get(), blue.node.get(), mute.node.get()};
  std::sort(mine.begin(), mine.end());
  std::vector<std::string> expected, listed;
  for (const nxBase* node : mine) expected.push_back(node->Name().Str());
  std::string blueItem;
  // Leaves out the last two items. Written as i + 2 < size, since size - 2 would wrap around for a
  // shorter list.
  for (size_t i = 0; i + 2 < start.size(); ++i) {
    const std::string text = start[i];
    const std::string name = text.substr(0, text.find('@'));
    // Numbers follow the position in the list, starting from 1000: the third node is 1002.
    EXPECT_EQ(text, name + "@" + std::to_string(1000 + i));
    // Nodes from elsewhere may be registered too, so just this test's own names are compared, in
    // the order they were listed.
    if (name == "Red" || name == "Blue" || name == "Mute") listed.push_back(name);
    if (name == "Blue") blueItem = text;
  }
  EXPECT_EQ(listed, expected);

  // The item's command starts painting its node; one past the last registered does nothing.
  const uint32_t number = static_cast<uint32_t>(std::stoul(blueItem.substr(5)));
  // With N registered nodes the valid numbers run from 1000 to 1000 + N - 1; this is the first one
  // beyond them.
  manager->HandleAction(pane.get(), Command(1000 + manager->NumRegisteredNodes()));
  EXPECT_FALSE(manager->IsPaintingIn(pane.get()));
  // The right number under a foreign command code must not start a session.
  manager->HandleAction(pane.get(), Orvane::OVCommand(Orvane::OVFourCharCode("CLST"), number));
  EXPECT_FALSE(manager->IsPaintingIn(pane.get()));
  manager->HandleAction(pane.get(), Command(number));
  EXPECT_EQ(manager->FindPaintSession(pane.get()), blue.node.get());

  // With a session: the modes checked as the node answers, stop and open items by name.
  blue.mode = 0;
  // The same menu is filled again, and the list for choosing a node has given way to the one for
  // steering the session.
  manager->AddContextMenuItems(pane.get(), &menu);
  EXPECT_EQ(Items(menu),
            (std::vector<std::string>{"Paint mode@1", "Eraser mode*@2", "-", "Stop painting Blue@3",
                                      "Open Blue parameter view@4"}));
  blue.heard.clear();
  // Choosing the mode the node already reports sends nothing. Of the six commands up to 999, just
  // the two real switches reach the node.
  manager->HandleAction(pane.get(), Command(2));  // already erasing
  manager->HandleAction(pane.get(), Command(1));
  // The recorder does not act on kPaintModePaint by itself, so the test plays the node's part and
  // changes its answer.
  blue.mode = 1;
  manager->HandleAction(pane.get(), Command(1));  // already painting
  manager->HandleAction(pane.get(), Command(2));
  // 6 and 999 lie between the fixed items, which end at 5, and the node items, which begin at
  // 1000, so they match nothing.
  manager->HandleAction(pane.get(), Command(6));
  manager->HandleAction(pane.get(), Command(999));
  EXPECT_EQ(blue.heard, (std::vector<int>{kPaintModePaint, kPaintModeErase}));
  // An answer that is neither mode checks neither item and switches to neither.
  blue.mode = 2;
  blue.heard.clear();
  manager->AddContextMenuItems(pane.get(), &menu);
  EXPECT_EQ(Items(menu)[0], "Paint mode@1");
  EXPECT_EQ(Items(menu)[1], "Eraser mode@2");
  // With an answer of 2 the manager has no known mode to switch from, and both commands stay
  // without effect.
  manager->HandleAction(pane.get(), Command(1));
  manager->HandleAction(pane.get(), Command(2));
  EXPECT_TRUE(blue.heard.empty());

  // A node without an answer paints.
  manager->StartPainting(pane.get(), mute.node.get());
  manager->AddContextMenuItems(pane.get(), &menu);
  // This recorder has no query callback at all, and the menu treats that as painting.
  EXPECT_EQ(Items(menu)[0], "Paint mode*@1");
  EXPECT_EQ(Items(menu)[1], "Eraser mode@2");
  manager->HandleAction(pane.get(), Command(3));
  EXPECT_FALSE(manager->IsPaintingIn(pane.get()));
  EXPECT_EQ(mute.heard.back(), kPaintSessionEnded);
}

// Commands 4 and 5 both need a main window. Without one, each beeps once and leaves project,
// registry and session as they were.
TEST_F(PaintManagerTest, OpeningAndCreatingWithoutAWindowOnlyBeep) {
  Recorder red("Red");
  auto pane = NewPane();
  manager->StartPainting(pane.get(), red.node.get());
  const int children = project->NumChildren();
  const size_t registered = manager->NumRegisteredNodes();
  SetAsideMainWindows();
  const int beeps = platform.beeps;
  manager->HandleAction(pane.get(), Command(4));
  manager->HandleAction(pane.get(), Command(5));
  EXPECT_EQ(platform.beeps, beeps + 2);
  EXPECT_EQ(project->NumChildren(), children);
  EXPECT_EQ(manager->NumRegisteredNodes(), registered);
  EXPECT_EQ(window->GetNodeParamView(red.node.get()), nullptr);
  EXPECT_EQ(manager->FindPaintSession(pane.get()), red.node.get());
  // Has to come before the second half, where the same command is expected to find the window
  // again.
  RestoreMainWindow();

  // With the window the parameter view of the painted node floats.
  manager->HandleAction(pane.get(), Command(4));
  apParamView* view = window->GetNodeParamView(red.node.get());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsFloating());
  // The successful opening adds no beep to the two from before.
  EXPECT_EQ(platform.beeps, beeps + 2);
  // Closes the floating window the command opened, so that it does not stay open beyond this test.
  // The cast guards against an owner of another type.
  if (auto* floater = dynamic_cast<apParamFloater*>(view->GetOwningWindow()))
    floater->HandleClose();
}

TEST_F(PaintManagerTest, CreatingANewShaderPaintsItInThePane) {
  Recorder red("Red");
  auto pane = NewPane();
  manager->StartPainting(pane.get(), red.node.get());
  // Created after the first session was opened, so that session's activation message is not in the
  // log.
  CoreLog log;
  const int children = project->NumChildren();
  // Captures what the creation prints and discards it, which keeps the test output readable.
  testing::internal::CaptureStdout();
  manager->HandleAction(pane.get(), Command(5));
  testing::internal::GetCapturedStdout();

  ASSERT_EQ(project->NumChildren(), children + 1);
  // The new node is appended, so the former count is its index.
  nxBase* child = project->Child(children);
  ASSERT_NE(dynamic_cast<PaintedShader*>(child), nullptr);
  EXPECT_EQ(manager->FindPaintSession(pane.get()), child);
  // Creating a shader takes over the pane, so the node painted until then hears its session end.
  EXPECT_EQ(red.heard.back(), kPaintSessionEnded);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // Updates suspended around the creation, the node announced, the session opened, the
  // suspension set back once more.
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kNetworkBeginUpdateMessage, kNetworkEndUpdateMessage,
                                            kNetworkNodeAddedMessage, kPaintToolActivatedMessage,
                                            kNetworkEndUpdateMessage}));
  // An ASSERT, as the next line takes the first record.
  ASSERT_EQ(log.added.size(), 1u);
  const apNetworkNodeAddedRecord& added = log.added[0];
  EXPECT_EQ(added.view, nullptr);
  EXPECT_EQ(added.node, child);
  EXPECT_EQ(added.flagA, 1);
  EXPECT_EQ(added.flagB, 0);
  // No related or reference node is named, even though placing near a reference is switched on and
  // an offset is given.
  EXPECT_EQ(added.related, nullptr);
  EXPECT_EQ(added.reference, nullptr);
  EXPECT_EQ(added.placeNearReference, 1);
  EXPECT_EQ(added.offsetX, 0);
  EXPECT_EQ(added.offsetY, -120);
  EXPECT_EQ(added.offsetZ, 0);
  apParamView* view = window->GetNodeParamView(child);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsFloating());
  if (auto* floater = dynamic_cast<apParamFloater*>(view->GetOwningWindow()))
    floater->HandleClose();

  // A suspension in force stays so.
  window->SetProjectViewUpdatesSuspended(true);
  testing::internal::CaptureStdout();
  manager->HandleAction(pane.get(), Command(5));
  testing::internal::GetCapturedStdout();
  // Creation puts back the state it found instead of simply switching updates on.
  EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
  // Undoes the suspension this test set itself.
  window->SetProjectViewUpdatesSuspended(false);
  // The second shader is reached through the pane's session, which moved to it on creation; its
  // floating view is then closed like the first.
  if (apParamView* second = window->GetNodeParamView(manager->FindPaintSession(pane.get())))
    if (auto* floater = dynamic_cast<apParamFloater*>(second->GetOwningWindow()))
      floater->HandleClose();
}

}  // namespace
