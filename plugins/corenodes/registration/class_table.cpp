// The module's class table, in registration order.
#include "plugins/corenodes/registration/class_table.h"

#include "plugins/corenodes/planet/cube_geometry_shader.h"
#include "plugins/corenodes/planet/octahedron_geometry_shader.h"
#include "plugins/corenodes/planet/sphere_geometry_shader.h"
#include "plugins/corenodes/registration/object_writer_err.h"

// Rows keep their numbers; a class joins at its own row once it is built, so rows are missing
// here but never reordered.
const CoreNodesClassRow kCoreNodesClasses[] = {
    {55, "hidden", "cube_geometry_shader", CubeGeometryShader_create, CubeGeometryShader_destroy},
    {56, "hidden", "octahedron_geometry_shader", OctahedronGeometryShader_create,
     OctahedronGeometryShader_destroy},
    {57, "hidden", "sphere_geometry_shader", SphereGeometryShader_create,
     SphereGeometryShader_destroy},
    {93, "hidden", "object_writer_err", ObjectWriterErr_create, ObjectWriterErr_destroy},
};

const size_t kNumCoreNodesClasses = sizeof(kCoreNodesClasses) / sizeof(kCoreNodesClasses[0]);
