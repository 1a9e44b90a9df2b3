// The bucket grid of a render target.
#include "nxlib/render/bucket_grid.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/view.h"

namespace {

int CeilDiv(int total, int parts) {
  // An empty image has buckets of no size; 0 / 0 is no number of them.
  if (parts < 1) return 0;
  return static_cast<int>(std::ceil(static_cast<float>(total) / static_cast<float>(parts)));
}

nxString Int(int v) {
  nxString s;
  s.SetInt(v, "%d");
  return s;
}

}  // namespace

nxRenderBucketGrid nxComputeBucketGrid(const nxRenderBucketGridInput& in) {
  const int rw = in.windowWidth;
  const int rh = in.windowHeight;
  const int n = in.workers;
  nxRenderBucketGrid g;
  g.width = in.imageWidth;
  g.height = in.imageHeight;
  bool reduce = true;
  if (in.controls) {
    const nx2Vector& m = in.controls->max_bucket_size;
    g.width = std::min(in.imageWidth, std::max(1, static_cast<int>(std::floor(m.x))));
    g.height = std::min(in.imageHeight, std::max(1, static_cast<int>(std::floor(m.y))));
    g.across = CeilDiv(rw, g.width);
    g.down = CeilDiv(rh, g.height);
    reduce = in.controls->allow_auto_reduction != 0;
  }
  if (reduce && in.renderContext == 2) {
    // At most n buckets, cut along the longer bucket side.
    g.across = g.down = 1;
    while (g.NumBuckets() < n) {
      if (g.height >= g.width) {
        if (g.NumBuckets() + g.across > n) break;
        ++g.down;
        g.height = CeilDiv(rh, g.down);
      } else {
        if (g.NumBuckets() + g.down > n) break;
        ++g.across;
        g.width = CeilDiv(rw, g.across);
      }
    }
  } else if (reduce) {
    if (in.hasFloatImages) {
      // At most 1000 samples per bucket side.
      g.width = std::min(g.width, 1000 / std::max(1, in.antiAliasingX));
      g.height = std::min(g.height, 1000 / std::max(1, in.antiAliasingY));
      g.across = CeilDiv(rw, std::max(1, g.width));
      g.down = CeilDiv(rh, std::max(1, g.height));
    }
    if (n >= 2) {
      // Enough buckets to keep every worker busy to the end of the pass.
      auto enough = [&] {
        const float need = static_cast<float>(n) +
                           8.0f * n / ((200.0f / g.width) * 200.0f / static_cast<float>(g.height));
        return static_cast<float>(g.NumBuckets()) >= need;
      };
      // A window of fewer pixels than buckets wanted stops once every pixel is a bucket.
      while (!enough() && (g.across < rw || g.down < rh)) {
        const bool column = g.width > g.height ? g.across < rw : g.down >= rh;
        if (column) {
          ++g.across;
          g.width = CeilDiv(rw, g.across);
        } else {
          ++g.down;
          g.height = CeilDiv(rh, g.down);
        }
      }
    }
  }
  g.across = std::max(1, g.across);
  g.down = std::max(1, g.down);
  g.width = CeilDiv(rw, g.across);
  g.height = CeilDiv(rh, g.down);
  return g;
}

void nxPrintBucketGrid(const nxRenderBucketGrid& g, int renderContext, int workers) {
  if (g.NumBuckets() <= 1 || renderContext == 2) return;
  nxOutMsg("Number of buckets:   " + Int(g.across) + " x " + Int(g.down) + " between " +
           Int(workers) + " threads");
  nxOutMsg("Largest bucket size: " + Int(g.width) + " x " + Int(g.height));
}

std::vector<nxBucketOrigin> nxBucketQueueOrder(const nxRenderBucketGrid& g, int windowX0,
                                               int windowY0) {
  std::vector<nxBucketOrigin> order;
  order.reserve(static_cast<size_t>(std::max(0, g.NumBuckets())));
  if (g.across < 1 || g.down < 1) return order;
  int side = 1;
  while (side < std::max(g.across, g.down)) side *= 2;
  // The curve's first half lies along its first axis: the grid's longer side.
  const bool wide = g.across >= g.down;
  const int64_t cells = static_cast<int64_t>(side) * side;
  for (int64_t d = 0; d < cells && static_cast<int>(order.size()) < g.NumBuckets(); ++d) {
    // Cell d of the curve: two bits of d a level, from the finest.
    int64_t t = d;
    int u = 0, v = 0;
    for (int s = 1; s < side; s *= 2) {
      const int ru = static_cast<int>(1 & (t / 2));
      const int rv = static_cast<int>(1 & (t ^ ru));
      if (rv == 0) {
        if (ru == 1) {
          u = s - 1 - u;
          v = s - 1 - v;
        }
        std::swap(u, v);
      }
      u += s * ru;
      v += s * rv;
      t /= 4;
    }
    // The curve runs first along v; its first half is the grid's longer side.
    const int col = wide ? v : u;
    const int row = wide ? u : v;
    if (col >= g.across || row >= g.down) continue;
    const int i = row * g.across + col;
    order.push_back({i, col * g.width + windowX0, row * g.height + windowY0});
  }
  return order;
}

float nxBucketSortKey(const nxView& view, const nxRenderBucketGrid& grid, int bucketX, int bucketY,
                      const nxVector& direction) {
  nxVector origin, target;
  view.ViewRayFromScreenPos(origin, target, bucketX + grid.width / 2.0, bucketY + grid.height / 2.0,
                            1e6);
  const nxVector d = view.WorldSpaceFromViewSpace(target) - view.WorldSpaceFromViewSpace(origin);
  const double length = d.Length();
  const nxVector unit = d * (length <= 1e-12 ? 1e12 : 1.0 / length);
  return static_cast<float>((unit - direction).LengthSquared());
}
