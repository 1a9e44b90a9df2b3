// The sky paint merge node: its two inputs, the screen blend and the merged viewpoint list.
#include "plugins/corenodes/planet/sky_paint_merge.h"

#include <cmath>
#include <cstring>

#include "plugins/corenodes/registration/node_factory.h"

namespace {

// A millionth in single precision, compared in double precision.
constexpr double kMoveTolerance = static_cast<double>(1e-6f);

// A comparison with a value that is not a number counts as different.
bool Moved(const nxVector& current, const nxVector& wanted) {
  // The tolerance scales with the current component: from 1 a step of 1e-7 is no move and 1e-5 is
  // one. A current component of 0 leaves no tolerance, so a fresh (0, 0, 0) slot takes on even a
  // tiny position.
  for (int a = 0; a < 3; ++a)
    if (!(std::fabs(current[a] - wanted[a]) <= kMoveTolerance * std::fabs(current[a]))) return true;
  return false;
}

// Written as a screen blend over black, so it rounds like the blend in LookupViewpoint. Values
// below 0 pass through, and a value that is not a number gives 1.
float ClampToOne(float c) { return c < 1.0f ? 1.0f - (1.0f - c) : 1.0f; }

}  // namespace

SkyPaintMerge::SkyPaintMerge() {
  Param(inputNode, "input_node", nxString());
  // Names the parameter declared last, so this has to stay between the two Param calls.
  SetParamDisplayName(NumParams() - 1, "Main input");
  Param(input2, "input_2", nxString());
}

SkyPaintMerge::~SkyPaintMerge() = default;

nxBase* SkyPaintMerge::InputPaint() { return inputNode.LinkedNode(true); }

SkyPaintBase* SkyPaintMerge::SecondInput() const {
  return dynamic_cast<SkyPaintBase*>(input2.LinkedNode(true));
}

nxFCol SkyPaintMerge::LookupViewpoint(const nxShadingInterface& si, int viewpoint,
                                      const nxVector& direction) {
  // Black is neutral for the blend: with no main input, 1 - (1 - 0) * (1 - 0.3) gives back the
  // second input's 0.3.
  nxFCol c(0.0f, 0.0f, 0.0f);
  if (auto* main = dynamic_cast<SkyPaintBase*>(InputPaint())) {
    c = main->LookupViewpoint(si, viewpoint, direction);
    for (int k = 0; k < 3; ++k) c[k] = ClampToOne(c[k]);
  }
  if (SkyPaintBase* second = SecondInput()) {
    const nxFCol c2 = second->LookupViewpoint(si, viewpoint, direction);
    for (int k = 0; k < 3; ++k) {
      // At 1 or above the factor is 0 and the result exactly 1, whatever the main input holds. For
      // 0.5 over 0.5 the result is 1 - 0.5 * 0.5 = 0.75.
      const float f = c2[k] < 1.0f ? 1.0f - c2[k] : 0.0f;
      c[k] = 1.0f - (1.0f - c[k]) * f;
    }
  }
  return c;
}

const std::vector<std::pair<nxVector, bool>>& SkyPaintMerge::GetListOfViewpoints() {
  // The order decides who wins: the second input is merged last and overwrites positions taken
  // from the main one.
  SkyPaintBase* sources[2] = {dynamic_cast<SkyPaintBase*>(InputPaint()), SecondInput()};
  for (SkyPaintBase* source : sources) {
    if (!source) continue;
    const std::vector<std::pair<nxVector, bool>>& list = source->GetListOfViewpoints();
    if (merged_.size() < list.size()) merged_.resize(list.size(), {nxVector(0, 0, 0), false});
    for (size_t j = 0; j < list.size(); ++j) {
      // An invalid entry is skipped rather than copied, so a slot that was once valid stays valid
      // with its last position.
      if (!list[j].second) continue;
      merged_[j].second = true;
      if (Moved(merged_[j].first, list[j].first)) merged_[j].first = list[j].first;
    }
  }
  return merged_;
}

bool SkyPaintMerge::SetParamFromString(const char* name, const nxString& value, nxBase* who) {
  // Older merge nodes had four inputs; the last two were always saved empty.
  if ((std::strcmp(name, "input_3") == 0 || std::strcmp(name, "input_4") == 0) &&
      value.Length() == 0)
    return true;
  return SkyPaintBase::SetParamFromString(name, value, who);
}

nxBase* SkyPaintMerge_create() { return CreateNode<SkyPaintMerge>(); }
void SkyPaintMerge_destroy(nxBase* node) { DestroyNode(node); }
