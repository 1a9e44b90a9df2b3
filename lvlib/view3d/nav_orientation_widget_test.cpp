// The orientation widgets: the compass's turn and sun markers, the axes' viewport and turns.
#include "lvlib/view3d/nav_orientation_widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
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

// Where the recorded model-view calls put each yellow point, on the canvas with y upwards: the
// compass turns only about the screen's normal, so a turn and an offset are the whole matrix.
std::vector<nxVector> DrawnMarkers() {
  struct Place {
    double angle = 0.0, x = 0.0, y = 0.0;  // degrees, counter-clockwise
  };
  std::vector<Place> stack(1);
  std::vector<nxVector> markers;
  bool yellow = false;
  for (const std::string& call : apTestGL::Calls()) {
    std::istringstream in(call);
    std::string name;
    in >> name;
    Place& p = stack.back();
    const double turn = p.angle * 3.14159265358979323846 / 180.0;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    if (name == "loadIdentity") {
      p = Place();
    } else if (name == "pushMatrix") {
      stack.push_back(p);
    } else if (name == "popMatrix") {
      stack.pop_back();
    } else if (name == "translated" && in >> a >> b) {
      p.x += a * std::cos(turn) - b * std::sin(turn);
      p.y += a * std::sin(turn) + b * std::cos(turn);
    } else if (name == "rotated" && in >> a >> b >> c >> d) {
      EXPECT_EQ(d, 1.0) << "the compass turns about the screen's normal only";
      p.angle += a;
    } else if (name == "color3f" || name == "color4f") {
      yellow = call == "color3f 1 1 0.2";
    } else if (name == "vertex3f" && yellow && in >> a >> b) {
      markers.push_back(nxVector(p.x + a * std::cos(turn) - b * std::sin(turn),
                                 p.y + a * std::sin(turn) + b * std::cos(turn), 0.0));
    }
  }
  return markers;
}

// What Draw issues puts each sun's marker where the heading says: 20 pixels from the rose's
// centre at the camera's heading minus the sun's.
TEST_F(OrientationWidgets, DrawTurnsEachSunMarkerToItsHeading) {
  LV2OGLNavCompass compass(&canvas);
  AddSun(*project, 90.0, true);
  AddSun(*project, 0.0, true);
  camera.rotation = nxVector(0, 30, 0);
  const LV2OGLNavCompass::Drawing d = compass.ComputeDrawing(&view);
  ASSERT_EQ(d.sunHeadings, (std::vector<double>{90.0, 0.0}));
  apTestGL::Recorder recorder;
  compass.Draw(&view);
  const std::vector<nxVector> drawn = DrawnMarkers();
  ASSERT_EQ(drawn.size(), 2u);
  // Heading 30: the sun at 90 stands 60 degrees right of straight up, the one at 0 30 left.
  const double s60 = 20.0 * std::sin(60.0 * 3.14159265358979323846 / 180.0);
  EXPECT_NEAR(drawn[0].x, 26.0 + s60, 1e-4);
  EXPECT_NEAR(drawn[0].y, 174.0 + 10.0, 1e-4);
  EXPECT_NEAR(drawn[1].x, 26.0 - 10.0, 1e-4);
  EXPECT_NEAR(drawn[1].y, 174.0 + s60, 1e-4);
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_NEAR(drawn[i].x, d.markers[i].x, 1e-4) << i;
    EXPECT_NEAR(drawn[i].y, d.markers[i].y, 1e-4) << i;
  }
}

}  // namespace
