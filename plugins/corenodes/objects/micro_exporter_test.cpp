// Tests of the mesh micro-polygon exporter: its parameters, normals and texture coordinates by
// option and texture space, the distance range, the mesh clean-up and messages, the writer the
// extension chooses, and a failed scene set-up.
#include "plugins/corenodes/objects/micro_exporter.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/builtinnodes/lwo_reader.h"
#include "lvlib/builtinnodes/obj_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/mesh_export_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

using meshtest::MicroTri;
using meshtest::ReadText;

// Two micro-polygons sharing the edge from (1, 0, 0) to (0, 1, 0), with per-vertex normals,
// screen positions and texture-space positions.
std::vector<nxRenderTri> Square() {
  // The shared edge appears in both triangles, so the pair has six corners at four distinct
  // positions. The tests that run the clean-up rely on this to see six points become four.
  std::vector<nxRenderTri> tris = {
      MicroTri({nxVector(0, 0, 0), nxVector(1, 0, 0), nxVector(0, 1, 0)}),
      MicroTri({nxVector(1, 0, 0), nxVector(1, 1, 0), nxVector(0, 1, 0)})};
  for (nxRenderTri& t : tris)
    for (int v = 0; v < 3; ++v) {
      // The unit square covers 100 x 50 pixels, half of the fixture's 200 x 100 view in each
      // direction. Position (1, 1, 0) lands on pixel (100, 50), which is image UV (0.5, 0.5).
      t.screenPositions[v] = nxVector(100 * t.positions[v].x, 50 * t.positions[v].y, 1);
      // Position (1, 0, 0) becomes (0.5, 0, 0.25). The third component is never 0 here, which
      // tells these coordinates from image UVs, whose w is 0.
      t.texPositions[v] = t.positions[v] * 0.5 + nxVector(0, 0, 0.25);
      // One normal for all corners, so the copies at a shared point are equal and can merge.
      t.texNormals[v] = nxVector(0, 0, 1);
    }
  return tris;
}

// A shading interface whose main view is 200 x 100 pixels.
class MicroExporterTest : public ::testing::Test {
 protected:
  // view_ is declared before state_, so it is already constructed when its address is taken. SetUp
  // gives it its size before the test body runs.
  MicroExporterTest() : state_(nullptr, reinterpret_cast<nxRenderTarget*>(&view_)) {}
  void SetUp() override {
    view_.width = 200;
    view_.height = 100;
  }
  nxShadingInterface& Shading() { return state_.ShadingInterface(); }
  // One render of the micro-polygons into the file; the run's output.
  nxtest::Output Render(MicroExporter& exporter, const std::vector<nxRenderTri>& tris,
                        const std::string& path, bool* finished = nullptr) {
    // The path goes in through the parameter, as a user's setting would, rather than by writing
    // the field.
    exporter.SetParam("filename", nxString(path.c_str()), nullptr);
    return nxtest::Capture([&] {
      exporter.RenderStart(rendering_);
      for (const nxRenderTri& t : tris) exporter.Micro(Shading(), t);
      // The result is kept before RenderCleanup, which drops the scene. A caller that passes no
      // pointer doesn't need the result.
      const bool ok = exporter.RenderFinish(rendering_);
      if (finished) *finished = ok;
      exporter.RenderCleanup(rendering_);
    });
  }

  nxView view_;
  nxRenderState state_;
  nxRenderingInterface rendering_;
  lvotest::TempDir dir_;
};

