// Engine items and link ends.
#include "lvlib/networkview/ng_node.h"

#include <algorithm>

ngClientData::~ngClientData() = default;

ngNode::~ngNode() { delete clientData; }

void ngNode::SetInputCount(int32_t count) { inputCount = std::clamp(count, 0, kMaxInputs); }

ngLinkSource ngNode::GetInputSource(int32_t input) const {
  if (input < 0 || input >= kMaxInputs) return ngLinkSource();
  return inputSources[static_cast<size_t>(input)];
}

void ngNode::SetInputSource(int32_t input, const ngLinkSource& source) {
  if (input >= 0 && input < kMaxInputs) inputSources[static_cast<size_t>(input)] = source;
}

uint32_t ngNode::GetInputParamIndex(int32_t input) const {
  if (input < 0 || input >= kMaxInputs) return 0xFFFFFFFFu;
  return inputParamIndex[static_cast<size_t>(input)];
}

void ngNode::SetInputParamIndex(int32_t input, uint32_t index) {
  if (input >= 0 && input < kMaxInputs) inputParamIndex[static_cast<size_t>(input)] = index;
}

void ngNode::SetClientData(ngClientData* data) {
  if (data == clientData) return;
  delete clientData;
  clientData = data;
}

ngLinkSource ngLinkTarget::GetSource() const {
  if (node) return node->GetInputSource(input);
  if (external) return external->source;
  return ngLinkSource();
}
