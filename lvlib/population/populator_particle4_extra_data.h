// PopulatorParticle4ExtraData: the modification record of one population instance, shared by
// the node's modified map and the instance record.
#pragma once

#include "nxlib/foundation/vector.h"

class PopulatorParticle4ExtraData {
 public:
  // The seven triples; 4 to 6 are the generated placement, kept so a record can tell whether
  // the user's values differ from it and so a reset needs no recomputation.
  enum Triple {
    kOffset = 0,
    kRotation = 1,  // degrees
    kScale = 2,
    kNormal = 3,
    kGeneratedPosition = 4,
    kGeneratedRotation = 5,  // degrees
    kGeneratedScale = 6,
    kNumTriples = 7
  };

  // All 21 floats 0, so a record read from a project compares the same way every time.
  PopulatorParticle4ExtraData() = default;

  nxFVector& operator[](int triple) { return triples[triple]; }
  const nxFVector& operator[](int triple) const { return triples[triple]; }

  // Exact float comparison on purpose: any change, even one that rounds back, is an edit, and a
  // NaN never compares equal, so it counts as modified.
  bool IsModified() const {
    return !(triples[kOffset] == nxFVector(0.0f, 0.0f, 0.0f) &&
             triples[kRotation] == triples[kGeneratedRotation] &&
             triples[kScale] == triples[kGeneratedScale]);
  }

  nxFVector triples[kNumTriples];
};
