// SurfaceLayer: one layer of a terrain's surface stack, laying its own displacement and colour
// over its input by a weight made of coverage, altitude and slope limits, a mask, a fractal
// breakup and an optional intersection with the displacement below.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "plugins/corenodes/surfaces/surface_layer_weight.h"
#include "plugins/corenodes/terrain/displacement_direction_params.h"

class SurfaceLayer : public nxSurfaceShader {
 public:
  // The shading point's geometry, written back when the weight computation is left by any
  // path (exceptions included) while active.
  class StateBackupPackage {
   public:
    StateBackupPackage(nxShadingInterface& si, bool active);
    ~StateBackupPackage() { Restore(); }
    StateBackupPackage(const StateBackupPackage&) = delete;
    StateBackupPackage& operator=(const StateBackupPackage&) = delete;
    // Pg, Pt, P, Ng, Nt and N, in that order; nothing when not active.
    void Restore() const;

   private:
    nxShadingInterface& si_;
    bool active_;
    nxVector Pg_, Pt_, P_, Ng_, Nt_, N_;
  };

  SurfaceLayer();
  ~SurfaceLayer() override;

  // A layer made new gets its breakup fractal as a bundled sibling; false when none is made.
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  // Reads "surface_layers" as "child_layers" and "displacement" as "displacement_offset".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxSurfaceShader::SetParamFromString;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  bool FinishRender(nxRenderingInterface&) override { return true; }

  // The layer's weight at the point, one value per channel. With intersect_underlying on it
  // first re-runs input's displacement from the undisplaced geometry and hands back the
  // underlying Pt, P and N. False only when a mask or breakup link is on but resolves to no
  // shader; the weight is then the one computed so far.
  bool ComputeWeight(nxShadingInterface& si, nxFCol& weight, nxShader* input, bool forDisplacement,
                     nxVector& underPt, nxVector& underP, nxVector& underN, bool withBreakup,
                     float softness, bool smoothAltitude, bool smoothSlope);
  // The layer's own displacement of the current point: direction, smoothing effect, amount and
  // child layers.
  void ApplyOwnDisplacement(nxShadingInterface& si);

  // --- Parameters, in declaration order
  unsigned char applyColour = 1;
  nxManRgb diffuseColour;
  nxShaderLink colourFunction;
  unsigned char enableTestColour = 0;
  nxManRgb testColour;
  unsigned char luminous = 0;
  double luminosityMultiplier = 1.0;
  nxManRgb luminosityTint;
  nxShaderLink luminosityFunction;
  int displacementDirection = 1;
  double displacementMultiplier = 1.0;
  nxShaderLink displacementFunction;
  double displacementOffset = 0.0;
  unsigned char smoothingEffect = 0;
  double smoothingAmount = 1.0;
  nxShaderLink childLayers;
  double coverage = 1.0;
  unsigned char fractalBreakup = 1;
  nxShaderLink breakupShader;
  double fractalContrast = 0.5;
  unsigned char invertBreakup = 0;
  unsigned char onlyBreakupColour = 0;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char invertBlendShader = 0;
  unsigned char blendAsCoverage = 1;
  LayerLimits limits;  // declared in two tabs, with the keys between
  int altitudeKey = 1;
  int slopeKey = 0;
  unsigned char intersectUnderlying = 0;
  int intersectionMode = 0;
  double intersectionZone = 2.0;
  double smoothingScale = 0.0;  // stored and shown only
  double intersectionShift = 2.0;
  double minIntersectionShift = -2.0;
  double fuzzyZoneSoftness = 1.0;
  unsigned char smootherFuzzyZonesForShading = 0;
  unsigned char smootherFuzzyZonesForDisplacement = 0;

 private:
  // Moves the current point towards the layer's surface where it meets the underlying one;
  // changes weight, and false when it becomes 0.
  bool Intersect(nxShadingInterface& si, nxFCol& weight, bool forDisplacement,
                 const nxVector& underP, const nxVector& underN);

  nxDoubleHint hintMax10_, hintMax2_, hintMax100_, hintUnit_, hintAltitude_, hintAltitudeZone_,
      hintDegrees_, hintShift_;
  nxDisplacementDirectionParams directionMenu_;
  nxIntHint altitudeKeyMenu_, slopeKeyMenu_, intersectionMenu_;
};

nxBase* SurfaceLayer_create();
void SurfaceLayer_destroy(nxBase* node);
