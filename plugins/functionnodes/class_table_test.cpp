// Tests of the module's start-up and class table: every row registered in order under its plain
// name and category, whatever the class pool answers.
#include "plugins/functionnodes/class_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/scene/function.h"
#include "plugins/functionnodes/arithmetic_functions.h"
#include "plugins/functionnodes/builder_functions.h"
#include "plugins/functionnodes/clamp_functions.h"
#include "plugins/functionnodes/condition_functions.h"
#include "plugins/functionnodes/constant_functions.h"
#include "plugins/functionnodes/constant_shader.h"
#include "plugins/functionnodes/conversion_functions.h"
#include "plugins/functionnodes/displacement_conversions.h"
#include "plugins/functionnodes/function_to_displacement_shader.h"
#include "plugins/functionnodes/getter_functions.h"
#include "plugins/functionnodes/inverse_functions.h"
#include "plugins/functionnodes/mix_functions.h"
#include "plugins/functionnodes/noise_functions.h"
#include "plugins/functionnodes/null_shader.h"
#include "plugins/functionnodes/power_functions.h"
#include "plugins/functionnodes/rotate_functions.h"
#include "plugins/functionnodes/round_functions.h"
#include "plugins/functionnodes/shadow_catcher_shader.h"
#include "plugins/functionnodes/step_functions.h"
#include "plugins/functionnodes/trig_functions.h"
#include "plugins/functionnodes/vector_displacement_shader.h"

