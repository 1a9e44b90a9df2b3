// The preview canvas's picks driven by pointer events: the nearest preview surface and its
// slope, handle hovering and dragging, the focus and look-at clicks and the location read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/measure_manager.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/shading_interface.h"
#include "orvane/testing/message_log.h"

namespace {

using Orvane::OVMouseEvent;

// HandleNode is registered under this name and created by it, so SetUpTestSuite and AddHandleNode
// have to use the same constant; AddHandleNode's static_cast relies on that pairing.
constexpr char kHandleClass[] = "pick_test_handle_node";

// A node whose handle the test places and whose hit test answers what the test says.
class HandleNode : public nxBase, public apPreviewHandler {
 public:
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  }
  nxVector HandlePositionL() override { return handle; }
  // A handle whose drags move something else (an edited population's instance) reports it.
  nxVector HandlePositionTForInteraction() override {
    return movesInstance ? instance : HandlePositionT();
  }
  // The step goes to exactly one of the two positions, so a test can tell from the untouched one
  // which was dragged. Each step is also recorded, which lets tests count the moves as well as
  // measure them.
  void MoveHandlePositionT(const nxVector& delta, nxBase*) override {
    (movesInstance ? instance : handle) += delta;
    moves.push_back(delta);
  }
  int GetRotationAxes() override { return 7; }
  // Turns, like scalings, are only recorded and not applied to the node. What a test reads back is
  // therefore exactly the sequence of deltas the canvas computed.
  void MoveHandleRotationT(const nxVector& delta, nxBase*) override { turns.push_back(delta); }
  int GetScaleAxes() override { return 7; }
  void MoveHandleScaleT(const nxVector& delta, nxBase*) override { scalings.push_back(delta); }
  // The out parameters are written even when hit is false; the return value alone says whether
  // they count. The point in grabAt is where a rotation drag starts measuring its swept angle, so
  // a rotation test must place it on the ring it means to turn.
  bool IntersectRotationHandle(const nxView&, const nxRay&, bool& x, bool& y, bool& z, bool& grab,
                               nxVector& at) override {
    x = hitX;
    y = hitY;
    z = hitZ;
    grab = false;
    at = grabAt;
    return hit;
  }
  bool IntersectScaleHandle(const nxView&, const nxRay&, bool& x, bool& y, bool& z) override {
    x = hitX;
    y = hitY;
    z = hitZ;
    return hit;
  }
  bool IntersectHandle(const nxView&, const nxRay&, bool& x, bool& y, bool& z) override {
    x = hitX;
    y = hitY;
    z = hitZ;
    return hit;
  }
  nxVector handle, instance;
  bool movesInstance = false;
  bool hit = true, hitX = true, hitY = true, hitZ = true;
  nxVector grabAt;
  std::vector<nxVector> moves, turns, scalings;
};

// The read-outs the canvas sends, copied while they are delivered.
class ReadoutLog : public Orvane::OVMessenger {
 public:
  // Camera changes are counted when they arrive directly, while read-outs are taken only from
  // inside a rebroadcast message. Any other message, or a rebroadcast without an inner message,
  // leaves the log as it was.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kPreviewCameraChangedMessage) ++cameraChanges;
    if (message.GetMessageID() != kRebroadcastMessage) return;
    const auto* inner = static_cast<const Orvane::OVMessage*>(message.GetData());
    if (!inner || inner->GetMessageID() != kPreviewLocationChangedMessage) return;
    // The untyped data is first read as LV2PreviewLocationReadout and only then cast to the
    // canvas's LocationReadout, so that the compiler can apply any pointer adjustment between the
    // two types. The dereference copies the texts, so the log does not depend on the message after
    // delivery.
    readouts.push_back(*static_cast<const apSeeViewGLWidget::LocationReadout*>(
        static_cast<const LV2PreviewLocationReadout*>(inner->GetData())));
  }
  std::vector<apSeeViewGLWidget::LocationReadout> readouts;
  int cameraChanges = 0;
};

// A canvas whose shown preview the test fills with micropolygons.
class PickCanvas : public apSeeViewGLWidget {
 public:
  using apSeeViewGLWidget::apSeeViewGLWidget;
  // The corner order decides which way the face looks: swapping b and c turns a ground triangle's
  // slope from 0 into 180. The micropolygon lands in the building buffer, so Show() must follow
  // before a pick can meet it.
  void AddMicro(const nxVector& a, const nxVector& b, const nxVector& c, bool visible = true) {
    apSeeViewMicro* micro = AddBuildingMicro();
    micro->positions[0] = a;
    micro->positions[1] = b;
    micro->positions[2] = c;
    micro->visible = visible ? 1 : 0;
  }
  // The added micros become the shown ones.
  void Show() {
    // Freeing comes before the swap because the two buffers trade places: micropolygons left in
    // the shown buffer would turn up in the building one and mix with those added next.
    FreeShownMicros();
    SwapMicroBuffers();
  }
};

// A release names its button in button but reports none as held in allButtons. A move given a
// button stands for a drag, and one without a button for plain hovering.
OVMouseEvent Pointer(uint32_t kind, int x, int y, uint32_t button = 0) {
  OVMouseEvent event;
  event.kind = kind;
  event.localPosition = Orvane::OVPoint(x, y);
  event.button = button;
  event.allButtons = kind == OVMouseEvent::kButtonUp ? 0 : button;
  return event;
}

// Expected lengths go through SetMetric, with four decimals, instead of being written out by hand,
// so the tests compare the number and not a spelled-out unit.
std::string Metric(double value) {
  nxString text;
  text.SetMetric(value, "%.4f");
  return text.Str();
}

// Straight down from 100 above the origin, or along +Z from 100 in front of it.
const nxVector kAbove(0, 100, 0), kDown(-90, 0, 0);
// Rotations are in degrees with the pitch in x, so -90 there looks straight down and all zeroes
// looks along +Z. Both cameras are 100 from the origin, which is the distance used in the worked
// numbers of the drag tests.
const nxVector kFront(0, 0, -100), kAlongZ(0, 0, 0);
// The pointer at (250, 249) of a 500 x 500 area looks along the view's forward direction.
constexpr int kCentreX = 250, kCentreY = 249;

