// Tests of the module's start-up: the class table against its rows written out, their
// registration in order, start-up's result, and the create and destroy pattern.
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "plugins/corenodes/registration/class_table.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

// The rows of the module's class table that exist today, written out as the table gives them:
// number, class name, category, and the class a node of the row is. A class joins here at its
// own row, in row order, when it joins the module.
struct Row {
  // Compared with the table's own row number, which counts from 1, while the array index counts
  // from 0.
  int row;
  const char* className;
  const char* category;
  // The demangled C++ name as TypeName gives it, so a nested class is written with its scope, as
  // in EasyCloud::CloudShader.
  const char* type;
};
// Position matters here: entry i is compared with entry i of the class table and, after start-up,
// with the class index i places after the first row's. A class name may appear twice, as in rows
// 19 and 20, and one C++ class may serve several names, as AlpineFractalShader does in rows 3 and
// 61.
const Row kRows[] = {
    {1, "default_shader", "shader/surface", "DefaultShader"},
    {2, "surface_layer", "shader/surface", "SurfaceLayer"},
    {3, "alpine_fractal_shader", "hidden", "AlpineFractalShader"},
    {4, "alpine_fractal_shader_v2", "shader/displacement", "AlpineFractalShaderV2"},
    {5, "distribution_shader_v2", "hidden", "DistributionShaderV2"},
    {6, "distribution_shader_v3", "hidden", "DistributionShaderV3"},
    {7, "distribution_shader_v4", "shader/colour", "DistributionShaderV4"},
    {8, "cloud_layer_v2", "shader/atmosphere", "CloudLayerV2"},
    {9, "cloud_layer_v3", "shader/atmosphere", "CloudLayerV3"},
    {10, "cloud_fractal_shader_v3", "shader/colour", "CloudFractalShaderV3"},
    {11, "crater_shader", "shader/displacement", "CraterShader"},
    {12, "colour_adjust_shader", "shader/colour", "ColourAdjustShader"},
    {13, "distance_shader", "shader/colour", "DistanceShader"},
    {14, "easy_cloud", "shader/atmosphere", "EasyCloud::CloudShader"},
    {15, "fake_stones_shader", "shader/displacement", "FakeStonesShader"},
    {16, "glass_shader", "shader/surface", "GlassShader"},
    {17, "heightfield_displacement_shader", "hidden", "HeightfieldDisplacementShader"},
    {18, "heightfield_shader", "shader/displacement/heightfield", "HeightfieldShader"},
    {19, "image_map_shader", "shader/colour", "ImageMapShader"},
    {20, "image_map_shader", "shader/displacement", "ImageMapShader"},
    {21, "lambert_shader", "shader/surface", "LambertShader"},
    {22, "magnet_shader", "hidden", "MagnetShader"},
    {23, "merge_shader", "shader/mix", "MergeShader"},
    {24, "MOLA_map_shader", "shader/displacement", "MOLAMapShader"},
    {25, "multi_shader", "hidden", "MultiShader"},
    {26, "planet_atmosphere", "shader/atmosphere", "PlanetAtmosphere"},
    {27, "planet_surface_shader", "hidden", "PlanetSurfaceShader"},
    {28, "power_fractal_shader_v2", "hidden", "PowerFractalShaderV2"},
    {29, "power_fractal_shader_v3", "shader/displacement", "PowerFractalShaderV3"},
    {30, "power_fractal_shader_v3", "shader/colour", "PowerFractalShaderV3"},
    {31, "redirect_shader", "shader/displacement", "RedirectShader"},
    {32, "reflective_shader", "shader/surface", "ReflectiveShader"},
    {33, "strata_and_outcrops_shader_v2", "shader/displacement", "StrataAndOutcropsShaderV2"},
    {34, "sky_paint", "hidden/sky_paint", "SkyPaint"},
    {35, "sky_paint_merge", "sky_paint", "SkyPaintMerge"},
    {36, "sky_paint_solve", "hidden", "SkyPaintSolve"},
    {37, "smoothing_filter_shader", "shader/filter", "SmoothingFilterShader"},
    {38, "transform_input_shader", "shader/transform", "TransformInputShader"},
    {39, "transform_merge_shader", "shader/transform", "TransformShader"},
    {40, "transform_shader", "hidden", "TransformShader"},
    {41, "fractal_warp_shader", "shader/transform", "FractalWarpShader"},
    {42, "twist_and_shear_shader", "shader/displacement", "TwistAndShearShader"},
    {43, "visualise_normal", "shader/colour", "VisualiseNormal"},
    {44, "visualise_tex_coords", "shader/colour", "VisualiseTexCoords"},
    {45, "vortex_warp_shader", "shader/transform", "VortexWarpShader"},
    {46, "warp_input_shader", "shader/transform", "WarpInputShader"},
    {47, "warp_merge_shader", "shader/transform", "WarpShader"},
    {48, "warp_shader", "hidden", "WarpShader"},
    {49, "water_shader", "shader/surface", "WaterShader"},
    {50, "simple_shape_shader", "shader/colour", "ShapeShader"},
    {51, "simple_shape_shader", "shader/displacement", "ShapeShader"},
    {52, "shader_array", "shader/colour", "ShaderArray"},
    {53, "shader_array", "shader/displacement", "ShaderArray"},
    {54, "contour_shader", "shader/colour", "ContourShader"},
    {55, "cube_geometry_shader", "hidden", "CubeGeometryShader"},
    {56, "octahedron_geometry_shader", "hidden", "OctahedronGeometryShader"},
    {57, "sphere_geometry_shader", "hidden", "SphereGeometryShader"},
    {58, "tex_coords_from_XYZ", "shader/utility", "TexCoordsFromXYZ"},
    {59, "compute_normal", "shader/utility", "ComputeNormal"},
    {60, "compute_terrain", "shader/utility", "ComputeTerrain"},
    {61, "experiment_TEST", "hidden", "AlpineFractalShader"},
    {62, "geog_image_map_shader", "shader/colour", "GeogImageMapShader"},
    {63, "geog_image_map_shader", "shader/displacement", "GeogImageMapShader"},
    {64, "heightfield_generate", "heightfield_operator", "HeightfieldGenerate"},
    {65, "heightfield_adjust_vertical", "heightfield_operator", "HeightfieldAdjustVertical"},
    {66, "heightfield_clip_vertical", "heightfield_operator", "HeightfieldClipVertical"},
    {67, "heightfield_curve_vertical", "heightfield_operator", "HeightfieldCurveVertical"},
    {68, "heightfield_crop", "heightfield_operator", "HeightfieldCrop"},
    {69, "heightfield_erode_v2", "hidden", "HeightfieldErodeV2"},
    {70, "heightfield_erode_v3", "heightfield_operator", "HeightfieldErodeV3"},
    {71, "heightfield_export_LWO", "heightfield_operator", "HeightfieldExportLWO"},
    {72, "heightfield_from_shader", "heightfield_operator", "HeightfieldFromShader"},
    {73, "heightfield_make_river", "hidden", "HeightfieldMakeRiver"},
    {74, "heightfield_merge", "heightfield_operator", "HeightfieldMerge"},
    {75, "heightfield_resize", "heightfield_operator", "HeightfieldResize"},
    {76, "heightfield_smooth", "heightfield_operator", "HeightfieldSmooth"},
    {77, "heightfield_smooth_erode", "heightfield_operator", "HeightfieldSmoothErode"},
    {78, "heightfield_erode_experiment", "hidden", "HeightfieldErosionExperiment"},
    {79, "micro_exporter", "micro_handler", "MicroExporter"},
    {80, "lwo_micro_exporter", "micro_handler", "LWOMicroExporter"},
    {81, "bounding_box", "object", "BoundingBox"},
    {82, "landmark", "object", "Landmark"},
    {83, "cube", "object/displaceable", "Cube"},
    {84, "octahedron", "object/displaceable", "Octahedron"},
    {85, "planet", "object/displaceable", "Planet"},
    {86, "grass_clump", "object/populatable", "GrassClump"},
    {87, "poly_cube", "hidden", "PolyCube"},
    {88, "poly_sphere", "object/populatable", "PolySphere"},
    {89, "rock", "object/populatable", "Rock"},
    {90, "lvo_reader", "object/populatable", "LVOReader"},
    {91, "lake", "water", "Lake"},
    {92, "populator_v3", "hidden", "Populator3"},
    {93, "object_writer_err", "hidden", "ObjectWriterErr"},
    {94, "object_writer_lwo", "hidden", "ObjectWriterLWO"},
    {95, "object_writer_obj", "hidden", "ObjectWriterOBJ"},
    {96, "object_writer_lvo", "hidden", "ObjectWriterLVO"},
    {97, "notifier", "function/debug", "Notifier"},
    {98, "live_value_display", "function/debug", "LiveValueDisplay"},
    {99, "timed_trigger", "function/debug", "TimedTrigger"},
    {100, "vortex_vector", "function/rotate", "VortexVector"},
    {101, "demo_controls", "hidden", "DemoControls"},
    {102, "image_file_processor", "tools", "ImageFileProcessor"},
    {103, "note", "", "Note"},
    {104, "lvv_node_pack", "hidden", "LvvNodePackInLvd"},
};

