// Tests of the camera node: parameters, lens conversions, shutter rules, projection switches, its
// view, handles and the preview's frustum and path.
#include "lvlib/builtinnodes/camera_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Radians in one degree, written as the reciprocal of the 57.29577951308238 that the fisheye cases
// below use; it departs from pi/180 in the sixteenth significant digit.
constexpr double kDeg = 0.017453292519943278;

// A project root with the frame values the camera asks of it.
class FramesRoot : public nxBase {
 public:
  // Each value is bound to a member under the name by which it is looked up, so a test could move
  // the range by writing the member. The range is frames 1 to 3.
  FramesRoot() {
    Param(current, "current_frame", 0.0);
    Param(start, "start_frame", 1.0);
    Param(end, "end_frame", 3.0);
  }
  double current = 0, start = 1, end = 3;
};

nxBase* CreateCamera() { return new apCameraNode; }
// Deletes through the base pointer, which works because the node's destructor is virtual. It is
// the counterpart of CreateCamera, and both are handed to the class pool together.
void DestroyCamera(nxBase* node) { delete node; }

// Registers the class on first use and then creates the node by name under the given parent. The
// pool is shared by all tests in the process, so the lookup keeps a second test from registering
// the name again. The cast relies on the class "camera" being made by a creator that returns an
// apCameraNode.
apCameraNode* MakeCamera(nxBase* parent) {
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, nxString("camera")))
    nxClasses.AddClass(nxString("camera"), nxString("camera"), CreateCamera, DestroyCamera,
                       nxString());
  return static_cast<apCameraNode*>(nxClasses.CreateObjectLean(nxString("camera"), parent, 1));
}

// Gives each test a fresh root with one camera on its defaults. The helpers set parameters by name
// with the user as the changer, so the node's own change handling runs and the derived values
// follow as they would after an edit in the interface.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { camera = MakeCamera(&root); }
  // T is deduced from the argument and picks the SetParam overload, so callers pass the
  // parameter's stored type: 24.0 rather than 24 for a double, and a cast to int for a
  // ShutterPosition.
  template <class T>
  void User(const char* name, const T& value) {
    // A fatal assertion inside a helper leaves the helper, not the test that called it, so a
    // misspelt name is reported here and the test body still runs on.
    ASSERT_TRUE(camera->SetParam(name, value, nxWhoUser, false)) << name;
  }
  // Switches are stored as unsigned char; passing the bool straight through would make T a bool
  // instead.
  void UserBool(const char* name, bool on) { User(name, static_cast<unsigned char>(on ? 1 : 0)); }
  bool Flag(const char* name) {
    // Starts at 0 so that a failed read returns false as well as recording a failure, instead of
    // returning an unset value.
    unsigned char v = 0;
    EXPECT_TRUE(camera->GetParam(name, v, nullptr)) << name;
    return v != 0;
  }
  FramesRoot root;
  apCameraNode* camera = nullptr;
};