namespace {

// Checks the module's class table against a hand-written list, then checks what start-up leaves in
// the class pool. The table tests call the rows' create and destroy pointers directly, while the
// start-up tests go through nxClasses, nxCreateObject and nxDestroyObject. The pool is shared by
// the whole process and StartUp appends a full set of rows on every call while there is room, so
// tests that count or index rows take the pool's size first and work from there. The last test
// fills the pool, and so runs its body in a child process.
int StartUp() {
  // The path is a made-up one; no check in these tests depends on what it points to.
  nxPluginStartupInfo info(nxString("/nowhere/"));
  // info is a local passed by address, so it lasts just for this call. The answer is handed back
  // so that tests can compare it with 1.
  return nxPluginStartup(&info);
}

// The module's rows as the registration order lists them, each with the class it makes.
struct ExpectedRow {
  // Numbers start at 1 while array indexes start at 0, so index 0 holds row 1 and index 139 holds
  // row 140.
  int row;
  // Written without a trailing slash, as in the module's table; the pool reports the same category
  // with one added.
  const char* category;
  // Not a unique key: null_shader stands in four rows, told apart by category alone.
  const char* name;
  // Points at the type_info of the exact class. Such objects live until the program ends, so
  // keeping the address in a static table is sound.
  const std::type_info* cls;
};
// This list is kept by hand rather than derived from the module's table, so a renamed, moved or
// dropped row there makes a test fail. A class added to the module needs a row here at the same
// position. The registered name and the C++ class name may differ, as in row 72, where
// multiply_scalar makes a MultiplyFloat.
const ExpectedRow kExpectedRows[] = {
    {1, "shader/surface", "constant_shader", &typeid(ConstantShader)},
    {2, "shader/displacement", "displacement_shader", &typeid(FunctionToDisplacementShader)},
    {3, "hidden", "function_to_displacement_shader", &typeid(FunctionToDisplacementShader)},
    {4, "shader/displacement", "vector_displacement_shader", &typeid(VectorDisplacementShader)},
    {5, "shader", "null_shader", &typeid(NullShader)},
    {6, "shader/atmosphere", "null_shader", &typeid(NullShader)},
    {7, "shader/colour", "null_shader", &typeid(NullShader)},
    {8, "shader/displacement", "null_shader", &typeid(NullShader)},
    {9, "shader/surface", "shadow_catcher_shader", &typeid(ShadowCatcherShader)},
    {10, "function/constant", "constant_colour", &typeid(ConstantColour)},
    {11, "function/constant", "constant_scalar", &typeid(ConstantScalar)},
    {12, "function/constant", "constant_vector", &typeid(ConstantVector)},
    {13, "function/constant", "PI_scalar", &typeid(PIScalar)},
    {14, "function/get", "get_altitude", &typeid(GetAltitude)},
    {15, "function/get", "get_altitude_in_texture", &typeid(GetAltitudeInTexture)},
    {16, "function/get", "get_diffuse_colour", &typeid(GetDiffuseColour)},
    {17, "function/get", "get_emitted_colour", &typeid(GetEmittedColour)},
    {18, "function/get", "get_specular_colour", &typeid(GetSpecularColour)},
    {19, "function/get", "get_final_alpha", &typeid(GetFinalAlpha)},
    {20, "function/get", "get_final_colour", &typeid(GetFinalColour)},
    {21, "function/get", "get_final_opacity", &typeid(GetFinalOpacity)},
    {22, "function/get", "get_frame_number", &typeid(GetFrameNumber)},
    {23, "function/get", "get_camera_position", &typeid(GetCameraPosition)},
    {24, "function/get", "get_ray_origin", &typeid(GetRayOrigin)},
    {25, "function/get", "get_normal", &typeid(GetNormalVector)},
    {26, "function/get", "get_normal_in_geometry", &typeid(GetNormalInGeometry)},
    {27, "function/get", "get_normal_in_texture", &typeid(GetNormalInTexture)},
    {28, "function/get", "get_position", &typeid(GetPositionVector)},
    {29, "function/get", "get_position_in_geometry", &typeid(GetPositionInGeometry)},
    {30, "function/get", "get_position_in_texture", &typeid(GetPositionInTexture)},
    {31, "function/add", "add_colour", &typeid(AddColour)},
    {32, "function/add", "add_scalar", &typeid(AddScalar)},
    {33, "function/add", "add_vector", &typeid(AddVector)},
    {34, "function/add", "add_multiplied_colour", &typeid(AddMultipliedColour)},
    {35, "function/add", "add_multiplied_scalar", &typeid(AddMultipliedScalar)},
    {36, "function/add", "add_multiplied_vector", &typeid(AddMultipliedVector)},
    {37, "function/subtract", "subtract_colour", &typeid(SubtractColour)},
    {38, "function/subtract", "subtract_scalar", &typeid(SubtractScalar)},
    {39, "function/subtract", "subtract_vector", &typeid(SubtractVector)},
    {40, "function/subtract", "difference_colour", &typeid(DifferenceColour)},
    {41, "function/subtract", "difference_scalar", &typeid(DifferenceScalar)},
    {42, "function/mix", "mix_colour", &typeid(MixColour)},
    {43, "function/mix", "mix_scalar", &typeid(MixScalar)},
    {44, "function/mix", "mix_vector", &typeid(MixVector)},
    {45, "function/mix", "component_mix_vector", &typeid(ComponentMixVector)},
    {46, "function/inverse", "negate_colour", &typeid(NegateColour)},
    {47, "function/inverse", "negate_scalar", &typeid(NegateScalar)},
    {48, "function/inverse", "negate_vector", &typeid(NegateVector)},
    {49, "function/inverse", "complement_colour", &typeid(ComplementColour)},
    {50, "function/inverse", "complement_scalar", &typeid(ComplementScalar)},
    {51, "function/inverse", "inverse_scalar", &typeid(InverseScalar)},
    {52, "function/inverse", "inverse_vector", &typeid(InverseVector)},
    {53, "function/rotate", "rotate_x_vector", &typeid(RotateXVector)},
    {54, "function/rotate", "rotate_y_vector", &typeid(RotateYVector)},
    {55, "function/rotate", "rotate_z_vector", &typeid(RotateZVector)},
    {56, "function/clamp", "abs_colour", &typeid(AbsColour)},
    {57, "function/clamp", "abs_scalar", &typeid(AbsScalar)},
    {58, "function/clamp", "abs_vector", &typeid(AbsVector)},
    {59, "function/clamp", "clamp_0_1_colour", &typeid(Clamp01Colour)},
    {60, "function/clamp", "clamp_0_colour", &typeid(Clamp0Colour)},
    {61, "function/clamp", "clamp_colour", &typeid(ClampColour)},
    {62, "function/clamp", "clamp_0_1_scalar", &typeid(Clamp01Scalar)},
    {63, "function/clamp", "clamp_0_scalar", &typeid(Clamp0Scalar)},
    {64, "function/clamp", "clamp_scalar", &typeid(ClampScalar)},
    {65, "function/clamp", "max_scalar", &typeid(MaxScalar)},
    {66, "function/clamp", "min_scalar", &typeid(MinScalar)},
    {67, "function/clamp", "soft_maximum_scalar", &typeid(SoftMaximumScalar)},
    {68, "function/clamp", "soft_minimum_scalar", &typeid(SoftMinimumScalar)},
    {69, "function/multiply", "cross_product", &typeid(CrossProduct)},
    {70, "function/multiply", "dot_product", &typeid(DotProduct)},
    {71, "function/multiply", "multiply_colour", &typeid(MultiplyColour)},
    {72, "function/multiply", "multiply_scalar", &typeid(MultiplyFloat)},
    {73, "function/multiply", "multiply_vector", &typeid(MultiplyVector)},
    {74, "function/multiply", "multiply_complement_colour", &typeid(MultiplyComplementColour)},
    {75, "function/multiply", "multiply_complement_scalar", &typeid(MultiplyComplementScalar)},
    {76, "function/divide", "divide_colour", &typeid(DivideColour)},
    {77, "function/divide", "divide_scalar", &typeid(DivideScalar)},
    {78, "function/divide", "divide_vector", &typeid(DivideVector)},
    {79, "function/divide", "modulo_scalar", &typeid(ModuloScalar)},
    {80, "function/power", "power_colour", &typeid(PowColour)},
    {81, "function/power", "power_scalar", &typeid(PowScalar)},
    {82, "function/power", "square_colour", &typeid(SquareColour)},
    {83, "function/power", "square_scalar", &typeid(SquareScalar)},
    {84, "function/power", "square_root_colour", &typeid(SquareRootColour)},
    {85, "function/power", "square_root_scalar", &typeid(SquareRootScalar)},
    {86, "function/power", "exp_colour", &typeid(ExpColour)},
    {87, "function/power", "exp_scalar", &typeid(ExpScalar)},
    {88, "function/power", "log_colour", &typeid(LogColour)},
    {89, "function/power", "log_scalar", &typeid(LogScalar)},
    {90, "function/power", "bias_scalar", &typeid(BiasScalar)},
    {91, "function/power", "gain_scalar", &typeid(GainScalar)},
    {92, "function/round", "floor_scalar", &typeid(FloorScalar)},
    {93, "function/round", "ceiling_scalar", &typeid(CeilingScalar)},
    {94, "function/round", "nearest_integer", &typeid(NearestInteger)},
    {95, "function/convert", "build_colour", &typeid(BuildColour)},
    {96, "function/convert", "build_HSV_colour", &typeid(BuildHSVColour)},
    {97, "function/convert", "scalar_to_colour", &typeid(ScalarToColour)},
    {98, "function/convert", "vector_to_colour", &typeid(VectorToColour)},
    {99, "function/convert", "red_to_scalar", &typeid(RedToScalar)},
    {100, "function/convert", "green_to_scalar", &typeid(GreenToScalar)},
    {101, "function/convert", "blue_to_scalar", &typeid(BlueToScalar)},
    {102, "function/convert", "luminance_to_scalar", &typeid(LuminanceScalar)},
    {103, "function/convert", "colour_to_greyscale_colour", &typeid(ColourToGreyscale)},
    {104, "function/convert", "x_to_scalar", &typeid(XToScalar)},
    {105, "function/convert", "y_to_scalar", &typeid(YToScalar)},
    {106, "function/convert", "z_to_scalar", &typeid(ZToScalar)},
    {107, "function/convert", "length_to_scalar", &typeid(LengthScalar)},
    {108, "function/convert", "build_vector", &typeid(BuildVector)},
    {109, "function/convert", "colour_to_vector", &typeid(ColourToVector)},
    {110, "function/convert", "scalar_to_vector", &typeid(ScalarToVector)},
    {111, "function/convert", "degrees_to_radians_scalar", &typeid(DegreesToRadiansScalar)},
    {112, "function/convert", "radians_to_degrees_scalar", &typeid(RadiansToDegreesScalar)},
    {113, "function/convert", "normalise_vector", &typeid(NormalizeVector)},
    {114, "function/convert", "displacement_shader_to_scalar", &typeid(DisplacementShaderToScalar)},
    {115, "function/convert", "displacement_shader_to_vector", &typeid(DisplacementShaderToVector)},
    {116, "function/noise", "perlin_3D_scalar", &typeid(Perlin3Scalar)},
    {117, "function/noise", "perlin_4D_scalar", &typeid(Perlin4Scalar)},
    {118, "function/noise", "smooth_voronoi_3D_cell_colour", &typeid(SmoothVoronoi3CellColour)},
    {119, "function/noise", "smooth_voronoi_3D_cell_scalar", &typeid(SmoothVoronoi3CellScalar)},
    {120, "function/noise", "voronoi_3D_cell_colour", &typeid(Voronoi3CellColour)},
    {121, "function/noise", "voronoi_3D_cell_scalar", &typeid(Voronoi3CellScalar)},
    {122, "function/noise", "voronoi_3D_diff_scalar", &typeid(Voronoi3DiffScalar)},
    {123, "function/noise", "voronoi_3D_A_vector", &typeid(Voronoi3AVector)},
    {124, "function/noise", "voronoi_3D_B_vector", &typeid(Voronoi3BVector)},
    {125, "function/trig", "arccos_scalar", &typeid(ArcCosScalar)},
    {126, "function/trig", "arcsin_scalar", &typeid(ArcSinScalar)},
    {127, "function/trig", "arctan_scalar", &typeid(ArcTanScalar)},
    {128, "function/trig", "arctan2_scalar", &typeid(ArcTan2Scalar)},
    {129, "function/trig", "cos_scalar", &typeid(CosScalar)},
    {130, "function/trig", "sin_scalar", &typeid(SinScalar)},
    {131, "function/trig", "tan_scalar", &typeid(TanScalar)},
    {132, "function/boolean", "boolean_NOT_scalar", &typeid(BooleanNOTScalar)},
    {133, "function/boolean", "scalar_to_Boolean_scalar", &typeid(ScalarToBooleanScalar)},
    {134, "function/boolean", "conditional_Boolean_scalar", &typeid(ConditionalBooleanScalar)},
    {135, "function", "adjust_saturation_colour", &typeid(AdjustSaturationColour)},
    {136, "hidden", "step_scalar", &typeid(StepScalar)},
    {137, "function/step", "linear_step_scalar", &typeid(LinearStepScalar)},
    {138, "function/step", "smooth_step_scalar", &typeid(SmoothStepScalar)},
    {139, "function/step", "hard_step_scalar", &typeid(HardStepScalar)},
    {140, "function", "conditional_scalar", &typeid(ConditionalScalar)},
};

// Walks both arrays side by side, so a row in the wrong place fails even when its contents are
// right. It needs no StartUp, because it reads the table and never the pool.
TEST(FunctionNodesClassTable, HoldsEveryRowInOrderWithItsCategoryNameAndClass) {
  // Must be an ASSERT: the loop runs to the table's count and would read past the end of
  // kExpectedRows if the table were longer.
  ASSERT_EQ(kNumFunctionNodesClasses, sizeof(kExpectedRows) / sizeof(kExpectedRows[0]));
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    const FunctionNodesClassRow& row = kFunctionNodesClasses[i];
    const ExpectedRow& want = kExpectedRows[i];
    // Every pass fails at the same source lines, so the trace adds the row's name to the message.
    SCOPED_TRACE(want.name);
    EXPECT_EQ(row.row, want.row);
    // STREQ compares the characters; comparing the two pointers would say nothing about the text.
    EXPECT_STREQ(row.category, want.category);
    EXPECT_STREQ(row.className, want.name);
    nxBase* node = row.create();
    // Stops here on null, because typeid applied to a dereferenced null pointer throws
    // std::bad_typeid.
    ASSERT_NE(node, nullptr);
    // typeid of the dereferenced pointer gives the object's run-time class, and the match is
    // exact: a class derived from the wanted one fails, where a dynamic_cast would let it through.
    // The streamed name shows which class was really made.
    EXPECT_TRUE(typeid(*node) == *want.cls) << typeid(*node).name();
    // The object goes back through the destroy function of the row that created it, which
    // exercises the pair together.
    row.destroy(node);
  }
}

