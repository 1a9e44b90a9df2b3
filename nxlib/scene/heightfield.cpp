// nxHeightfield: parameters, evaluation and invalidation, chain walks and the range.
#include "nxlib/scene/heightfield.h"

#include <cstring>
#include <utility>
#include <vector>

#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/param_type.h"

namespace {

// Implements the parts of a heightfield node that are not render-time lookups: parameter handling,
// validity, splicing out of the network, and queries that walk the input chain. A change to the
// input link refreshes input_, the cached pointer that those walks follow. Evaluation runs
// upstream under each node's lock, while invalidation runs downstream through the output lists
// without taking that lock.
const char* const kHeightfieldTag = "is_heightfield";
const char* const kInputParam = "input_node";
const char* const kOldInputParam = "input_heightfield";

// Parameters whose change leaves the samples as they are.
bool LeavesSamplesValid(const nxString& name) {
  static const char* const kNames[] = {"name", "gui_use_node_pos", "gui_node_pos"};
  for (const char* n : kNames) {
    if (std::strcmp(name.Str(), n) == 0) return true;
  }
  return false;
}

}  // namespace

nxHeightfield::nxHeightfield() {
  Gui(kNxGuiBeginHidden);
  Param(inputLink_, kInputParam, nxString());
  Gui(kNxGuiEndHidden);
  DeclareTrue(kHeightfieldTag);
}

nxHeightfield::~nxHeightfield() = default;

nxHeightfield* nxHeightfield::FromNode(nxBase* node) {
  // A node without the tag gives null even if its type would pass the cast.
  if (!node || !node->IsTrue(kHeightfieldTag)) return nullptr;
  return dynamic_cast<nxHeightfield*>(node);
}

// ---- evaluation and validity

int nxHeightfield::HfOperateTS() {
  // The valid case returns before the host is asked and before the lock, so it costs one atomic
  // load.
  if (HfIsValid()) return 1;
  if (!nxCanThisThreadBlockRightNow()) return 0;
  // No second validity check here: derived HfOperateImp functions start with one, so a thread
  // that waited on the lock returns at once.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return HfOperateImp();
}

void nxHeightfield::HfValidate() {
  // The release store pairs with the acquire load in HfIsValid: a thread that sees true also sees
  // the samples written before it. The parent is told afterwards, so its handler already finds the
  // node valid.
  valid_.store(true, std::memory_order_release);
  if (nxBase* parent = Parent()) parent->OnChildStateChanged(this, "HfValidate()");
}

void nxHeightfield::HfInvalidate() {
  if (nxBase* parent = Parent()) parent->PreChildStateChange(this, "HfInvalidate()");
  valid_.store(false, std::memory_order_release);
  // The output list is read afresh each round: invalidation handlers may relink.
  for (int i = 0; i < NumOutputs(); ++i) {
    // An already invalid node does not stop the recursion, so a valid node below it is still
    // reached.
    if (nxHeightfield* downstream = FromNode(OutputNode(i))) downstream->HfInvalidate();
  }
}

// ---- node operations

void nxHeightfield::OnParamChanged(int index, nxBase* changer) {
  OnParamChanged(index, changer, 1);
}

void nxHeightfield::OnParamChanged(int index, nxBase* changer, unsigned char invalidate) {
  const nxString name = ParamName(index);
  if (invalidate && !LeavesSamplesValid(name)) HfInvalidate();
  // An empty link, or one to a node without the tag, gives null, which ends chain walks at this
  // node.
  if (std::strcmp(name.Str(), kInputParam) == 0) input_ = FromNode(inputLink_.LinkedNode(true));
  nxBase::OnParamChanged(index, changer);
}

bool nxHeightfield::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  if (name && std::strcmp(name, kOldInputParam) == 0) name = kInputParam;
  return nxBase::SetParamFromString(name, text, changer);
}

bool nxHeightfield::OnUserDestroy() {
  // Relinking changes the output list, so it is copied first.
  std::vector<std::pair<nxBase*, int>> outputs;
  for (int i = 0; i < NumOutputs(); ++i) outputs.emplace_back(OutputNode(i), OutputParamIndex(i));
  for (const auto& output : outputs) {
    // The pointers were copied before any relinking, so each is checked to be live before use.
    if (output.first && nxBase::IsLiveNode(output.first))
      output.first->SetParam(output.second, inputLink_.LinkString(), this);
  }
  return nxBase::OnUserDestroy();
}

// ---- scale, georeference and range

void nxHeightfield::HfSetLatLongCorners(const double& nwLat, const double& nwLong,
                                        const double& neLat, const double& neLong,
                                        const double& seLat, const double& seLong,
                                        const double& swLat, const double& swLong) {
  corners_.nwLat = nwLat;
  corners_.nwLong = nwLong;
  corners_.neLat = neLat;
  corners_.neLong = neLong;
  corners_.seLat = seLat;
  corners_.seLong = seLong;
  corners_.swLat = swLat;
  corners_.swLong = swLong;
}

bool nxHeightfield::HfLatLongCorners(nxLatLongCorners* corners) const {
  const nxHeightfield* node = this;
  // The walk tests this node first, so its own enabled corners win over those of its input.
  while (!node->latLongEnabled_) {
    node = node->input_;
    if (!node) return false;
  }
  if (corners) *corners = node->corners_;
  return true;
}

void nxHeightfield::HfFindZRange() {
  if (!HasPixels()) {
    HfSetMinZ(0.0f);
    HfSetMaxZ(0.0f);
    return;
  }
  // Seeding from a sample instead of 0 lets a map of 3 to 5 give 3 and 5.
  float lo = Pixel(0, 0);
  float hi = lo;
  for (int j = 0; j < Height(); ++j) {
    for (int i = 0; i < Width(); ++i) {
      const float z = Pixel(i, j);
      if (z > hi) hi = z;
      if (z < lo) lo = z;
    }
  }
  HfSetMinZ(lo);
  HfSetMaxZ(hi);
}

double nxHeightfield::Hf01FromZ(const double& z) const {
  const float lo = HfMinZ();
  // The range is taken in single precision, as the samples are.
  const float range = HfMaxZ() - lo;
  double divisor = range;
  // The negated test also catches a NaN range. With minimum and maximum both 2, z = 3 gives 1 /
  // 1e-12.
  if (!(std::fabs(range) > 1e-12)) divisor = range >= 0.0f ? 1e-12 : -1e-12;
  return (z - lo) / divisor;
}

// ---- rows

float* nxHeightfield::HfScanlineRaw(int row) {
  nxHeightfield* data = const_cast<nxHeightfield*>(DataNode());
  if (!data->HasPixels()) return nullptr;
  // The offset is in bytes: row 2 of a map 5 wide with 4-byte samples starts at 40. Widening each
  // factor first keeps the product out of int range limits.
  return reinterpret_cast<float*>(data->Pixels() + static_cast<size_t>(row) *
                                                       static_cast<size_t>(data->Width()) *
                                                       static_cast<size_t>(data->BytesPerPixel()));
}

const float* nxHeightfield::HfScanlineRaw(int row) const {
  return const_cast<nxHeightfield*>(this)->HfScanlineRaw(row);
}
