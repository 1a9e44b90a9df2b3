// The node kinds' names and tags, in one table.
#include "nxlib/nodes/node_type.h"

namespace {
struct NodeTypeText {
  const char* name;
  const char* tag;
};
// Indexed by nxNodeType.
const NodeTypeText kNodeTypeTexts[] = {
    {"", ""},
    {"shader", "is_shader"},
    {"camera", "is_camera"},
    {"heightfield", "is_heightfield"},
    {"micro_handler", "is_micro_handler"},
    {"object", "is_scene_maker"},
    {"planet", "is_planet"},
    {"render_layer", "is_render_layer"},
    {"group", "is_group"},
    {"sky_paint", "is_sky_paint"},
};
// Taken from the table itself, so the bounds check below follows the rows. A new enumerator needs
// its row at the position equal to its value.
constexpr int kNumNodeTypes = sizeof(kNodeTypeTexts) / sizeof(kNodeTypeTexts[0]);

// Values cast from plain integers may lie outside the table: 12 or -1 falls back to row 0 and
// reads like kNxNodeTypeAny.
const NodeTypeText& TextOf(nxNodeType type) {
  const int i = static_cast<int>(type);
  return kNodeTypeTexts[(i >= 0 && i < kNumNodeTypes) ? i : 0];
}
}  // namespace

nxString nxStringFromNodeType(nxNodeType type) { return TextOf(type).name; }
nxString nxAssertStringFromNodeType(nxNodeType type) { return TextOf(type).tag; }