// The fixture keeps one canvas at a time over the project and window of UndoWorld. MakeCanvas has
// to run before the pointer helpers, since they use the canvas directly; AddHandleNode needs only
// the project and may come earlier.
class CanvasPickingTest : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
    lvundotest::RegisterTestClass<HandleNode>(kHandleClass);
  }
  CanvasPickingTest() {
    // The binding manager is a shared instance, so the bindings are emptied first and a press of
    // button 1 can mean only the action set here, whatever was bound before.
    bindings.ClearBindings();
    bindings.SetBinding(kLV2PreviewDomain, 1, 0, Orvane::OVKeyCode(),
                        static_cast<LV2InputAction>(35), false);
  }
  ~CanvasPickingTest() override {
    // The canvas goes first, while the window and project owned by the base fixture still exist.
    // The shared binding manager then gets its default bindings back for whatever test runs next.
    canvas.reset();
    bindings.ClearBindings();
    bindings.AddDefaultBindings();
  }

  // A 500 x 500 preview (of the project, or of a plain node) through the free camera.
  void MakeCanvas(const nxVector& position, const nxVector& rotation, nxBase* node = nullptr,
                  Orvane::OVControl* pane = nullptr, int w = 500, int h = 500) {
    Orvane::OVRect bounds;
    Orvane::OVRectSetWidthHeight(bounds, 0, 0, w, h);
    // The new canvas is built before the assignment destroys the previous one, so in tests that
    // loop over cases the two exist together for a moment.
    canvas = std::make_unique<PickCanvas>(bounds, pane, window.get());
    canvas->SetBoundsWidthHeight(0, 0, w, h);
    canvas->SetUpForProject(project, window.get(), node);
    canvas->SetCameraChoice(1);
    // Slot 0 holds the camera that choice 1 looks through; the tests change the view by setting
    // parameters on this node. A failed assertion here ends only this helper, not the test that
    // called it.
    camera = canvas->GetCameraSlot(0);
    ASSERT_NE(camera, nullptr);
    camera->SetParam("position", position, nxWhoSystem, true);
    camera->SetParam("rotation", rotation, nxWhoSystem, true);
    canvas->FitRenderArea(w, h);
    // Setting up must not count as undo steps: tests compare the number of undo objects with exact
    // values such as 1 after a drag. The log starts listening last, so messages sent during the
    // set-up above are not in it.
    manager->ClearUndoRedo();
    log.ListenTo(canvas.get());
  }
  HandleNode* AddHandleNode(const nxVector& at) {
    auto* node = static_cast<HandleNode*>(project->CreateChild(kHandleClass));
    node->handle = at;
    return node;
  }
  void MoveTo(int x, int y, uint32_t button = 0) {
    OVMouseEvent event = Pointer(OVMouseEvent::kMoved, x, y, button);
    canvas->MouseMoved(event);
  }
  // The press and release fall on the same pixel with no move between them, so the canvas sees a
  // click and not a drag.
  void Click(int x, int y) {
    OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, x, y, 1);
    canvas->MouseDown(down);
    OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, x, y, 1);
    canvas->MouseUp(up);
  }
  // There must be at least one read-out, as back() on an empty vector is undefined. The reference
  // points into the log's vector, so the next read-out may invalidate it; ask again after each
  // event.
  const apSeeViewGLWidget::LocationReadout& Last() const { return log.readouts.back(); }

  LV2InputBindingManager& bindings = *LV2InputBindingManager::Instance();
  std::unique_ptr<PickCanvas> canvas;
  nxBase* camera = nullptr;
  // The log is not cleared when MakeCanvas replaces the canvas. In tests that loop over cases it
  // keeps growing, which is why they look at the last entry and not at the count.
  ReadoutLog log;
};

