// SkyPaintSolve: the cloud layer's solver that turns painted sky into paint values in space.
#pragma once

#include "nxlib/scene/shader.h"

class SkyPaintBase;

class SkyPaintSolve : public nxColourShader {
 public:
  SkyPaintSolve() = default;
  ~SkyPaintSolve() override = default;

  // Binds the paint source: a merge node becomes the merge source, a plain sky paint node the
  // plain one; null clears both.
  void SetPtrToPaintOrPaintMerge(SkyPaintBase* source);
  // No viewpoint has been calibrated yet, so no paint value is given.
  bool Shade(nxShadingInterface& si) override { return false; }

  SkyPaintBase* PaintMerge() const { return paintMerge_; }
  SkyPaintBase* Paint() const { return paint_; }

 private:
  SkyPaintBase* paintMerge_ = nullptr;  // not owned
  SkyPaintBase* paint_ = nullptr;       // not owned
};
