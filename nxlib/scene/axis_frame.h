// The two unit vectors across a primitive's axis that the disc, cylinder and sphere generators
// build on, shared with the previews that must draw the same points.
#pragma once

#include "nxlib/foundation/vector.h"

// u and w span the plane across the axis n (n normalised by the caller). The exact sequence of
// the generators: the preview of a primitive agrees with its geometry vertex for vertex.
void nxAxisFrame(const nxVector& n, nxVector& u, nxVector& w);
