// Tests of the view object: defaults, direction vectors, rotation from directions, conversions,
// projection mode and the copies into a node's parameters.
#include "lvlib/view3d/view_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/camera_node.h"
#include "nxlib/nodes/changer.h"

namespace {

// A node owning a view object, registering its members and recording each parameter write.
class RecordingView : public nxBase, public apViewObject {
 public:
  // The nxBase part is built first, so it is ready when the object names itself as owner. Param
  // ties each member to its name, so a SetParam on the node lands in the view state that the view
  // methods read.
  RecordingView() : apViewObject(this) {
    Param(position, "position", nxVector(0, 0, 0));
    Param(rotation, "rotation", nxVector(0, 0, 0));
    Param(light_exposure, "light_exposure", 1.0);
    Param(subject_distance, "subject_distance", 100.0);
    Param(aperture_diameter_in_mm, "aperture_diameter_in_mm", 5.0);
    Param(f_number, "f-number", 8.0);
    Param(perspective, "perspective", 1);
    Param(fisheye, "fisheye", 0);
    Param(use_horizontal_fov, "use_horizontal_fov", 1);
    Param(horizontal_fov, "horizontal_fov", 60.0);
    Param(use_vertical_fov, "use_vertical_fov", 0);
    Param(vertical_fov, "vertical_fov", 40.0);
    Param(orthographic, "orthographic", 0);
    Param(use_ortho_width, "use_ortho_width", 1);
    Param(ortho_width, "ortho_width", 1000.0);
    Param(use_ortho_height, "use_ortho_height", 0);
    Param(ortho_height, "ortho_height", 1000.0);
    Param(spherical, "spherical", 0);
    Param(stereo, "stereo", 0);
    Param(stereo_left, "stereo_left", 1);
  }
  // The write is logged before the base class reacts. Tests compare the log of a freshly built
  // node without clearing it, so building one must record nothing.
  void OnParamChanged(int index, nxBase* changer) override {
    writes.push_back(ParamName(index).Str());
    changers.push_back(changer);
    apViewObject::OnParamChanged(index, changer);
  }
  using apViewObject::fisheye;
  using apViewObject::horizontal_fov;
  using apViewObject::light_exposure;
  using apViewObject::orthographic;
  using apViewObject::spherical;
  using apViewObject::stereo;
  using apViewObject::stereo_left;
  using apViewObject::use_ortho_height;
  using apViewObject::use_vertical_fov;
  using apViewObject::vertical_fov;
  // Runs parallel to changers: entries at the same index belong to the same write, so clear both
  // together.
  std::vector<std::string> writes;
  std::vector<nxBase*> changers;
};

// A bare view object whose members a test may set.
struct Values : apViewObject {
  using apViewObject::apViewObject;
  using apViewObject::fisheye;
  using apViewObject::orthographic;
  using apViewObject::rotation;
  using apViewObject::spherical;
  using apViewObject::stereo;
  using apViewObject::stereo_left;
  using apViewObject::use_ortho_height;
  using apViewObject::use_ortho_width;
  using apViewObject::use_vertical_fov;
};

// A tolerance is needed because the cosine of 90 degrees comes out as a tiny number, not exactly
// zero.
void ExpectVector(const nxVector& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_NEAR(v.z, z, 1e-12);
}

// The order of the writes in WriteViewInto without light_exposure, which comes first when asked
// for. A parameter added or moved there has to be changed here as well.
const std::vector<std::string> kCopyOrder = {
    "position",         "rotation",         "subject_distance",   "aperture_diameter_in_mm",
    "f-number",         "perspective",      "use_horizontal_fov", "horizontal_fov",
    "use_vertical_fov", "vertical_fov",     "orthographic",       "use_ortho_width",
    "ortho_width",      "use_ortho_height", "ortho_height"};

}  // namespace

// Values does not derive from nxBase, so Owner finds nothing, and the base SetupView builds no
// view.
TEST(ViewObject, DefaultsWithoutOwner) {
  Values v;
  EXPECT_EQ(v.Owner(), nullptr);
  EXPECT_EQ(v.View(), nullptr);
  ExpectVector(v.ViewPosition(), 0, 0, 0);
  ExpectVector(v.ViewRotation(), 0, 0, 0);
  EXPECT_EQ(v.LightExposure(), 1.0);
  // Exact comparison works because the stored horizontal field comes back without a conversion;
  // the aspect is not used.
  EXPECT_EQ(v.HorizontalFov(1.5), 60.0);
  EXPECT_EQ(v.Fov(), 60.0);
  EXPECT_EQ(v.OrthoSize(), 1000.0);
  EXPECT_EQ(v.ProjectionMode(), kProjectionPerspective);
  EXPECT_FALSE(v.IsStereoEnabled() || v.IsStereoLeftEnabled() || v.IsStereoCentreEnabled() ||
               v.IsStereoRightEnabled());
  EXPECT_TRUE(v.DoYouSupportExposure());
  // Nothing to write into.
  Values source;
  // Three different reasons to refuse: this object has no owner, the other one has none, and the
  // camera is null.
  EXPECT_FALSE(v.CopyViewObject(&source, true));
  EXPECT_FALSE(v.CopyViewToViewObject(&source, true));
  EXPECT_FALSE(v.CopyViewToCamera(nullptr, true));
}

