// nxParticleInflator: the interface through which a scene turns its particles into instances.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/scene/scene_elements.h"

class nxRenderState;
class nxScene;

// The 32-bit level-of-detail draw of one inflation step, seeded by the instance and advanced by
// the step's counter: every bucket and every worker that inflates an instance draws the same
// numbers, whatever that worker traced or shaded before. (The thread's generator is reseeded by
// the shading between the steps, so it cannot carry an instance's sequence.)
inline uint32_t nxInflationDraw(int64_t instance, int counter) {
  uint64_t z = static_cast<uint64_t>(instance) * 0x9e3779b97f4a7c15ull +
               static_cast<uint64_t>(static_cast<uint32_t>(counter)) + 0x632be59bd9b4e019ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// Implementers override the three pure operations and whatever else differs from the neutral
// defaults.
class nxParticleInflator {
 public:
  virtual ~nxParticleInflator() = default;
  virtual nxBoundingBox ParticleBoundingBox(nxParticle& particle) = 0;
  // The box of all that InflateMore pushes for this render state, which buckets cull the
  // particle by: the instance's box, widened by whatever its level of detail enlarges beyond it.
  virtual nxBoundingBox ParticleRenderBoundingBox(nxRenderState&, nxParticle& particle) {
    return ParticleBoundingBox(particle);
  }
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
