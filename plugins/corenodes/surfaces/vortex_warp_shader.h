// The vortex warp: the main input evaluated at texture coordinates swirled about an axis
// through a centre, with the centre as a handle in the 3D preview.
#pragma once

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/scene/shader.h"

class VortexWarpShader : public nxSurfaceShader, public apPreviewHandler {
 public:
  VortexWarpShader();

  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool Displace(nxShadingInterface& si) override { return Run(si, true); }
  bool Shade(nxShadingInterface& si) override { return Run(si, false); }
  bool HasDisplacement() override;
  bool HasShade() override;

  // --- The preview handle: the centre, moved but never turned or scaled
  bool IsPreviewEnabled() override { return IsEnabled(); }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(centre, centre); }
  nxVector HandlePositionL() override { return centre; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }

  // Pt turned about the chosen axis through the centre.
  void Swirl(nxVector& Pt) const;

  nxVector centre;
  double radius = 1000.0;
  double vorticity = 1.0;
  unsigned char reverseDirection = 0;
  unsigned char xAxis = 0;
  unsigned char yAxis = 1;
  unsigned char zAxis = 0;

 private:
  bool Run(nxShadingInterface& si, bool displace);
};

nxBase* VortexWarpShader_create();
void VortexWarpShader_destroy(nxBase* node);