TEST(ViewObject, DirectionVectorsFollowHeadingPitchBank) {
  struct Case {
    nxVector rotation;
    nxVector right, up, forward;
  };
  // Each row after the first turns one angle by 90 degrees, so a swapped axis or a wrong sign
  // shows up as a wrong unit vector.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 90, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {{90, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // a positive pitch looks up
      {{0, 0, 90}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // a positive bank turns right down
  };
  for (const Case& c : cases) {
    Values v;
    v.rotation = c.rotation;
    SCOPED_TRACE(c.rotation.x + c.rotation.y + c.rotation.z);
    ExpectVector(v.RightVector(), c.right.x, c.right.y, c.right.z);
    ExpectVector(v.UpVector(), c.up.x, c.up.y, c.up.z);
    ExpectVector(v.ForwardVector(), c.forward.x, c.forward.y, c.forward.z);
  }
  // Right is Up x Forward at any rotation.
  Values v;
  // Three angles off the axes make every term of the formulas count, including the products that
  // vanish in the table above.
  v.rotation = nxVector(23, 141, -37);
  const nxVector u = v.UpVector(), f = v.ForwardVector(), r = v.RightVector();
  ExpectVector(r, u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x);
}

TEST(ViewObject, SetForwardVectorKeepsBankAndWritesThroughTheOwner) {
  struct Case {
    nxVector forward;
    double heading, pitch;
  };
  // Straight down has no horizontal part, so the heading falls back to 0 and the pitch of -90
  // wraps to 270. The zero direction gives 0 for both.
  const Case cases[] = {
      {{0, 0, -1}, 180, 0}, {{-1, 0, 0}, 270, 0}, {{0, -1, 0}, 0, 270}, {{0, 0, 0}, 0, 0}};
  for (const Case& c : cases) {
    RecordingView node;
    // Starts from angles that are all non-zero, so an old heading or pitch left in place would
    // fail the checks below.
    node.SetParam("rotation", nxVector(10, 20, 30), nxWhoSystem, true);
    node.writes.clear();
    node.changers.clear();
    node.SetForwardVector(c.forward, nxWhoUserIndirect);
    EXPECT_NEAR(node.ViewRotation().y, c.heading, 1e-9);
    EXPECT_NEAR(node.ViewRotation().x, c.pitch, 1e-9);
    // Exact, because the bank is passed on and not calculated.
    EXPECT_EQ(node.ViewRotation().z, 30.0);
    // Stops the test here on a mismatch, so that changers is not indexed while empty.
    ASSERT_EQ(node.writes, std::vector<std::string>{"rotation"});
    EXPECT_EQ(node.changers[0], nxWhoUserIndirect);
  }
  // Without an owner nothing changes.
  Values bare;
  bare.SetForwardVector(nxVector(1, 0, 0), nxWhoSystem);
  ExpectVector(bare.ViewRotation(), 0, 0, 0);
}

