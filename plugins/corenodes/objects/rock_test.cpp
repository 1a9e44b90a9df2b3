// Tests of the rock generator: its parameters, creation defaults, seeds and the button, the
// geometry it writes, reproducibility across variations and seeds, and the face-count cap.
#include "plugins/corenodes/objects/rock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

// Checks the rock through its public parameters and the scenes it generates. The fixture loads the
// module, makes one rock under a root and offers Set and Generate, so a test changes parameters,
// generates into a fresh scene and compares counts or coordinates. Comparisons are mostly exact,
// because equal seeds and parameters must repeat the same arithmetic. OwnParams lists a span of
// declarations, and ExpectSame compares two scenes point by point.
std::vector<std::string> OwnParams(const nxBase& node, const char* first, const char* last) {
  int from = 0, to = 0;
  EXPECT_TRUE(node.FindParam(from, first));
  EXPECT_TRUE(node.FindParam(to, last));
  std::vector<std::string> names;
  // Reads two entries past the last named parameter, so the layout entries that close its group
  // and tab are included; NumParams bounds the walk.
  for (int i = from; i <= to + 2 && i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    // Layout entries are listed by their offset from kNxParamGuiLayout, as in "#27", and real
    // parameters by name.
    names.push_back(type >= kNxParamGuiLayout ? "#" + std::to_string(type - kNxParamGuiLayout)
                                              : std::string(node.ParamName(i).Str()));
  }
  return names;
}

// Gives every test a new rock under its own root, so parameter changes do not carry over between
// tests.
class RockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's own shader class: a stand-in registered under its name would keep it
    // for every later test of the process.
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    objtest::RegisterDefaultShader();
    rock_ = objtest::MakeNode<Rock>("rock_test_rock", &root_);
    // The face-count test expects this exact name at the start of its warning.
    rock_->SetName("Rock 01");
  }
  template <class T>
  void Set(const char* name, const T& value) {
    // The type of value is passed straight to SetParam, which is why callers cast switches to
    // unsigned char and write diameters as 2.0. Capture keeps printed text out of the test log.
    nxtest::Capture([&] { rock_->SetParam(name, value, nullptr, false); });
  }
  // The rock's geometry for the current parameters and variation.
  std::unique_ptr<nxScene> Generate(nxtest::Output* output = nullptr) {
    auto scene = std::make_unique<nxScene>();
    scene->Init();
    // The first material of a fresh scene gets index 1, which the fan test expects on its
    // triangles.
    const uint32_t material = scene->AddMaterial(nxMaterial());
    bool ok = false;
    // Success is asserted for each generation, so an empty scene in a test means no geometry and
    // not a failure.
    const nxtest::Output o = nxtest::Capture([&] { ok = rock_->Generate(*scene, material, 0); });
    EXPECT_TRUE(ok);
    if (output) *output = o;
    return scene;
  }

  objtest::FrameRoot root_;
  Rock* rock_ = nullptr;  // owned by root_
};

// Compares points bit for bit, with scene indices starting at 1, but of the triangles only their
// number. A failed ASSERT leaves this helper only, and the calling test goes on.
void ExpectSame(const nxScene& a, const nxScene& b) {
  ASSERT_EQ(a.NumPts(), b.NumPts());
  ASSERT_EQ(a.NumTris(), b.NumTris());
  for (uint32_t i = 1; i <= a.NumPts(); ++i) {
    ASSERT_EQ(a.GetPPoint(i)->x, b.GetPPoint(i)->x) << i;
    ASSERT_EQ(a.GetPPoint(i)->y, b.GetPPoint(i)->y) << i;
    ASSERT_EQ(a.GetPPoint(i)->z, b.GetPPoint(i)->z) << i;
  }
}

