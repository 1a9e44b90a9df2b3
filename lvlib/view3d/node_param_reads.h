// The preview's reads of a node's parameters: as the system, with the fallback for a missing node
// or parameter.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace apview3d {

template <typename T>
T ReadParam(nxBase* node, const char* name, T fallback) {
  T value = fallback;
  if (node && !node->GetParam(name, value, nxWhoSystem)) value = fallback;
  return value;
}

inline double ReadDouble(nxBase* node, const char* name, double fallback) {
  return ReadParam(node, name, fallback);
}

inline int ReadInt(nxBase* node, const char* name, int fallback) {
  return ReadParam(node, name, fallback);
}

// A byte parameter read as a switch.
inline bool ReadBool(nxBase* node, const char* name, bool fallback) {
  return ReadParam<unsigned char>(node, name, fallback ? 1 : 0) != 0;
}

inline bool ReadFlag(nxBase* node, const char* name) { return ReadBool(node, name, false); }

inline nxVector ReadVector(nxBase* node, const char* name) {
  return ReadParam(node, name, nxVector());
}

}  // namespace apview3d