TEST(ViewObject, ForwardAndUpGiveTheBank) {
  RecordingView node;
  node.SetForwardAndUpVectors(nxVector(0, 0, 1), nxVector(0, 1, 0), nxWhoSystem);
  ExpectVector(node.ViewRotation(), 0, 0, 0);
  // The zero-bank up is (0, 1, 0), at a right angle to the wanted (1, 0, 0); the cross product
  // points along forward, so the bank is positive.
  node.SetForwardAndUpVectors(nxVector(0, 0, 1), nxVector(1, 0, 0), nxWhoSystem);
  EXPECT_NEAR(node.ViewRotation().z, 90.0, 1e-9);
  ExpectVector(node.RightVector(), 0, -1, 0);
  // Up exactly opposite the zero-bank up: a whole turn over, never a non-number.
  node.SetForwardAndUpVectors(nxVector(0, 0, 1), nxVector(0, -1, 0), nxWhoSystem);
  // Only the size is checked: with opposite vectors the cross product that picks the sign is zero
  // or rounding noise.
  EXPECT_NEAR(std::fabs(node.ViewRotation().z), 180.0, 1e-9);
  // The query leaves the rotation alone.
  const nxVector before = node.ViewRotation();
  node.writes.clear();
  // Forward along x gives heading 90 with a zero-bank up of (0, 1, 0). The wanted up is a right
  // angle away, on the side that counts as positive, so the bank is 90 too.
  const nxVector asked =
      node.GetRotationFromForwardAndUpVectors(nxVector(1, 0, 0), nxVector(0, 0, -1));
  EXPECT_NEAR(asked.y, 90.0, 1e-9);
  EXPECT_NEAR(asked.z, 90.0, 1e-9);
  ExpectVector(node.ViewRotation(), before.x, before.y, before.z);
  // The query must not go through the owner's parameters, not even to restore the rotation.
  EXPECT_TRUE(node.writes.empty());
  // A zero up vector is absorbed.
  const nxVector degenerate =
      node.GetRotationFromForwardAndUpVectors(nxVector(0, 0, 1), nxVector(0, 0, 0));
  // Only a real number is required; the bank for a missing up direction is left open.
  EXPECT_FALSE(std::isnan(degenerate.z));
}

TEST(ViewObject, FieldOfViewConversions) {
  Values v;
  EXPECT_NEAR(v.HorizontalFovFromVerticalFov(40, 1.5), 57.26513909156489, 1e-9);
  EXPECT_NEAR(v.VerticalFovFromHorizontalFov(60, 1.5), 42.10344887074583, 1e-9);
  // Fields above 179 degrees count as 179, and an aspect of 1 hands that value back.
  EXPECT_NEAR(v.HorizontalFovFromVerticalFov(180, 1), 179.0, 1e-9);
  // Linear in the other projections.
  v.orthographic = 1;
  EXPECT_NEAR(v.HorizontalFovFromVerticalFov(40, 1.5), 60.0, 1e-12);
  // A zero aspect is replaced by 1e-12, so the result is about 6e13; the tolerance of 1.0 is tiny
  // beside that.
  EXPECT_NEAR(v.VerticalFovFromHorizontalFov(60, 0.0), 60.0 / 1e-12, 1.0);
  // Queries follow the vertical choice.
  v.orthographic = 0;
  v.use_vertical_fov = 1;
  EXPECT_EQ(v.VerticalFov(2.0), 40.0);
  EXPECT_EQ(v.Fov(), 40.0);
  // The default vertical field is 40, so this has to match the direct conversion at the top of the
  // test.
  EXPECT_NEAR(v.HorizontalFov(1.5), 57.26513909156489, 1e-9);
}

TEST(ViewObject, OrthographicSizes) {
  Values v;
  EXPECT_EQ(v.OrthoWidth(2.0), 1000.0);
  EXPECT_EQ(v.OrthoHeight(2.0), 500.0);
  // The zero aspect takes the guarded division again, giving about 1e15.
  EXPECT_NEAR(v.OrthoHeight(0.0), 1000.0 / 1e-12, 1.0);
  v.use_ortho_width = 0;
  // This flag alone switches the size methods over; they do not read use_ortho_width.
  v.use_ortho_height = 1;
  EXPECT_EQ(v.OrthoHeight(2.0), 1000.0);
  EXPECT_EQ(v.OrthoWidth(2.0), 2000.0);
  EXPECT_EQ(v.OrthoSize(), 1000.0);
}

TEST(ViewObject, ProjectionModeAndVerticalChoice) {
  struct Case {
    bool spherical, orthographic, fisheye;
    nxProjectionMode mode;
  };
  // Each row drops the strongest flag of the row before, so the table checks the order of
  // precedence and not just single flags.
  const Case cases[] = {{true, true, true, kProjectionSpherical},
                        {false, true, true, kProjectionOrthographic},
                        {false, false, true, kProjectionFisheye},
                        {false, false, false, kProjectionPerspective}};
  for (const Case& c : cases) {
    Values v;
    v.spherical = c.spherical;
    v.orthographic = c.orthographic;
    v.fisheye = c.fisheye;
    EXPECT_EQ(v.ProjectionMode(), c.mode);
  }
  // Perspective follows the vertical field, orthographic the ortho height.
  Values v;
  v.use_vertical_fov = 1;
  EXPECT_TRUE(v.ShouldUseVertical());
  // use_vertical_fov stays set to show that an orthographic view ignores it.
  v.orthographic = 1;
  EXPECT_FALSE(v.ShouldUseVertical());
  v.use_ortho_height = 1;
  EXPECT_TRUE(v.ShouldUseVertical());
  // Now the reverse: use_ortho_height stays set and must not count outside the orthographic mode.
  v.orthographic = 0;
  v.use_vertical_fov = 0;
  EXPECT_FALSE(v.ShouldUseVertical());
}

