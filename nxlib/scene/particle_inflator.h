// nxParticleInflator: the interface through which a scene turns its particles into instances.
#pragma once

#include <memory>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/scene/scene_elements.h"

class nxRenderState;
class nxScene;

// Implementers override the three pure operations and whatever else differs from the neutral
// defaults.
class nxParticleInflator {
 public:
  virtual ~nxParticleInflator() = default;
  virtual nxBoundingBox ParticleBoundingBox(nxParticle& particle) = 0;
  virtual bool InflateMore(nxRenderState& state, nxParticle& particle, int& level) = 0;
  virtual bool IntersectRay(int rayKind, const nxRay& ray, nxRenderState& state,
                            nxParticle& particle, nxIntersection& hit) = 0;
  virtual nxFCol ParticleDiffuseTint(nxRenderState&, nxParticle&) { return {1, 1, 1}; }
  virtual nxFCol ParticleLuminosityTint(nxRenderState&, nxParticle&) { return {1, 1, 1}; }
  virtual void ApplyTintToCd(nxFCol& colour, const nxFCol& tint) { colour = colour * tint; }
  virtual void ApplyTintToSurfEmit(nxFCol& colour, const nxFCol& tint) { colour = colour * tint; }
  virtual bool IsBasicInstancer() { return false; }
  virtual int NumInstanceScenes() { return 1; }
  virtual int InstanceSceneIndex(const nxParticle&) { return 0; }
  virtual std::shared_ptr<nxScene> InstanceScene(unsigned long) { return nullptr; }
  virtual nxTransform<double> InstanceTransform(const nxParticle&) { return nxTransform<double>(); }
  virtual nxFCol InstancePreviewColour(const nxParticle&) { return {1, 1, 1}; }
};