// Fixes the order of tabs and parameters, the two integer ranges and the state of the terminator
// switch. A parameter added or moved between the rock tab and the mesh displacer must be entered
// in this list too.
TEST_F(RockTest, DeclaresItsParametersInTabsInOrder) {
  const std::vector<std::string> expected = {"rock_tab",
                                             "#27",
                                             "number_of_faces",
                                             "diameter",
                                             "#28",
                                             "unique_variations",
                                             "seed",
                                             "#12",
                                             "#4",
                                             "randomise_button",
                                             "#8",
                                             "#16",
                                             "shattering_tab",
                                             "#27",
                                             "shatter",
                                             "shatter_probability",
                                             "number_of_shatter_planes",
                                             "shatter_separation",
                                             "#28",
                                             "#16",
                                             "mesh_tab",
                                             "#27",
                                             "subdivide_mesh",
                                             "subdivision_level",
                                             "mesh_displacer",
                                             "#28",
                                             "#16"};
  EXPECT_EQ(OwnParams(*rock_, "rock_tab", "mesh_displacer"), expected);
  int index = 0;
  ASSERT_TRUE(rock_->FindParam(index, "unique_variations"));
  EXPECT_EQ(rock_->ParamDisplayName(index), nxString("Variation count"));
  auto* hint = static_cast<nxIntHint*>(rock_->ParamHint(index));
  ASSERT_NE(hint, nullptr);
  // The range is a hint for the interface; the defaults test shows that a count outside it is
  // stored as given.
  EXPECT_TRUE(hint->DoRange());
  EXPECT_EQ(hint->MinValue(), 1);
  EXPECT_EQ(hint->MaxValue(), 100);
  ASSERT_TRUE(rock_->FindParam(index, "number_of_faces"));
  hint = static_cast<nxIntHint*>(rock_->ParamHint(index));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->MinValue(), 10);
  EXPECT_EQ(hint->MaxValue(), 30);
  // The common tabs follow.
  ASSERT_TRUE(rock_->FindParam(index, "surface_shader"));
  int mesh = 0;
  rock_->FindParam(mesh, "mesh_displacer");
  // index still holds the position of surface_shader, so this proves that the common tabs come
  // after the rock's own.
  EXPECT_GT(index, mesh);
  // Smoothing at the terminator is off, not offered and not saved.
  ASSERT_TRUE(rock_->FindParam(index, "smooth_polygons_at_terminator"));
  EXPECT_FALSE(rock_->IsParamGuiEnabled(index));
  EXPECT_FALSE(rock_->GetParamShouldBeSaved(index));
  // Starts at 1 so that the expected 0 has to be read from the node.
  unsigned char smooth = 1;
  rock_->GetParam(index, smooth, nullptr);
  EXPECT_EQ(smooth, 0);
}

// Compares lean creation, which keeps the constructor's values, with full creation, which raises
// the variation count to 100 and turns off double-sided surfaces and smooth normals.
TEST_F(RockTest, DefaultsAndTheCreationForms) {
  int faces = 0, variations = 0, planes = 0, level = 0;
  double diameter = 0, probability = 0, separation = 0;
  rock_->GetParam("number_of_faces", faces, nullptr);
  rock_->GetParam("diameter", diameter, nullptr);
  rock_->GetParam("unique_variations", variations, nullptr);
  rock_->GetParam("shatter_probability", probability, nullptr);
  rock_->GetParam("number_of_shatter_planes", planes, nullptr);
  rock_->GetParam("shatter_separation", separation, nullptr);
  rock_->GetParam("subdivision_level", level, nullptr);
  EXPECT_EQ(faces, 20);
  EXPECT_EQ(diameter, 1.0);
  EXPECT_EQ(variations, 1);  // lean creation: the constructor's value
  EXPECT_EQ(probability, 1.0);
  EXPECT_EQ(planes, 1);
  EXPECT_EQ(separation, 0.1);
  EXPECT_EQ(level, 3);
  EXPECT_TRUE(rock_->SupportsVariations());
  EXPECT_EQ(rock_->NumVariations(), 1);

  Rock* full = nullptr;
  nxtest::Capture([&] { full = objtest::MakeNode<Rock>("rock_test_rock", &root_, true); });
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->NumVariations(), 100);
  // Both start at 1, so the zeros below have to come from the parameters.
  unsigned char doubleSided = 1, smoothNormals = 1;
  full->GetParam("double-sided_surface", doubleSided, nullptr);
  full->GetParam("use_smooth_normals", smoothNormals, nullptr);
  EXPECT_EQ(doubleSided, 0);
  EXPECT_EQ(smoothNormals, 0);
  nxtest::Capture([&] { full->SetParam("unique_variations", -4, nullptr, false); });
  EXPECT_EQ(full->NumVariations(), -4);  // unclamped
}

