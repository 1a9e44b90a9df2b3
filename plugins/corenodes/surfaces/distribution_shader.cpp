// The older parameter names that the distribution shaders v3 and v4 read.
#include "plugins/corenodes/surfaces/distribution_shader.h"

#include <cstring>

namespace {

struct RenamedParam {
  const char* oldName;
  const char* newName;
};
constexpr RenamedParam kRenamedParams[] = {
    {"surface_layers", "child_layers"},
    {"diffuse_color", "colour"},
};

}  // namespace

const char* DistributionRenamedParam(const char* name) {
  for (const RenamedParam& renamed : kRenamedParams) {
    if (std::strcmp(name, renamed.oldName) == 0) return renamed.newName;
  }
  return nullptr;
}
