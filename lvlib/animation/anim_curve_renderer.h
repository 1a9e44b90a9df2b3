// apAnimCurveRenderer: draws one component's keys and curve on the curve editor canvas and
// measures the same curve, sampling the animation's own evaluation once per whole frame.
#pragma once

class apAnimCurveEditorOGLCanvas;
class nxBase;

class apAnimCurveRenderer {
 public:
  virtual ~apAnimCurveRenderer() = default;

  // Points at the keys and a line strip per segment, each vertex through the canvas's
  // MapVertex; the caller sets the colour.
  void DrawCurve(nxBase* node, int paramIndex, int component, apAnimCurveEditorOGLCanvas* canvas);
  // First and last key frame and the value range including what lies between keys; the outputs
  // are left alone when there is no curve.
  void GetCurveExtents(nxBase* node, int paramIndex, int component, double& firstFrame,
                       double& lastFrame, double& minValue, double& maxValue);
};