// Each case is checked through two routes: the read-out sent on a pointer move, and the values
// PickUnderPointer hands back directly.
TEST_F(CanvasPickingTest, TheNearestVisibleMicroIsPickedWithItsSignedSlope) {
  struct Micro {
    nxVector a, b, c;
    bool visible;
  };
  // (c - a) x (b - a) of the first ground triangle points up.
  const Micro up{{-10, 0, -10}, {30, 0, -10}, {-10, 0, 30}, true};
  const Micro down{{-10, 0, -10}, {-10, 0, 30}, {30, 0, -10}, true};
  const Micro nearUp{{-10, 5, -10}, {30, 5, -10}, {-10, 5, 30}, true};
  const Micro hiddenNear{{-10, 5, -10}, {30, 5, -10}, {-10, 5, 30}, false};
  // The normal comes out as (0, 0, -400), which is horizontal, so the slope is 90. The view axis
  // meets this triangle exactly on its edge from b to c, where x + y = 0, so the case also needs
  // an edge point to count as a hit.
  const Micro wall{{-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}, true};
  const Micro aside{{100, 0, 100}, {120, 0, 100}, {100, 0, 120}, true};
  struct Case {
    const char* name;
    nxVector position, rotation;
    std::vector<Micro> micros;
    bool hit;
    double y, slope;
    const char* slopeText;
  };
  // The nearer triangle is listed second, 95 away against 100, so distance and not order must
  // decide; with equal distances the first listed has to stay. The angle sign is the single byte
  // 0xBC, and a hex escape runs on through any hex digits after it, so what follows it in a
  // literal must not be one.
  const Case kCases[] = {
      {"a face turned up", kAbove, kDown, {up}, true, 0, 0, "slope: 0.00\xBC"},
      {"a face turned down", kAbove, kDown, {down}, true, 0, 180, "slope: 180.00\xBC"},
      {"a vertical face", kFront, kAlongZ, {wall}, true, 0, 90, "slope: 90.00\xBC"},
      {"the nearer of two", kAbove, kDown, {down, nearUp}, true, 5, 0, "slope: 0.00\xBC"},
      {"equal distances keep the first",
       kAbove,
       kDown,
       {down, up},
       true,
       0,
       180,
       "slope: 180.00\xBC"},
      {"an invisible micro is passed",
       kAbove,
       kDown,
       {hiddenNear, down},
       true,
       0,
       180,
       "slope: 180.00\xBC"},
      {"nothing under the pointer", kAbove, kDown, {aside}, false, 0, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeCanvas(c.position, c.rotation);
    for (const Micro& m : c.micros) canvas->AddMicro(m.a, m.b, m.c, m.visible);
    canvas->Show();
    MoveTo(kCentreX, kCentreY);
    ASSERT_FALSE(log.readouts.empty());
    EXPECT_EQ(Last().kind, 0);
    EXPECT_EQ(Last().slope, c.slopeText);
    nxString texts[4];
    nxVector point;
    // The start value is one no pick gives, so the 0 expected when nothing is hit shows that the
    // pick wrote the slope itself.
    double slope = -1;
    canvas->PickUnderPointer(texts, point, slope);
    EXPECT_NEAR(slope, c.slope, 1e-9);
    if (!c.hit) {
      EXPECT_EQ(Last().x, "");
      EXPECT_EQ(point, nxVector(0, 0, 0));
      continue;
    }
    EXPECT_EQ(Last().y, "y: " + Metric(c.y));
    EXPECT_NEAR(point.y, c.y, 1e-9);
    EXPECT_NEAR(std::fabs(point.x) + std::fabs(point.z), 0.0, 1e-9);
    // The distance from the camera follows the pick.
    EXPECT_EQ(Last().distance, "dist. from cam: " + Metric((c.position - point).Length()));
  }
}

// The handle at height 20 lies above the ground at 0 under the same pointer, so the y text tells
// which of the two was read out.
TEST_F(CanvasPickingTest, HiddenObjectsLeaveTheSurfaceToThePick) {
  MakeCanvas(kAbove, kDown);
  HandleNode* node = AddHandleNode(nxVector(0, 20, 0));
  canvas->AddMicro({-10, 0, -10}, {30, 0, -10}, {-10, 0, 30});
  canvas->Show();

  // In mode 1 the node is passed over although its hit test would answer true, so the surface and
  // its slope are what remain.
  canvas->SetObjectDisplayMode(1);
  MoveTo(kCentreX, kCentreY);
  EXPECT_EQ(canvas->GetHoveredObject(), nullptr);
  EXPECT_FALSE(node->IsHighlighted());
  EXPECT_EQ(Last().slope, "slope: 0.00\xBC");

  canvas->SetObjectDisplayMode(2);
  MoveTo(kCentreX + 1, kCentreY);
  EXPECT_EQ(canvas->GetHoveredObject(), node);
  EXPECT_TRUE(node->IsHighlighted());
  // The read-out gives the handle, without a slope.
  EXPECT_EQ(Last().y, "y: " + Metric(20));
  EXPECT_EQ(Last().slope, "");

  // With the objects still shown but the hit test failing, the pick falls through to the surface
  // and the hover ends.
  node->hit = false;
  MoveTo(kCentreX, kCentreY);
  EXPECT_EQ(canvas->GetHoveredObject(), nullptr);
  EXPECT_EQ(Last().slope, "slope: 0.00\xBC");
}

TEST_F(CanvasPickingTest, HiddenObjectsLeaveTheSurfaceToThePickWhileAPopulationIsEdited) {
  MakeCanvas(kAbove, kDown);
  Populator4* population = poptest::MakePopulation(project, "Trees");
  AddHandleNode(nxVector(0, 20, 0));
  canvas->AddMicro({-10, 0, -10}, {30, 0, -10}, {-10, 0, 30});
  canvas->Show();
  // The population is handed over after the surface is shown, so the same micropolygon serves both
  // display modes below and only the mode changes the outcome.
  canvas->SetEditedPopulation(population);
  ASSERT_TRUE(canvas->IsEditingPopulation());

  canvas->SetObjectDisplayMode(1);
  MoveTo(kCentreX, kCentreY);
  EXPECT_EQ(canvas->GetHoveredObject(), nullptr);
  EXPECT_EQ(Last().y, "y: " + Metric(0));
  EXPECT_EQ(Last().slope, "slope: 0.00\xBC");

  // Shown objects leave the pointer to the population's instances: no surface read-out.
  canvas->SetObjectDisplayMode(2);
  MoveTo(kCentreX + 1, kCentreY);
  EXPECT_EQ(Last().x, "");
  EXPECT_EQ(Last().slope, "");
}

TEST_F(CanvasPickingTest, AHoveredObjectThatIsDeletedIsForgotten) {
  MakeCanvas(kAbove, kDown);
  HandleNode* node = AddHandleNode(nxVector(0, 20, 0));
  MoveTo(kCentreX, kCentreY);
  ASSERT_EQ(canvas->GetHoveredObject(), node);
  // The node dies while the canvas still has it as the hovered object. The press that follows must
  // find it gone instead of going through a dangling pointer to start a handle drag.
  nxDestroyObject(node);
  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, kCentreX, kCentreY, 1);
  canvas->MouseDown(down);
  EXPECT_EQ(canvas->GetHoveredObject(), nullptr);
  EXPECT_TRUE(canvas->IsClickPending());  // a click on empty space now
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, kCentreX, kCentreY, 1);
  canvas->MouseUp(up);
  EXPECT_EQ(canvas->GetSelectedObject(), nullptr);
}

TEST_F(CanvasPickingTest, NodePreviewsHoverOnlyCameras) {
  nxBase* plain = project->CreateChild(lvundotest::kNodeClass);
  ASSERT_NE(plain, nullptr);
  HandleNode* object = AddHandleNode(nxVector(0, 0, 0));
  // Both nodes share a position and a hit test that says yes; only the is_camera flag differs.
  // With a plain node as the preview's subject, that flag alone decides which of them can be
  // hovered.
  HandleNode* cameraLike = AddHandleNode(nxVector(0, 0, 0));
  cameraLike->DeclareTrue("is_camera");
  MakeCanvas(kAbove, kDown, plain);
  ASSERT_FALSE(canvas->IsProjectView());
  MoveTo(kCentreX, kCentreY);
  EXPECT_EQ(canvas->GetHoveredObject(), cameraLike);
  EXPECT_FALSE(object->IsHighlighted());
  EXPECT_TRUE(cameraLike->IsHighlighted());
}

