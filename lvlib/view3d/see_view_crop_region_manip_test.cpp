// The crop-region manipulator: drawing, picking order, cursors and clamped drags.
#include "lvlib/view3d/see_view_crop_region_manip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/event.h"

namespace {

// A render node as far as the crop region reads it.
class CropNode : public nxBase {
 public:
  CropNode() {
    Param(width, "image_width", 400);
    Param(height, "image_height", 200);
    Param(aspect, "pixel_aspect_ratio", 1.0);
    Param(on, "do_crop_region", static_cast<unsigned char>(1));
    Param(left, "crop_left", 0.25);
    Param(right, "crop_right", 0.75);
    Param(top, "crop_top", 0.8);
    Param(bottom, "crop_bottom", 0.2);
  }
  void OnParamChanged(int index, nxBase* changer) override {
    written.push_back(ParamName(index).Str());
    nxBase::OnParamChanged(index, changer);
  }
  int width = 400, height = 200;
  std::vector<std::string> written;
  double aspect = 1.0;
  unsigned char on = 1;
  double left = 0.25, right = 0.75, top = 0.8, bottom = 0.2;
};

class CropRegionManip : public lvundotest::UndoWorld {
 protected:
  CropRegionManip() {
    project->SetActiveRenderNode(&node);
    canvas.SetBoundsWidthHeight(0, 0, 400, 200);
    canvas.SetUpForProject(project, window.get(), nullptr);
    canvas.FitRenderArea(400, 200);
  }
  ~CropRegionManip() override {
    canvas.TearDown();
    project->SetActiveRenderNode(nullptr);
  }
  static Orvane::OVMouseEvent Hover(int x, int y) {
    Orvane::OVMouseEvent e;
    e.kind = Orvane::OVMouseEvent::kMoved;
    e.localPosition = Orvane::OVPoint(x, y);
    return e;
  }
  static Orvane::OVMouseEvent Press(int x, int y, uint32_t button, uint32_t modifiers = 0) {
    Orvane::OVMouseEvent e = Hover(x, y);
    e.kind = Orvane::OVMouseEvent::kButtonDown;
    e.button = e.allButtons = button;
    e.modifiers = modifiers;
    return e;
  }
  apSeeViewCropRegionManip& manip() { return canvas.GetCropRegionManip(); }
  // A first draw sets the pick tolerance to the handles' size.
  void DrawOnce() { manip().ComputeDrawing(&node, nullptr); }

