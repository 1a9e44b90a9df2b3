// nxRenderBucketGrid: how a render target is cut into buckets, and the order buckets are queued.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

class nxRenderBucketControls;
class nxView;

struct nxRenderBucketGrid {
  int width = 0;  // of one bucket, in pixels
  int height = 0;
  int across = 1;
  int down = 1;
  int NumBuckets() const { return across * down; }
};

struct nxRenderBucketGridInput {
  int renderContext = 1;  // 2: the interactive preview
  int workers = 0;
  int antiAliasingX = 1, antiAliasingY = 1;
  int imageWidth = 0, imageHeight = 0;    // the pass view's image
  int windowWidth = 0, windowHeight = 0;  // the pass view's window
  bool hasFloatImages = true;
  const nxRenderBucketControls* controls = nullptr;  // may be null
};

nxRenderBucketGrid nxComputeBucketGrid(const nxRenderBucketGridInput& in);

// The two grid lines, printed when there is more than one bucket outside the preview.
void nxPrintBucketGrid(const nxRenderBucketGrid& grid, int renderContext, int workers);

// Pixel origins in queue order, offset by the window's origin: along a Hilbert curve over the
// grid, so that a run of the order is a compact patch of the frame (workers that take runs of it
// meet the surfaces their own last buckets subdivided). The curve is that of the least square of
// a power of two holding the grid, its first half along the grid's longer side, with the cells
// outside the grid passed over.
struct nxBucketOrigin {
  int index, x, y;
};
std::vector<nxBucketOrigin> nxBucketQueueOrder(const nxRenderBucketGrid& grid, int windowX0,
                                               int windowY0);

// Squared distance between the world direction through a bucket's centre and the direction of
// interest; buckets with the smallest keys are handed out first.
float nxBucketSortKey(const nxView& passView, const nxRenderBucketGrid& grid, int bucketX,
                      int bucketY, const nxVector& direction);