TEST_F(CanvasPickingTest, AHandleWithOnlyItsYAxisLitMovesOnlyInY) {
  MakeCanvas(kFront, kAlongZ);
  HandleNode* node = AddHandleNode(nxVector(0, 0, 0));
  node->SetIsSelected(true);
  // The axes the hit test leaves out must drop out of the drag too. The pointer later goes 20
  // pixels both right and up, so a zero x in the recorded move shows the restriction at work and
  // is not just a lack of movement.
  node->hitX = node->hitZ = false;
  MoveTo(kCentreX, kCentreY);
  ASSERT_EQ(canvas->GetHoveredObject(), node);
  EXPECT_TRUE(node->IsTYHighlighted());
  EXPECT_FALSE(node->IsTXHighlighted() || node->IsTZHighlighted());

  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, kCentreX, kCentreY, 1);
  canvas->MouseDown(down);
  EXPECT_TRUE(node->moves.empty());  // no movement yet
  // Pixel rows grow downwards, so subtracting 20 from the row moves the pointer up and gives a
  // positive y step.
  MoveTo(kCentreX + 20, kCentreY - 20, 1);
  EXPECT_TRUE(canvas->IsHandleDragging());
  ASSERT_EQ(node->moves.size(), 1u);
  // 20 pixels of a 500 wide area, at the focal factor of 60 degrees, 100 away.
  const double f = 0.5 / std::tan(30.0 * apViewObject::kDegToRad);
  EXPECT_EQ(node->moves[0].x, 0.0);
  EXPECT_EQ(node->moves[0].z, 0.0);
  // With f = 0.8660 this is 0.04 / 0.8660 x 100 = 4.6188: the pixel offset as a share of the
  // width, divided by the focal factor and scaled by the distance.
  EXPECT_NEAR(node->moves[0].y, 20.0 / 500.0 / f * 100.0, 1e-9);
  EXPECT_EQ(Last().y, "y: " + Metric(node->handle.y));
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, kCentreX + 20, kCentreY - 20, 1);
  canvas->MouseUp(up);
  EXPECT_FALSE(canvas->IsHandleDragging());
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);  // the drag is one step
}

TEST_F(CanvasPickingTest, ADragReadsOutThePositionItMovesNotTheOwnersHandle) {
  MakeCanvas(kFront, kAlongZ);
  HandleNode* node = AddHandleNode(nxVector(0, 0, 0));
  // From here MoveHandlePositionT changes the instance at (3, 4, 5) and leaves the handle at the
  // origin, so the two read-outs cannot be mistaken for each other.
  node->movesInstance = true;
  node->instance = nxVector(3, 4, 5);
  node->SetIsSelected(true);
  MoveTo(kCentreX, kCentreY);
  ASSERT_EQ(canvas->GetHoveredObject(), node);
  // Hovering names the owner's handle.
  EXPECT_EQ(Last().y, "y: " + Metric(0));

  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, kCentreX, kCentreY, 1);
  canvas->MouseDown(down);
  MoveTo(kCentreX + 20, kCentreY - 20, 1);
  ASSERT_EQ(node->moves.size(), 1u);
  EXPECT_EQ(node->handle, nxVector(0, 0, 0));
  EXPECT_NE(node->instance, nxVector(3, 4, 5));
  // The texts are compared with the instance as it stands after the step, so the read-out must be
  // made after the move has been applied.
  EXPECT_EQ(Last().x, "x: " + Metric(node->instance.x));
  EXPECT_EQ(Last().y, "y: " + Metric(node->instance.y));
  EXPECT_EQ(Last().z, "z: " + Metric(node->instance.z));
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, kCentreX + 20, kCentreY - 20, 1);
  canvas->MouseUp(up);
}

TEST_F(CanvasPickingTest, ARotationDragTurnsByTheAngleSweptOnItsRing) {
  // Looking down, screen up is +Z: 100 pixels up from the centre meets the ground plane of the
  // Y ring at z = 100 x 0.2 / f, a quarter turn from the grab point on +X.
  MakeCanvas(kAbove, kDown);
  HandleNode* node = AddHandleNode(nxVector(0, 0, 0));
  node->SetIsSelected(true);
  node->SetManipMode(apPreviewHandler::kManipRotate);
  node->hitX = node->hitZ = false;
  // The hit test passes this point to the canvas when the pointer hovers, so it has to be set
  // before the first move. It lies on +X in the plane of the Y ring, the only ring left lit.
  node->grabAt = nxVector(10, 0, 0);
  MoveTo(kCentreX, kCentreY);
  ASSERT_TRUE(canvas->IsRotationGrabbed());
  EXPECT_TRUE(node->IsRYHighlighted());
  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, kCentreX, kCentreY, 1);
  canvas->MouseDown(down);
  // The pointer now meets the plane at (0, 0, 23.09). Going from +X to +Z is a turn of -90 about
  // Y; only the direction from the ring's centre matters, so it makes no difference that the
  // radius has grown from 10 to 23.09.
  MoveTo(kCentreX, kCentreY - 100, 1);
  ASSERT_EQ(node->turns.size(), 1u);
  EXPECT_NEAR(node->turns[0].x, 0.0, 1e-9);
  EXPECT_NEAR(node->turns[0].y, -90.0, 1e-6);
  EXPECT_NEAR(node->turns[0].z, 0.0, 1e-9);
  // The grab point moved on with the pointer: going back turns the other way.
  MoveTo(kCentreX + 100, kCentreY, 1);
  ASSERT_EQ(node->turns.size(), 2u);
  EXPECT_NEAR(node->turns[1].y, 90.0, 1e-6);
}

