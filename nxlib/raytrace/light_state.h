// nxLightState: one thread's view of one scene light: directions, falloff, shadowed intensity
// with explicit quality control, soft shadows over a disc and cached environment visibility.
#pragma once

#include <cmath>
#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/render_surface_info.h"

class nxRender;
class nxRenderState;
class nxLightTree;

// Owned in an array by a render thread context and used by that thread only, so the held result
// and the counters need no lock. Owns nothing.
class alignas(64) nxLightState {
 public:
  nxLightState();
  ~nxLightState() = default;

  // Binds the state to light number index (0-based) of the render's light list. Always true.
  bool Init(const nxRender* render, nxRenderState* state, int index, nxLight* light);

  // The stratified grid for a requested count of area samples.
  void GenerateAreaSamples(int n);
  // Disc axes perpendicular to d (d need not be of unit length).
  void CalculateAreaUV(const nxVector& d);

  // Soft-shadow opacity between from and a disc at to; f1..f4 go to TraceOpacity unchanged
  // (internalRay, hitGeometry, shadeAtmosphere, searchSubdivided).
  nxFCol TraceAreaOpacity(const nxVector& from, const nxVector& to,
                          const nxRenderTerminatorFix& fix, unsigned char f1, unsigned char f2,
                          unsigned char f3, unsigned char f4, int samples);
  // The same towards the light centre, with ray starts spread along segment through P.
  nxFCol TraceAreaOpacityFromRaySegment(const nxVector& P, const nxVector& segment,
                                        const nxRenderTerminatorFix& fix, unsigned char f1,
                                        unsigned char f2, unsigned char f3, unsigned char f4,
                                        int samples);

  // This light's tree in the render state's GI caches; null when there is none.
  nxLightTree* LightTree() const;

  // Colour with range fade and falloff, no shadows; other is not read.
  nxFCol DirectIntensityWithoutShadows(const nxVector& P, const nxRenderSurfaceInfo* surfaceInfo,
                                       const nxVector& other, double distance) const;

  // Towards the light from the render state's current P; stored for point lights.
  const nxVector& Dir();
  nxVector Dir(const nxVector& P) const {
    if (isDirectional) return direction;
    const nxVector d = position - P;
    return d * nxGuardedNormFactor(d.Length());
  }
  const double& InvMaxDistance() const { return invMaxDistance; }
  const double& InvRadius() const { return invRadius; }
  double AngularRadiusInRadians(const nxVector& P) const {
    if (isDirectional) return angularRadius;
    double d = (position - P).Length();
    if (std::fabs(d) <= 1e-12) d = d < 0 ? -1e-12 : 1e-12;
    return std::atan(radius / d);
  }
  const double& SoftShadowRadius() const { return softShadowRadius; }
  const double& SoftShadowAngularRadiusInRadians() const { return softShadowAngularRadius; }
  // The point to trace towards: 1e8 along the direction for directional lights.
  nxVector TracePos(const nxVector& P) const {
    return isDirectional ? P + direction * 1e8 : position;
  }
  nxVector TracePos(const nxVector& P, double& distance) const {
    if (isDirectional) {
      distance = 1e8;
      return P + direction * 1e8;
    }
    distance = (position - P).Length();
    return position;
  }

  bool DoSoftShadows() const { return softShadows; }
  bool DoShadowsFromSurfaces() const;
  bool DoShadowsFromAtmosphere() const;
  bool DoGlowInAtmosphere() const { return light && light->glowInAtmosphere; }
  bool DoSpecularHighlights() const { return light && light->specularHighlights; }
  bool IsEnviroLight() const { return light && light->isEnviroLight; }

  // Shadowed intensity. A second call with the same P and extent returns the held result
  // whatever its other arguments, until a caller clears heldValid. surfaceInfo is null for
  // atmosphere and cloud samples; startOffset moves environment shadow rays off P.
  nxFCol DEV_IntensityWithExplicitQualityControl(const nxVector& P, const nxVector& segment,
                                                 const nxVector& extent,
                                                 const nxRenderSurfaceInfo* surfaceInfo,
                                                 bool explicitQuality, bool clampToLightSamples,
                                                 const nxFCol& colourWeight,
                                                 const double& startOffset);
  // No segment, no explicit quality, clamped, colour weight the state's rayQualityScale.
  nxFCol Intensity(const nxVector& P, const nxVector& extent,
                   const nxRenderSurfaceInfo* surfaceInfo, const double& startOffset);
  nxFCol DEV_IntensityOptimised(const nxVector& P, const nxVector& segment, const nxVector& extent,
                                const nxRenderSurfaceInfo* surfaceInfo, bool clampToLightSamples,
                                const nxFCol& colourWeight, const double& startOffset);

  nxLight* Light() const { return light; }
  int LightIndex() const { return lightIndex; }

  const nxRender* render;
  nxRenderState* renderState;
  int32_t lightIndex;
  int32_t areaSampleCount;
  double invAreaSampleCount;
  nxVector areaU;
  nxVector areaV;
  int32_t areaRows;
  int32_t areaColumns;
  double invAreaRows;
  double invAreaColumns;
  bool isDirectional;
  bool shadowsFromSurfaces;
  bool shadowsFromAtmosphere;
  bool softShadows;
  nxVector position;
  nxVector direction;
  double maxDistance;
  double invMaxDistance;
  double radius;
  double invRadius;
  double angularRadius;
  double softShadowRadius;
  double softShadowAngularRadius;
  int32_t requestedAreaSamples;
  // A caller clears it to force a fresh evaluation at the same P and extent.
  bool heldValid;
  nxFCol heldResult;
  nxVector heldP;
  nxVector heldExtent;
  nxLight* light;
  uint64_t tableCounter;      // into the render's random table
  uint64_t directionCounter;  // into the sphere-direction table

 private:
  nxFCol Falloff(const nxFCol& c, const nxVector& P, const nxRenderSurfaceInfo* surfaceInfo,
                 double d) const;
  // One stratum's offset on a disc of radius R.
  nxVector DiscOffset(int i, int j, double R);
  const float* RandomTable() const;
  double R();
  float RF();
};
