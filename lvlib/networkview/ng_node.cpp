// Engine items.
#include "lvlib/networkview/ng_node.h"

#include <algorithm>

namespace {
// Reads outside the vector give the fallback, so the -1 of an empty link end is harmless. The sign
// is tested before the cast, which would turn -1 into a huge index.
template <class T>
T ValueAt(const std::vector<T>& values, int32_t i, const T& fallback) {
  return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)]
                                                          : fallback;
}

template <class T>
void StoreAt(std::vector<T>& values, int32_t i, const T& value) {
  if (i >= 0 && static_cast<size_t>(i) < values.size()) values[static_cast<size_t>(i)] = value;
}
}  // namespace

ngClientData::~ngClientData() = default;

ngNode::ngNode() : outputNames(kMaxOutputs) { GrowInputs(kMaxInputs); }

ngNode::~ngNode() { delete clientData; }

void ngNode::GrowInputs(size_t count) {
  // Storage never shrinks: after the input count drops, sources and names beyond it stay readable
  // and are back in use when the count rises again.
  if (count <= inputSources.size()) return;
  inputSources.resize(count);
  // New inputs start enabled and active, the same values the getters give for an input outside the
  // storage.
  inputEnabled.resize(count, 1);
  inputActive.resize(count, 1);
  inputNames.resize(count);
  inputParamIndex.resize(count, kNoParam);
}

ngBox ngNode::GetBox() const {
  ngBox box;
  box.minX = position.x - size.x / 2;
  box.minY = position.y - size.y / 2;
  box.minZ = position.z - size.z / 2;
  box.maxX = position.x + size.x / 2;
  box.maxY = position.y + size.y / 2;
  box.maxZ = position.z + size.z / 2;
  return box;
}

void ngNode::SetInputCount(int32_t count) {
  inputCount = std::max(count, 0);
  GrowInputs(static_cast<size_t>(inputCount));
}

ngLinkSource ngNode::GetInputSource(int32_t input) const {
  return ValueAt(inputSources, input, ngLinkSource());
}

void ngNode::SetInputSource(int32_t input, const ngLinkSource& source) {
  StoreAt(inputSources, input, source);
}

bool ngNode::GetInputEnabled(int32_t input) const {
  return ValueAt<uint8_t>(inputEnabled, input, 1) != 0;
}

void ngNode::SetInputEnabled(int32_t input, bool on) {
  StoreAt<uint8_t>(inputEnabled, input, on ? 1 : 0);
}

bool ngNode::GetInputActive(int32_t input) const {
  return ValueAt<uint8_t>(inputActive, input, 1) != 0;
}

void ngNode::SetInputActive(int32_t input, bool on) {
  StoreAt<uint8_t>(inputActive, input, on ? 1 : 0);
}

nxString ngNode::GetInputName(int32_t input) const {
  return ValueAt(inputNames, input, nxString());
}

void ngNode::SetInputName(int32_t input, const nxString& value) {
  StoreAt(inputNames, input, value);
}

uint32_t ngNode::GetInputParamIndex(int32_t input) const {
  return ValueAt(inputParamIndex, input, kNoParam);
}

void ngNode::SetInputParamIndex(int32_t input, uint32_t index) {
  StoreAt(inputParamIndex, input, index);
}

nxString ngNode::GetOutputName(int32_t output) const {
  return ValueAt(outputNames, output, nxString());
}

void ngNode::SetOutputName(int32_t output, const nxString& value) {
  StoreAt(outputNames, output, value);
}

void ngNode::SetNoteText(const nxString& value) {
  noteText = value;
  noteLayout.SetText(value);
}

void ngNode::MarkDropTarget() {
  dropTarget = 1;
  // Each call stamps the time anew, so repeated calls keep restarting the blink.
  dropTargetSince = nxSystemTime::GetTheCurrentTime();
}

bool ngNode::DropTargetBlinkOn(int32_t elapsedMs) {
  if (elapsedMs > 1999) return true;
  // Off in the second half of every half second after the first quarter.
  const int32_t phase = elapsedMs % 500;
  // At 300 ms the phase is 300 and the frame is off; at 600 ms it is 100 and on again; from 2000
  // ms on it stays on.
  return !(elapsedMs >= 251 && phase >= 251 && phase <= 499);
}

void ngNode::SetFlagsUpstream(int32_t bits, bool on) {
  std::vector<const ngNode*> visited;
  SetFlagsUpstream(bits, on, visited);
}

void ngNode::SetFlagsUpstream(int32_t bits, bool on, std::vector<const ngNode*>& visited) {
  // The item is recorded before its inputs are followed, which is what ends a cycle. An item
  // reached by two paths is also handled just once.
  if (std::find(visited.begin(), visited.end(), this) != visited.end()) return;
  visited.push_back(this);
  // Only inputs below the current count are followed, even if storage beyond it still holds
  // sources.
  for (int32_t i = 0; i < inputCount; ++i)
    if (ngNode* upstream = GetInputSource(i).node) upstream->SetFlagsUpstream(bits, on, visited);
  SetFlags(bits, on);
}

bool ngNode::IsOverNetworkButton(double x, double y) const {
  // For a plain item of 160 by 20 the side is 14, so dx runs from 63 to 77 and dy from -7 to 7,
  // measured from the centre.
  const double side = isGroup || isNote ? 14.0 : size.y - 6.0;
  const double dx = x - position.x;
  const double dy = y - position.y;
  return dx >= size.x / 2 - side - 3 && dx <= size.x / 2 - 3 && dy >= size.y / 2 - 3 - side &&
         dy <= size.y / 2 - 3;
}

void ngNode::SetClientData(ngClientData* data) {
  // Storing the same pointer again must do nothing, or the delete below would leave the item
  // holding freed data.
  if (data == clientData) return;
  delete clientData;
  clientData = data;
}

ngLinkSource ngLinkTarget::GetSource() const {
  // The node wins when both ends are set.
  if (node) return node->GetInputSource(input);
  if (external) return external->source;
  return ngLinkSource();
}

bool ngItemsOverlap(const ngNode& a, const ngNode& b) {
  const ngBox p = a.GetBox();
  const ngBox q = b.GetBox();
  // Depth is ignored. Two items 160 wide at the same height overlap when their centres are 150
  // apart (80 > 70) but not at 160 (80 > 80 fails).
  return std::min(p.maxX, q.maxX) > std::max(p.minX, q.minX) &&
         std::min(p.maxY, q.maxY) > std::max(p.minY, q.minY);
}