TEST_F(CanvasPickingTest, AScaleDragScalesTheLitAxesAgainstTheMovement) {
  // 20 pixels right and up, 100 away: t = (4.62, 4.62, 0) over a box 2 wide each way.
  const double f = 0.5 / std::tan(30.0 * apViewObject::kDegToRad);
  const double t = 20.0 / 500.0 / f * 100.0;
  // The size of the change is the length of the whole movement over the box width: 1.4142 x 4.6188
  // / 2 = 3.266. It is the same in each case below, whichever axes are lit.
  const double s = std::sqrt(2.0) * t / 2.0;
  struct Case {
    const char* name;
    bool x, y, z;
    nxVector change;
  };
  // The sign comes from the movement along a lit axis: a positive component gives -s and a
  // component of zero gives +s. That is why the Z case expects a change although the pointer moved
  // only in X and Y.
  const Case kCases[] = {
      {"the centre grab: the larger of equal components decides", true, true, true, {-s, -s, -s}},
      {"one axis", true, false, false, {-s, 0, 0}},
      {"an axis the pointer did not move along", false, false, true, {0, 0, s}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeCanvas(kFront, kAlongZ);
    HandleNode* node = AddHandleNode(nxVector(0, 0, 0));
    node->SetIsSelected(true);
    node->SetManipMode(apPreviewHandler::kManipScale);
    node->hitX = c.x;
    node->hitY = c.y;
    node->hitZ = c.z;
    MoveTo(kCentreX, kCentreY);
    OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, kCentreX, kCentreY, 1);
    canvas->MouseDown(down);
    MoveTo(kCentreX + 20, kCentreY - 20, 1);
    ASSERT_EQ(node->scalings.size(), 1u);
    EXPECT_NEAR((node->scalings[0] - c.change).Length(), 0.0, 1e-9);
    OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, kCentreX + 20, kCentreY - 20, 1);
    canvas->MouseUp(up);
    // The project outlives each canvas, so a node left behind would still answer the next case's
    // hit test at the same place and compete with the new one.
    nxDestroyObject(node);
  }
}

TEST_F(CanvasPickingTest, MeasuringPlacesThePickedPointAndMovesTheLivePointWithThePointer) {
  auto pane = std::make_unique<apSeeView>(*window);
  // The measurement is kept per pane, so the canvas must be made with the pane that the queries
  // below pass in. The surface lies at y = -3 so that a picked point cannot be confused with a
  // zero vector.
  MakeCanvas(kAbove, kDown, nullptr, pane.get());
  canvas->AddMicro({-10, -3, -10}, {30, -3, -10}, {-10, -3, 30});
  canvas->Show();
  LV2MeasureManager* measure = LV2MeasureManager::Instance();
  canvas->ToggleMeasureMode();
  ASSERT_TRUE(measure->IsMeasuring(pane.get()));

  Click(kCentreX, kCentreY);
  const LV2Measurement* m = measure->GetMeasurement(pane.get());
  ASSERT_NE(m, nullptr);
  // The press and the release together must place one point, not two.
  ASSERT_EQ(m->points.size(), 1u);
  EXPECT_NEAR((m->points[0] - nxVector(0, -3, 0)).Length(), 0.0, 1e-9);

  // The live point follows the pointer from the picked point.
  MoveTo(kCentreX + 50, kCentreY);
  EXPECT_EQ(canvas->GetCurrentAction(), kMeasureLivePointAction);
  EXPECT_TRUE(m->hasLivePoint);

  canvas->CancelModes();
  EXPECT_FALSE(canvas->IsMeasuring());
  EXPECT_FALSE(measure->IsMeasuring(pane.get()));
  // The canvas was given the raw pane pointer and the pane is a local, so the canvas has to go
  // before the pane leaves scope; the fixture's destructor would run too late. The other tests
  // with a pane end the same way.
  canvas.reset();
}

TEST_F(CanvasPickingTest, ThePreviewsPaintGoesOnlyOnceTheStrokesAreCleared) {
  auto pane = std::make_unique<apSeeView>(*window);
  MakeCanvas(kAbove, kDown, nullptr, pane.get());
  canvas->AddMicro({-10, -3, -10}, {30, -3, -10}, {-10, -3, 30});
  canvas->Show();
  float* paint = canvas->ShownMicros()[0]->vertexPaint[1];
  // The paint is written by hand, independent of the stroke added below, so what is tested is only
  // when it gets cleared. Floats 0 to 2 are the colour and float 3 is the alpha.
  paint[0] = paint[3] = 1.0f;
  LV2PaintManager* paints = LV2PaintManager::Instance();  // registers the shader made next
  PaintedShader shader;
  paints->StartPainting(pane.get(), &shader);
  ASSERT_TRUE(paints->IsPaintingIn(pane.get()));
  shader.BeginStroke();
  shader.AddBlob(nxVector(0, -3, 0), 1.0);
  shader.EndStroke();
  // This call must do nothing while the shader still has a stroke; the same call after ClearPaint
  // wipes both the colour and the alpha.
  canvas->ClearMicroPaintIfEmpty();
  EXPECT_EQ(paint[3], 1.0f);  // strokes remain: the paint stays
  shader.ClearPaint();
  canvas->ClearMicroPaintIfEmpty();
  EXPECT_EQ(paint[0], 0.0f);
  EXPECT_EQ(paint[3], 0.0f);
  paints->StopPainting(pane.get());
  canvas.reset();
}