// Covers both sources of a seed, construction and the button, against the range 0 to 65535.
TEST_F(RockTest, SeedsLieInSixteenBitsAndTheButtonDrawsANewOne) {
  for (int i = 0; i < 20; ++i) {
    // A new object in each pass samples another seed chosen at construction.
    Rock rock;
    EXPECT_GE(rock.Seed(), 0);
    EXPECT_LE(rock.Seed(), 65535);
  }
  int index = 0;
  ASSERT_TRUE(rock_->FindParam(index, "randomise_button"));
  // The parameter's storage is the button object itself, so the click can be made without any
  // interface.
  auto* button = static_cast<nxGuiPushButton*>(rock_->ParamPtr(index));
  EXPECT_EQ(static_cast<Rock_RandomiseButton*>(button)->Label(), nxString("Random Seed"));
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    nxtest::Capture([&] { button->OnClick(); });
    EXPECT_GE(rock_->Seed(), 0);
    EXPECT_LE(rock_->Seed(), 65535);
    seen.push_back(rock_->Seed());
  }
  // A random draw may repeat, so this fails only when all four clicks gave the same seed.
  EXPECT_FALSE(seen[0] == seen[1] && seen[1] == seen[2] && seen[2] == seen[3]);
}

TEST_F(RockTest, NoFacesGiveAnEmptySceneAndSuccess) {
  // Zero is the boundary and -2 a negative count; both take the early return.
  for (int faces : {0, -2}) {
    Set("number_of_faces", faces);
    const auto scene = Generate();
    EXPECT_EQ(scene->NumPts(), 0u);
    EXPECT_EQ(scene->NumTris(), 0u);
    // The flag is cleared before the early return, so it holds even for an empty scene.
    EXPECT_FALSE(scene->AllowsTriSubdivision());
  }
  // Not even the caps of a shattering.
  Set("number_of_faces", 0);
  Set("shatter", static_cast<unsigned char>(1));
  Set("number_of_shatter_planes", 3);
  const auto scene = Generate();
  EXPECT_EQ(scene->NumPts(), 0u);
  EXPECT_EQ(scene->NumTris(), 0u);
}

// A single plane has no others to cut it, so its polygon stays the whole starting triangle and
// shows that shape directly.
TEST_F(RockTest, OneFaceIsTheStartingTriangleScaledByTheDiameter) {
  Set("number_of_faces", 1);
  Set("diameter", 2.0);
  const auto scene = Generate();
  ASSERT_EQ(scene->NumTris(), 1u);
  ASSERT_EQ(scene->NumPts(), 3u);
  const auto at = [&](uint32_t i) {
    const nxPoint& p = *scene->GetPPoint(i);
    return nxVector(p.x, p.y, p.z);
  };
  // At diameter 1 the triangle has one side of 10 and two of 9.8615, so diameter 2 gives 20 and
  // 19.723.
  EXPECT_NEAR((at(1) - at(3)).Length(), 20.0, 1e-4);
  EXPECT_NEAR((at(1) - at(2)).Length(), 2 * 9.8615, 1e-3);
  EXPECT_NEAR((at(2) - at(3)).Length(), 2 * 9.8615, 1e-3);
}

