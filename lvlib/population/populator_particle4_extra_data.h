// PopulatorParticle4ExtraData: the modification record of one population instance.
#pragma once

#include "nxlib/foundation/vector.h"

// Seven float triples, shared between the node's modified map and the instance record.
class PopulatorParticle4ExtraData {
 public:
  enum Triple : int {
    kPositionOffset = 0,
    kRotationDegrees = 1,
    kScale = 2,
    kNormal = 3,
    kGeneratedPosition = 4,
    kGeneratedRotationDegrees = 5,
    kGeneratedScale = 6,
  };

  nxFVector& operator[](int triple) { return triples[triple]; }
  const nxFVector& operator[](int triple) const { return triples[triple]; }

  // Unless the offset is exactly zero and rotation and scale equal the generated ones; float
  // equality, so a NaN counts as modified.
  bool IsModified() const {
    const nxFVector& o = triples[kPositionOffset];
    if (!(o.x == 0.0f && o.y == 0.0f && o.z == 0.0f)) return true;
    for (int pair : {kRotationDegrees, kScale}) {
      const nxFVector& a = triples[pair];
      const nxFVector& b = triples[pair + 4];
      if (!(a.x == b.x && a.y == b.y && a.z == b.z)) return true;
    }
    return false;
  }

  nxFVector triples[7];
};