TEST_F(CanvasPickingTest, WhilePaintingEachNewMicroCarriesThePaintAtItsCorners) {
  auto pane = std::make_unique<apSeeView>(*window);
  MakeCanvas(kAbove, kDown, nullptr, pane.get());
  nxRenderState state(nullptr, nullptr);
  nxShadingInterface shading;
  shading.LinkToRenderState(&state);
  nxRenderTri tri;
  tri.positions[0] = nxVector(0, -3, 0);
  // Corners 500 apart keep a blob of size 1 at the first corner away from the other two, so paint
  // can be told apart corner by corner.
  tri.positions[1] = nxVector(500, -3, 0);
  tri.positions[2] = nxVector(0, -3, 500);
  // Not painting: no paint.
  canvas->HandleMicro(shading, tri);
  ASSERT_EQ(canvas->BuildingMicros().size(), 1u);
  EXPECT_EQ(canvas->BuildingMicros()[0]->vertexPaint[0][3], 0.0f);
  LV2PaintManager* paints = LV2PaintManager::Instance();
  PaintedShader shader;
  paints->StartPainting(pane.get(), &shader);
  shader.BeginStroke();
  shader.AddBlob(nxVector(0, -3, 0), 1.0);
  shader.EndStroke();
  // The same triangle goes in twice, before and after painting starts, so painting is the only
  // difference between the two micropolygons compared.
  canvas->HandleMicro(shading, tri);
  ASSERT_EQ(canvas->BuildingMicros().size(), 2u);
  const apSeeViewMicro& painted = *canvas->BuildingMicros()[1];
  EXPECT_GT(painted.vertexPaint[0][3], 0.0f);  // under the stroke
  EXPECT_EQ(painted.vertexPaint[1][3], 0.0f);  // far from it
  paints->StopPainting(pane.get());
  canvas.reset();
}

TEST_F(CanvasPickingTest, StartingToPaintAShaderWithStrokesShowsThemOnTheShownPreview) {
  auto pane = std::make_unique<apSeeView>(*window);
  MakeCanvas(kAbove, kDown, nullptr, pane.get());
  // The pane needs to know the canvas here, because StartPainting is given only the pane and is
  // expected to refresh the canvas shown in it.
  pane->SetCanvas(canvas.get());
  canvas->AddMicro({0, -3, 0}, {500, -3, 0}, {0, -3, 500});
  // This one is invisible and has its other two corners swapped, but corner 0 is still under the
  // stroke. The loop below expects it to be painted like the visible one.
  canvas->AddMicro({0, -3, 0}, {0, -3, 500}, {500, -3, 0}, false);
  canvas->Show();
  LV2PaintManager* paints = LV2PaintManager::Instance();  // registers the shader made next
  PaintedShader shader;
  shader.BeginStroke();
  shader.AddBlob(nxVector(0, -3, 0), 1.0);
  shader.EndStroke();
  ASSERT_FALSE(shader.Tree().IsEmpty());

  // Not painting: the strokes stay off the preview, which is still redrawn.
  const unsigned redraws = canvas->GetRedrawCount();
  canvas->RefreshPaintPreview();
  EXPECT_EQ(canvas->ShownMicros()[0]->vertexPaint[0][3], 0.0f);
  EXPECT_EQ(canvas->GetRedrawCount(), redraws + 1);

  paints->StartPainting(pane.get(), &shader);
  EXPECT_EQ(canvas->GetRedrawCount(), redraws + 2);
  // The expected colour is asked of the shader at the same point as corner 0, so the stored floats
  // can be compared for exact equality.
  const nxF4Col expected = shader.GetPaintAt(nxVector(0, -3, 0), PaintedShader::MainThreadSlot());
  ASSERT_GT(expected.a, 0.0f);
  for (const apSeeViewMicro* micro : canvas->ShownMicros()) {
    const float* under = micro->vertexPaint[0];  // the corner under the stroke
    EXPECT_EQ(under[0], expected.r);
    EXPECT_EQ(under[1], expected.g);
    EXPECT_EQ(under[2], expected.b);
    EXPECT_EQ(under[3], expected.a);
    EXPECT_EQ(micro->vertexPaint[1][3], 0.0f);  // far from it
    EXPECT_EQ(micro->vertexPaint[2][3], 0.0f);
  }
  paints->StopPainting(pane.get());
  // The pane lets go of the canvas before the canvas is destroyed, so it is not left with a
  // dangling pointer.
  pane->SetCanvas(nullptr);
  canvas.reset();
}

TEST_F(CanvasPickingTest, AFocusPointClickOnTerrainSetsItAndOnSkyChangesNothing) {
  MakeCanvas(kAbove, kDown);
  canvas->AddMicro({-10, -3, -10}, {30, -3, -10}, {-10, -3, 30});
  canvas->Show();
  canvas->SetFocusPoint(nxVector(5, 5, 5));
  canvas->ToggleFocusPointMode();

  // The corner pixel's ray meets the height of the terrain about 59 units out in x and in z, well
  // off the triangle. A click that picks nothing must leave both the mode and the point as they
  // were.
  Click(0, 0);  // sky
  EXPECT_TRUE(canvas->IsFocusPointMode());
  EXPECT_EQ(canvas->GetFocusPoint(), nxVector(5, 5, 5));

  // Counted after the sky click, so only the click on the terrain can account for the rise checked
  // below.
  const int changes = log.cameraChanges;
  Click(kCentreX, kCentreY);
  EXPECT_FALSE(canvas->IsFocusPointMode());
  EXPECT_NEAR((canvas->GetFocusPoint() - nxVector(0, -3, 0)).Length(), 0.0, 1e-9);
  EXPECT_GT(log.cameraChanges, changes);
  // The release's pick outside the mode takes the picked triangle away again.
  EXPECT_FALSE(canvas->IsPickTriangleShown());
  // Moving the focus point is not an undoable change, unlike the look-at click, which makes one
  // step.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(CanvasPickingTest, ThePickTriangleGoesWithARedrawAtTheFirstPickOutsideItsModes) {
  MakeCanvas(kAbove, kDown);
  canvas->AddMicro({-10, -3, -10}, {30, -3, -10}, {-10, -3, 30});
  canvas->Show();
  canvas->ToggleFocusPointMode();
  MoveTo(kCentreX, kCentreY);
  EXPECT_TRUE(canvas->IsPickTriangleShown());
  // Still in the mode, off the terrain: nothing picked, the triangle goes.
  MoveTo(0, 0);
  EXPECT_FALSE(canvas->IsPickTriangleShown());
  MoveTo(kCentreX, kCentreY);
  ASSERT_TRUE(canvas->IsPickTriangleShown());

  canvas->SetFocusPointMode(false);
  // The count is taken after the mode has been left, so a redraw caused by leaving it cannot be
  // taken for the one the next pick must make.
  const unsigned int redraws = canvas->GetRedrawCount();
  MoveTo(kCentreX + 1, kCentreY);
  EXPECT_FALSE(canvas->IsPickTriangleShown());
  EXPECT_EQ(canvas->GetRedrawCount(), redraws + 1);
  // Without a triangle to take away, a pick draws nothing.
  MoveTo(kCentreX, kCentreY);
  EXPECT_EQ(canvas->GetRedrawCount(), redraws + 1);
}

