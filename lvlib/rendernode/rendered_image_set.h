// apRenderedImageSet: the project's rendered images (the bundle of the current render first)
// and the file of the last main image written.
#pragma once

#include <list>

#include "nxlib/foundation/string.h"
#include "nxlib/render/rendered_image_bundle.h"

class apRenderedImageSet {
 public:
  apRenderedImageSet() = default;
  // Frees every bundle's images, lists and filters.
  ~apRenderedImageSet();
  apRenderedImageSet(const apRenderedImageSet&) = delete;
  apRenderedImageSet& operator=(const apRenderedImageSet&) = delete;

  // Frees what the bundle points at and leaves it empty, pixel aspect 1.
  static void ClearBundle(nxRenderedImageBundle& bundle);
  // Also frees the two display filters.
  static void ClearBundleAndFilters(nxRenderedImageBundle& bundle);

  std::list<nxRenderedImageBundle> bundles;
  nxString lastImageFile;
  // The start name of the render view's file chooser.
  static nxString lastSavedFilename;
};
