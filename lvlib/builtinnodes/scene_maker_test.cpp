// Tests of the scene-maker base: transform, angular position, motion import and start position;
// and of the null node built on it.
#include "lvlib/builtinnodes/scene_maker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "lvlib/app/ap_main.h"
#include "lvlib/builtinnodes/motion_line.h"
#include "lvlib/builtinnodes/null_node.h"
#include "lvlib/builtinnodes/object_reader.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/builtinnodes/plane.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/camera_test_util.h"

namespace {

// Checks the scene-maker base mostly through a null node under a plain root, and through small
// makers where a test needs other parameter names. Nodes are made through the class pool and then
// driven by parameter name. The changer passed to SetParam matters throughout: user changes of the
// angles move the position, while system changes of the position recompute the angles. The import
// tests write a real file, capture the printed text and look at the keys. Later tests cover the
// shared default shader, the undo hooks and the start position before a camera.
template <class T>
nxBase* CreateNode() {
  return new T;
}
// Counterpart of CreateNode for the class pool: what was made with new is deleted here.
void DestroyNode(nxBase* node) { delete node; }

// A node of class T made through the class pool (which its parent destroys it through) under
// parent.
template <class T>
T* MakeNode(const char* className, nxBase* parent) {
  // The class is added only when its name is unknown, so several tests in one process can use the
  // same name. The first registration counts.
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, nxString(className)))
    nxClasses.AddClass(nxString(), nxString(className), CreateNode<T>, DestroyNode, nxString());
  // The cast is unchecked, so className must stand for T wherever it was registered.
  return static_cast<T*>(nxClasses.CreateObjectLean(nxString(className), parent, 1));
}

