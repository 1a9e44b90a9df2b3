// The GL-free decisions of population preview drawing: which instances are drawn in detail, as
// billboards or as points, the bounding-box mode's budgeted walk, the marked instances and the
// edges of an instance box.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <memory>
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"

class Populator4;
struct Populator4Instance;
class nxScene;

// Full geometry for the nearest visible instances only.
inline constexpr size_t kPopPreviewMaxDetailed = 30;
inline constexpr float kPopPreviewNearDistance = 300.0f;
// Size measures at or below these become points (drawing modes) or corner points (box mode).
inline constexpr uint32_t kPopPreviewPointMeasure = 29;
inline constexpr uint32_t kPopPreviewCornerMeasure = 11;
inline constexpr uint64_t kPopPreviewBoxBudget = 99999999;

struct Populator4PreviewLists {
  std::vector<int32_t> detailed;
  std::vector<int32_t> billboards;
  std::vector<int32_t> points;
};

// Whether a world box is at least partly in view.
using Populator4BoxVisible = std::function<bool(const nxBoundingBox&)>;

// The variation scene of an instance: its index clamped to "unique_variations" - 1 and to the
// last variation scene; -1 without scenes.
int32_t Populator4PreviewVariation(const Populator4& node, const Populator4Instance& record);

// The three lists, slots in drawing order.
Populator4PreviewLists Populator4SortPreviewInstances(const Populator4& node, const nxVector& eye,
                                                      const Populator4BoxVisible& visible);

// The bounding-box mode's walk over the slots that are not deleted: corners(slot) for small
// instances (8 counted), box(slot) for the others (twice its answer counted), while the count
// is within the budget. Returns the final count.
uint64_t Populator4WalkPreviewBoxes(const Populator4& node, const nxVector& eye,
                                    const std::function<void(int32_t)>& corners,
                                    const std::function<int(int32_t)>& box);

struct Populator4MarkedInstance {
  int32_t slot = -1;
  nxFCol colour;
};
// Deleted (red, when shown), modified (green, when highlighted), selected (yellow) and the
// current instance (orange), each group by ascending id; ids without a slot are left out.
std::vector<Populator4MarkedInstance> Populator4MarkedInstances(const Populator4& node);
// What the bounding-box mode outlines in every display mode, enabled or not: each selected
// instance in orange, then the marked instances.
std::vector<Populator4MarkedInstance> Populator4BoxModeMarks(const Populator4& node);

// The 12 edges of a box with z negated: a loop of 8 corners and 4 further lines (8 ends).
struct Populator4BoxEdges {
  nxVector loop[8];
  nxVector lines[8];
};
Populator4BoxEdges Populator4InstanceBoxEdges(const nxBoundingBox& box);

// The billboard's base transform B = V U T S, taking the unit billboard onto the bounds of the
// variation's first sub-scene; the identity (and no sub-scene) when there is none.
nxTransform<float> Populator4BillboardBase(const nxScene* variation,
                                           std::shared_ptr<nxScene>* subScene = nullptr);
