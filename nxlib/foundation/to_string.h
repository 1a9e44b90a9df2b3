// Text forms of vectors and bounding boxes, numbers as a default output stream writes them.
#pragma once

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

nxString nxToString(nxVector v);       // "xyz = 1, 2.5, -3"
nxString nxToString(nx2Vector v);      // "xy = 1, 2"
nxString nxToString(nxBoundingBox b);  // "bbox min-xyz = ..., max-xyz = ..."
