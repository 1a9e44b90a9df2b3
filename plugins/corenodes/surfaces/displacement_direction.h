// The direction a displacement moves a point, chosen by the five-item direction menu.
#pragma once

#include "nxlib/foundation/vector.h"

// 0 along Ng, 1 along N, 2 the part of N along Ng (on Ng), 3 the part of N across Ng, 4 that
// part scaled to unit length. Other values, negative ones too, move along N.
inline nxVector DisplacementDirection(int mode, const nxVector& n, const nxVector& ng) {
  switch (mode) {
    case 0:
      return ng;
    case 2:
      return ng * n.Dot(ng);
    case 3:
      return n - ng * n.Dot(ng);
    case 4:
      // A zero lateral part stays zero: the guarded factor only scales it.
      return (n - ng * n.Dot(ng)).Normalized();
    default:
      return n;
  }
}
