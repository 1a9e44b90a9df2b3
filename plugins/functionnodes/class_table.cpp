// The module's class table, in registration order.
#include "plugins/functionnodes/class_table.h"

#include "plugins/functionnodes/constant_functions.h"
#include "plugins/functionnodes/constant_shader.h"
#include "plugins/functionnodes/function_to_displacement_shader.h"
#include "plugins/functionnodes/getter_functions.h"
#include "plugins/functionnodes/null_shader.h"
#include "plugins/functionnodes/shadow_catcher_shader.h"
#include "plugins/functionnodes/vector_displacement_shader.h"

#define ROW(number, category, name, Class) \
  { number, category, name, Class##_create, Class##_destroy }

// Rows keep their numbers; a class joins at its own row once it is built. Two names of one class
// and one name in several categories are rows of their own.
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
};

#undef ROW

const size_t kNumFunctionNodesClasses =
    sizeof(kFunctionNodesClasses) / sizeof(kFunctionNodesClasses[0]);
