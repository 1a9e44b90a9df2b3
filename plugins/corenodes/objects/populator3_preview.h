// The version-3 populator's preview decisions that need no GL: which instances are drawn as
// geometry, billboards or points, and when the billboard textures are refreshed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "lvlib/preview/billboard_update_state.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/system_time.h"
#include "nxlib/foundation/vector.h"

// Instances nearer than this are candidates for real geometry.
inline constexpr float kPopulator3NearDistance = 300.0f;
// At most this many of them are drawn as geometry.
inline constexpr size_t kPopulator3MaxNear = 30;

// The instance's distance from the eye (single precision) and its apparent size
// |Bx By Bz| / (1 + D^3), the divisor guarded to 1e-12 in magnitude.
struct Populator3ApparentSize {
  float distance;
  double size;
};
Populator3ApparentSize Populator3MeasureInstance(const nxBoundingBox& box, const nxVector& eye);

// Whether the bounding-box drawing shows an instance of this apparent size as its eight corners
// (below 1.2e-7) rather than through its variation's box renderer.
bool Populator3BoxAsCorners(const Populator3ApparentSize& measure);

// The instances' GL colour: yellow for a highlighted node, else the preview colour through gamma
// 1/2.2; alpha 1.
struct Populator3GlColour {
  float r, g, b, a;
};
Populator3GlColour Populator3InstanceColour(bool highlighted, float r, float g, float b);

struct Populator3PreviewClasses {
  std::vector<int32_t> nearInstances;  // by increasing distance, then instance number
  std::vector<int32_t> billboards;
  std::vector<int32_t> points;
};

// Classifies instances 0 to count - 1: visible ones nearer than 300 are near candidates (the
// 30 nearest are drawn, the rest become billboards); far tiny ones become points; other far
// ones billboards. A near instance the view does not see is not drawn at all.
Populator3PreviewClasses Populator3ClassifyInstances(
    int32_t count, const nxVector& eye, const std::function<nxBoundingBox(int32_t)>& box,
    const std::function<bool(const nxBoundingBox&)>& visible);

// The billboard-state bookkeeping of one context: true (and the state stored) when there is no
// state, it is not set up, or it differs from the fresh one.
bool Populator3BillboardsNeedUpdate(std::map<int, apGLBillboardUpdateState>& states, int context,
                                    const apGLBillboardUpdateState& fresh);

// Whether the billboards are checked now: once the delay has passed since the last check, or at
// once when the highlight changed.
bool Populator3BillboardCheckDue(const nxSystemTime& now, const nxSystemTime& lastCheck,
                                 int delayMilliseconds, bool highlightChanged);
