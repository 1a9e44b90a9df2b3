// nxPathTrace::Engine: the depth rules of ShadeRay.
#include "nxlib/raytrace/path_trace.h"

#include "nxlib/nodes/report.h"

namespace nxPathTrace {

bool Engine::ShootsAt(const nxRenderState& state, int rayDepth) const {
  return rayDepth <= settings_.maxRayDepth && rayDepth < state.maxRayDepth - 1;
}

void Engine::ShadeRay(const Accumulator& accumulator, nxRenderState& state,
                      const nxRenderStateFields::SurfaceInfo& surface, const nxVector& V,
                      const nxBsdfComponent& lobe, bool skyOnly, int rayDepth) {
  if (rayDepth < 1) {
    nxError(kShadeRayDepthError);
    return;
  }
  // Terminal depths add nothing; the sampling of deeper lobes belongs to the tracer's own
  // sample loop.
  if (!ShootsAt(state, rayDepth)) return;
}

}  // namespace nxPathTrace