TEST_F(MicroExporterTest, ParametersInDeclarationOrderWithTheirDefaultsAndMenus) {
  MicroExporter exporter;
  // Values are compared as text, so the double 1000000.0 is expected as "1000000".
  const struct {
    const char* name;
    const char* value;
  } kParams[] = {
      {"normals", "1"},          {"texture_coords", "1"},          {"texture_space", "0"},
      {"nearest_distance", "0"}, {"farthest_distance", "1000000"}, {"filename", ""}};
  int previous = -1;
  for (const auto& p : kParams) {
    SCOPED_TRACE(p.name);
    int index = -1;
    ASSERT_TRUE(exporter.FindParam(index, p.name));
    // Indices have to rise but need not be adjacent, so the test fixes the order and leaves room
    // for parameters in between.
    EXPECT_GT(index, previous);
    previous = index;
    nxString value;
    exporter.GetStringFromParam(index, value, nullptr);
    EXPECT_EQ(std::string(value.Str()), p.value);
  }
  int index = -1;
  ASSERT_TRUE(exporter.FindParam(index, "normals"));
  EXPECT_EQ(exporter.ParamDisplayName(index),
            nxString("Normals (from Compute Terrain or Compute Normal)"));
  ASSERT_TRUE(exporter.FindParam(index, "texture_coords"));
  EXPECT_EQ(exporter.ParamDisplayName(index), nxString("Texture coords (UVs)"));
  ASSERT_TRUE(exporter.FindParam(index, "texture_space"));
  // The cast holds because the constructor registers texture_space with an nxIntHint; filename is
  // registered with an nxLinkHint, which the later cast relies on.
  const auto* menu = static_cast<const nxIntHint*>(exporter.ParamHint(index));
  ASSERT_EQ(menu->NumMenuItems(), 2);
  EXPECT_EQ(menu->MenuItemTextFromIndex(0), nxString("Image UV (render projection)"));
  EXPECT_EQ(menu->MenuItemTextFromIndex(1), nxString("UVW from Compute Terrain or Tex Coords"));
  ASSERT_TRUE(exporter.FindParam(index, "filename"));
  const auto* filters = static_cast<const nxLinkHint*>(exporter.ParamHint(index));
  ASSERT_EQ(filters->GetNumFileFilters(), 4);
  const char* const kFilters[][2] = {{"Wavefront OBJ", "obj"},
                                     {"Autodesk FBX", "fbx"},
                                     {"Lumivale Object", "lvo"},
                                     {"Lightwave LWO2", "lwo"}};
  for (unsigned i = 0; i < 4; ++i) {
    nxString description;
    std::vector<nxString> extensions;
    ASSERT_TRUE(filters->GetFileFilterAtIndex(i, description, extensions));
    EXPECT_EQ(description, nxString(kFilters[i][0]));
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_EQ(extensions[0], nxString(kFilters[i][1]));
  }
  EXPECT_TRUE(exporter.ShouldBeCalledBeforeCulling());
  EXPECT_TRUE(exporter.IsTrue("is_micro_handler"));
}

