// The two unit vectors across a primitive's axis that the disc, cylinder and sphere generators
// build on, shared with the previews that must draw the same points.
#pragma once

#include "nxlib/foundation/vector.h"

// u and w span the plane across the axis n. The exact sequence of the generators, so that a
// primitive's preview agrees with its geometry vertex for vertex when both pass the same axis.
void nxAxisFrame(const nxVector& n, nxVector& u, nxVector& w);
