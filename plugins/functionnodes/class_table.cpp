// The module's class table, in registration order.
#include "plugins/functionnodes/class_table.h"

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

// Fills a row by position: number, category, name, create function, destroy function. The class
// name is pasted, so ConstantShader yields ConstantShader_create and ConstantShader_destroy;
// picking the wrong one of the two macros names a function with different capitals. The node name
// is given separately because it need not follow the class name: "multiply_scalar" is
// MultiplyFloat and "get_normal" is GetNormalVector. Neither name nor class identifies a row
// alone, since null_shader fills rows 5 to 8 and FunctionToDisplacementShader rows 2 and 3. Row n
// sits at index n - 1, so a new class belongs at the end.
#define ROW(number, category, name, Class) \
  { number, category, name, Class##_create, Class##_destroy }
// Classes whose functions end in _Create and _Destroy.
#define ROW_CAPS(number, category, name, Stem) \
  { number, category, name, Stem##_Create, Stem##_Destroy }

// Rows keep their numbers. Two names of one class and one name in several categories are rows of
// their own.
const FunctionNodesClassRow kFunctionNodesClasses[] = {
    ROW(1, "shader/surface", "constant_shader", ConstantShader),
    ROW(2, "shader/displacement", "displacement_shader", FunctionToDisplacementShader),
    ROW(3, "hidden", "function_to_displacement_shader", FunctionToDisplacementShader),
    ROW(4, "shader/displacement", "vector_displacement_shader", VectorDisplacementShader),
    ROW(5, "shader", "null_shader", NullShader),
    ROW(6, "shader/atmosphere", "null_shader", NullShader),
    ROW(7, "shader/colour", "null_shader", NullShader),
    ROW(8, "shader/displacement", "null_shader", NullShader),
    ROW(9, "shader/surface", "shadow_catcher_shader", ShadowCatcherShader),
    ROW(10, "function/constant", "constant_colour", ConstantColour),
    ROW(11, "function/constant", "constant_scalar", ConstantScalar),
    ROW(12, "function/constant", "constant_vector", ConstantVector),
    ROW(13, "function/constant", "PI_scalar", PIScalar),
    ROW(14, "function/get", "get_altitude", GetAltitude),
    ROW(15, "function/get", "get_altitude_in_texture", GetAltitudeInTexture),
    ROW(16, "function/get", "get_diffuse_colour", GetDiffuseColour),
    ROW(17, "function/get", "get_emitted_colour", GetEmittedColour),
    ROW(18, "function/get", "get_specular_colour", GetSpecularColour),
    ROW(19, "function/get", "get_final_alpha", GetFinalAlpha),
    ROW(20, "function/get", "get_final_colour", GetFinalColour),
    ROW(21, "function/get", "get_final_opacity", GetFinalOpacity),
    ROW(22, "function/get", "get_frame_number", GetFrameNumber),
    ROW(23, "function/get", "get_camera_position", GetCameraPosition),
    ROW(24, "function/get", "get_ray_origin", GetRayOrigin),
    ROW(25, "function/get", "get_normal", GetNormalVector),
    ROW(26, "function/get", "get_normal_in_geometry", GetNormalInGeometry),
    ROW(27, "function/get", "get_normal_in_texture", GetNormalInTexture),
    ROW(28, "function/get", "get_position", GetPositionVector),
    ROW(29, "function/get", "get_position_in_geometry", GetPositionInGeometry),
    ROW(30, "function/get", "get_position_in_texture", GetPositionInTexture),
    ROW(31, "function/add", "add_colour", AddColour),
    ROW(32, "function/add", "add_scalar", AddScalar),
    ROW(33, "function/add", "add_vector", AddVector),
    ROW(34, "function/add", "add_multiplied_colour", AddMultipliedColour),
    ROW(35, "function/add", "add_multiplied_scalar", AddMultipliedScalar),
    ROW(36, "function/add", "add_multiplied_vector", AddMultipliedVector),
    ROW(37, "function/subtract", "subtract_colour", SubtractColour),
    ROW(38, "function/subtract", "subtract_scalar", SubtractScalar),
    ROW(39, "function/subtract", "subtract_vector", SubtractVector),
    ROW(40, "function/subtract", "difference_colour", DifferenceColour),
    ROW(41, "function/subtract", "difference_scalar", DifferenceScalar),
    ROW(42, "function/mix", "mix_colour", MixColour),
    ROW(43, "function/mix", "mix_scalar", MixScalar),
    ROW(44, "function/mix", "mix_vector", MixVector),
    ROW(45, "function/mix", "component_mix_vector", ComponentMixVector),
    ROW(46, "function/inverse", "negate_colour", NegateColour),
    ROW(47, "function/inverse", "negate_scalar", NegateScalar),
    ROW(48, "function/inverse", "negate_vector", NegateVector),
    ROW(49, "function/inverse", "complement_colour", ComplementColour),
    ROW(50, "function/inverse", "complement_scalar", ComplementScalar),
    ROW(51, "function/inverse", "inverse_scalar", InverseScalar),
    ROW(52, "function/inverse", "inverse_vector", InverseVector),
    ROW(53, "function/rotate", "rotate_x_vector", RotateXVector),
    ROW(54, "function/rotate", "rotate_y_vector", RotateYVector),
    ROW(55, "function/rotate", "rotate_z_vector", RotateZVector),
    ROW(56, "function/clamp", "abs_colour", AbsColour),
    ROW(57, "function/clamp", "abs_scalar", AbsScalar),
    ROW(58, "function/clamp", "abs_vector", AbsVector),
    ROW(59, "function/clamp", "clamp_0_1_colour", Clamp01Colour),
    ROW(60, "function/clamp", "clamp_0_colour", Clamp0Colour),
    ROW(61, "function/clamp", "clamp_colour", ClampColour),
    ROW(62, "function/clamp", "clamp_0_1_scalar", Clamp01Scalar),
    ROW(63, "function/clamp", "clamp_0_scalar", Clamp0Scalar),
    ROW(64, "function/clamp", "clamp_scalar", ClampScalar),
    ROW(65, "function/clamp", "max_scalar", MaxScalar),
    ROW(66, "function/clamp", "min_scalar", MinScalar),
    ROW(67, "function/clamp", "soft_maximum_scalar", SoftMaximumScalar),
    ROW(68, "function/clamp", "soft_minimum_scalar", SoftMinimumScalar),
    ROW(69, "function/multiply", "cross_product", CrossProduct),
    ROW(70, "function/multiply", "dot_product", DotProduct),
    ROW(71, "function/multiply", "multiply_colour", MultiplyColour),
    ROW(72, "function/multiply", "multiply_scalar", MultiplyFloat),
    ROW(73, "function/multiply", "multiply_vector", MultiplyVector),
    ROW(74, "function/multiply", "multiply_complement_colour", MultiplyComplementColour),
    ROW(75, "function/multiply", "multiply_complement_scalar", MultiplyComplementScalar),
    ROW(76, "function/divide", "divide_colour", DivideColour),
    ROW(77, "function/divide", "divide_scalar", DivideScalar),
    ROW(78, "function/divide", "divide_vector", DivideVector),
    ROW_CAPS(79, "function/divide", "modulo_scalar", ModuloScalar),
    ROW(80, "function/power", "power_colour", PowColour),
    ROW(81, "function/power", "power_scalar", PowScalar),
    ROW(82, "function/power", "square_colour", SquareColour),
    ROW(83, "function/power", "square_scalar", SquareScalar),
    ROW(84, "function/power", "square_root_colour", SquareRootColour),
    ROW(85, "function/power", "square_root_scalar", SquareRootScalar),
    ROW(86, "function/power", "exp_colour", ExpColour),
    ROW(87, "function/power", "exp_scalar", ExpScalar),
    ROW(88, "function/power", "log_colour", LogColour),
    ROW(89, "function/power", "log_scalar", LogScalar),
    ROW_CAPS(90, "function/power", "bias_scalar", BiasScalar),
    ROW_CAPS(91, "function/power", "gain_scalar", GainScalar),
    ROW(92, "function/round", "floor_scalar", FloorScalar),
    ROW(93, "function/round", "ceiling_scalar", CeilingScalar),
    ROW(94, "function/round", "nearest_integer", NearestInteger),
    ROW(95, "function/convert", "build_colour", BuildColour),
    ROW(96, "function/convert", "build_HSV_colour", BuildHSVColour),
    ROW(97, "function/convert", "scalar_to_colour", ScalarToColour),
    ROW(98, "function/convert", "vector_to_colour", VectorToColour),
    ROW(99, "function/convert", "red_to_scalar", RedToScalar),
    ROW(100, "function/convert", "green_to_scalar", GreenToScalar),
    ROW(101, "function/convert", "blue_to_scalar", BlueToScalar),
    ROW(102, "function/convert", "luminance_to_scalar", LuminanceScalar),
    ROW(103, "function/convert", "colour_to_greyscale_colour", ColourToGreyscale),
    ROW(104, "function/convert", "x_to_scalar", XToScalar),
    ROW(105, "function/convert", "y_to_scalar", YToScalar),
    ROW(106, "function/convert", "z_to_scalar", ZToScalar),
    ROW(107, "function/convert", "length_to_scalar", LengthScalar),
    ROW(108, "function/convert", "build_vector", BuildVector),
    ROW(109, "function/convert", "colour_to_vector", ColourToVector),
    ROW(110, "function/convert", "scalar_to_vector", ScalarToVector),
    ROW_CAPS(111, "function/convert", "degrees_to_radians_scalar", DegreesToRadians),
    ROW_CAPS(112, "function/convert", "radians_to_degrees_scalar", RadiansToDegrees),
    ROW_CAPS(113, "function/convert", "normalise_vector", NormalizeVector),
    ROW(114, "function/convert", "displacement_shader_to_scalar", DisplacementShaderToScalar),
    ROW(115, "function/convert", "displacement_shader_to_vector", DisplacementShaderToVector),
    ROW(116, "function/noise", "perlin_3D_scalar", Perlin3Scalar),
    ROW(117, "function/noise", "perlin_4D_scalar", Perlin4Scalar),
    ROW(118, "function/noise", "smooth_voronoi_3D_cell_colour", SmoothVoronoi3CellColour),
    ROW(119, "function/noise", "smooth_voronoi_3D_cell_scalar", SmoothVoronoi3CellScalar),
    ROW(120, "function/noise", "voronoi_3D_cell_colour", Voronoi3CellColour),
    ROW(121, "function/noise", "voronoi_3D_cell_scalar", Voronoi3CellScalar),
    ROW(122, "function/noise", "voronoi_3D_diff_scalar", Voronoi3DiffScalar),
    ROW(123, "function/noise", "voronoi_3D_A_vector", Voronoi3AVector),
    ROW(124, "function/noise", "voronoi_3D_B_vector", Voronoi3BVector),
    ROW(125, "function/trig", "arccos_scalar", ArcCosScalar),
    ROW(126, "function/trig", "arcsin_scalar", ArcSinScalar),
    ROW(127, "function/trig", "arctan_scalar", ArcTanScalar),
    ROW(128, "function/trig", "arctan2_scalar", ArcTan2Scalar),
    ROW(129, "function/trig", "cos_scalar", CosScalar),
    ROW(130, "function/trig", "sin_scalar", SinScalar),
    ROW(131, "function/trig", "tan_scalar", TanScalar),
    ROW_CAPS(132, "function/boolean", "boolean_NOT_scalar", BooleanNOTScalar),
    ROW_CAPS(133, "function/boolean", "scalar_to_Boolean_scalar", ScalarToBooleanScalar),
    ROW_CAPS(134, "function/boolean", "conditional_Boolean_scalar", ConditionalBooleanScalar),
    ROW(135, "function", "adjust_saturation_colour", AdjustSaturationColour),
    ROW_CAPS(136, "hidden", "step_scalar", StepScalar),
    ROW_CAPS(137, "function/step", "linear_step_scalar", LinearStepScalar),
    ROW_CAPS(138, "function/step", "smooth_step_scalar", SmoothStepScalar),
    ROW_CAPS(139, "function/step", "hard_step_scalar", HardStepScalar),
    ROW_CAPS(140, "function", "conditional_scalar", ConditionalScalar),
};

#undef ROW
#undef ROW_CAPS

// The count follows from the array's size, so adding a row needs no change here; the 140 rows give
// 140. There is no end marker in the table, so a loop over it has to stop at this count. The
// division works only where the array itself is visible with its full bound, which is why it
// stands beside the definition: applied to a pointer to the first row, sizeof would give the
// pointer's size. The value is a constant expression, so it is ready before any code runs at
// start-up.
const size_t kNumFunctionNodesClasses =
    sizeof(kFunctionNodesClasses) / sizeof(kFunctionNodesClasses[0]);
