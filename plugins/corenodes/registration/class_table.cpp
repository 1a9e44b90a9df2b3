// The module's class table, in registration order.
#include "plugins/corenodes/registration/class_table.h"

#include "plugins/corenodes/heightfields/heightfield_displacement_shader.h"
#include "plugins/corenodes/planet/cube_geometry_shader.h"
#include "plugins/corenodes/planet/octahedron_geometry_shader.h"
#include "plugins/corenodes/planet/sphere_geometry_shader.h"
#include "plugins/corenodes/registration/live_value_display.h"
#include "plugins/corenodes/registration/lvv_node_pack_in_lvd.h"
#include "plugins/corenodes/registration/magnet_shader.h"
#include "plugins/corenodes/registration/note.h"
#include "plugins/corenodes/registration/notifier.h"
#include "plugins/corenodes/registration/object_writer_err.h"
#include "plugins/corenodes/registration/smoothing_filter_shader.h"
#include "plugins/corenodes/registration/timed_trigger.h"
#include "plugins/corenodes/registration/vortex_vector.h"
#include "plugins/corenodes/surfaces/distribution_shader_v2.h"
#include "plugins/corenodes/surfaces/distribution_shader_v3.h"
#include "plugins/corenodes/surfaces/distribution_shader_v4.h"
#include "plugins/corenodes/surfaces/shader_array.h"
#include "plugins/corenodes/surfaces/shape_shader.h"
#include "plugins/corenodes/surfaces/surface_layer.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader_v2.h"
#include "plugins/corenodes/terrain/compute_normal.h"
#include "plugins/corenodes/terrain/crater_shader.h"
#include "plugins/corenodes/terrain/fake_stones_shader.h"
#include "plugins/corenodes/terrain/fractal_warp_shader.h"
#include "plugins/corenodes/terrain/heightfield_shader.h"
#include "plugins/corenodes/terrain/image_map_shader.h"
#include "plugins/corenodes/terrain/mola_map_shader.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v2.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

// Rows keep their numbers; a class joins at its own row once it is built, so rows are missing
// here but never reordered.
const CoreNodesClassRow kCoreNodesClasses[] = {
    {2, "shader/surface", "surface_layer", SurfaceLayer_create, SurfaceLayer_destroy},
    {3, "hidden", "alpine_fractal_shader", AlpineFractalShader_create, AlpineFractalShader_destroy},
    {4, "shader/displacement", "alpine_fractal_shader_v2", AlpineFractalShaderV2_create,
     AlpineFractalShaderV2_destroy},
    {5, "hidden", "distribution_shader_v2", DistributionShaderV2_create,
     DistributionShaderV2_destroy},
    {6, "hidden", "distribution_shader_v3", DistributionShaderV3_create,
     DistributionShaderV3_destroy},
    {7, "shader/colour", "distribution_shader_v4", DistributionShaderV4_create,
     DistributionShaderV4_destroy},
    {10, "shader/colour", "cloud_fractal_shader_v3", CloudFractalShaderV3_create,
     CloudFractalShaderV3_destroy},
    {11, "shader/displacement", "crater_shader", CraterShader_create, CraterShader_destroy},
    {15, "shader/displacement", "fake_stones_shader", FakeStonesShader_create,
     FakeStonesShader_destroy},
    {17, "hidden", "heightfield_displacement_shader", HeightfieldDisplacementShader_create,
     HeightfieldDisplacementShader_destroy},
    {18, "shader/displacement/heightfield", "heightfield_shader", HeightfieldShader_create,
     HeightfieldShader_destroy},
    {19, "shader/colour", "image_map_shader", ImageMapShader_create_colour, ImageMapShader_destroy},
    {20, "shader/displacement", "image_map_shader", ImageMapShader_create_displacement,
     ImageMapShader_destroy},
    {22, "hidden", "magnet_shader", MagnetShader_create, MagnetShader_destroy},
    {24, "shader/displacement", "MOLA_map_shader", MOLAMapShader_create, MOLAMapShader_destroy},
    {28, "hidden", "power_fractal_shader_v2", PowerFractalShaderV2_create,
     PowerFractalShaderV2_destroy},
    {29, "shader/displacement", "power_fractal_shader_v3", PowerFractalShaderV3_create_displacement,
     PowerFractalShaderV3_destroy},
    {30, "shader/colour", "power_fractal_shader_v3", PowerFractalShaderV3_create_colour,
     PowerFractalShaderV3_destroy},
    {37, "shader/filter", "smoothing_filter_shader", SmoothingFilterShader_create,
     SmoothingFilterShader_destroy},
    {41, "shader/transform", "fractal_warp_shader", FractalWarpShader_create,
     FractalWarpShader_destroy},
    {50, "shader/colour", "simple_shape_shader", ShapeShader_create, ShapeShader_destroy},
    {51, "shader/displacement", "simple_shape_shader", ShapeShader_create, ShapeShader_destroy},
    {52, "shader/colour", "shader_array", ShaderArray_create, ShaderArray_destroy},
    {53, "shader/displacement", "shader_array", ShaderArray_create, ShaderArray_destroy},
    {55, "hidden", "cube_geometry_shader", CubeGeometryShader_create, CubeGeometryShader_destroy},
    {56, "hidden", "octahedron_geometry_shader", OctahedronGeometryShader_create,
     OctahedronGeometryShader_destroy},
    {57, "hidden", "sphere_geometry_shader", SphereGeometryShader_create,
     SphereGeometryShader_destroy},
    {59, "shader/utility", "compute_normal", ComputeNormal_create, ComputeNormal_destroy},
    {60, "shader/utility", "compute_terrain", ComputeTerrain_create, ComputeTerrain_destroy},
    {61, "hidden", "experiment_TEST", AlpineFractalShader_create, AlpineFractalShader_destroy},
    {93, "hidden", "object_writer_err", ObjectWriterErr_create, ObjectWriterErr_destroy},
    {97, "function/debug", "notifier", Notifier_Create, Notifier_Destroy},
    {98, "function/debug", "live_value_display", LiveValueDisplay_Create, LiveValueDisplay_Destroy},
    {99, "function/debug", "timed_trigger", TimedTrigger_Create, TimedTrigger_Destroy},
    {100, "function/rotate", "vortex_vector", VortexVector_create, VortexVector_destroy},
    {103, "", "note", Note_Create, Note_Destroy},
    {104, "hidden", "lvv_node_pack", LvvNodePackInLvd_create, LvvNodePackInLvd_destroy},
};

const size_t kNumCoreNodesClasses = sizeof(kCoreNodesClasses) / sizeof(kCoreNodesClasses[0]);