// The display name the pool shows for a class without one: the first letter upper-cased,
// underscores turned into blanks.
std::string Humanised(const char* className) {
  // Letters after the first keep their case: "cloud_layer_v2" becomes "Cloud layer v2" and
  // "tex_coords_from_XYZ" becomes "Tex coords from XYZ".
  std::string text(className);
  for (char& c : text)
    if (c == '_') c = ' ';
  // The empty check protects the write to text[0], and the cast to unsigned char is needed because
  // toupper is undefined for negative values other than EOF.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Takes the node by reference so that typeid yields the class of the actual object rather than
// nxBase.
std::string TypeName(const nxBase& node) {
  int status = 0;
  // __cxa_demangle returns a buffer made with malloc, so the pointer frees it with std::free
  // instead of delete.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
  // When demangling fails the raw type name is returned, so a comparison then fails with a
  // readable value instead of reading a null pointer.
  return status == 0 && name ? std::string(name.get()) : std::string(typeid(node).name());
}

// Checks the table by itself, without loading the module or touching the class pool, so a failure
// here points at the table and not at registration.
TEST(CoreNodesClassTable, HoldsTheRowsOfTheTableInTheirOrder) {
  // Stops the test on a mismatch, because the loop indexes both arrays with the same i.
  ASSERT_EQ(kNumCoreNodesClasses, std::size(kRows));
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kRows[i].className);
    EXPECT_EQ(kCoreNodesClasses[i].row, kRows[i].row);
    EXPECT_STREQ(kCoreNodesClasses[i].className, kRows[i].className);
    EXPECT_STREQ(kCoreNodesClasses[i].category, kRows[i].category);
    if (i > 0) {
      // Strictly greater, so a repeated row number fails as well as one out of order; gaps between
      // numbers would pass.
      EXPECT_GT(kRows[i].row, kRows[i - 1].row) << "rows in row order";
    }
    // Each row's own create function makes the row's class.
    nxBase* node = kCoreNodesClasses[i].create();
    // An assertion rather than an expectation, since the next line dereferences the node.
    ASSERT_NE(node, nullptr);
    // Catches a row whose name is right but whose create function belongs to another class.
    EXPECT_EQ(TypeName(*node), kRows[i].type);
    kCoreNodesClasses[i].destroy(node);
  }
}

