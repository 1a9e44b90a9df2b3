// SkyPaintBase: the base of the nodes that hold painted sky (a sky paint node and its merge).
#pragma once

#include <utility>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"

class nxShadingInterface;

class SkyPaintBase : public nxBase {
 public:
  SkyPaintBase() { DeclareTrue("is_sky_paint"); }

  // The node serving as the main paint input; none here.
  virtual nxBase* InputPaint() { return nullptr; }
  // The painted colour of viewpoint in the direction of the shading point.
  virtual nxFCol LookupViewpoint(const nxShadingInterface& si, int viewpoint,
                                 const nxVector& direction) = 0;
  // (position, valid) per viewpoint slot; valid until the next call.
  virtual const std::vector<std::pair<nxVector, bool>>& GetListOfViewpoints() = 0;

  // Older projects stored switches that no longer exist: they are accepted and dropped.
  bool SetParamFromString(const char* name, const nxString& value, nxBase* who) override;
  using nxBase::SetParamFromString;
};
