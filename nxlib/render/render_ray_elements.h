// nxRenderRayElements: the render-element values one traced ray gives its sample.
#pragma once

#include "nxlib/foundation/vector.h"

// Element types 1 to 30 in the order of the element list.
enum nxRayElement : int {
  kLvAlpha = 1,
  kLvSurfRgb,
  kLvSurfAlpha,
  kLvAtmoRgb,
  kLvAtmoAlpha,
  kLvCloudRgb,
  kLvCloudAlpha,
  kLvSurfDepth,
  kLvSurfPos,
  kLvSurfNormal,
  kLvSurf2dMotion,
  kLvSurfDiffCol,
  kLvSurfEmit,
  kLvSurfDirect,
  kLvSurfDirectDiff,
  kLvSurfDirectSpec,
  kLvSurfIndirect,
  kLvSurfIndirectDiff,
  kLvSurfIndirectDiffRefl,
  kLvSurfIndirectDiffTrans,
  kLvSurfIndirectSpec,
  kLvSurfIndirectSpecRefl,
  kLvSurfIndirectSpecTrans,
  kLvAtmoDirect,
  kLvAtmoIndirect,
  kLvCloudDepth,
  kLvCloudPos,
  kLvCloud2dMotion,
  kLvCloudDirect,
  kLvCloudIndirect,
};

struct nxRenderRayElements {
  static constexpr int kElements = 30;
  static constexpr int kBins = 27;

  nxFCol elements[kElements];
  nxFCol bins[kBins];  // direction-bin colours of the path tracer
  nxFCol surfaceOpacity;
  nxFCol atmosphereOpacity;

  nxFCol& operator[](nxRayElement type) { return elements[type - 1]; }
  const nxFCol& operator[](nxRayElement type) const { return elements[type - 1]; }
  void Clear() { *this = nxRenderRayElements(); }
};