TEST_F(CanvasPickingTest, ALookAtClickTurnsTheCameraInOneUndoStep) {
  MakeCanvas(kFront, kAlongZ);
  canvas->AddMicro({0, -50, 0}, {100, -50, 0}, {0, 50, 0});
  canvas->Show();
  canvas->ToggleLookAtMode();
  // The ray meets the wall at x = 0.2 / 0.8660 x 100 = 23.09, y = 0, which is inside the triangle
  // as its slanted edge follows x + y = 50.
  Click(350, kCentreY);  // a fifth of the width right of the centre
  EXPECT_FALSE(canvas->IsLookAtMode());
  const double f = 0.5 / std::tan(30.0 * apViewObject::kDegToRad);
  nxVector rotation;
  camera->GetParam("rotation", rotation, nxWhoSystem);
  // The heading becomes atan(0.2309), about 13.0 degrees, to the right; the pitch stays 0 because
  // the click is on the centre row.
  EXPECT_NEAR(rotation.y, std::atan(0.2 / f) * apViewObject::kRadToDeg, 1e-6);
  EXPECT_NEAR(rotation.x, 0.0, 1e-6);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_NE(manager->CopyUndoObjectDescription(0).find("Camera Look-At point"), std::string::npos);
  manager->Undo();
  camera->GetParam("rotation", rotation, nxWhoSystem);
  EXPECT_NEAR(rotation.y, 0.0, 1e-9);
}

TEST_F(CanvasPickingTest, TheReadOutWithoutAViewHasOnlyItsLabels) {
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, 0, 0, 500, 500);
  // SetUpForProject is not called on this canvas, so it has no view to give a position or a
  // distance. A pointer move must still send one read-out.
  PickCanvas bare(bounds, nullptr, window.get());
  ReadoutLog bareLog;
  bareLog.ListenTo(&bare);
  OVMouseEvent move = Pointer(OVMouseEvent::kMoved, 10, 10);
  bare.MouseMoved(move);
  ASSERT_EQ(bareLog.readouts.size(), 1u);
  const apSeeViewGLWidget::LocationReadout& r = bareLog.readouts[0];
  EXPECT_EQ(r.kind, 0);
  const std::string texts[10] = {r.x,
                                 r.y,
                                 r.z,
                                 r.slope,
                                 r.velocityX,
                                 r.velocityY,
                                 r.velocityZ,
                                 r.headingPitchBank,
                                 r.heightVelocity,
                                 r.distance};
  const char* expected[10] = {"", "", "",       "",          "",
                              "", "", "Vphb: ", "Vheight: ", "dist. from cam: "};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(texts[i], expected[i]) << i;

  // With a view: its position, its angles with the 0xBC sign, and kind 1 after a drag step.
  MakeCanvas(kAbove, kDown);
  // Button 2 is bound in addition to the fixture's button 1, so this press starts a different
  // action. The read-out then fills the velocity texts from the view, here its height of 100, and
  // leaves x with a bare label.
  bindings.SetBinding(kLV2PreviewDomain, 2, 0, Orvane::OVKeyCode(), static_cast<LV2InputAction>(38),
                      false);
  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, kCentreX, kCentreY, 2);
  canvas->MouseDown(down);
  EXPECT_EQ(Last().kind, 1);
  EXPECT_EQ(Last().velocityY, Metric(100));
  EXPECT_EQ(Last().headingPitchBank, "Vphb: -90.00\xBC, 0.00\xBC, 0.00\xBC");
  EXPECT_EQ(Last().x, "x:");
  EXPECT_EQ(Last().distance, "dist. from cam: ");
}

TEST_F(CanvasPickingTest, ThePointersVerticalOffsetIsAFractionOfTheWidth) {
  // A 600 x 300 render image fills a 600 x 300 canvas.
  nxBase* render = project->CreateChild("render");
  render->SetParam("image_width", 600, nxWhoSystem, true);
  render->SetParam("image_height", 300, nxWhoSystem, true);
  // The render node is made active before the canvas is built, so that the render area is fitted
  // to its 600 x 300 image.
  window->SetActiveRenderNode(render);
  MakeCanvas(kFront, kAlongZ, nullptr, nullptr, 600, 300);
  const Orvane::OVRect area = canvas->GetRenderAreaRect();
  ASSERT_EQ(area.right - area.left, 600);
  ASSERT_EQ(area.bottom - area.top, 300);
  // 50 pixels above the centre row, on the centre column; 60 degrees wide.
  MoveTo(300, 300 - 1 - 150 - 50);
  const nxVector d = canvas->GetPointerRay().direction;
  const double focal = 0.5 / std::tan(30.0 * 0.017453292519943278);
  EXPECT_NEAR(d.x, 0.0, 1e-12);
  // The ratio does not depend on the length of the direction. It is 0.0833 / 0.8660 = 0.0962;
  // taking the offset as a fraction of the height would double it to 0.1925.
  EXPECT_NEAR(d.y / d.z, (50.0 / 600.0) / focal, 1e-9);
}