// Goes by name through the pool instead of through the row's pointers. Names that repeat, within
// one start-up or because another test also called StartUp, do not disturb the result, since all
// rows sharing a name make the same class.
TEST(FunctionNodesStartup, EveryRegisteredNameCreatesAndDestroysItsClass) {
  StartUp();
  for (const ExpectedRow& want : kExpectedRows) {
    SCOPED_TRACE(want.name);
    nxBase* node = nxCreateObject(nxString(want.name), nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(typeid(*node) == *want.cls) << typeid(*node).name();
    // Destruction is given the object alone, with no row or name, and must report success.
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

// Checks rules that hold across the table without using kExpectedRows: the numbering, usable
// function pointers, and agreement between a row's category and the kind of object it makes.
TEST(FunctionNodesClassTable, RowsAreNumberedInOrderAndFunctionsSitUnderFunction) {
  // Starting from 0 forces the first row number to be at least 1.
  int previous = 0;
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    const FunctionNodesClassRow& row = kFunctionNodesClasses[i];
    SCOPED_TRACE(row.className);
    // Strictly greater, so a repeated number fails as well as one out of order.
    EXPECT_GT(row.row, previous);
    // Together with the strict increase this bounds the numbers to 1 to 140. On its own the pair
    // would allow a gap in a shorter table; with 140 rows the only possible sequence is 1, 2, 3 up
    // to 140.
    EXPECT_LE(row.row, 140);
    previous = row.row;
    // Both pointers are checked before either is called, since calling a null function pointer is
    // undefined behaviour.
    ASSERT_NE(row.create, nullptr);
    ASSERT_NE(row.destroy, nullptr);
    // Every class is a shader; function nodes answer as functions, the shaders do not.
    nxBase* node = row.create();
    // Checked before the cast, because dynamic_cast turns a null pointer into null and the two
    // failures would look alike.
    ASSERT_NE(node, nullptr);
    auto* shader = dynamic_cast<nxShader*>(node);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(node->IsTrue("is_shader"));
    // rfind with position 0 can match only at the very start, so this is a prefix test: "function"
    // and "function/trig" pass, "hidden" and "shader/surface" do not. step_scalar is a function
    // filed under "hidden", so it is named explicitly. The other hidden row,
    // function_to_displacement_shader, stays a non-function because the prefix is looked for in
    // the category, not in the class name.
    const bool function = std::string(row.category).rfind("function", 0) == 0 ||
                          std::string(row.className) == "step_scalar";
    // Three separate ways of asking whether a node is a function must agree: the IsFunction
    // method, the "is_function" flag and the C++ base class. A class that changes one of them has
    // to change the others too.
    EXPECT_EQ(shader->IsFunction(), function);
    EXPECT_EQ(node->IsTrue("is_function"), function);
    EXPECT_EQ(dynamic_cast<nxFunction*>(node) != nullptr, function);
    row.destroy(node);
    // Each destroy function must also accept null and do nothing harmful.
    row.destroy(nullptr);
  }
}

TEST(FunctionNodesStartup, RegistersEveryRowInOrderWithItsCategoryAndDerivedDisplayName) {
  // Other tests in the same process may already have registered rows, so positions are counted
  // from here and not from 0.
  const int before = nxClasses.NumClasses();
  EXPECT_EQ(StartUp(), 1);
  // With 140 classes present beforehand the count must become 280, so repeated names are appended
  // and not merged. It is an ASSERT because the loop below indexes the pool up to that count.
  ASSERT_EQ(nxClasses.NumClasses(), before + static_cast<int>(kNumFunctionNodesClasses));
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    const FunctionNodesClassRow& row = kFunctionNodesClasses[i];
    SCOPED_TRACE(row.className);
    // Table row i must sit at before + i: if before is 140, the first row is at index 140 and the
    // last at 279.
    const int index = before + static_cast<int>(i);
    EXPECT_STREQ(nxClasses.ClassName(index).Str(), row.className);
    // The pool's category ends in a slash, so "function/add" is expected back as "function/add/".
    // The temporary string lives until the end of the statement, which keeps c_str() valid for the
    // comparison.
    EXPECT_STREQ(nxClasses.ClassType(index).Str(), (std::string(row.category) + "/").c_str());
    // The expected text comes from Humanized itself, so this shows that display names are derived
    // from class names but not what the derived text looks like; the literal check after the loop
    // pins that down.
    EXPECT_STREQ(nxClasses.ClassDisplayName(index).Str(),
                 nxString(row.className).Humanized().Str());
  }
  // The lookup fills this in. The ASSERT on its result keeps the -1 from being used as an index.
  int scalar = -1;
  ASSERT_TRUE(nxFindClassIdFromClassName(scalar, nxString("constant_scalar")));
  // A worked case of the derived name: the underscore becomes a space and the first letter a
  // capital.
  EXPECT_STREQ(nxClasses.ClassDisplayName(scalar).Str(), "Constant scalar");
}

// Covers the rows that share something: four categories under one name (rows 5 to 8), and two
// names for one class (rows 2 and 3).
TEST(FunctionNodesStartup, FourNullShaderRowsAndBothDisplacementNamesMakeOneClassEach) {
  const int before = nxClasses.NumClasses();
  StartUp();
  // A set ignores order and merges repeats, so the comparison is about which categories occur; the
  // order of rows is checked in the test above.
  std::set<std::string> nullCategories;
  for (int i = before; i < nxClasses.NumClasses(); ++i)
    if (nxClasses.ClassName(i) == nxString("null_shader"))
      nullCategories.insert(nxClasses.ClassType(i).Str());
  // The parentheses around the expected set are needed: the preprocessor splits macro arguments at
  // commas inside braces, though not inside parentheses.
  EXPECT_EQ(nullCategories, (std::set<std::string>{"shader/", "shader/atmosphere/",
                                                   "shader/colour/", "shader/displacement/"}));
  nxBase* null = nxCreateObject(nxString("null_shader"), nullptr, 0);
  EXPECT_NE(dynamic_cast<NullShader*>(null), nullptr);
  for (const char* name : {"displacement_shader", "function_to_displacement_shader"}) {
    SCOPED_TRACE(name);
    nxBase* node = nxCreateObject(nxString(name), nullptr, 0);
    // The cast gives null both for a failed creation and for a wrong class, so one check covers
    // both.
    EXPECT_NE(dynamic_cast<FunctionToDisplacementShader*>(node), nullptr);
    EXPECT_TRUE(nxDestroyObject(node));
  }
  // Here null is the live null_shader object created before the loop, not a null pointer, and it
  // has to be released.
  EXPECT_TRUE(nxDestroyObject(null));
}

// A pool with no room refuses every row; start-up still answers 1 and stops at nothing.
TEST(FunctionNodesStartupDeathTest, AnswersOneWhenThePoolRefusesEveryRow) {
  // In this style the child process runs the test binary afresh for this one test, so its pool
  // does not carry rows that other tests registered.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, so neither the filled pool nor std::exit reaches the other
  // tests. The child reports through its exit code: 0 when start-up answered 1 and the class count
  // stayed the same, 1 otherwise.
  EXPECT_EXIT(
      {
        for (int i = nxClasses.NumClasses(); i < nxClassPool::kMaxClasses; ++i) {
          // The index makes each filler name distinct, and the prefix keeps it apart from the
          // module's own names.
          const std::string name = "filler_" + std::to_string(i);
          // Fillers borrow the create and destroy functions of the table's first row to have valid
          // pointers; nothing here creates an object from them.
          nxClasses.AddClass(nxString("hidden"), nxString(name.c_str()),
                             kFunctionNodesClasses[0].create, kFunctionNodesClasses[0].destroy,
                             nxString());
        }
        const int count = nxClasses.NumClasses();
        const int answer = StartUp();
        std::exit(answer == 1 && nxClasses.NumClasses() == count ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