// Relies on registration being contiguous: the id of the first row is looked up once and every
// other id is derived from it by adding the row's position.
TEST(CoreNodesStartup, RegistersTheRowsInOrderWithTheirCategoriesAndHumanisedNames) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  // Each row takes the next class index; a name registered twice is found at its first row.
  int first = -1;
  // The pool may already hold other classes, so the first row's index is looked up instead of
  // being taken as 0.
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(first, kRows[0].className));
  // Makes sure that all derived ids exist before they are used. If the first row had index 10, the
  // 104 rows would take 10 to 113, and the pool would have to hold at least 114 classes.
  ASSERT_LE(first + static_cast<int>(std::size(kRows)), nxClasses.NumClasses());
  // Class names met so far in the loop, used to tell the first row of a shared name from its
  // second.
  std::set<std::string> seen;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(row.className);
    const int id = first + static_cast<int>(i);
    EXPECT_EQ(std::string(nxClasses.ClassName(id).Str()), row.className);
    // The pool ends every category with "/"; the empty one becomes "/".
    EXPECT_EQ(std::string(nxClasses.ClassType(id).Str()), std::string(row.category) + "/");
    EXPECT_EQ(std::string(nxClasses.ClassDisplayName(id).Str()), Humanised(row.className));
    int found = -1;
    ASSERT_TRUE(nxClasses.FindClassIdFromClassName(found, row.className));
    // insert reports true only for a new name. For image_map_shader the lookup must give row 19's
    // id; at row 20 the name is already in the set, so the differing id is not compared.
    if (seen.insert(row.className).second) {
      EXPECT_EQ(found, id);
    }
  }
}