// Rebuilds the polygons outside the node with the same seed and draws, then checks that the scene
// holds each corner once per polygon and the expected fans.
TEST_F(RockTest, WritesEveryPolygonAsAnUnsharedFan) {
  // A fixed seed: the fan indices below depend on how many corners the first polygon has.
  Set("seed", 500);
  Set("number_of_faces", 12);
  const auto scene = Generate();
  nxMersenneTwister generator;
  // Seeds as the node does for variation 0; the callback below must draw exactly as Generate's
  // does, or the two rocks differ.
  generator.sgenrand(RockSeed(0, rock_->Seed()));
  const auto pieces = BuildRockPieces(
      [&generator](int32_t) {
        const nxVector n = (RockRandomVector(generator) - nxVector(0.5, 0.5, 0.5)).Normalized();
        return RockVec4{n.x, n.y, n.z, 0.5};
      },
      12, 0, 0.1, generator);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].polygons.size(), 12u);
  uint32_t vertices = 0, triangles = 0;
  for (const RockPolygon& polygon : pieces[0].polygons) {
    vertices += static_cast<uint32_t>(polygon.count);
    // A polygon with fewer than three corners adds its points but no triangle, hence the floor at
    // 0.
    triangles += static_cast<uint32_t>(std::max(polygon.count - 2, 0));
  }
  EXPECT_EQ(scene->NumPts(), vertices);
  EXPECT_EQ(scene->NumTexVerts(), vertices);
  EXPECT_EQ(scene->NumNormals(), vertices);
  EXPECT_EQ(scene->NumTris(), triangles);
  // Points are the polygon vertices; normals point from the centre through them.
  const nxVector v = pieces[0].polygons[0].vertices[1];
  // Scene indices start at 1, so point 2 is vertex 1 of the first polygon.
  EXPECT_FLOAT_EQ(scene->GetPPoint(2)->x, static_cast<float>(v.x));
  EXPECT_FLOAT_EQ(scene->GetPNormal(2)->y, static_cast<float>(v.Normalized().y));
  // Triangle 2 is the fan step k = 3 with corners 0, 2 and 3, which are points 1, 3 and 4. It
  // belongs to the first polygon only if that has at least four corners.
  const nxTri& fan = *scene->GetPTri(2);
  EXPECT_EQ(fan.points[0], 1u);
  EXPECT_EQ(fan.points[1], 3u);
  EXPECT_EQ(fan.points[2], 4u);
  EXPECT_EQ(fan.material, 1u);
  EXPECT_EQ(fan.lastRayStamp, -1);
}

// Exact equality works because doubling a binary floating-point number does not round; a factor
// such as 3 would need a tolerance.
TEST_F(RockTest, DiameterScalesPointsTextureVerticesAndSeparationButNotNormals) {
  Set("shatter", static_cast<unsigned char>(1));
  Set("number_of_shatter_planes", 2);
  Set("shatter_separation", 0.4);
  const auto one = Generate();
  Set("diameter", 2.0);
  const auto two = Generate();
  ASSERT_EQ(one->NumPts(), two->NumPts());
  for (uint32_t i = 1; i <= one->NumPts(); ++i) {
    ASSERT_EQ(two->GetPPoint(i)->x, 2 * one->GetPPoint(i)->x);
    ASSERT_EQ(two->GetPPoint(i)->z, 2 * one->GetPPoint(i)->z);
    // w is the third texture coordinate and matches the point's z before the piece offset.
    ASSERT_EQ(two->GetPTexVert(i)->w, 2 * one->GetPTexVert(i)->w);
    ASSERT_EQ(two->GetPNormal(i)->y, one->GetPNormal(i)->y);
  }
}

// Variation v with seed 500 must equal variation 0 with seed 500 + v: variation 3 gives the rock
// of seed 503. Shattering is on, so its random draws are covered as well.
TEST_F(RockTest, VariationAndSeedAddUpShatteringIncluded) {
  Set("shatter", static_cast<unsigned char>(1));
  Set("shatter_probability", 0.5);
  Set("number_of_shatter_planes", 3);
  Set("seed", 500);
  int shattered = 0;
  for (int v = 0; v < 6; ++v) {
    SCOPED_TRACE(v);
    rock_->SetCurrentVariation(v);
    // The previous pass left the seed at 500 + v, so it has to be put back first.
    Set("seed", 500);
    const auto a = Generate();
    rock_->SetCurrentVariation(0);
    Set("seed", 500 + v);
    const auto b = Generate();
    ExpectSame(*a, *b);
    // A second run with nothing changed shows that Generate keeps no random state between calls.
    const auto again = Generate();
    ExpectSame(*b, *again);
    Set("shatter", static_cast<unsigned char>(0));
    const auto whole = Generate();
    Set("shatter", static_cast<unsigned char>(1));
    // The unshattered rock uses the same seed, so a different point count means that this
    // variation was cut; the comparison adds 0 or 1.
    shattered += a->NumPts() != whole->NumPts();
  }
  // With probability 0.5 the six variations must include both cut and whole rocks.
  EXPECT_GT(shattered, 0);
  EXPECT_LT(shattered, 6);
}