TEST_F(MicroExporterTest, AddsPointsNormalsAndTextureVerticesOfEitherSpaceByOption) {
  const struct {
    const char* name;
    unsigned char normals, texture;
    int space;
    uint32_t numNormals, numTex;
    nxTexVert second;  // texture vertex of the first polygon's second corner
  } kCases[] = {
      {"both, image UV", 1, 1, 0, 3, 3, {0.5f, 0, 0}},
      {"both, texture space", 1, 1, 1, 3, 3, {0.5f, 0, 0.25f}},
      {"normals only", 1, 0, 0, 3, 0, {}},
      {"texture only", 0, 1, 0, 0, 3, {0.5f, 0, 0}},
      {"neither", 0, 0, 0, 0, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MicroExporter exporter;
    exporter.normals = c.normals;
    exporter.texture_coords = c.texture;
    exporter.texture_space = c.space;
    ASSERT_TRUE(exporter.RenderStart(rendering_));
    // Add is called directly, because Micro returns nothing and would hide a refusal.
    ASSERT_TRUE(exporter.Add(Shading(), Square()[0]));
    // The group's mesh is read before RenderFinish, so the counts are those before any merging:
    // three of each kind for one polygon.
    const nxScene& mesh = *exporter.Scene()->GetPGroup(exporter.Group())->scene;
    EXPECT_EQ(std::string(exporter.Scene()->GetPGroup(exporter.Group())->name.Str()),
              "MicroExporter");
    ASSERT_EQ(mesh.NumPts(), 3u);
    ASSERT_EQ(mesh.NumTris(), 1u);
    EXPECT_EQ(mesh.NumNormals(), c.numNormals);
    ASSERT_EQ(mesh.NumTexVerts(), c.numTex);
    const nxTri& t = *mesh.GetPTri(1);
    for (int v = 0; v < 3; ++v) {
      // Scene indices start at 1 and corners are added in order, so corner v holds index v + 1.
      EXPECT_EQ(t.points[v], uint32_t(v + 1));
      // With the option off, the index stays 0, which stands for no normal; the texture index
      // follows the same rule.
      EXPECT_EQ(t.normals[v], c.numNormals ? uint32_t(v + 1) : 0u);
      EXPECT_EQ(t.texVerts[v], c.numTex ? uint32_t(v + 1) : 0u);
    }
    EXPECT_EQ(t.material, 0u);
    EXPECT_EQ(t.lastRayStamp, -1);
    EXPECT_FLOAT_EQ(mesh.GetPPoint(2)->x, 1.0f);
    if (c.numNormals) {
      EXPECT_FLOAT_EQ(mesh.GetPNormal(1)->z, 1.0f);
    }
    if (c.numTex) {
      // Texture vertex 2 belongs to corner (1, 0, 0). Its pixel x of 100 over the width of 200
      // gives u = 0.5, while texture space gives (0.5, 0, 0.25).
      const nxTexVert& uvw = *mesh.GetPTexVert(2);
      EXPECT_FLOAT_EQ(uvw.u, c.second.u);
      EXPECT_FLOAT_EQ(uvw.v, c.second.v);
      EXPECT_FLOAT_EQ(uvw.w, c.second.w);
      // Image UV of (0, 1, 0): screen (0, 50) in a 200 x 100 view.
      if (c.space == 0) {
        EXPECT_FLOAT_EQ(mesh.GetPTexVert(3)->v, 0.5f);
      }
    }
  }
}

TEST_F(MicroExporterTest, TheNormalsWrittenAreTheCornersTextureSpaceNormals) {
  nxRenderTri tri = Square()[0];
  for (int v = 0; v < 3; ++v) {
    // x differs per corner, so a mixed-up corner order shows. The smooth and geometric normals
    // hold 7s and 8s, so taking either of those sets instead would show as well.
    tri.texNormals[v] = nxVector(v, 2, 3);
    tri.smoothNormals[v] = nxVector(7, 7, 7);
    tri.geometricNormals[v] = nxVector(8, 8, 8);
  }
  MicroExporter exporter;
  ASSERT_TRUE(exporter.RenderStart(rendering_));
  ASSERT_TRUE(exporter.Add(Shading(), tri));
  const nxScene& mesh = *exporter.Scene()->GetPGroup(exporter.Group())->scene;
  ASSERT_EQ(mesh.NumNormals(), 3u);
  for (uint32_t v = 0; v < 3; ++v) {
    EXPECT_EQ(mesh.GetPNormal(v + 1)->x, float(v));
    EXPECT_EQ(mesh.GetPNormal(v + 1)->y, 2.0f);
    EXPECT_EQ(mesh.GetPNormal(v + 1)->z, 3.0f);
  }
}

TEST_F(MicroExporterTest, ImageUVWithoutAViewOfSomeSizeIsThePixelPositionItself) {
  nxView empty;
  // Add divides by a size only when it is above 0 and otherwise by 1, so an empty view has to give
  // the same result as no view.
  empty.width = 0;
  empty.height = 0;
  const struct {
    const char* name;
    nxRenderTarget* target;
  } kCases[] = {{"no view", nullptr},
                {"a view of no size", reinterpret_cast<nxRenderTarget*>(&empty)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own state, because the fixture's state carries a view that has a size.
    nxRenderState state(nullptr, c.target);
    MicroExporter exporter;
    ASSERT_TRUE(exporter.RenderStart(rendering_));
    ASSERT_TRUE(exporter.Add(state.ShadingInterface(), Square()[1]));
    const nxScene& mesh = *exporter.Scene()->GetPGroup(exporter.Group())->scene;
    ASSERT_EQ(mesh.NumTexVerts(), 3u);
    // The second corner (1, 1, 0) lies at pixel (100, 50).
    EXPECT_EQ(mesh.GetPTexVert(2)->u, 100.0f);
    EXPECT_EQ(mesh.GetPTexVert(2)->v, 50.0f);
    EXPECT_EQ(mesh.GetPTexVert(2)->w, 0.0f);
  }
}

TEST_F(MicroExporterTest, DropsMicroPolygonsOutsideTheDistanceRangeAsHandled) {
  MicroExporter exporter;
  exporter.nearest_distance = 5;
  exporter.farthest_distance = 100;
  ASSERT_TRUE(exporter.RenderStart(rendering_));
  const std::array<nxVector, 3> corners = {nxVector(), nxVector(1, 0, 0), nxVector(0, 1, 0)};
  // The second argument holds one distance per corner. A single corner at 100.5, past the limit of
  // 100, drops the whole polygon, and Add still answers true because a drop counts as handled.
  EXPECT_TRUE(exporter.Add(Shading(), MicroTri(corners, {10, 10, 100.5})));
  // The near limit works the same way: 4.5 is below 5, though the other two corners are in range.
  EXPECT_TRUE(exporter.Add(Shading(), MicroTri(corners, {4.5, 10, 10})));
  // A reference to the live mesh, so the count taken after the next Add shows that polygon too.
  const nxScene& mesh = *exporter.Scene()->GetPGroup(exporter.Group())->scene;
  EXPECT_EQ(mesh.NumTris(), 0u);
  // Both limits belong to the range: corners at exactly 5 and exactly 100 are kept.
  EXPECT_TRUE(exporter.Add(Shading(), MicroTri(corners, {5, 50, 100})));
  EXPECT_EQ(mesh.NumTris(), 1u);
}

TEST_F(MicroExporterTest, WithoutARenderThereIsNoSceneAndNothingIsWritten) {
  MicroExporter exporter;
  // RenderStart has not run, so there is no scene to add to.
  EXPECT_FALSE(exporter.Add(Shading(), Square()[0]));
  nxtest::Output o = nxtest::Capture([&] { EXPECT_FALSE(exporter.RenderFinish(rendering_)); });
  // RenderFinish returns before its "Processing" message, so the output stays empty.
  EXPECT_EQ(o.out, "");
}

TEST_F(MicroExporterTest, CleansTheMeshUpPrintsItsCountsAndWritesAnOBJFile) {
  // The tests that get as far as writing a file load the core nodes first; those that stop earlier
  // do without them.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  MicroExporter exporter;
  std::vector<nxRenderTri> tris = Square();
  tris.push_back(tris[0]);  // a duplicate goes
  const std::string path = dir_.Path("mesh.obj");
  bool ok = false;
  const nxtest::Output o = Render(exporter, tris, path, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(o.err, "");
  // Three polygons bring nine points, nine normals and nine UVs. Merging leaves four of each, and
  // the repeated triangle is deleted, which leaves two.
  EXPECT_EQ(o.out,
            "MicroExporter: Processing mesh...\n"
            "MicroExporter: Output mesh has 2 triangles, 4 points, 4 normals, 4 UVs or UVWs\n"
            "MicroExporter: Attempting to write file: " +
                path + "\nMicroExporter: done\n");
  const std::string text = ReadText(path);
  EXPECT_EQ(text.find("#\n# Wavefront OBJ file\n"), 0u) << text;
  // The group line in the file reads group1, not the exporter's own group name.
  EXPECT_NE(text.find("\ng group1\n"), std::string::npos);
  // Outside a render the exporter holds nothing.
  EXPECT_EQ(exporter.Scene(), nullptr);

  // Reading the file back checks that it can be parsed and that its faces refer to shared points,
  // which the text checks above don't show.
  nxScene back;
  back.Init();
  OBJMaterialList materials;
  nxMaterial material;
  nxtest::Capture([&] {
    // A failed ASSERT leaves just the lambda, so the count checks below still run and fail as
    // well.
    ASSERT_TRUE(LoadOBJ(back, path.c_str(), material, false, false, false, materials, false));
  });
  EXPECT_EQ(back.NumPts(), 4u);
  EXPECT_EQ(back.NumTris(), 2u);
  EXPECT_EQ(back.NumTexVerts(), 4u);
}

TEST_F(MicroExporterTest, OptionsOffWriteFacesOfPointIndicesOnly) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  MicroExporter exporter;
  exporter.normals = 0;
  exporter.texture_coords = 0;
  const std::string path = dir_.Path("bare.obj");
  const nxtest::Output o = Render(exporter, Square(), path);
  EXPECT_NE(o.out.find("has 2 triangles, 4 points, 0 normals, 0 UVs or UVWs\n"), std::string::npos);
  const std::string text = ReadText(path);
  // In OBJ, "vn" lines hold normals and "vt" lines hold texture coordinates; neither may appear.
  EXPECT_EQ(text.find("vn "), std::string::npos);
  EXPECT_EQ(text.find("vt "), std::string::npos);
  // Bare numbers with no slashes mean a face refers to points alone. The second triangle reuses
  // points 2 and 3 of the shared edge and adds just point 4, at (1, 1, 0), and both keep their
  // corner order.
  EXPECT_NE(text.find("\nf 1 2 3\nf 2 4 3\n"), std::string::npos) << text;
}

TEST_F(MicroExporterTest, TheExtensionChoosesTheWriterAndUnknownOnesFallBackWithAWarning) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  {
    SCOPED_TRACE("lwo");
    MicroExporter exporter;
    const std::string path = dir_.Path("mesh.lwo");
    bool ok = false;
    const nxtest::Output o = Render(exporter, Square(), path, &ok);
    EXPECT_TRUE(ok);
    const std::string bytes = ReadText(path);
    // An LWO2 file is an IFF container: a four-byte tag and a four-byte size come before the type,
    // which therefore starts at byte 8.
    EXPECT_EQ(bytes.substr(8, 4), "LWO2");
    nxScene back;
    back.Init();
    nxMaterial material;
    nxtest::Capture([&] { ASSERT_TRUE(LoadLWO2(back, path.c_str(), material, false)); });
    EXPECT_EQ(back.NumPts(), 4u);
    EXPECT_EQ(back.NumTris(), 2u);
  }
  // All three end up in the same format. For lvo it is the format asked for, while fbx and ply
  // fall back to it and still count as a successful write.
  for (const char* extension : {"lvo", "fbx", "ply"}) {
    SCOPED_TRACE(extension);
    MicroExporter exporter;
    const std::string path = dir_.Path(std::string("mesh.") + extension);
    bool ok = false;
    const nxtest::Output o = Render(exporter, Square(), path, &ok);
    EXPECT_TRUE(ok);
    const std::string bytes = ReadText(path);
    EXPECT_EQ(bytes.find("LUMIVALEGEOMETRY"), 0u);
    // The temporary rock lends the file its shader and node chunks.
    EXPECT_NE(bytes.find("SHAD"), std::string::npos);
    EXPECT_NE(bytes.find("NODE"), std::string::npos);
    const std::string warning =
        std::string("the extension \".") + extension + "\" is not recognised.";
    // Compares two truths: the warning has to be present for fbx and ply and absent for lvo.
    EXPECT_EQ(o.out.find(warning) != std::string::npos, std::string(extension) != "lvo") << o.out;
    EXPECT_NE(o.out.find("MicroExporter: done"), std::string::npos);
  }
}

TEST_F(MicroExporterTest, AFailedWriteIsReportedAndNotDone) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  MicroExporter exporter;
  // The directory "missing" is never created, so opening the file fails.
  const std::string path = dir_.Path("missing/mesh.obj");
  // Starts as true, so the check below passes only if RenderFinish really returned false.
  bool ok = true;
  const nxtest::Output o = Render(exporter, Square(), path, &ok);
  EXPECT_FALSE(ok);
  // The writer names the path and the system's reason; the exporter's own error, checked next,
  // comes in addition to it.
  EXPECT_NE(o.err.find("ERROR: ObjectWriterOBJ: Unable to open file: " + path +
                       ": No such file or directory\n"),
            std::string::npos);
  EXPECT_NE(o.err.find("ERROR: MicroExporter: Unable to write object file\n"), std::string::npos);
  EXPECT_EQ(o.out.find("MicroExporter: done"), std::string::npos);
}

// A scene that cannot be set up.
class FailingSetUp : public MicroExporter {
 protected:
  // Stands for a scene that was allocated but could not be initialised, so RenderStart has to
  // discard it.
  bool InitScene(nxScene&) override { return false; }
};

TEST_F(MicroExporterTest, AFailedSceneSetUpIsReportedAndWritesNothing) {
  FailingSetUp exporter;
  const std::string path = dir_.Path("never.obj");
  exporter.SetParam("filename", nxString(path.c_str()), nullptr);
  nxtest::Output o = nxtest::Capture([&] { EXPECT_FALSE(exporter.RenderStart(rendering_)); });
  EXPECT_EQ(o.err,
            "ERROR: MicroExporter: Error allocating scene!  The file will NOT be exported.\n");
  // The failed start left no scene, so the render can go on calling the exporter and each polygon
  // is refused.
  EXPECT_FALSE(exporter.Add(Shading(), Square()[0]));
  // A fresh capture replaces the earlier output, so the checks below show that RenderFinish adds
  // no second error and no progress message.
  o = nxtest::Capture([&] { EXPECT_FALSE(exporter.RenderFinish(rendering_)); });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
