// The contour shader: main and intermediate contour lines of altitude over its input's shading.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// Shade keeps no state; the re-entry flag is used only by parameter changes on the main thread.
class ContourShader : public nxSurfaceShader {
 public:
  ContourShader();

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override { return true; }
  bool OnUserCreate() override { return true; }
  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  // False when the main interval or thickness is not positive.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  double SmoothStep(double x) const;
  // Edge values: 0 well inside a line, rising to 1 at its border.
  double SmoothLowEdge(double value, double edge, double halfThickness) const;
  double SmoothHighEdge(double value, double edge, double halfThickness) const;
  // The edge value at an altitude, and whether it lies on a main line and on any line.
  double DoEffect(double altitude, bool& onMainLine, bool& onAnyLine) const;

  // --- Parameters, in declaration order
  nxString mainSeparator;
  double mainInterval = 100.0;
  double mainThickness = 2.0;
  nxManRgb mainColour;
  nxString intermediateSeparator;
  double numberOfIntermediates = 5.0;
  double intermediateInterval = 20.0;
  double intermediateThickness = 2.0;
  nxManRgb intermediateColour;
  unsigned char smoothEdges = 1;
  double smoothingDistance = 0.25;
  double baseAltitude = 0.0;
  unsigned char useYForAltitude = 0;

 private:
  double GuardedSmoothing() const;

  nxStringHint separatorHint_;
  bool reentered_ = false;
};

nxBase* ContourShader_create();
void ContourShader_destroy(nxBase* node);
