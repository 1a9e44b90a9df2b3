// nxMicroHandler: a node that receives every micro triangle a render dices.
#pragma once

#include "nxlib/nodes/base.h"

class nxRenderingInterface;
class nxShadingInterface;
class nxRenderTri;

class nxMicroHandler : public nxBase {
 public:
  nxMicroHandler() { DeclareTrue("is_micro_handler"); }
  ~nxMicroHandler() override = default;

  // True: Micro is called before culling for every diced triangle, else after, for the visible.
  virtual bool ShouldBeCalledBeforeCulling() { return false; }
  // Calls are serialised by the render lock.
  virtual void Micro(nxShadingInterface& shading, const nxRenderTri& tri) = 0;
  // The render ignores these results.
  virtual bool RenderStart(nxRenderingInterface&) { return false; }
  virtual bool RenderFinish(nxRenderingInterface&) { return false; }
  virtual bool RenderCleanup(nxRenderingInterface&) { return false; }
};