// Checks relative order, not exact indices, so parameters outside the list may sit between the
// listed ones without failing the test.
TEST_F(CameraTest, ParametersInTableOrderWithUnsavedDerivedValues) {
  const char* const kOrder[] = {"show_camera_body_in_preview",
                                "show_frustum_in_preview",
                                "show_path_in_preview",
                                "position",
                                "rotation",
                                "light_exposure",
                                "perspective",
                                "fisheye",
                                "use_horizontal_fov",
                                "horizontal_fov",
                                "use_vertical_fov",
                                "vertical_fov",
                                "focal_length_in_mm",
                                "film_aperture_in_mm",
                                "orthographic",
                                "use_ortho_width",
                                "ortho_width",
                                "use_ortho_height",
                                "ortho_height",
                                "spherical",
                                "motion_blur_separator",
                                "motion_blur_position",
                                "motion_blur_length",
                                "shutter_offset",
                                "dof_separator",
                                "subject_distance",
                                "aperture_diameter_in_mm",
                                "f-number",
                                "equivalent_f-number",
                                "import_position",
                                "import_rotation",
                                "import_fov_general",
                                "chan_separator",
                                "import_Z_up",
                                "import_rotation_order",
                                "import_vertical_FOV",
                                "info_import_vertical_FOV",
                                "import_focal_length",
                                "info_import_focal_length",
                                "import_focal_length_to_FOV",
                                "info_import_focal_length_to_FOV",
                                "do_not_import_FOV",
                                "fbx_separator",
                                "m_fbx_convert_to_metres",
                                "import_separator",
                                "import_offset",
                                "import_scale",
                                "import_filename",
                                "import_button",
                                "export_filename",
                                "export_button",
                                "stereo",
                                "stereo_left",
                                "stereo_centre",
                                "stereo_right",
                                "stereo_mode",
                                "inter-axial_separation_in_mm",
                                "zero_parallax_distance",
                                "gui_enable_zero_parallax_distance"};
  // Starts below 0 so that the first name may have index 0.
  int previous = -1;
  for (const char* name : kOrder) {
    SCOPED_TRACE(name);
    int index = -1;
    ASSERT_TRUE(camera->FindParam(index, name));
    // Strictly greater: two names that resolved to the same parameter would fail here as well as
    // two in the wrong order.
    EXPECT_GT(index, previous);
    previous = index;
  }
  // These are either computed from other parameters, such as the f-number from focal length and
  // aperture, or are fixed notes and interface state, so a project file has no need of them.
  for (const char* name :
       {"f-number", "equivalent_f-number", "info_import_vertical_FOV", "info_import_focal_length",
        "info_import_focal_length_to_FOV", "gui_enable_zero_parallax_distance"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(camera->GetParamShouldBeSaved(name));
  }
  EXPECT_TRUE(camera->GetParamShouldBeSaved("focal_length_in_mm"));
  EXPECT_TRUE(camera->IsTrue("is_camera"));
  EXPECT_EQ(camera->Position(), nxVector(0, 2, -10));
}

// The default horizontal field of 60 degrees on a 36 mm wide film gives 18 / tan(30) = 31.177 mm,
// which replaces the 40 mm the member is initialised with. With the 5 mm aperture the f-number is
// 31.177 / 5 = 6.2354.
TEST_F(CameraTest, NewCameraDerivesLensFromSixtyDegrees) {
  EXPECT_NEAR(camera->FocalLengthMm(), 18.0 / std::tan(30.0 * kDeg), 1e-9);
  EXPECT_NEAR(camera->FocalLengthMm(), 31.177, 5e-4);
  EXPECT_NEAR(camera->FNumber(), 6.2354, 5e-5);
  EXPECT_DOUBLE_EQ(camera->ApertureMm(), 5.0);
  // The text is rounded for display, 6.2354 to one decimal and 31.177 to a whole millimetre; the
  // stored numbers keep their precision.
  EXPECT_EQ(std::string(camera->EquivalentFNumber().Str()), "f/6.2 with 31mm focal length");
  // Only the focal length follows at construction; the vertical field keeps its default.
  EXPECT_EQ(camera->VerticalFovValue(), 40.0);
}

// The three blocks share one camera and build on each other: the last relies on the second having
// switched back to the horizontal field and out of fisheye.
TEST_F(CameraTest, LensConversions) {
  {
    SCOPED_TRACE("vertical 24 mm");
    UserBool("use_vertical_fov", true);
    // The two field switches exclude each other, so turning one on must clear the other without a
    // second call.
    EXPECT_FALSE(Flag("use_horizontal_fov"));
    User("focal_length_in_mm", 24.0);
    // Half the film height over the focal length is 12 / 24 = 0.5, giving 53.13 degrees; half the
    // width gives 18 / 24 = 0.75 and 73.74 degrees. Typing a focal length moves both fields,
    // whichever one is in use.
    EXPECT_NEAR(camera->VerticalFovValue(), 2 * std::atan(0.5) / kDeg, 1e-9);
    EXPECT_NEAR(camera->VerticalFovValue(), 53.13, 5e-3);
    EXPECT_NEAR(camera->HorizontalFovValue(), 73.74, 5e-3);
    // The aperture diameter stays at 5 mm when the focal length changes, so it is the f-number
    // that gives way: 24 / 5 = 4.8.
    EXPECT_NEAR(camera->FNumber(), 24.0 / 5.0, 1e-12);
  }
  {
    SCOPED_TRACE("fisheye 10 mm");
    UserBool("use_horizontal_fov", true);
    UserBool("fisheye", true);
    User("focal_length_in_mm", 10.0);
    // In fisheye the field is film width over focal length taken directly as an angle: 36 / 10 =
    // 3.6 radians, or 206.26 degrees. No tangent is involved, so fields beyond 180 degrees are
    // possible.
    EXPECT_NEAR(camera->HorizontalFovValue(), 3.6 / kDeg, 1e-9);
    EXPECT_NEAR(camera->HorizontalFovValue(), 206.26, 5e-3);
    // The vertical angle scales with the film height in the same linear way, 24 / 10 = 2.4
    // radians, which is the horizontal one divided by the film aspect 1.5.
    EXPECT_NEAR(camera->VerticalFovValue(), 3.6 / kDeg / 1.5, 1e-9);
    UserBool("fisheye", false);
  }
  {
    SCOPED_TRACE("f/2 at 50 mm");
    User("focal_length_in_mm", 50.0);
    User("f-number", 2.0);
    // Here the direction is reversed: a typed f-number keeps the focal length and sets the
    // aperture, 50 / 2 = 25 mm.
    EXPECT_DOUBLE_EQ(camera->ApertureMm(), 25.0);
    EXPECT_EQ(std::string(camera->EquivalentFNumber().Str()), "f/2.0 with 50mm focal length");
    // Exactly 1000 is already past the limit, so the equivalent text becomes empty.
    User("f-number", 1000.0);
    EXPECT_EQ(camera->EquivalentFNumber().Length(), 0);
  }
}

// Covers the opposite direction to the focal length cases: the field that is typed stays as
// entered, while the other field and the focal length are worked out from it.
TEST_F(CameraTest, TypedFieldDrivesTheOtherAndTheFocalLength) {
  User("horizontal_fov", 90.0);
  // The fields are linked through their half-angle tangents, not their angles: tan(45) / 1.5 =
  // 0.667 gives about 67.4 degrees, whereas dividing 90 by 1.5 would give 60.
  EXPECT_NEAR(camera->VerticalFovValue(), 2 * std::atan(1.0 / 1.5) / kDeg, 1e-9);
  EXPECT_NEAR(camera->FocalLengthMm(), 18.0, 1e-9);
  // Has to come before the vertical field is typed, so that the vertical value is the one that
  // drives the conversion.
  UserBool("use_vertical_fov", true);
  User("vertical_fov", 40.0);
  EXPECT_NEAR(camera->HorizontalFovValue(), 2 * std::atan(1.5 * std::tan(20.0 * kDeg)) / kDeg,
              1e-9);
  EXPECT_NEAR(camera->FocalLengthMm(), 12.0 / std::tan(20.0 * kDeg), 1e-9);
  // A changed film back keeps the focal length and moves the fields.
  User("film_aperture_in_mm", nx2Vector(24.0, 24.0));
  // The film height is still 24 mm and the focal length about 32.97 mm, so the vertical field does
  // not move. The film is now square, so the horizontal field drops to the same 40 degrees.
  EXPECT_NEAR(camera->VerticalFovValue(), 40.0, 1e-9);
  EXPECT_NEAR(camera->HorizontalFovValue(), 40.0, 1e-9);
}

// Pins the limits that keep the conversions finite where a tangent or its reciprocal would run
// away.
TEST(CameraFov, HalfAngleGuards) {
  struct Case {
    const char* name;
    double k, fov;
  };
  // The field is twice the arctangent of 1 / k. A k too near zero is treated as 1e-12 with its
  // sign kept, so the result stops about 1e-10 degrees short of 180 on either side and no division
  // by zero takes place.
  const Case kCases[] = {
      {"right angle", 1.0, 90.0},
      {"vanishing cotangent is held short of 180", 0.0, 179.9999999998856},
      {"negative vanishing cotangent", -1e-13, -179.9999999998856},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(apViewObject::FovFromHalfCot(c.k), c.fov, 1e-9);
  }
  // Angles above 179 degrees are held at 179: the expected value is 1 / tan(89.5), not 1 /
  // tan(89.75).
  EXPECT_DOUBLE_EQ(apViewObject::HalfCot(179.5), 1.0 / 114.58865012928969);
  // A negative angle yields the large positive limit 1e12, not a negative cotangent.
  EXPECT_DOUBLE_EQ(apViewObject::HalfCot(-1.0), 1e12);
}

TEST_F(CameraTest, ViewFocalFactorByMode) {
  struct Case {
    const char* name;
    const char* toggle;  // switched on first, null for none
    const char* param;
    double value;
    double factor;
  };
  // Perspective is half the half-angle cotangent: 90 degrees gives 0.5, and 179.5 is held at 179.
  // Fisheye is one radian over the field in degrees, with 400 held at 360. Orthographic is 1 /
  // width, so 2000 gives 0.0005. Results above 1000 are cut to 1000, as with 1 / 0.0005 = 2000.
  // Spherical gives 0.25 whatever the field is.
  const Case kCases[] = {
      {"perspective above 179", nullptr, "horizontal_fov", 179.5, 0.004363433895380153},
      {"perspective negative", nullptr, "horizontal_fov", -10.0, 1000.0},
      {"perspective 90", nullptr, "horizontal_fov", 90.0, 0.5},
      {"fisheye 180", "fisheye", "horizontal_fov", 180.0, 57.29577951308238 / 180.0},
      {"fisheye above 360", "fisheye", "horizontal_fov", 400.0, 0.1591549430918955},
      {"fisheye tiny", "fisheye", "horizontal_fov", 0.01, 1000.0},
      {"ortho 0.0005", "orthographic", "ortho_width", 0.0005, 1000.0},
      {"ortho 2000", "orthographic", "ortho_width", 2000.0, 0.0005},
      {"ortho 0.005", "orthographic", "ortho_width", 0.005, 200.0},
      {"spherical", "spherical", "horizontal_fov", 10.0, 0.25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new camera for each case keeps projection switches and fields of one row from leaking into
    // the next.
    apCameraNode* cam = MakeCamera(&root);
    // The projection is chosen before the value is set, so the value arrives with the mode already
    // in force.
    if (c.toggle) {
      ASSERT_TRUE(cam->SetParam(c.toggle, (unsigned char)1, nxWhoUser, false));
    }
    ASSERT_TRUE(cam->SetParam(c.param, c.value, nxWhoSystem, false));
    // Doubles near 200 or 1000 lie further apart than 1e-15, so for those rows this amounts to
    // exact equality.
    EXPECT_NEAR(cam->ViewFocalFactor(), c.factor, 1e-15);
    const nxView* view = cam->View();
    ASSERT_NE(view, nullptr);
    // Both axes carry the same factor because it is counted in image widths on a view of one by
    // one.
    EXPECT_NEAR(view->focalX, c.factor, 1e-15);
    EXPECT_NEAR(view->focalY, c.factor, 1e-15);
  }
}

// Sets placement and lens through parameters and reads them back from the view, which has its own
// units: radians for the rotation, and a lens radius instead of a diameter in millimetres.
TEST_F(CameraTest, ViewFollowsThePlacementAndLens) {
  User("position", nxVector(1, 2, 3));
  User("rotation", nxVector(10, 20, 30));
  User("subject_distance", 42.0);
  User("aperture_diameter_in_mm", 8.0);
  UserBool("use_vertical_fov", true);
  const nxView* view = camera->View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->position, nxVector(1, 2, 3));
  EXPECT_NEAR(view->rotation.x, 10 * kDeg, 1e-15);
  EXPECT_NEAR(view->rotation.y, 20 * kDeg, 1e-15);
  EXPECT_NEAR(view->rotation.z, 30 * kDeg, 1e-15);
  // The same number as kViewAxisOrder; with another order the three angles would describe a
  // different orientation.
  EXPECT_EQ(view->rotation.order, 10u);
  EXPECT_EQ(view->width, 1);
  EXPECT_EQ(view->height, 1);
  // Follows from use_vertical_fov having been switched on above.
  EXPECT_TRUE(view->keepVertical);
  EXPECT_DOUBLE_EQ(view->focusDistance, 42.0);
  // Half the 8 mm diameter, converted to metres: 8 / 2 / 1000 = 0.004.
  EXPECT_DOUBLE_EQ(view->dofRadius, 0.004);
  // Stereo is off by default, so the eye is not shifted sideways.
  EXPECT_EQ(view->eyeOffset, 0.0);
  const nxVector forward = camera->ForwardVector();
  EXPECT_NEAR(forward.Length(), 1.0, 1e-12);
}

// Perspective, orthographic and spherical form one exclusive group. Fisheye stands outside it as a
// variant of perspective and has an effect only while perspective is on.
TEST_F(CameraTest, ProjectionSwitchesExcludeEachOther) {
  EXPECT_EQ(camera->ProjectionMode(), kProjectionPerspective);
  UserBool("fisheye", true);
  EXPECT_EQ(camera->ProjectionMode(), kProjectionFisheye);
  UserBool("orthographic", true);
  EXPECT_FALSE(Flag("perspective"));
  EXPECT_FALSE(Flag("spherical"));
  // Orthographic overrides fisheye without clearing it, which is why switching perspective back on
  // below returns to fisheye and not to the plain perspective mode.
  EXPECT_TRUE(Flag("fisheye"));
  EXPECT_EQ(camera->ProjectionMode(), kProjectionOrthographic);
  EXPECT_EQ(camera->View()->projectionMode, kProjectionOrthographic);
  UserBool("perspective", true);
  EXPECT_FALSE(Flag("orthographic"));
  EXPECT_EQ(camera->ProjectionMode(), kProjectionFisheye);
  UserBool("spherical", true);
  EXPECT_FALSE(Flag("perspective"));
  EXPECT_EQ(camera->ProjectionMode(), kProjectionSpherical);
  // Width and height form a separate exclusive pair; both directions are tried, since handling one
  // switch does not prove the other.
  UserBool("use_ortho_height", true);
  EXPECT_FALSE(Flag("use_ortho_width"));
  UserBool("use_ortho_width", true);
  EXPECT_FALSE(Flag("use_ortho_height"));
}

// Position and length determine the offset: 0 at the start, minus half the length when centred,
// minus the whole length at the end. A typed offset works backwards and selects the position.
TEST_F(CameraTest, ShutterPositionAndOffsetFollowEachOther) {
  EXPECT_EQ(camera->MotionBlurPosition(), apCameraNode::kShutterCentreOnFrame);
  // The lambda is called on the spot to turn the name into an index. The offset field is greyed
  // out unless the position is custom.
  EXPECT_FALSE(camera->IsParamGuiEnabled([this] {
    int i = 0;
    camera->FindParam(i, "shutter_offset");
    return i;
  }()));
  User("motion_blur_position", static_cast<int>(apCameraNode::kShutterEndOnFrame));
  EXPECT_DOUBLE_EQ(camera->ShutterOffset(), -0.5);
  User("motion_blur_length", 0.25);
  // A new length keeps the chosen position and recomputes the offset: ending on the frame with
  // length 0.25 means opening at -0.25.
  EXPECT_DOUBLE_EQ(camera->ShutterOffset(), -0.25);
  User("shutter_offset", 0.1);
  // With length 0.25 the positions imply 0, -0.125 and -0.25; 0.1 is none of them, so the position
  // turns to custom by itself.
  EXPECT_EQ(camera->MotionBlurPosition(), apCameraNode::kShutterCustom);
  int offsetIndex = 0;
  camera->FindParam(offsetIndex, "shutter_offset");
  EXPECT_TRUE(camera->IsParamGuiEnabled(offsetIndex));
  // Custom keeps whatever offset is typed.
  User("shutter_offset", 0.3);
  EXPECT_DOUBLE_EQ(camera->ShutterOffset(), 0.3);
  User("motion_blur_position", static_cast<int>(apCameraNode::kShutterCentreOnFrame));
  // Leaving custom discards the typed 0.3 in favour of the implied offset, -0.25 / 2 = -0.125, and
  // locks the field again.
  EXPECT_DOUBLE_EQ(camera->ShutterOffset(), -0.125);
  EXPECT_FALSE(camera->IsParamGuiEnabled(offsetIndex));
}

TEST_F(CameraTest, LoadedOffsetOfZeroMeansStartOnFrame) {
  // As a project file sets it: a system change to 0 with a non-zero length.
  ASSERT_TRUE(camera->SetParam("shutter_offset", 0.0, nxWhoSystem, false));
  // The length matters: at length 0 all three positions imply an offset of 0, and the offset alone
  // could not tell them apart.
  EXPECT_EQ(camera->MotionBlurPosition(), apCameraNode::kShutterStartOnFrame);
  EXPECT_DOUBLE_EQ(camera->ShutterOffset(), 0.0);
  // A loaded offset that no position implies is custom.
  ASSERT_TRUE(camera->SetParam("shutter_offset", -0.4, nxWhoSystem, false));
  // For the default length 0.5 the implied offsets are 0, -0.25 and -0.5, so -0.4 matches none.
  EXPECT_EQ(camera->MotionBlurPosition(), apCameraNode::kShutterCustom);
}

// Editing needs both conditions, stereo on and the off-axis mode, so each is switched separately
// to show that one alone is not enough.
TEST_F(CameraTest, ZeroParallaxEditableOnlyForOffAxisStereo) {
  // Reads the flag parameter that controls the interface, and reads it afresh on each call because
  // the camera updates it after changes.
  auto enabled = [this] { return Flag("gui_enable_zero_parallax_distance"); };
  User("stereo_mode", 1);
  EXPECT_FALSE(enabled());
  UserBool("stereo", true);
  EXPECT_TRUE(enabled());
  // With stereo on, the defaults render the left eye but not the right.
  EXPECT_TRUE(camera->IsStereoLeftEnabled());
  EXPECT_FALSE(camera->IsStereoRightEnabled());
  User("stereo_mode", 0);
  EXPECT_FALSE(enabled());
}

TEST_F(CameraTest, HandlesMoveAndTurnTheCamera) {
  // The handle passes a movement, not a target: the default (0, 2, -10) plus (1, 1, 1) gives (1,
  // 3, -9).
  camera->MoveHandlePositionT(nxVector(1, 1, 1), nxWhoUser);
  EXPECT_EQ(camera->Position(), nxVector(1, 3, -9));
  EXPECT_EQ(camera->HandlePositionL(), nxVector(1, 3, -9));
  // The view must show the new position without the test asking for a rebuild.
  EXPECT_EQ(camera->View()->position, nxVector(1, 3, -9));
  camera->MoveHandleRotationT(nxVector(0, 45, 0), nxWhoUser);
  EXPECT_EQ(camera->HandleRotation(), nxVector(0, 45, 0));
  const nxBoundingBox box = camera->BoundingBoxL();
  // The box has no size; it is just the camera's position, whatever the preview draws around it.
  EXPECT_EQ(box.min, box.max);
  EXPECT_EQ(camera->GetRotationAxes(), 7);
  EXPECT_EQ(camera->GetScaleAxes(), 0);
  EXPECT_TRUE(camera->IsPreviewEnabled());
  UserBool("show_camera_body_in_preview", false);
  EXPECT_TRUE(camera->IsPreviewEnabled());
  UserBool("show_frustum_in_preview", false);
  // The path switch is still on at this point, so it does not count: the preview handle depends on
  // the body and frustum switches alone.
  EXPECT_FALSE(camera->IsPreviewEnabled());
}

// The shape is fixed and the lens enters only through the scale, so the unscaled points can be
// checked exactly and the scale checked on its own.
TEST_F(CameraTest, FrustumIsASquareAndFourEdgesScaledByTheLens) {
  const std::vector<nxVector> lines = apCameraNode::FrustumLines();
  // Sixteen points are eight lines: four sides of the square first, then four edges from the
  // camera's origin out to the corners.
  ASSERT_EQ(lines.size(), 16u);
  for (size_t i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(std::fabs(lines[i].x), 0.2);
  EXPECT_EQ(lines[8], nxVector(0, 0, 0));
  EXPECT_EQ(lines[9], nxVector(-1, -1, 1));
  EXPECT_EQ(lines[15], nxVector(1, 1, 1));
  User("horizontal_fov", 90.0);  // focal factor 0.5
  const nxVector s = camera->FrustumScale(2.0, 2.0);
  // With s = 2, aspect 2 and g = 0.5, x is 1 / 0.5 = 2 and y is 1 / (2 * 0.5) = 1. The depth is
  // negated, so points at z = 1 land on the negative z side.
  EXPECT_NEAR(s.x, 2.0, 1e-12);
  EXPECT_NEAR(s.y, 1.0, 1e-12);
  EXPECT_EQ(s.z, -2.0);
  UserBool("use_vertical_fov", true);
  const nxVector v = camera->FrustumScale(2.0, 2.0);
  // Keeping the vertical field changes the size of the frustum, but its proportions must still be
  // those of the image.
  EXPECT_NEAR(v.x / v.y, 2.0, 1e-12);
  // The vertical field of a 90 degree horizontal one on the 3:2 film has tan(v/2) = 1/1.5, so
  // the view's factor is 0.5 * 1.5 = 0.75, divided by the image aspect 2: g = 0.375.
  EXPECT_NEAR(v.x, 1.0 / 0.375, 1e-9);
  EXPECT_NEAR(v.y, 1.0 / (2.0 * 0.375), 1e-9);
}

TEST(CameraBody, TheWireShapesAreTwelveEdgesAndTwoRimsWithTheirSides) {
  const std::vector<nxVector> box = apCameraNode::WireBoxLines();
  ASSERT_EQ(box.size(), 24u);
  // Two consecutive points make one line, hence the step of two.
  for (size_t i = 0; i < box.size(); i += 2) {
    SCOPED_TRACE(i);
    // Each edge has length 1 and runs between two corners of the centred unit box.
    EXPECT_DOUBLE_EQ((box[i + 1] - box[i]).Length(), 1.0);
    for (const nxVector& p : {box[i], box[i + 1]}) {
      // With every coordinate at plus or minus 0.5, a length of 1 means the two ends differ along
      // exactly one axis, so diagonals are ruled out.
      EXPECT_DOUBLE_EQ(std::fabs(p.x), 0.5);
      EXPECT_DOUBLE_EQ(std::fabs(p.y), 0.5);
      EXPECT_DOUBLE_EQ(std::fabs(p.z), 0.5);
    }
  }
  const std::vector<nxVector> cylinder = apCameraNode::WireCylinderLines();
  ASSERT_EQ(cylinder.size(), 60u);  // ten sides: two rim segments and one side line each
  for (const nxVector& p : cylinder) {
    // The side lines run from rim to rim, so their ends must lie on the unit circle just as the
    // rim points do.
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
    EXPECT_TRUE(p.z == 0.0 || p.z == 1.0);
  }
}

// A strip follows the position's keys, while the marked points also take in keys on the field of
// view.
TEST_F(CameraTest, PathRunsThroughTheKeyedPositionsFrameByFrame) {
  EXPECT_TRUE(camera->BuildPath().strips.empty());
  int pos = 0, fov = 0;
  camera->FindParam(pos, "position");
  camera->FindParam(fov, "horizontal_fov");
  camera->SetParam(pos, nxVector(0, 0, 0), camera, false);
  // SetParamKey takes a frame but no value, so the value is set first and then keyed; in the other
  // order the key would hold the previous position.
  camera->SetParamKey(pos, -1, 1.0, 1);
  camera->SetParam(pos, nxVector(3, 0, 6), camera, false);
  camera->SetParamKey(pos, -1, 4.0, 1);
  // This key lies between the two position keys. It adds a point at frame 2 but neither splits the
  // strip nor adds a vertex to it.
  camera->SetParamKey(fov, -1, 2.0, 1);
  const apCameraNode::PathPreview path = camera->BuildPath();
  ASSERT_EQ(path.strips.size(), 1u);
  // Frames 1, 2, 3 and 4 each give a vertex, both end keys included.
  ASSERT_EQ(path.strips[0].size(), 4u);  // three whole-frame segments
  EXPECT_EQ(path.strips[0].front(), nxVector(0, 0, 0));
  EXPECT_EQ(path.strips[0].back(), nxVector(3, 0, -6));  // z mirrored for the preview
  ASSERT_EQ(path.points.size(), 3u);                     // frames 1, 2 and 4
  EXPECT_EQ(path.points[2], nxVector(3, 0, -6));
}

TEST_F(CameraTest, AnOffsetAThousandthFromThePositionsIsCustom) {
  // The centred shutter of length 0.5 opens at -0.25; any offset more than a single-precision
  // 1e-6 away is a custom one.
  User("shutter_offset", -0.2505);
  EXPECT_EQ(camera->MotionBlurPosition(), apCameraNode::kShutterCustom);
  // Puts the offset back to exactly -0.25, so the next step starts from a known position instead
  // of from custom.
  User("motion_blur_position", static_cast<int>(apCameraNode::kShutterCentreOnFrame));
  User("shutter_offset", -0.25 - 1e-7);
  // A difference of 1e-7 is inside the tolerance, so rounding in a stored offset does not turn a
  // centred shutter into a custom one.
  EXPECT_EQ(camera->MotionBlurPosition(), apCameraNode::kShutterCentreOnFrame);
}

// The smallest gap between whole-frame keys: no frames lie between them, and the strip is just its
// two ends.
TEST_F(CameraTest, PathKeysOneFrameApartMakeOneSegment) {
  int pos = 0;
  camera->FindParam(pos, "position");
  camera->SetParam(pos, nxVector(0, 0, 0), camera, false);
  camera->SetParamKey(pos, -1, 1.0, 1);
  camera->SetParam(pos, nxVector(1, 0, 0), camera, false);
  camera->SetParamKey(pos, -1, 2.0, 1);
  const apCameraNode::PathPreview path = camera->BuildPath();
  ASSERT_EQ(path.strips.size(), 1u);
  EXPECT_EQ(path.strips[0].size(), 2u);
}

// Keys far apart share a bounded number of segments spread evenly over their gap (a gap beyond
// int was undefined, 1e8 frames asked for gigabytes on every redraw); near keys keep one
// segment per frame.
TEST_F(CameraTest, FarApartKeysShareABoundedNumberOfPathSegments) {
  struct Case {
    double gap;
    size_t vertices;
  };
  // At most 100000 segments are made, so 100001 vertices. A gap of 100000 reaches that limit with
  // one segment per frame, a gap of 6 gives 7 vertices, and 1e300 checks that a gap far beyond any
  // integer type is handled too.
  const Case kCases[] = {{1e10, 100001}, {1e8, 100001}, {1e300, 100001}, {100000, 100001}, {6, 7}};
  int pos = 0;
  camera->FindParam(pos, "position");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gap);
    // The camera is reused, so the previous case's keys have to go first or they would add strips
    // and points to this one.
    camera->DeleteParamAnim(pos);
    camera->SetParam(pos, nxVector(0, 0, 0), camera, false);
    camera->SetParamKey(pos, -1, 0.0, 1);
    camera->SetParam(pos, nxVector(10, 0, 4), camera, false);
    camera->SetParamKey(pos, -1, c.gap, 1);
    const apCameraNode::PathPreview path = camera->BuildPath();
    ASSERT_EQ(path.strips.size(), 1u);
    const std::vector<nxVector>& strip = path.strips[0];
    // Must hold before the middle vertex is indexed below, hence the fatal form.
    ASSERT_EQ(strip.size(), c.vertices);
    EXPECT_EQ(strip.front(), nxVector(0, 0, 0));
    EXPECT_EQ(strip.back(), nxVector(10, 0, -4));
    // Evenly spread: the middle vertex lies at the middle frame, half way by symmetry.
    EXPECT_NEAR(strip[(c.vertices - 1) / 2].x, 5.0, 1e-6);
    ASSERT_EQ(path.points.size(), 2u);  // the keys stay at their frames
    EXPECT_EQ(path.points[1], nxVector(10, 0, -4));
  }
}

