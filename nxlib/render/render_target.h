// nxRenderTarget: one camera view of a render with the images it renders into.
#pragma once

#include <memory>

#include "nxlib/render/bucket_grid.h"
#include "nxlib/render/view.h"

class nxFImageList;
class nxBImageList;

// The caller fills view, images and byteImages; the render keeps its own record in which view
// points at ownedView, its copy of the caller's view.
class nxRenderTarget {
 public:
  nxView* view = nullptr;
  nxFImageList* images = nullptr;      // not owned
  nxBImageList* byteImages = nullptr;  // not owned
  std::unique_ptr<nxView> ownedView;
  std::unique_ptr<nxView> passView;    // the current pass's copy (padded in the pre pass)
  std::unique_ptr<nxView> secondView;  // the caller's view unchanged
  nxRenderBucketGrid grid;
  // Set by a worker that finished a bucket of this target; cleared by the fetch.
  int updateNeeded = 0;
  // The post effects changed the whole image.
  bool processedPixelsDirty = false;
};
