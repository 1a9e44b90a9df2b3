// The module's class table, in registration order.
#include "plugins/functionnodes/class_table.h"

#include "plugins/functionnodes/constant_shader.h"

// Rows keep their numbers; a class joins at its own row once it is built.
const FunctionNodesClassRow kFunctionNodesClasses[] = {
    {1, "shader/surface", "constant_shader", ConstantShader_create, ConstantShader_destroy},
};

const size_t kNumFunctionNodesClasses =
    sizeof(kFunctionNodesClasses) / sizeof(kFunctionNodesClasses[0]);
