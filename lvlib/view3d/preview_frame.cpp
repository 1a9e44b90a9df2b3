// A preview frame's kept state: released GL names, the scene light and the frame times.
#include "lvlib/view3d/preview_frame.h"

#include <cmath>

#include "lvlib/preview/gl_renderer_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Keeps small pieces of state for a GL preview. Released names are queued until a draw with a
// current context can delete them, the light comes from the node tree with defaults to fall back
// on, and frame durations are averaged once per ring.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

void Append(std::vector<uint32_t>& to, const apGLReleaseRecord& record, int contextId) {
  // Compared as signed 64-bit values, so a contextId of -1 is not turned into a large unsigned
  // number first.
  if (static_cast<int64_t>(record.context) != contextId) return;
  to.insert(to.end(), record.names.begin(), record.names.end());
}

}  // namespace

void apGLDeletionQueue::OnRendererRemoved(const apGLReleaseRecord& record, int contextId) {
  Append(displayLists_, record, contextId);
}

void apGLDeletionQueue::OnTexturedRendererRemoved(const apGLReleaseRecord& record, int contextId) {
  Append(textures_, record, contextId);
}

void apGLDeletionQueue::DeleteQueued(bool contextCurrent) {
  // GL deletes names in whichever context is current, so without it the names stay queued for a
  // later call.
  if (!contextCurrent || (displayLists_.empty() && textures_.empty())) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  for (uint32_t name : displayLists_) gl.deleteLists(name, 1);
  if (!textures_.empty())
    gl.deleteTextures(static_cast<int32_t>(textures_.size()), textures_.data());
  displayLists_.clear();
  textures_.clear();
}

apPreviewSceneLight apPreviewSceneLight::FromTree(nxBase* root) {
  apPreviewSceneLight light;
  for (nxBase* n = root; n; n = n->NextInTree()) {
    if (!(n->RegisteredClassName() == "sunlight")) continue;
    unsigned char enabled = 1;
    // A failed read counts as enabled, whatever it left in the variable.
    if (!n->GetParam("enable", enabled, nxWhoSystem)) enabled = 1;
    if (!enabled) continue;
    n->GetParam("heading", light.heading, nxWhoSystem);
    n->GetParam("elevation", light.elevation, nxWhoSystem);
    light.fromSun = true;
    break;
  }
  return light;
}

std::array<float, 4> apPreviewSceneLight::Position() const {
  const double hd = heading * kDegrees, el = elevation * kDegrees;
  // The defaults, heading 300 and elevation 25, give about (-15698, 8452, -9063, 0).
  return {static_cast<float>(20000.0 * std::cos(el) * std::sin(hd)),
          static_cast<float>(20000.0 * std::sin(el)),
          static_cast<float>(-20000.0 * std::cos(el) * std::cos(hd)), 0.0f};
}

void apPreviewFrameTimes::Update(unsigned int frameCount) {
  // Frame 0 passes too, with four slots still zero: one stored 10 averages to 2.
  if (frameCount % kRing != 0) return;
  int sum = 0;
  for (int t : times_) sum += t;
  average_ = sum / kRing;
}
