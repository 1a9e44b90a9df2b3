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

  // A segment between keys on whole frames f0 and f1 (each key's frame rounded down) has
  // SegmentSampleCount samples, the i-th at SegmentSampleFrame: one per whole frame, both ends
  // included, and two even when both keys share a whole frame.
  static int SegmentSampleCount(int f0, int f1);
  static double SegmentSampleFrame(int f0, int f1, int i);
};