// Covers the path by which nodes are made from a class name, in contrast to the tests that call a
// row's create function directly. For a name held by two rows both passes use the same lookup,
// which works because the two rows expect the same C++ class.
TEST(CoreNodesStartup, EveryRowIsCreatedAndDestroyedThroughThePoolByName) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.className);
    nxBase* node = nxCreateObject(row.className, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->RegisteredClassName().Str()), row.className);
    EXPECT_EQ(TypeName(*node), row.type);
    // Registration is the pool's contribution: a node straight from a create function is not
    // registered, as CreateFunctionsOnlyConstruct checks.
    EXPECT_TRUE(node->IsRegistered());
    // Destroys the node before the next row is tried, and checks that the call reports success.
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

// There is nothing to compare: the test passes when each call returns without crashing.
TEST(CoreNodesStartup, DestroyFunctionsAcceptNull) {
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kCoreNodesClasses[i].className);
    kCoreNodesClasses[i].destroy(nullptr);
  }
}

// Pins down the division of work between the create functions and the pool. A constructor that
// attached the node to a parent, registered it or gave it children would fail here.
TEST(CoreNodesStartup, CreateFunctionsOnlyConstruct) {
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kCoreNodesClasses[i].className);
    nxBase* node = kCoreNodesClasses[i].create();
    ASSERT_NE(node, nullptr);
    // Naming, parenting and registration are the class pool's.
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_FALSE(node->IsRegistered());
    EXPECT_EQ(node->NumChildren(), 0);
    // Goes back through the row's own destroy function, since the node was never handed to the
    // pool.
    kCoreNodesClasses[i].destroy(node);
  }
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others. The child process must
// both exit with 0 and print the pool's refusal on standard error, so the test shows that the rows
// really were refused and that start-up still answered 1.
TEST(CoreNodesStartupDeathTest, AnswersOneWhenThePoolRefusesEveryRow) {
  // In this style the child runs the test binary afresh up to this statement, instead of
  // continuing from a bare fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pool is filled in the child only, so the classes of the parent process stay as they were
  // for the tests that follow.
  EXPECT_EXIT(
      {
        // Fill the pool so that every registration of the start-up is refused.
        for (int i = 0; nxClasses.NumClasses() < nxClassPool::kMaxClasses; ++i) {
          // The functions of the first row are borrowed to make the entry complete; no filler node
          // is created here.
          nxClasses.AddClass("filler", nxString("filler_") + nxString(std::to_string(i).c_str()),
                             kCoreNodesClasses[0].create, kCoreNodesClasses[0].destroy, nxString());
        }
        nxPluginStartupInfo info("/tmp/");
        const int result = nxPluginStartup(&info);
        _exit(result == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "No more than 65536 classes can be registered");
}

// Looking a shared name up finds its first row, so a node made by name never shows which row was
// meant. That is harmless only while both rows build equal nodes, which is what this compares.
TEST(CoreNodesStartup, RowsSharingAClassNameBuildIndistinguishableNodes) {
  // Each entry of a class name registered twice makes the same node: same parameters, same
  // values (a random seed apart).
  const auto describe = [](nxBase& node) {
    std::vector<std::string> out;
    for (int i = 0; i < node.NumParams(); ++i) {
      nxString text;
      // A seed is left with empty text but still gets its entry, so its name, type and position
      // are compared while its value is not.
      if (node.ParamName(i) != nxString("seed")) node.GetStringFromParam(i, text, nullptr);
      // Each entry reads name, blank, type number, equals sign, value, so a parameter that changed
      // its type is noticed even when its text is the same.
      out.push_back(std::string(node.ParamName(i).Str()) + " " + std::to_string(node.ParamType(i)) +
                    "=" + text.Str());
    }
    return out;
  };
  // Counts the comparisons made, so the test cannot pass by finding no shared names at all.
  int pairs = 0;
  // Starts at 1 because each row is compared with the one before it; this finds shared names only
  // where their rows are neighbours.
  for (size_t i = 1; i < kNumCoreNodesClasses; ++i) {
    const CoreNodesClassRow& first = kCoreNodesClasses[i - 1];
    const CoreNodesClassRow& second = kCoreNodesClasses[i];
    if (std::string(first.className) != second.className) continue;
    SCOPED_TRACE(second.className);
    ++pairs;
    // The smart pointers delete the nodes themselves, also when an expectation fails, so the rows'
    // destroy functions are not called here.
    std::unique_ptr<nxBase> a(first.create()), b(second.create());
    EXPECT_EQ(TypeName(*a), TypeName(*b));
    EXPECT_EQ(describe(*a), describe(*b));
  }
  // image_map_shader, power_fractal_shader_v3, simple_shape_shader, shader_array and
  // geog_image_map_shader.
  EXPECT_EQ(pairs, 5);
}

}  // namespace