  CropNode node;
  apSeeViewGLWidget canvas{*window};
};

TEST_F(CropRegionManip, TheCanvasGivesItselfAndDrawingFollowsTheRegion) {
  EXPECT_EQ(manip().GetCanvas(), &canvas);
  canvas.SetNearClip(2.5);
  const apSeeViewCropRegionManip::Drawing d = manip().ComputeDrawing(&node, nullptr);
  ASSERT_EQ(d.loops.size(), 10u);
  // No interface colour table entry: red at half opacity.
  EXPECT_NEAR(d.r, 1.0f, 1e-6);
  EXPECT_EQ(d.g, 0.0f);
  EXPECT_EQ(d.a, 0.5f);
  EXPECT_EQ(d.depth, -2.5f);
  EXPECT_EQ(d.width, 400);
  EXPECT_EQ(d.height, 200);
  EXPECT_EQ(d.loops[0], (std::vector<float>{100, 160, 300, 160, 300, 40, 100, 40}));
  // The top-left handle, then the centre one last.
  EXPECT_EQ(d.loops[1], (std::vector<float>{96, 36, 104, 36, 104, 44, 96, 44}));
  EXPECT_EQ(d.loops[9], (std::vector<float>{196, 96, 204, 96, 204, 104, 196, 104}));
  EXPECT_EQ(manip().GetHandleHalfWidth(), 4.0f);

  node.on = 0;
  EXPECT_TRUE(manip().ComputeDrawing(&node, nullptr).loops.empty());
  EXPECT_EQ(manip().HitTest(Hover(100, 40), false), 0);
}

TEST_F(CropRegionManip, HoverFindsTheFirstHandleInOrder) {
  // Before the first draw the tolerance is 0.01 pixels: only exact positions hit.
  EXPECT_NEAR(manip().GetHandleHalfWidth(), 0.01f, 1e-7);
  EXPECT_EQ(manip().HitTest(Hover(101, 40), false), 0);
  EXPECT_EQ(manip().HitTest(Hover(100, 40), false), 'F');
  DrawOnce();
  struct Case {
    int x, y, code;
  };
  const Case cases[] = {{104, 44, 'F'},  {300, 40, 'G'},  {96, 160, 'H'},  {300, 164, 'I'},
                        {200, 40, 'J'},  {100, 100, 'K'}, {200, 160, 'L'}, {300, 100, 'M'},
                        {200, 100, 'N'}, {205, 100, 0},   {150, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(manip().HitTest(Hover(c.x, c.y), false), c.code);
  }
  // A hover with a modifier or a button down picks nothing.
  Orvane::OVMouseEvent shifted = Hover(200, 100);
  shifted.modifiers = 1;
  EXPECT_EQ(manip().HitTest(shifted, false), 0);

  // A region of zero width: the left handles win.
  node.right = 0.25;
  EXPECT_EQ(manip().HitTest(Hover(100, 40), false), 'F');
  EXPECT_EQ(manip().HitTest(Hover(100, 160), false), 'H');
  EXPECT_EQ(manip().HitTest(Hover(100, 100), false), 'K');
}

TEST_F(CropRegionManip, OnlyTheDefaultClickGrabs) {
  DrawOnce();
  EXPECT_EQ(manip().HitTest(Press(200, 100, 1), true), 'N');
  // The right button is not the default click.
  EXPECT_EQ(manip().HitTest(Press(200, 100, 4), true), 0);
}

TEST_F(CropRegionManip, CursorsFollowTheTable) {
  const int expected[][3] = {{'F', 7, 7}, {'G', 8, 8}, {'H', 8, 8}, {'I', 7, 7},   {'J', 5, 5},
                             {'K', 6, 6}, {'L', 5, 5}, {'M', 6, 6}, {'N', 11, 10}, {0, 1, 1}};
  for (const auto& e : expected) {
    EXPECT_EQ(apSeeViewCropRegionManip::CursorTypeFor(e[0], false), e[1]) << e[0];
    EXPECT_EQ(apSeeViewCropRegionManip::CursorTypeFor(e[0], true), e[2]) << e[0];
  }
  platform.log.clear();
  manip().SetCursor('N', true);
  ASSERT_FALSE(platform.log.empty());
  EXPECT_EQ(platform.log.back(), "Cursor 10");
}

TEST_F(CropRegionManip, DragsStopAtTheOppositeEdgeAndTheCanvasBorder) {
  // The top edge dragged 200 pixels down goes past the bottom: it stops there.
  canvas.SetCurrentHandle('J');
  manip().Drag(0, 200);
  EXPECT_DOUBLE_EQ(node.top, 0.2);
  EXPECT_DOUBLE_EQ(node.bottom, 0.2);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());

  // A corner moves its two edges.
  node.top = 0.8;
  canvas.SetCurrentHandle('I');
  manip().Drag(40, 20);
  EXPECT_NEAR(node.right, 0.85, 1e-12);
  EXPECT_NEAR(node.bottom, 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(node.top, 0.8);
  EXPECT_DOUBLE_EQ(node.left, 0.25);

  // The whole region moved right by more than the room left keeps its width.
  node.right = 0.75;
  canvas.SetCurrentHandle('N');
  manip().Drag(1000, -1000);
  EXPECT_DOUBLE_EQ(node.right, 1.0);
  EXPECT_DOUBLE_EQ(node.left, 0.5);
  EXPECT_DOUBLE_EQ(node.top, 1.0);
  EXPECT_NEAR(node.bottom, 0.3, 1e-12);

  // No grabbed handle sets nothing.
  canvas.SetCurrentHandle(0);
  manip().Drag(-50, 0);
  EXPECT_DOUBLE_EQ(node.left, 0.5);
}

// The region takes its colour from the interface colour the preferences name, at half alpha.
TEST_F(CropRegionManip, TheColourComesFromThePreferences) {
  LV2PreferencesManager preferences;
  LV2PreferencesData& data = preferences.GetPreferences();
  bool set = false;
  for (unsigned i = 0; i < data.GetNumInterfaceColours(); ++i) {
    LV2PrefsColourItem item;
    ASSERT_TRUE(data.GetInterfaceColourEntry(i, item));
    if (item.name != "previewCropRegionColour") continue;
    item.colour = Orvane::OVColour{51, 102, 204, 255};
    set = data.SetInterfaceColourEntry(i, item);
  }
  ASSERT_TRUE(set);
  const apSeeViewCropRegionManip::Drawing d = manip().ComputeDrawing(&node, &preferences);
  EXPECT_FLOAT_EQ(d.r, 0.2f);
  EXPECT_FLOAT_EQ(d.g, 0.4f);
  EXPECT_FLOAT_EQ(d.b, 0.8f);
  EXPECT_FLOAT_EQ(d.a, 0.5f);
}

// A corner writes its vertical edge before its horizontal one; a drag that set something asks
// the node preview to refresh, one without a handle does not.
TEST_F(CropRegionManip, ACornerWritesItsVerticalEdgeFirstAndADragRefreshes) {
  struct RestartLog : Orvane::OVMessenger {
    RestartLog() { ListenTo(LV2Core::Instance()); }
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
      if (message.GetMessageID() == kRestartPreviewsMessage) ++restarts;
    }
    int restarts = 0;
  } log;
  struct Case {
    int handle;
    std::vector<std::string> written;
    int restarts;
  };
  const Case kCases[] = {
      {'F', {"crop_top", "crop_left"}, 1},
      {'G', {"crop_top", "crop_right"}, 1},
      {'H', {"crop_bottom", "crop_left"}, 1},
      {'I', {"crop_bottom", "crop_right"}, 1},
      {0, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.handle);
    node.written.clear();
    log.restarts = 0;
    canvas.SetCurrentHandle(c.handle);
    manip().Drag(4, 4);
    EXPECT_EQ(node.written, c.written);
    EXPECT_EQ(log.restarts, c.restarts);
  }
}

}  // namespace
