// Ray-accelerator interfaces: nxAcceleratorClient presents numbered items, nxAccelerator searches
// them.
#pragma once

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"

// The render state is only passed through to the client's item tests.
class nxRenderState;

// A numbered set of items 0 .. NumItems() - 1; axes are 0 = x, 1 = y, 2 = z.
class nxAcceleratorClient {
 public:
  virtual int NumItems() = 0;
  virtual nxBoundingBox ItemBoundingBox(int i) = 0;
  // A coordinate between ItemMin and ItemMax that accelerators sort the items by.
  virtual double ItemCentre(int i, int axis) = 0;
  virtual double ItemMin(int i, int axis) = 0;
  virtual double ItemMax(int i, int axis) = 0;
  // Tests item i against the ray's segment only; on a hit fills at least the hit point and the
  // geometric normal. Hits beyond the segment's end are not reported, so an accelerator that
  // shortens the segment to each hit ends with the nearest.
  virtual bool IntersectItem(int i, nxRay& ray, nxIntersection& hit, nxRenderState& state) = 0;
  // Last, after the six item operations, so that a holder of a client pointer can delete it.
  virtual ~nxAcceleratorClient() = default;
};

// A search structure over a client. Build runs on one thread; afterwards IntersectRay is called
// from every render thread at once and only reads the structure.
class nxAccelerator {
 public:
  virtual ~nxAccelerator() = default;
  // The client must stay alive and unchanged while the structure is used.
  virtual void Build(nxAcceleratorClient& client) = 0;
  // Nearest hit along the ray's segment, items tested only through the client.
  virtual bool IntersectRay(nxAcceleratorClient& client, nxRay& ray, nxIntersection& hit,
                            nxRenderState& state) = 0;
};