namespace {

// Log of the drawing calls in the order they are made. It sits at namespace scope so that the
// recording functions can reach it without captures, and so it outlives a single test and has to
// be cleared.
std::vector<std::string> drawn;

// Replaces the OpenGL entry points that path drawing uses with functions that log the call, so
// drawing can be tested without a window or context.
class CameraDrawing : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    drawn.clear();
    // A reference to the table the drawing code shares, so these assignments take effect for the
    // whole process until the table is reset.
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    gl.color4f = [](float, float, float, float) { drawn.push_back("colour"); };
    gl.pointSize = [](float size) { drawn.push_back("size " + std::to_string(size)); };
    gl.begin = [](uint32_t mode) {
      // Any mode other than points is logged as a strip.
      drawn.push_back(mode == Orvane::kOVGLPoints ? "points" : "strip");
    };
    gl.vertex3d = [](double x, double y, double z) {
      drawn.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    };
    gl.end = [] { drawn.push_back("end"); };
  }
  // Runs even when an assertion in the test body fails, so the recorders do not stay installed for
  // later tests.
  void TearDown() override { Orvane::OVResetOpenGLCalls(); }
};

}  // namespace

// One key has no neighbour to join, so there is a point but no strip, and DrawPath must still draw
// it.
TEST_F(CameraDrawing, APositionWithOneKeyDrawsItsPoint) {
  camera->DrawPath();
  EXPECT_TRUE(drawn.empty());  // nothing animated, nothing drawn
  int pos = 0;
  camera->FindParam(pos, "position");
  camera->SetParam(pos, nxVector(1, 2, 3), camera, false);
  camera->SetParamKey(pos, -1, 4.0, 1);
  camera->DrawPath();
  // The whole sequence is compared, so a stray strip would fail. The size has to precede the begin
  // call because OpenGL does not accept a point size change between begin and end. std::to_string
  // writes six decimals, which gives the form of these numbers.
  EXPECT_EQ(drawn, (std::vector<std::string>{"colour", "size 3.000000", "points",
                                             "1.000000 2.000000 -3.000000", "end"}));
}