// An orthographic camera's pointer rays run parallel to its forward axis, each from the point of
// the view plane under the pointer: an ortho width of 200 over 500 pixels puts a pointer 50 right
// of and 25 above the centre 20 along the view's right and 10 along its up.
TEST_F(CanvasPickingTest, AnOrthographicPointerRayStartsUnderThePointerAndRunsForward) {
  struct Case {
    nxVector position, rotation, right, up, forward;
  };
  const Case kCases[] = {
      // Off the world's axes, so that the view position counts in every component.
      {nxVector(30, -40, -100), kAlongZ, nxVector(1, 0, 0), nxVector(0, 1, 0), nxVector(0, 0, 1)},
      {nxVector(30, 100, 40), kDown, nxVector(1, 0, 0), nxVector(0, 0, 1), nxVector(0, -1, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rotation.x);
    MakeCanvas(c.position, c.rotation);
    camera->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
    camera->SetParam("ortho_width", 200.0, nxWhoSystem, true);
    MoveTo(kCentreX, kCentreY);
    // Both rays are kept as copies, so the second move cannot alter the one taken at the centre.
    const nxRay centre = canvas->GetPointerRay();
    MoveTo(kCentreX + 50, kCentreY - 25);
    const nxRay ray = canvas->GetPointerRay();
    // Each starts a near distance in front of its point of the view plane.
    const nxVector near = c.forward * canvas->GetNearClip();
    ASSERT_GT(canvas->GetNearClip(), 0.0);
    EXPECT_NEAR((centre.origin - (c.position + near)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((ray.origin - (c.position + c.right * 20.0 + c.up * 10.0 + near)).Length(), 0.0,
                1e-9);
    EXPECT_NEAR((centre.direction - c.forward).Length(), 0.0, 1e-12);
    EXPECT_NEAR((ray.direction - c.forward).Length(), 0.0, 1e-12);
  }
}

// Text 8 of the read-out is the view position's height above the nearest planet's sphere, or
// empty without a planet; a pick elsewhere does not change it.
TEST_F(CanvasPickingTest, TheReadOutGivesTheViewsHeightAboveTheNearestPlanet) {
  planettest::Register<planettest::StandInPlanet>("planet");
  MakeCanvas(kAbove, kDown);
  MoveTo(kCentreX, kCentreY);
  EXPECT_EQ(Last().heightVelocity, "");
  auto* planet = planettest::Make<planettest::StandInPlanet>(*project, "planet", "Planet");
  // The sphere's top is at -1000 + 900 = -100, which puts the view at height 100 exactly 200 above
  // it. The point picked below at -20 would give 80, so the two heights cannot be confused.
  planet->SetParam("centre", nxVector(0, -1000, 0), nullptr, false);
  planet->SetParam("radius", 900.0, nullptr, false);
  canvas->AddMicro(nxVector(-50, -20, -50), nxVector(-50, -20, 50), nxVector(50, -20, 0));
  canvas->Show();
  MoveTo(kCentreX, kCentreY);
  ASSERT_EQ(Last().y, "y: " + Metric(-20));
  EXPECT_EQ(Last().heightVelocity, Metric(200));
}

TEST_F(CanvasPickingTest, AHoveredObjectsTooltipNamesItAndItsTypeAroundThePointer) {
  // The preferences are shared by the whole process, so the flag is saved here and put back at the
  // end of the test.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const bool saved = prefs.general_showSpecialTooltips;
  prefs.general_showSpecialTooltips = true;
  MakeCanvas(kFront, kAlongZ);
  HandleNode* node = AddHandleNode(nxVector(0, 0, 0));
  node->SetName("Rock");
  MoveTo(kCentreX, kCentreY);
  ASSERT_EQ(canvas->GetHoveredObject(), node);
  EXPECT_EQ(canvas->GetTooltip().GetText(),
            "Name: Rock\nType: " + std::string(node->RegisteredClassDisplayName().Str()));
  // The hot area is 20 pixels square with the pointer at its centre, so it begins 10 pixels left
  // of and above the pointer.
  const Orvane::OVRect& rect = canvas->GetTooltip().GetHotRect();
  EXPECT_EQ(rect.left, kCentreX - 10);
  EXPECT_EQ(rect.top, kCentreY - 10);
  EXPECT_EQ(rect.right - rect.left, 20);
  EXPECT_EQ(rect.bottom - rect.top, 20);
  prefs.general_showSpecialTooltips = saved;
}

TEST_F(CanvasPickingTest, TheBrushRadiusIsAShareOfTheViewWidthAtThePoint) {
  MakeCanvas(kFront, kAlongZ);
  PaintedShader shader;
  shader.viewRelativeSize = 0.1;
  // The radius is worked out from the view as last set up, so this call is repeated after the
  // camera's parameters change further down.
  canvas->SetupViewFromViewObject(canvas->GetViewObject(), 1.0);
  // 100 away with a 60-degree lens: half of 0.1 of 100 x 60 degrees in radians.
  const double kDeg = 0.017453292519943278;
  // The width is taken as an arc, distance times angle: 100 x 1.0472 = 104.72, of which half of a
  // tenth is 5.236. The flat width from the tangent would be 115.47 and give 5.774. At twice the
  // distance the radius doubles to 10.472.
  EXPECT_NEAR(canvas->GetBrushWorldRadius(&shader, nxVector(0, 0, 0)), 0.5 * 0.1 * 100 * 60 * kDeg,
              1e-9);
  EXPECT_NEAR(canvas->GetBrushWorldRadius(&shader, nxVector(0, 0, 100)),
              0.5 * 0.1 * 200 * 60 * kDeg, 1e-9);
  // Orthographic: the ortho width at aspect 1, whatever the distance.
  camera->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("ortho_width", 200.0, nxWhoSystem, true);
  canvas->SetupViewFromViewObject(canvas->GetViewObject(), 1.0);
  shader.viewRelativeSize = 0.2;
  // Half of 0.2 x 200 is 20, with no distance in the formula. Without a shader the radius is 0.
  EXPECT_NEAR(canvas->GetBrushWorldRadius(&shader, nxVector(0, 0, 0)), 0.5 * 0.2 * 200, 1e-9);
  EXPECT_EQ(canvas->GetBrushWorldRadius(nullptr, nxVector(0, 0, 0)), 0.0);
}

}  // namespace
