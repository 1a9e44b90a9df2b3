// The module's class table, in registration order.
#include "plugins/corenodes/registration/class_table.h"

#include "plugins/corenodes/planet/cube_geometry_shader.h"
#include "plugins/corenodes/planet/octahedron_geometry_shader.h"
#include "plugins/corenodes/planet/sphere_geometry_shader.h"
#include "plugins/corenodes/registration/object_writer_err.h"
#include "plugins/corenodes/terrain/heightfield_shader.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

// Rows keep their numbers; a class joins at its own row once it is built, so rows are missing
// here but never reordered.
const CoreNodesClassRow kCoreNodesClasses[] = {
    {10, "shader/colour", "cloud_fractal_shader_v3", CloudFractalShaderV3_create,
     CloudFractalShaderV3_destroy},
    {18, "shader/displacement/heightfield", "heightfield_shader", HeightfieldShader_create,
     HeightfieldShader_destroy},
    {29, "shader/displacement", "power_fractal_shader_v3", PowerFractalShaderV3_create_displacement,
     PowerFractalShaderV3_destroy},
    {30, "shader/colour", "power_fractal_shader_v3", PowerFractalShaderV3_create_colour,
     PowerFractalShaderV3_destroy},
    {55, "hidden", "cube_geometry_shader", CubeGeometryShader_create, CubeGeometryShader_destroy},
    {56, "hidden", "octahedron_geometry_shader", OctahedronGeometryShader_create,
     OctahedronGeometryShader_destroy},
    {57, "hidden", "sphere_geometry_shader", SphereGeometryShader_create,
     SphereGeometryShader_destroy},
    {93, "hidden", "object_writer_err", ObjectWriterErr_create, ObjectWriterErr_destroy},
};

const size_t kNumCoreNodesClasses = sizeof(kCoreNodesClasses) / sizeof(kCoreNodesClasses[0]);