// Pins one seed to exact coordinates, so a change in the number or order of random draws, or in
// the arithmetic, shows up here.
TEST_F(RockTest, ASeedGivesTheRecordedRock) {
  Set("seed", 1234);
  Set("number_of_faces", 10);
  const auto scene = Generate();
  ASSERT_GE(scene->NumPts(), 10u);
  // Recorded from a reviewed run: inside the unit-frame solid, every face at distance 0.5.
  EXPECT_EQ(scene->NumPts(), 48u);
  // A fan has two triangles fewer than corners, so ten faces with 48 corners give 48 - 20 = 28.
  EXPECT_EQ(scene->NumTris(), 28u);
  const struct {
    uint32_t index;
    float x, y, z;
  } kRecorded[] = {{1, 0.161858663f, 0.950966358f, 0.227498636f},
                   {2, 0.0246263649f, 0.874640465f, 0.288000286f},
                   {10, 0.0297397599f, 0.0125329057f, -0.792682946f}};
  for (const auto& r : kRecorded) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(scene->GetPPoint(r.index)->x, r.x);
    EXPECT_EQ(scene->GetPPoint(r.index)->y, r.y);
    EXPECT_EQ(scene->GetPPoint(r.index)->z, r.z);
  }
}

TEST_F(RockTest, FaceCountsAbove1000WarnAndUse1000) {
  // 1001 is the smallest count above the cap.
  Set("number_of_faces", 1001);
  nxtest::Output o;
  const auto scene = Generate(&o);
  // Joining both streams checks the whole text without depending on which one carries the warning.
  EXPECT_EQ(o.err + o.out, "Warning: Rock 01: Number of faces cannot be greater than 1000\n");
  // The request is cut down to the cap and still builds a rock.
  EXPECT_GT(scene->NumTris(), 1000u);
}

// Taken by shader links, but not an nxShader: it displaces nothing.
class NotAShader : public nxBase {
 public:
  NotAShader() { DeclareTrue("is_shader"); }
};

TEST_F(RockTest, AMeshDisplacerThatIsNotAShaderIsActiveButMovesNothing) {
  const auto before = Generate();
  nxBase* other = objtest::MakeNode<NotAShader>("rock_test_not_a_shader", &root_);
  // The displacer is linked by name below, so the node has to be named first.
  other->SetName("Other");
  nxtest::Capture([&] { rock_->SetParam("mesh_displacer", nxString("Other"), nullptr); });
  EXPECT_TRUE(rock_->HasActiveMeshDisplacer());
  const auto after = Generate();
  ExpectSame(*before, *after);
  // An active displacer that is no real shader must also leave no historical points behind.
  EXPECT_EQ(after->NumHistoricalPts(), 0u);
}

// Texture vertices are the scaled vertices where the cut was made; only the points are pushed
// apart, by the diameter times the piece's offset.
TEST_F(RockTest, TextureVerticesLeaveOutThePieceOffset) {
  Set("shatter", static_cast<unsigned char>(1));
  Set("number_of_shatter_planes", 1);
  Set("shatter_separation", 0.4);
  Set("diameter", 2.0);
  const auto scene = Generate();
  // Without this check an empty scene would pass, since the loop below would never run.
  ASSERT_GT(scene->NumPts(), 0u);
  ASSERT_EQ(scene->NumTexVerts(), scene->NumPts());
  for (uint32_t i = 1; i <= scene->NumPts(); ++i) {
    const nxPoint& p = *scene->GetPPoint(i);
    const nxTexVert& t = *scene->GetPTexVert(i);
    // Measures how far each point was moved from its texture vertex: half of 0.4 is 0.2, and
    // diameter 2 makes it 0.4.
    const double d = std::sqrt((p.x - t.u) * (p.x - t.u) + (p.y - t.v) * (p.y - t.v) +
                               (p.z - t.w) * (p.z - t.w));
    // Half the separation along the cut's unit normal, times the diameter.
    EXPECT_NEAR(d, 0.4, 1e-6) << i;
  }
}

}  // namespace