// Compares the declared table with literal values, so an accidental change to a default, label or
// menu shows up by name in the trace.
TEST_F(CameraTest, DefaultsLabelsAndMenusOfTheParameterTable) {
  struct Real {
    const char* name;
    double value;
  };
  // The stored defaults (those a lens conversion derives are pinned with the new camera above).
  const Real kReals[] = {{"light_exposure", 1.0},
                         {"horizontal_fov", 60.0},
                         {"vertical_fov", 40.0},
                         {"ortho_width", 1000.0},
                         {"ortho_height", 1000.0},
                         {"motion_blur_length", 0.5},
                         {"shutter_offset", -0.25},
                         {"subject_distance", 100.0},
                         {"aperture_diameter_in_mm", 5.0},
                         {"import_scale", 1.0},
                         {"inter-axial_separation_in_mm", 63.5},
                         {"zero_parallax_distance", 2.54}};
  for (const Real& r : kReals) {
    SCOPED_TRACE(r.name);
    // None of the expected defaults is -1, so a read that left the variable untouched could not
    // pass.
    double v = -1;
    ASSERT_TRUE(camera->GetParam(r.name, v, nullptr));
    // Exact comparison is fitting here, as these are stored literals and not computed results.
    EXPECT_EQ(v, r.value);
  }
  struct Switch {
    const char* name;
    bool on;
  };
  const Switch kFlags[] = {{"show_camera_body_in_preview", true},
                           {"show_frustum_in_preview", true},
                           {"show_path_in_preview", true},
                           {"perspective", true},
                           {"fisheye", false},
                           {"use_horizontal_fov", true},
                           {"use_vertical_fov", false},
                           {"orthographic", false},
                           {"use_ortho_width", true},
                           {"use_ortho_height", false},
                           {"spherical", false},
                           {"import_position", true},
                           {"import_rotation", true},
                           {"import_fov_general", true},
                           {"import_Z_up", false},
                           {"import_vertical_FOV", true},
                           {"import_focal_length", false},
                           {"import_focal_length_to_FOV", false},
                           {"do_not_import_FOV", false},
                           {"m_fbx_convert_to_metres", true},
                           {"stereo", false},
                           {"stereo_left", true},
                           {"stereo_centre", false},
                           {"stereo_right", false}};
  for (const Switch& f : kFlags) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(Flag(f.name), f.on);
  }
  struct Text {
    const char* name;
    const char* value;
  };
  const Text kTexts[] = {
      {"motion_blur_separator", "Motion Blur"},
      {"dof_separator", "Depth of Field"},
      {"chan_separator", "Chan options"},
      {"info_import_vertical_FOV", "c7/c8: vertical field of view"},
      {"info_import_focal_length", "c8: focal length, c9: aspect ratio, c10: horiz. aperture"},
      {"info_import_focal_length_to_FOV",
       "c8: focal length, c9: aspect ratio, c10: horiz. aperture"},
      {"fbx_separator", "FBX options"},
      {"import_separator", "Import"}};
  for (const Text& t : kTexts) {
    SCOPED_TRACE(t.name);
    nxString v;
    ASSERT_TRUE(camera->GetParam(t.name, v, nullptr));
    EXPECT_EQ(v, nxString(t.value));
  }
  // Labels are what the interface shows; lookups go by the parameter's own name, so changing a
  // label does not affect them.
  const Text kLabels[] = {{"motion_blur_position", "Position"},
                          {"motion_blur_length", "Length"},
                          {"shutter_offset", "Offset"},
                          {"subject_distance", "Focus distance"},
                          {"import_fov_general", "Import FOV"},
                          {"import_rotation_order", "Source rotation order"},
                          {"m_fbx_convert_to_metres", "Convert to metres"},
                          {"import_button", "Import file"},
                          {"export_button", "Export chan file"},
                          {"stereo_left", "LEFT"},
                          {"stereo_centre", "CENTRE"},
                          {"stereo_right", "RIGHT"},
                          {"inter-axial_separation_in_mm", "Inter-axial sep. (mm)"},
                          {"zero_parallax_distance", "Zero par. dist. (metres)"}};
  for (const Text& t : kLabels) {
    SCOPED_TRACE(t.name);
    int index = -1;
    ASSERT_TRUE(camera->FindParam(index, t.name));
    EXPECT_EQ(camera->ParamDisplayName(index), nxString(t.value));
  }
  struct Menu {
    const char* name;
    int value;
    std::vector<const char*> items;
  };
  // The shutter entries stand in the order of ShutterPosition, 0 to 3, and the rotation default 4
  // selects the fifth entry, "ZXY (Nuke default)".
  const Menu kMenus[] = {
      {"motion_blur_position", 1, {"Start on frame", "Centre on frame", "End on frame", "Custom"}},
      {"import_rotation_order", 4, {"XYZ", "XZY", "YXZ", "YZX", "ZXY (Nuke default)", "ZYX"}},
      {"stereo_mode", 0, {"Parallel", "Off axis"}}};
  for (const Menu& m : kMenus) {
    SCOPED_TRACE(m.name);
    int index = -1;
    ASSERT_TRUE(camera->FindParam(index, m.name));
    int value = -1;
    ASSERT_TRUE(camera->GetParam(index, value, nullptr));
    EXPECT_EQ(value, m.value);
    const auto* menu = dynamic_cast<const nxIntHint*>(camera->ParamHint(index));
    // The hint comes back as a base pointer; the cast gives null for a parameter without an
    // integer menu, so the test stops before using it.
    ASSERT_NE(menu, nullptr);
    // Fatal because the loop below runs over the menu's own count and indexes the expected items
    // with it.
    ASSERT_EQ(menu->NumMenuItems(), static_cast<int>(m.items.size()));
    for (int i = 0; i < menu->NumMenuItems(); ++i) {
      EXPECT_EQ(menu->MenuItemTextFromIndex(i), nxString(m.items[i])) << i;
      // Values equal positions in the menu, so inserting or reordering an entry would change what
      // an already stored number selects.
      EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i) << i;
    }
  }
  int index = -1;
  ASSERT_TRUE(camera->FindParam(index, "import_filename"));
  const auto* files = dynamic_cast<const nxLinkHint*>(camera->ParamHint(index));
  ASSERT_NE(files, nullptr);
  // Filters are compared by index, so their order is fixed along with their names and extensions.
  const Text kFilters[] = {{"Autodesk FBX", "fbx"}, {"Maya mov", "mov"}, {"Nuke chan", "chan"}};
  ASSERT_EQ(files->GetNumFileFilters(), 3);
  for (unsigned int i = 0; i < 3; ++i) {
    nxString description;
    std::vector<nxString> extensions;
    ASSERT_TRUE(files->GetFileFilterAtIndex(i, description, extensions));
    EXPECT_EQ(description, nxString(kFilters[i].name)) << i;
    // Must hold before the first extension is read on the next line.
    ASSERT_EQ(extensions.size(), 1u) << i;
    EXPECT_EQ(extensions[0], nxString(kFilters[i].value)) << i;
  }
}

}  // namespace
