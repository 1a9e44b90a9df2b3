// apClipDescription and apClipConnection: the clip being saved, filled by the create-clip dialog
// and written by the clip-file writer.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "nxlib/foundation/string.h"

class nxBase;

// One candidate connection of a clip: the node's full path and, for an input, the index of the
// parameter that takes the insertion point, for an output the output's index.
struct apClipConnection {
  nxString path;
  int32_t index = 0;
  // Only the create-clip dialog reads these.
  uint8_t connected = 0;
  uint8_t preferred = 0;
};

struct apClipDescription {
  // Not owned: the nodes belong to the project's tree. Ordered by identity, so the order of the
  // written node elements means nothing.
  std::set<nxBase*> nodes;
  // One of the category names, or empty for none.
  nxString category;
  nxString description;
  nxString connectionTips;  // may hold line breaks
  std::set<nxString> tags;  // byte order
  std::shared_ptr<apClipConnection> inputConnection;
  std::shared_ptr<apClipConnection> outputConnection;
};
