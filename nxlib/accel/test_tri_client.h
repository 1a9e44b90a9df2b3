// Test and benchmark support: an accelerator client over a plain list of triangles, and a render
// state reference for callers that only pass one through.
#pragma once

#include <algorithm>
#include <vector>

#include "nxlib/accel/accelerator.h"
#include "nxlib/foundation/intersection.h"
#include "nxlib/foundation/tri_normal.h"

struct nxTestTri {
  nxVector p[3];
};

class nxTestTriClient : public nxAcceleratorClient {
 public:
  explicit nxTestTriClient(std::vector<nxTestTri> tris) : tris_(std::move(tris)) {}

  int NumItems() override { return static_cast<int>(tris_.size()); }
  nxBoundingBox ItemBoundingBox(int i) override {
    nxBoundingBox box(tris_[i].p[0], tris_[i].p[0]);
    box.Widen(tris_[i].p[1]);
    box.Widen(tris_[i].p[2]);
    return box;
  }
  double ItemCentre(int i, int axis) override {
    const nxVector* p = tris_[i].p;
    return (p[0][axis] + p[1][axis] + p[2][axis]) * (1.0 / 3.0);
  }
  double ItemMin(int i, int axis) override {
    const nxVector* p = tris_[i].p;
    return std::min(p[0][axis], std::min(p[1][axis], p[2][axis]));
  }
  double ItemMax(int i, int axis) override {
    const nxVector* p = tris_[i].p;
    return std::max(p[0][axis], std::max(p[1][axis], p[2][axis]));
  }
  // Tests into a scratch record so a miss leaves the caller's record as it was.
  bool IntersectItem(int i, nxRay& ray, nxIntersection& hit, nxRenderState&) override {
    ++tests;
    nxIntersection scratch;
    if (!nxIntersectRayTri(ray, tris_[i].p, scratch)) return false;
    const nxVector* p = tris_[i].p;
    scratch.normal = nxTriNormal(p[0], p[1], p[2]);
    hit = scratch;
    return true;
  }

  const std::vector<nxTestTri>& Tris() const { return tris_; }

  long tests = 0;  // item tests made, for checking pruning; not for threaded use

 private:
  std::vector<nxTestTri> tris_;
};

// Accelerators and clients only pass the render state through; this test stand-in is never
// dereferenced.
inline nxRenderState& nxTestRenderState() {
  alignas(alignof(std::max_align_t)) static unsigned char storage[64];
  return *reinterpret_cast<nxRenderState*>(storage);
}