TEST(ViewObject, StereoEyesNeedStereo) {
  Values v;
  // The eye flag alone is not enough; the query also asks for the main stereo flag.
  v.stereo_left = 1;
  EXPECT_FALSE(v.IsStereoLeftEnabled());
  v.stereo = 1;
  EXPECT_TRUE(v.IsStereoEnabled());
  EXPECT_TRUE(v.IsStereoLeftEnabled());
  EXPECT_FALSE(v.IsStereoRightEnabled());
  // A copy has no stereo.
  Values copy(v);
  // The copy leaves the stereo members at their initial zeros although both flags are set in v.
  EXPECT_FALSE(copy.IsStereoEnabled());
}

TEST(ViewObject, CopiesWriteInOrderWithTheExposureOnlyWhenAsked) {
  RecordingView source, target;
  source.SetParam("light_exposure", 3.0, nxWhoSystem, true);
  source.SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  // The flag members are unsigned char, so the value is passed in that type and not as an int.
  source.SetParam("use_vertical_fov", static_cast<unsigned char>(1), nxWhoSystem, true);
  source.SetParam("vertical_fov", 25.0, nxWhoSystem, true);
  source.SetParam("fisheye", static_cast<unsigned char>(1), nxWhoSystem, true);
  source.SetParam("stereo", static_cast<unsigned char>(1), nxWhoSystem, true);

  // Into this object's owner, from a source: the owner is the changer.
  EXPECT_TRUE(target.CopyViewObject(&source, false));
  EXPECT_EQ(target.writes, kCopyOrder);
  for (nxBase* changer : target.changers) EXPECT_EQ(changer, &target);
  // The source holds 3.0, so the default value here shows that the exposure was left out.
  EXPECT_EQ(target.light_exposure, 1.0);
  EXPECT_EQ(target.vertical_fov, 25.0);
  EXPECT_EQ(target.use_vertical_fov, 1);
  ExpectVector(target.ViewPosition(), 1, 2, 3);
  // Neither fisheye nor stereo travel.
  EXPECT_EQ(target.fisheye, 0);
  EXPECT_EQ(target.stereo, 0);

  // Without this the second copy's names would follow the fifteen of the first.
  target.writes.clear();
  target.changers.clear();
  EXPECT_TRUE(target.CopyViewObject(&source, true));
  ASSERT_EQ(target.writes.size(), kCopyOrder.size() + 1);
  EXPECT_EQ(target.writes[0], "light_exposure");
  EXPECT_EQ(target.light_exposure, 3.0);

  // Out of this object into another's owner: this object's owner is the changer.
  RecordingView other;
  // Called on the source this time, so the changer is the giving node, while in CopyViewObject it
  // is the receiving one.
  EXPECT_TRUE(source.CopyViewToViewObject(&other, false));
  EXPECT_EQ(other.writes, kCopyOrder);
  for (nxBase* changer : other.changers) EXPECT_EQ(changer, &source);
  EXPECT_FALSE(source.CopyViewToViewObject(nullptr, false));
  EXPECT_FALSE(target.CopyViewObject(nullptr, false));

  // A snapshot keeps the values and the shared view but belongs to no node: it may outlive
  // the node it was taken from, so it writes into none.
  apViewObject snapshot(source);
  EXPECT_EQ(snapshot.Owner(), nullptr);
  EXPECT_EQ(snapshot.LightExposure(), 3.0);
  EXPECT_FALSE(snapshot.CopyViewObject(&target, true));
  // It can still serve as a source, because only the receiving side needs an owner.
  EXPECT_TRUE(target.CopyViewObject(&snapshot, false));
}

TEST(ViewObject, CopyToCameraKeepsTheCamerasFieldChoice) {
  RecordingView source;
  // RecordingView does not link the two field flags, so both are set by hand to describe a
  // vertical view.
  source.SetParam("use_vertical_fov", static_cast<unsigned char>(1), nxWhoSystem, true);
  source.SetParam("use_horizontal_fov", static_cast<unsigned char>(0), nxWhoSystem, true);
  source.SetParam("vertical_fov", 30.0, nxWhoSystem, true);
  apCameraNode camera;
  EXPECT_TRUE(source.CopyViewToCamera(&camera, false));
  EXPECT_EQ(camera.VerticalFovValue(), 30.0);
  // A camera still on its horizontal field would convert that one at 1.5 instead of returning the
  // stored 30.
  EXPECT_NEAR(camera.VerticalFov(1.5), 30.0, 1e-12);
  EXPECT_EQ(camera.Owner(), &camera);
}
