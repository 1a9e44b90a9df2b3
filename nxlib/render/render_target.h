// nxRenderTarget: one camera view of a render with the images it renders into.
#pragma once

#include <memory>

#include "nxlib/render/bucket_grid.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/view.h"

class nxFImageList;
class nxBImageList;

// The caller fills view, images and byteImages; the render keeps its own record, which begins
// with the render's copy of the caller's view and points view at it. A render state reads its
// target's address as that view's.
class nxRenderTarget {
 public:
  nxView ownView;  // the render's copy; unused in a caller's record
  nxView* view = nullptr;
  nxFImageList* images = nullptr;      // not owned
  nxBImageList* byteImages = nullptr;  // not owned
  std::unique_ptr<nxView> passView;    // the current pass's copy (padded in the pre pass)
  // The whole frame's window when the view's window is one tile of it; empty (x1 <= x0) when the
  // view's window is the whole frame. A tile is rendered as its part of the frame: the pre pass
  // covers the frame's, and seeds and first-sampling blocks count from the frame's corner, so
  // tiles rendered apart and put together are the frame.
  nxRenderWindow frame;
  nxRenderWindow passFrame;  // the current pass's frame window (padded in the pre pass)
  bool HasFrame() const { return frame.x1 > frame.x0 && frame.y1 > frame.y0; }
  // The window seeds and first-sampling blocks count from: the current pass's frame, or the
  // view's own window before a pass has started.
  nxRenderWindow PassFrame() const {
    if (passView || !view) return passFrame;
    return {view->windowX0, view->windowY0, view->windowX1, view->windowY1};
  }
  std::unique_ptr<nxView> secondView;  // the caller's view unchanged
  nxRenderBucketGrid grid;
  // Set by a worker that finished a bucket of this target; cleared by the fetch.
  int updateNeeded = 0;
  // The post effects changed the whole image.
  bool processedPixelsDirty = false;

  nxRenderTarget() = default;
  // The record refers to itself, so it is neither copied nor moved once filled.
  nxRenderTarget(const nxRenderTarget&) = delete;
  nxRenderTarget& operator=(const nxRenderTarget&) = delete;
};
