// The two ends of a link in the network engine, and the ports of a shown group that stand in
// for its inputs (sources along the top) and inner connection points (targets along the bottom).
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

class ngNode;
class ngExternalInput;

// A source port drawn when the inside of a group is shown.
class ngPortID {
 public:
  int32_t GetNumber() const { return number; }
  void SetNumber(int32_t value) { number = value; }

  int32_t number = -1;
  nxString name;
};

// The upstream end of a link; the empty source is {null, -1, null}.
class ngLinkSource {
 public:
  ngLinkSource() = default;
  ngLinkSource(ngNode* node_, int32_t output_, ngPortID* port_ = nullptr)
      : node(node_), output(output_), port(port_) {}
  // A copy of the source that feeds the external input.
  explicit ngLinkSource(const ngExternalInput& input);
  bool operator==(const ngLinkSource& other) const {
    return node == other.node && output == other.output && port == other.port;
  }
  bool operator!=(const ngLinkSource& other) const { return !(*this == other); }
  bool IsEmpty() const { return !node && output == -1 && !port; }

  ngNode* node = nullptr;
  int32_t output = -1;
  ngPortID* port = nullptr;
};

// A target drawn when the inside of a group is shown: one of the group's inner connection
// points, with the source that feeds it.
class ngExternalInput {
 public:
  int32_t GetIndex() const { return index; }
  void SetIndex(int32_t value) { index = value; }
  void SetSource(const ngLinkSource& value) { source = value; }
  void ClearSource() { source = ngLinkSource(); }

  int32_t index = -1;
  ngLinkSource source;
  nxString name;
};

inline ngLinkSource::ngLinkSource(const ngExternalInput& input) : ngLinkSource(input.source) {}

// The downstream end of a link; the empty target is {null, -1, null}.
class ngLinkTarget {
 public:
  ngLinkTarget() = default;
  ngLinkTarget(ngNode* node_, int32_t input_, ngExternalInput* external_ = nullptr)
      : node(node_), input(input_), external(external_) {}
  bool operator==(const ngLinkTarget& other) const {
    return node == other.node && input == other.input && external == other.external;
  }
  bool operator!=(const ngLinkTarget& other) const { return !(*this == other); }
  // What feeds the target: the node's input source, the external input's source, or nothing.
  ngLinkSource GetSource() const;

  ngNode* node = nullptr;
  int32_t input = -1;
  ngExternalInput* external = nullptr;
};
