// apPreviewHandler: what the 3D preview asks of a node it shows: box, handle and handle moves.
#pragma once

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/param_report.h"

class nxBase;

// Second base of the placeable nodes. Local-space answers; the world-space ones go through
// Transform().
class apPreviewHandler : public nxPreviewHandler {
 public:
  ~apPreviewHandler() override = default;

  virtual bool IsPreviewEnabled() = 0;
  virtual nxBoundingBox BoundingBoxL() = 0;
  virtual nxVector HandlePositionL() = 0;
  virtual void MoveHandlePositionT(const nxVector& delta, nxBase* changer) = 0;
  virtual int GetRotationAxes() = 0;
  virtual void MoveHandleRotationT(const nxVector& delta, nxBase* changer) = 0;
  virtual int GetScaleAxes() = 0;
  // Local to world; identity unless the node moves its preview.
  virtual nxTransform<double> Transform() { return nxTransform<double>(); }

  // The eight corners of the local box moved to world space and enclosed again.
  nxBoundingBox BoundingBoxT() { return Transform().BoundingBox(BoundingBoxL()); }
  nxVector HandlePositionT() { return Transform().Point(HandlePositionL()); }
};
