// The main window's layouts.
#include "lvlib/mainwindow/layout.h"

#include "lvlib/app/command_line.h"

namespace {

// clang-format off
constexpr apLayoutKind kKinds[apLayout::kCount] = {
    // label, tooltip, image, button, toggles off, atmosphere off, 3D preview hidden, network hidden
    {"Project hierarchy", "Project hierarchy", nullptr, false, false, false, false, false},
    {"Atmosphere", "Atmosphere and cloud layers", "viewprojectatmosphere", true, false, false, false, false},
    {"Cameras", "Cameras", "viewprojectcameras", true, true, false, false, false},
    {"Lighting", "Lighting  -  Sunlight, fill lights and other light sources", "viewprojectlighting", true, false, false, false, false},
    {"Renderers", "Renderers  -  Render settings and commands for rendering images", "viewprojectrenderers", true, false, false, false, false},
    {"Shaders", "Shaders  -  Surface layers and textures attached to the active planet or object", "viewprojectshaders", true, false, true, false, false},
    {"Terrain", "Terrain", "viewprojectterrain", true, true, false, false, false},
    {"Water", "Water", "viewprojectwater", true, false, false, false, false},
    {"Objects", "Objects", "viewobject", true, true, false, false, false},
    {"Node Network", "Node Network", "viewnetwork", true, false, false, true, false},
    {"Welcome", "Demo Controls", nullptr, true, false, false, false, true},
    {nullptr, nullptr, nullptr, false, false, false, false, false},
    {nullptr, nullptr, nullptr, false, false, false, false, false},
    {nullptr, nullptr, nullptr, false, false, false, false, false},
    {nullptr, nullptr, nullptr, false, false, false, false, false},
    {nullptr, nullptr, nullptr, false, false, false, false, false},
};
// clang-format on

}  // namespace

// The index is unsigned, so a negative value converted to it becomes very large and lands on row
// 15 as well. The caller gets a reference into the static table for any input, so nothing has to
// be freed or checked for null.
const apLayoutKind& apLayout::Kind(unsigned int kind) {
  return kKinds[kind < kCount ? kind : kCount - 1];
}

// Start-up defaults come in two layers: the initializers read the command line, then the row of
// the kind switches flags off and never on. With layoutSwitchRtppt at 1, Cameras begins with path
// tracing true and ends with false, because its row has renderTogglesOff. kind_ keeps the number
// as passed, even when Kind falls back to row 15.
apLayout::apLayout(apApplicationWindow* owner, nxBase* dataNode, unsigned int kind)
    : owner_(owner),
      dataNode_(dataNode),
      kind_(kind),
      seeViewShown_(apCommandLine.show3DPreview != 0),
      networkViewShown_(apCommandLine.showNetworkView != 0),
      pathTracing_(apCommandLine.layoutSwitchRtppt != 0) {
  (void)owner_;
  // The trailing parentheses zero the 128 slots, so a slot that was never filled reads as null.
  history_.nodes = new nxBase*[history_.capacity]();
  const apLayoutKind& row = Kind(kind);
  if (row.renderTogglesOff) shaders_ = atmosphere_ = lighting_ = pathTracing_ = false;
  if (row.atmosphereOff) atmosphere_ = false;
  if (row.seeViewHidden) seeViewShown_ = false;
  if (row.networkViewHidden) networkViewShown_ = false;
}

// Only the array belongs to the layout. The nodes its slots point to, the data node and the shown
// node are left alone.
apLayout::~apLayout() { delete[] history_.nodes; }

// For Node Network this overrides both a hidden start from the command line and a later
// SetNetworkViewShown(false). Other kinds keep the flag as it was.
void apLayout::Activated() {
  if (kind_ == kNodeNetwork) networkViewShown_ = true;
}
