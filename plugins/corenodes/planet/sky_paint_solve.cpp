// The binding of the sky paint solver to its paint source.
#include "plugins/corenodes/planet/sky_paint_solve.h"

#include "plugins/corenodes/planet/sky_paint_base.h"

void SkyPaintSolve::SetPtrToPaintOrPaintMerge(SkyPaintBase* source) {
  // The two paint classes differ only by their registered class.
  paintMerge_ = nullptr;
  paint_ = nullptr;
  if (!source) return;
  const nxString cls = source->RegisteredClassName();
  if (cls == nxString("sky_paint_merge")) paintMerge_ = source;
  if (cls == nxString("sky_paint")) paint_ = source;
}
