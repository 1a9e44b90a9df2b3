// The orientation widgets: the compass's turn and sun markers, the axes' viewport and turns.
#include "lvlib/view3d/nav_orientation_widget.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/ogl_exposure_slider.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/class_pool.h"

namespace {

// The application's own sunlight: a stand-in registered under its name would stay in the
// process's class pool, and later tests that make a sunlight would get the stand-in.
nxBase* AddSun(nxBase& root, double heading, bool enabled) {
  apRegisterBuiltInClasses();
  nxBase* sun = nxClasses.CreateObjectLean(nxString("sunlight"), &root, 1);
  sun->SetParam("heading", heading, nullptr, true);
  sun->SetParam("enable", static_cast<unsigned char>(enabled ? 1 : 0), nullptr, true);
  return sun;
}

// A sun of this test's own: "enable" always a readable flag, whatever class another test put
// under the name "sunlight". It carries that name's class id, which is all the walk reads.
class OwnSun : public nxBase {
 public:
  OwnSun(int classId, double h, bool on) {
    Param(heading, "heading", 0.0);
    Param(enable, "enable", static_cast<unsigned char>(1));
    heading = h;
    enable = on ? 1 : 0;
    SetRegisteredClassId(classId);
  }
  double heading = 0.0;
  unsigned char enable = 1;
};

class Turned : public nxBase {
 public:
  Turned() { Param(rotation, "rotation", nxVector(0, 0, 0)); }
  nxVector rotation;
};

class OrientationWidgets : public lvundotest::UndoWorld {
 protected:
  OrientationWidgets() { canvas.SetBoundsWidthHeight(0, 0, 300, 200); }
  // The full preview's slider: its round button near the bottom opens or closes the scale.
  void ClickSliderButton() {
    if (!canvas.GetExposureSlider()) canvas.SetUpForProject(project, window.get(), nullptr);
    ASSERT_NE(canvas.GetExposureSlider(), nullptr);
    Orvane::OVMouseEvent event;
    event.button = event.allButtons = 1;
    event.localPosition = Orvane::OVPoint(10, 188);
    canvas.GetExposureSlider()->HandleMouseDown(event);
    canvas.GetExposureSlider()->HandleMouseUp(event);
  }
  apSeeViewGLWidget canvas{*window};
  Turned camera;
  apViewObject view{&camera};
};

TEST_F(OrientationWidgets, CompassMarksEnabledSunsAroundTheRose) {
  LV2OGLNavCompass compass(&canvas);
  // No sun: the rose alone.
  LV2OGLNavCompass::Drawing d = compass.ComputeDrawing(&view);
  ASSERT_TRUE(d.drawn);
  EXPECT_TRUE(d.markers.empty());
  EXPECT_FLOAT_EQ(d.centreX, 26.0f);
  EXPECT_FLOAT_EQ(d.centreY, 174.0f);

  AddSun(*project, 90.0, true);
  nxBase* off = AddSun(*project, 45.0, false);
  AddSun(*project, 270.0, true);
  // Another test's stand-in may hold "enable" as a number, which reads as enabled: that sun
  // is then taken out again.
  unsigned char flag = 1;
  testing::internal::CaptureStdout();
  const bool readable = off->GetParam("enable", flag, nullptr);
  testing::internal::GetCapturedStdout();
  if (!readable) nxDestroyObject(off);
  d = compass.ComputeDrawing(&view);
  ASSERT_EQ(d.sunHeadings, (std::vector<double>{90.0, 270.0}));
  ASSERT_EQ(d.markers.size(), 2u);
  EXPECT_NEAR(d.markers[0].x, 46.0, 1e-9);  // 20 to the right
  EXPECT_NEAR(d.markers[0].y, 174.0, 1e-9);
  EXPECT_NEAR(d.markers[1].x, 6.0, 1e-9);  // 20 to the left
  EXPECT_NEAR(d.markers[1].y, 174.0, 1e-9);

  // Heading 45 turns the rose; a sun at 45 then stands straight above the centre.
  camera.rotation = nxVector(10, 45, 5);
  AddSun(*project, 45.0, true);
  d = compass.ComputeDrawing(&view);
  EXPECT_EQ(d.roseAngle, 45.0);
  ASSERT_EQ(d.markers.size(), 3u);
  EXPECT_NEAR(d.markers[2].x, 26.0, 1e-9);
  EXPECT_NEAR(d.markers[2].y, 194.0, 1e-9);

  // The exposure slider's open scale shifts the rose; closed it does not.
  ClickSliderButton();
  ASSERT_TRUE(canvas.IsExposureSliderShown());
  EXPECT_FLOAT_EQ(compass.ComputeDrawing(&view).centreX, 46.0f);
  ClickSliderButton();
  ASSERT_FALSE(canvas.IsExposureSliderShown());
  EXPECT_FLOAT_EQ(compass.ComputeDrawing(&view).centreX, 26.0f);

  // Drawing issues one yellow point per marker.
  apTestGL::Recorder recorder;
  compass.Draw(&view);
  EXPECT_EQ(apTestGL::Recorder::Matching("color3f 1 1 0.2").size(), 3u);
}

// The walk lists the enabled suns in tree order and leaves a disabled one out.
TEST_F(OrientationWidgets, TheSunWalkLeavesADisabledSunOut) {
  nxBase* probe = AddSun(*project, 0.0, true);
  const int sunClass = probe->RegisteredClassId();
  nxDestroyObject(probe);
  // Each the first child of the one before, which is the walk's order; the root owns them.
  nxBase root;
  nxBase* notASun = root.AddChild(new OwnSun(sunClass, 90.0, true))
                        ->AddChild(new OwnSun(sunClass, 45.0, false))
                        ->AddChild(new OwnSun(-1, 10.0, true));
  notASun->AddChild(new OwnSun(sunClass, 270.0, true));
  std::vector<double> headings{1.0};
  LV2OGLNavCompass::CollectSunHeadingsFrom(&root, headings);
  EXPECT_EQ(headings, (std::vector<double>{90.0, 270.0}));
}

TEST_F(OrientationWidgets, AxesTurnWithTheCameraInTheTopLeftCorner) {
  LV2OGLNavAxes axes(&canvas);
  camera.rotation = nxVector(10, 20, 30);
  LV2OGLNavAxes::Drawing d = axes.ComputeDrawing(&view);
  ASSERT_TRUE(d.drawn);
  EXPECT_EQ(d.viewportX, 10);
  EXPECT_EQ(d.viewportY, 142);  // the top edge 10 pixels below the canvas's top
  EXPECT_EQ(d.viewportSize, 48);
  EXPECT_EQ(d.rotateZ, 30.0);
  EXPECT_EQ(d.rotateX, -10.0);
  EXPECT_EQ(d.rotateY, 20.0);
  EXPECT_FALSE(canvas.IsExposureSliderShown());  // no slider yet
  ClickSliderButton();
  EXPECT_EQ(axes.ComputeDrawing(&view).viewportX, 30);
}

TEST_F(OrientationWidgets, AnEmptyCanvasDrawsNothing) {
  canvas.SetBoundsWidthHeight(0, 0, 0, 200);
  LV2OGLNavAxes axes(&canvas);
  LV2OGLNavCompass compass(&canvas);
  AddSun(*project, 90.0, true);
  EXPECT_FALSE(axes.ComputeDrawing(&view).drawn);
  const LV2OGLNavCompass::Drawing d = compass.ComputeDrawing(&view);
  EXPECT_FALSE(d.drawn);
  EXPECT_TRUE(d.sunHeadings.empty());
  apTestGL::Recorder recorder;
  axes.Draw(&view);
  compass.Draw(&view);
  EXPECT_TRUE(apTestGL::Calls().empty());
}

}  // namespace