// The margin is absolute and applies to each coordinate on its own.
void ExpectNear(const nxVector& v, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

TEST(SceneMakerTransform, ScaleThenTurnsThenMove) {
  struct Case {
    const char* name;
    nxVector translate, rotate, scale, local, world;
  };
  // The last case tells the order apart: (1, 0, 0) scaled by 2 and then turned gives (0, 0, -2),
  // whereas turning first and then scaling z by 4 would give (0, 0, -4).
  const Case kCases[] = {
      {"turn about y", {1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {2, 2, 3}},
      {"turn about x takes +z to +y", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}},
      {"turn about z is negated", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, -1, 0}},
      {"scale first", {0, 0, 0}, {0, 90, 0}, {2, 3, 4}, {1, 0, 0}, {0, 0, -2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxTransform<double> t;
    apSceneMaker::SetTransformFromParams(t, nullptr, nullptr, c.translate, c.rotate, c.scale);
    ExpectNear(t.Point(c.local), c.world.x, c.world.y, c.world.z);
    // Going back through the inverse shows that no case loses a dimension.
    ExpectNear(t.Inverse().Point(c.world), c.local.x, c.local.y, c.local.z);
  }
}

TEST(SceneMakerTransform, SceneTakesTheTransformAndGivesItsBox) {
  nxScene scene;
  scene.Init();
  nxTransform<double> t;
  // Starts with values that an empty scene would hardly give, so a box that was not written shows.
  nxBoundingBox box(nxVector(9, 9, 9), nxVector(9, 9, 9));
  apSceneMaker::SetTransformFromParams(t, &scene, &box, {1, 2, 3}, {0, 0, 0}, {1, 1, 1});
  ExpectNear(scene.GetTransform().Point(nxVector()), 1, 2, 3);
  EXPECT_EQ(box.min.x, scene.BoundingBoxR().min.x);
  nxBoundingBox untouched(nxVector(7, 7, 7), nxVector(7, 7, 7));
  // The box is passed without a scene and must come back as it was.
  apSceneMaker::SetTransformFromParams(t, nullptr, &untouched, {1, 2, 3}, {}, {1, 1, 1});
  EXPECT_EQ(untouched.min.x, 7);
}

// A null node under a plain root: the smallest scene maker with angular parameters.
class SceneMakerNode : public testing::Test {
 protected:
  SceneMakerNode() : root(std::make_unique<nxBase>()) {
    node = MakeNode<apNullNode>("null", root.get());
  }
  // Reads through the parameter system, so the tests see what any other caller would see.
  nxVector Position() {
    nxVector p;
    node->GetParam("position", p, nullptr);
    return p;
  }
  double Real(const char* name) {
    double v = 0;
    node->GetParam(name, v, nullptr);
    return v;
  }

  std::unique_ptr<nxBase> root;
  apNullNode* node = nullptr;  // owned by root
};

TEST_F(SceneMakerNode, UserAnglesSetThePosition) {
  // With heading and elevation still 0 this first puts the node at (0, 0, 10); the heading then
  // swings it round to (10, 0, 0).
  node->SetParam("distance", 10.0, nxWhoUser, false);
  node->SetParam("heading", 90.0, nxWhoUser, false);
  const nxVector p = Position();
  EXPECT_NEAR(p.x, 10.0, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  // The cosine of 90 degrees is not exactly zero in floating point, so z is only close to 0.
  EXPECT_LT(std::fabs(p.z), 1e-12);
  // The guard kept the angles as the user set them.
  EXPECT_EQ(Real("heading"), 90.0);
  EXPECT_EQ(Real("distance"), 10.0);
}

TEST_F(SceneMakerNode, OtherChangesOfThePositionSetTheAngles) {
  struct Case {
    nxVector position;
    double heading, elevation, distance;
  };
  // The cases cover the special places: straight down, the origin, negative z, negative x, and a
  // plain 3-4-5 triangle whose elevation is asin(3/5).
  const Case kCases[] = {
      {{0, -5, 0}, 0, 270, 5},
      {{0, 0, 0}, 0, 0, 0},
      {{0, 0, -3}, 180, 0, 3},
      {{-1, 0, 0}, 270, 0, 1},
      {{0, 3, 4}, 0, std::asin(0.6) * 57.29577951308238, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.position.z);
    // The system as changer is what leads to the angles; a user change of the position would leave
    // them alone.
    node->SetParam("position", c.position, nxWhoSystem, true);
    EXPECT_NEAR(Real("heading"), c.heading, 1e-9);
    EXPECT_NEAR(Real("elevation"), c.elevation, 1e-9);
    EXPECT_NEAR(Real("distance"), c.distance, 1e-12);
    // The angles are written under the guard, so the position is not rebuilt from them with
    // rounding errors.
    ExpectNear(Position(), c.position.x, c.position.y, c.position.z);
  }
}

// A scene maker with a position but without angular parameters.
class PlainMaker : public apSceneMaker {
 public:
  // The names given to the base must match those declared below, since the base finds its
  // parameters by name.
  PlainMaker() : apSceneMaker(nxString("translate"), nxString("rotate"), nxString()) {
    Param(translate, "translate", nxVector());
    Param(rotate, "rotate", nxVector());
    DeclareImportMotionFileParams(false);
  }
  bool Make(nxScene&, Context) override { return true; }
  nxVector translate, rotate;
};

TEST(SceneMakerAngles, UndeclaredAnglesAreLeftAlone) {
  auto root = std::make_unique<nxBase>();
  auto* maker = MakeNode<PlainMaker>("plain_maker_test", root.get());
  ASSERT_NE(maker, nullptr);
  int index = 0;
  EXPECT_FALSE(maker->FindParam(index, "heading"));
  EXPECT_FALSE(maker->FindParam(index, "import_separator"));
  EXPECT_TRUE(maker->FindParam(index, "import_motion_button"));
  // The position change reaches OnParamChanged, which must return before it tries to set angles
  // that do not exist here.
  EXPECT_TRUE(maker->SetParam("translate", nxVector(1, 2, 3), nxWhoSystem, true));
}

// --- Motion import

class MotionImport : public SceneMakerNode {
 protected:
  // Runs after each import test, whether it passed or not, so no motion file is left behind.
  ~MotionImport() override { std::remove(path.c_str()); }
  void Write(const std::string& content) {
    // The temporary stream closes at the end of this statement, so the whole content is on disk
    // before the import reads it. Binary mode keeps "\r\n" as written.
    std::ofstream(path, std::ios::binary) << content;
    node->SetParam("import_motion_filename", nxString(path.c_str()), nxWhoSystem);
  }
  // Both captures are ended before returning, and either text may be left out by passing null.
  bool Import(std::string* out = nullptr, std::string* err = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = node->ImportMotionFile();
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return ok;
  }
  int Index(const char* name) {
    int i = -1;
    node->FindParam(i, name);
    return i;
  }
  // Looking at a frame has a side effect: the parameter keeps that frame's value afterwards.
  nxVector At(const char* name, double frame) {
    node->UpdateParamFromAnim(Index(name), frame);
    nxVector v;
    node->GetParam(name, v, nullptr);
    return v;
  }

  // One file per test and process: ctest runs these tests side by side, and the shuffled run of
  // the whole binary beside them.
  std::string path = testing::TempDir() + "scene_maker_motion_" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                     std::to_string(getpid()) + "_%d.chan";
};

TEST_F(MotionImport, LineKeysPositionAndRotationWithScaleOffsetAndSigns) {
  node->SetParam("import_scale", 2.0, nxWhoSystem, true);
  node->SetParam("import_offset", nxVector(1, 1, 1), nxWhoSystem, true);
  Write("10 1 2 3 4 5 6\n20 0 0 0 0 0 0\n");
  std::string out;
  ASSERT_TRUE(Import(&out));
  EXPECT_EQ(out, "Successfully imported motion file\n");
  EXPECT_TRUE(node->IsParamKeyedAtFrame(Index("position"), -1, 10.0, 0.5));
  EXPECT_TRUE(node->IsParamKeyedAtFrame(Index("rotation"), -1, 20.0, 0.5));
  // Position is (1 * 2 + 1, 2 * 2 + 1, -3 * 2 + 1), and the rotation 4 5 6 keeps x and negates y
  // and z.
  ExpectNear(At("position", 10), 3, 5, -5);
  ExpectNear(At("rotation", 10), 4, -5, -6);
  // A line of zeros leaves just the offset, which shows that the offset is not scaled.
  ExpectNear(At("position", 20), 1, 1, 1);
}

TEST_F(MotionImport, BadLinesStopWithTheParseErrorAndKeepEarlierKeys) {
  struct Case {
    const char* name;
    const char* content;
    bool ok;
    bool keyedAt20;
  };
  // An empty line inside the file has no tokens and stops the import, so the good line after it is
  // never read. The line end after the last line does not count as another line. An unreadable
  // token such as x still counts as a token and reads as 0.
  const Case kCases[] = {
      {"six tokens", "10 1 2 3 4 5 6\n20 1 2 3 4 5\n", false, false},
      {"eight tokens", "10 1 2 3 4 5 6\n20 1 2 3 4 5 6 7\n", false, false},
      {"inner empty line", "10 1 2 3 4 5 6\n\n20 1 2 3 4 5 6\n", false, false},
      {"final line end", "10 1 2 3 4 5 6\n20 1 2 3 4 5 6\n", true, true},
      {"no final line end", "10 1 2 3 4 5 6\n20 1 2 3 4 5 6", true, true},
      {"tabs and unreadable numbers", "10\t1 x 3 4 5 6\r\n20 1 2 3 4 5 6\n", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write(c.content);
    std::string err;
    EXPECT_EQ(Import(nullptr, &err), c.ok) << err;
    if (!c.ok) {
      // The path contains "%d", so an exact match also shows that it was not used as a format.
      EXPECT_EQ(err, "ERROR: ImportMotion: Parse error:\n" + path + "\n");
    }
    // Holds in the failing cases too: the first line was keyed before the second was refused.
    EXPECT_TRUE(node->IsParamKeyedAtFrame(Index("position"), -1, 10.0, 0.5));
    EXPECT_EQ(node->IsParamKeyedAtFrame(Index("position"), -1, 20.0, 0.5), c.keyedAt20);
  }
}

// No line means no key, yet the deletions come before the loop. The first import is there to give
// the second one an animation to delete.
TEST_F(MotionImport, EmptyFileDeletesTheAnimationAndSucceeds) {
  Write("10 1 2 3 4 5 6\n");
  ASSERT_TRUE(Import());
  EXPECT_TRUE(node->IsParamAnimated(Index("position")));
  Write("");
  std::string err;
  ASSERT_TRUE(Import(nullptr, &err)) << err;
  EXPECT_FALSE(node->IsParamAnimated(Index("position")));
  EXPECT_FALSE(node->IsParamAnimated(Index("rotation")));
}

TEST_F(MotionImport, MissingFileIsReportedWithItsPathInQuotes) {
  // The '%' of the path is printed as it is, never read as a conversion.
  node->SetParam("import_motion_filename", nxString("/nonexistent/dir/%s%n.chan"), nxWhoSystem);
  std::string err;
  EXPECT_FALSE(Import(nullptr, &err));
  // An exact match also shows that this is the only error printed.
  EXPECT_EQ(err, "ERROR: ImportMotion: Cannot open file: \"/nonexistent/dir/%s%n.chan\"\n");
}

class MisnamedMaker : public apSceneMaker {
 public:
  // The base is told of a position parameter "pos%s" that is never declared, while "rot" does
  // exist, so the lookup of the position is the one that fails.
  MisnamedMaker() : apSceneMaker(nxString("pos%s"), nxString("rot"), nxString()) {
    Param(rot, "rot", nxVector());
    DeclareImportMotionFileParams(true);
  }
  bool Make(nxScene&, Context) override { return true; }
  nxVector rot;
};

TEST(SceneMakerMotion, MissingParameterIsNamedAsText) {
  auto root = std::make_unique<nxBase>();
  auto* maker = MakeNode<MisnamedMaker>("misnamed_maker_test", root.get());
  ASSERT_NE(maker, nullptr);
  const std::string path = testing::TempDir() + "scene_maker_motion_named.chan";
  // The file has to exist, because opening it comes before the check of the names.
  std::ofstream(path) << "1 1 1 1 1 1 1\n";
  maker->SetParam("import_motion_filename", nxString(path.c_str()), nxWhoSystem);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(maker->ImportMotionFile());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: ImportMotion: Invalid parameter name \"pos%s\"\n");
  std::remove(path.c_str());
}

TEST(MotionLine, SevenTokensExactly) {
  struct Case {
    const char* line;
    bool ok;
    double first, last;
  };
  // Tokens are split at blanks and tabs only, so "1,2" is one token that reads as 1, and the line
  // still has seven. Words count as tokens and read as 0.
  const Case kCases[] = {
      {"10 1 2 3 4 5 6\n", true, 10, 6}, {"  1e2\t0 0 0 0 0 -7.5  ", true, 100, -7.5},
      {"1 2 3 4 5 6\n", false, 0, 0},    {"\n", false, 0, 0},
      {"a b c d e f g", true, 0, 0},     {"1,2 3 4 5 6 7 8", true, 1, 8},
      {"1 2 3 4 5 6 7 8", false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    double v[kApMotionLineTokens] = {};
    EXPECT_EQ(apParseMotionLine(c.line, v), c.ok);
    // The numbers are compared only for accepted lines; nothing is asked of the array after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(v[0], c.first);
      EXPECT_EQ(v[6], c.last);
    }
  }
}

// --- Start position and the null node

TEST_F(SceneMakerNode, StartPositionIsTheOriginWithoutAProjectCamera) {
  // The plain root has no project tag, so the first check already gives the origin.
  ExpectNear(node->RecommendedStartPosition(10.0), 0, 0, 0);
  root->DeclareTrue("is_project");  // tagged, but no project with a camera
  ExpectNear(node->RecommendedStartPosition(10.0), 0, 0, 0);
}

TEST_F(SceneMakerNode, NullNodeStartsAtTheStartPositionAndMakesNothing) {
  // Away from the origin at first, so that the move made by OnFirstCreate can be seen.
  node->SetParam("position", nxVector(4, 5, 6), nxWhoSystem, true);
  EXPECT_TRUE(node->OnFirstCreate());
  ExpectNear(Position(), 0, 0, 0);
  nxScene scene;
  scene.Init();
  EXPECT_TRUE(node->Make(scene, nxSceneMaker::kContextRender));
  // The counts are unsigned, so a sum of zero means that each of them is zero.
  EXPECT_EQ(scene.NumGroups() + scene.NumTris() + scene.NumPts() + scene.NumLights(), 0u);
}

TEST_F(SceneMakerNode, NullNodeHandleMovesOnlyThePosition) {
  node->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  ASSERT_NE(node->PreviewHandler(), nullptr);
  node->MoveHandlePositionT(nxVector(1, 1, 1), nxWhoUser);
  ExpectNear(Position(), 2, 3, 4);
  ExpectNear(node->HandlePositionT(), 2, 3, 4);
  // A null node has no size: its box is the single point of its position.
  const nxBoundingBox box = node->BoundingBoxL();
  ExpectNear(box.min, 2, 3, 4);
  ExpectNear(box.max, 2, 3, 4);
  // A turn of the handle is accepted but changes nothing, in line with the empty rotation and
  // scale axes below.
  node->MoveHandleRotationT(nxVector(10, 20, 30), nxWhoUser);
  nxVector rotation;
  node->GetParam("rotation", rotation, nullptr);
  ExpectNear(rotation, 0, 0, 0);
  EXPECT_EQ(node->GetRotationAxes(), 0);
  EXPECT_EQ(node->GetScaleAxes(), 0);
  EXPECT_TRUE(node->IsPreviewEnabled());
}

// Indices must rise from name to name but need not be adjacent, so further parameters may stand
// between these.
TEST_F(SceneMakerNode, NullNodeDeclaresItsParametersInOrder) {
  const char* kOrder[] = {"position",
                          "rotation",
                          "scale",
                          "import_separator",
                          "import_offset",
                          "import_scale",
                          "import_motion_filename",
                          "import_motion_button",
                          "heading",
                          "elevation",
                          "distance"};
  int last = -1;
  for (const char* name : kOrder) {
    SCOPED_TRACE(name);
    int index = -1;
    ASSERT_TRUE(node->FindParam(index, name));
    EXPECT_GT(index, last);
    last = index;
  }
  nxVector scale;
  node->GetParam("scale", scale, nullptr);
  ExpectNear(scale, 1, 1, 1);
  EXPECT_EQ(Real("distance"), 1.0);
}

}  // namespace

namespace {

TEST(SceneMakerDefaultSurfaceShader, ASurfaceNamingNoShaderGetsOneSharedDefaultShader) {
  auto root = std::make_unique<nxBase>();
  auto* plane = MakeNode<PlaneMaker>("test_plane", root.get());
  ASSERT_NE(plane, nullptr);
  // Setting the link succeeds although no node has this name; only resolving it finds no shader.
  ASSERT_TRUE(plane->SetParam("surface_shader", nxString("No Such Shader"), nxWhoUser));
  objtest::RegisterDefaultShader();
  // Counted before Make, which creates the default shader, so that a shader added as a child would
  // show below.
  const int children = plane->NumChildren();
  nxScene scene;
  scene.Init();
  plane->Make(scene, nxSceneMaker::kContextRender);
  const nxMaterial& first = *plane->SubScene()->GetPMaterial(1);
  auto* shader = dynamic_cast<objtest::DefaultShader*>(first.surfaceShader);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(first.surfaceDisplacer, shader);
  // Class defaults, outside the node tree, and made once.
  EXPECT_EQ(shader->colour.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(plane->NumChildren(), children);
  // A null link asks for the fallback directly and must get the very shader the material has.
  EXPECT_EQ(plane->SurfaceShaderOrDefault(nullptr), shader);
  nxScene again;
  again.Init();
  // A new length puts the plane out of date, so the next Make builds a new sub-scene and asks for
  // its shader again.
  plane->SetParam("length_a", 2.0, nxWhoUser, false);
  plane->Make(again, nxSceneMaker::kContextRender);
  EXPECT_EQ(plane->SubScene()->GetPMaterial(1)->surfaceShader, shader);

  // A linked shader is used as it is.
  auto* linked = MakeNode<objtest::DefaultShader>("default_shader", root.get());
  // This second node has the same class as the fallback, so the pointer comparison shows that the
  // linked one is returned and not the shared one.
  EXPECT_EQ(plane->SurfaceShaderOrDefault(linked), linked);
}

}  // namespace

namespace {

// Turns about Z come before turns about X: (1, 0, 0) goes to (0, -1, 0) about Z by -90, then
// to (0, 0, 1) about X by -90.
TEST(SceneMakerTransform, TurnsAboutZComeBeforeTurnsAboutX) {
  nxTransform<double> t;
  apSceneMaker::SetTransformFromParams(t, nullptr, nullptr, nxVector(0, 0, 0), nxVector(90, 0, 90),
                                       nxVector(1, 1, 1));
  // In the other order the turn about x would leave (1, 0, 0) where it is, and the result would be
  // (0, -1, 0).
  ExpectNear(t.Point(nxVector(1, 0, 0)), 0, 0, 1);
}

TEST_F(SceneMakerNode, UserAndIndirectAnglesBothSetThePositionAboveTheHorizon) {
  for (nxBase* changer : {nxWhoUser, nxWhoUserIndirect}) {
    SCOPED_TRACE(changer == nxWhoUser ? "user" : "indirect");
    // Going to the origin as the system also sets heading, elevation and distance to 0, so the
    // second changer starts without the angles of the first.
    node->SetParam("position", nxVector(0, 0, 0), nxWhoSystem, true);
    node->SetParam("distance", 10.0, changer, false);
    node->SetParam("heading", 0.0, changer, true);
    node->SetParam("elevation", 30.0, changer, false);
    // (d cos e sin h, d sin e, d cos e cos h) with h = 0, e = 30, d = 10.
    ExpectNear(Position(), 0, 5, 8.660254037844386, 1e-12);
  }
}

TEST_F(SceneMakerNode, AngularHintsAndImportDefaults) {
  struct Range {
    const char* name;
    double min, max;
  };
  const Range kRanges[] = {{"heading", 0, 360}, {"elevation", -90, 90}};
  for (const Range& r : kRanges) {
    SCOPED_TRACE(r.name);
    int index = -1;
    ASSERT_TRUE(node->FindParam(index, r.name));
    // The cast gives null for a hint of another type, so the check after it also covers the kind
    // of hint.
    const auto* hint = dynamic_cast<const nxDoubleHint*>(node->ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Settings().minValue, r.min);
    EXPECT_EQ(hint->Settings().maxValue, r.max);
  }
  int index = -1;
  ASSERT_TRUE(node->FindParam(index, "distance"));
  const auto* distance = dynamic_cast<const nxDoubleHint*>(node->ParamHint(index));
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(distance->Settings().maxValue, 1e8);
  EXPECT_EQ(distance->Settings().focusPower, 4);

  nxString separator;
  node->GetParam("import_separator", separator, nullptr);
  EXPECT_STREQ(separator.Str(), "Import Motion/Transform");
  EXPECT_EQ(Real("import_scale"), 1.0);
  // Starts at ones, so the zeros below must really come from the parameter.
  nxVector offset(1, 1, 1);
  node->GetParam("import_offset", offset, nullptr);
  ExpectNear(offset, 0, 0, 0);
  ASSERT_TRUE(node->FindParam(index, "import_motion_button"));
  EXPECT_STREQ(static_cast<nxGuiPushButton*>(node->ParamPtr(index))->Text().Str(),
               "Import chan file");
}

// The hooks are free functions without state of their own, so they record into globals, which the
// test clears before use.
std::vector<std::pair<nxBase*, std::vector<int32_t>>> gUndoRecords;
// The data belongs to the caller and ends with the import, so the node pointer and a copy of the
// indices are kept. Other kinds of undo data are ignored.
void RecordUndo(nxUndoOperationData* data) {
  auto* record = dynamic_cast<nxReadParamFileDeleteParamAnimUndoData*>(data);
  if (record && record->code == 3) gUndoRecords.emplace_back(record->node, record->paramIndices);
}

std::vector<int32_t> gUndoTokenKinds;
// Notes just the kind of operation and reports a new token; the token itself is left as it came.
void RecordUndoToken(nxUndoToken&, const nxUndoOperation& op, bool& created) {
  gUndoTokenKinds.push_back(op.kind);
  created = true;
}

TEST_F(MotionImport, ImportEndsAtTheCurrentFramesKeysAndTellsTheUndoHook) {
  // Frame 0 gives the position (1, 1, -1) and frame 10 gives (5, 5, -5), so the two lines can be
  // told apart afterwards.
  Write("0 1 1 1 0 0 0\n10 5 5 5 30 0 0\n");
  gUndoRecords.clear();
  gUndoTokenKinds.clear();
  nxUndoGeneric = RecordUndo;
  nxUndoGetAndSetNewUndoToken = RecordUndoToken;
  int index = -1;
  ASSERT_TRUE(node->FindParam(index, "import_motion_button"));
  testing::internal::CaptureStdout();
  // Clicking, rather than calling ImportMotionFile, matters here: the undo token is taken in
  // OnClick.
  static_cast<nxGuiPushButton*>(node->ParamPtr(index))->OnClick();
  const std::string out = testing::internal::GetCapturedStdout();
  // The hooks are global, so they are taken out again before the checks; later tests in this
  // process must not record into these lists.
  nxUndoGeneric = nullptr;
  nxUndoGetAndSetNewUndoToken = nullptr;
  EXPECT_NE(out.find("Successfully imported motion file"), std::string::npos) << out;
  // The parameters show frame 0's keys, not the last line's values.
  ExpectNear(Position(), 1, 1, -1);
  EXPECT_EQ(gUndoTokenKinds, std::vector<int32_t>{3});
  ASSERT_EQ(gUndoRecords.size(), 1u);
  EXPECT_EQ(gUndoRecords[0].first, node);
  // One record covers both parameters, position first, so a single undo step can bring back both
  // animations.
  EXPECT_EQ(gUndoRecords[0].second, (std::vector<int32_t>{Index("position"), Index("rotation")}));
}

// An object reader that reads nothing.
class StartReader : public apObjectReader {
 public:
  StartReader() : apObjectReader(true) {}
  bool LoadFile(nxScene&, const char*, const nxMaterial&, unsigned char) override { return false; }
};

// A new object starts 10 x 10 scene units along the active camera's view.
TEST(SceneMakerStartPosition, ObjectsStartAHundredUnitsBeforeTheCamera) {
  objtest::CameraProject scene;
  ASSERT_EQ(scene.project.PActiveCameraNode(), scene.camera);
  auto* null = MakeNode<apNullNode>("null", &scene.project);
  ASSERT_NE(null, nullptr);
  // The camera stands at (1, 2, 3) and looks along +x, so a distance of 2 gives x = 1 + 10 * 2 =
  // 21.
  ExpectNear(null->RecommendedStartPosition(2.0), 21, 2, 3);
  auto* reader =
      objtest::MakeNode<StartReader>("start_position_reader", &scene.project, /*firstCreate=*/true);
  nxVector translate;
  reader->GetParam("translate", translate, nullptr);
  // Here the distance is 10, which gives x = 1 + 10 * 10 = 101; y and z stay those of the camera.
  ExpectNear(translate, 101, 2, 3);
  // A generator too (the card), made as the network view makes new nodes.
  apRegisterBuiltInClasses();
  objtest::RegisterDefaultShader();
  nxBase* card = nullptr;
  nxtest::Capture([&] { card = nxCreateObject(nxString("card"), &scene.project, 1); });
  ASSERT_NE(card, nullptr);
  // Cleared because it still holds the reader's 101, which would let the last check pass even if
  // the card's value were never read.
  translate = nxVector();
  card->GetParam("translate", translate, nullptr);
  ExpectNear(translate, 101, 2, 3);
}

}  // namespace
