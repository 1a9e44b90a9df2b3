// nxPathTrace::Settings and nxPathTrace::Engine: the render's path tracer, which follows the
// lobes of a shading point's BSDF further.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/path_trace_accumulator.h"
#include "nxlib/raytrace/render_state.h"

namespace nxPathTrace {

inline constexpr char kShadeRayDepthError[] =
    "nxPathTrace::Engine::ShadeRay: rayDepth must be >= 1";

// Copied into the engine when it is created. Callers fill the derived fields from the root
// quality q as the defaults show (q = 5).
struct Settings {
  int rootMasterQuality = 5;
  int maxRayDepth = 5;              // deepest ray depth at which a lobe still shoots sample rays
  float clampLimitShallow = 30.0f;  // contribution clamp at ray depths 0 and 1
  float clampLimitDepth2 = 100.0f;
  bool skyForEscapedRays = true;
  float firstBounceBudget = 25.0f;      // q^2
  float qualityScalePerBudget = 0.04f;  // 1 / q^2, or 1 when q^2 < 1
  int firstBounceSamples = 25;          // q^2
  int reserved[4] = {0, 0, 0, 0};
};

// One per render, created by nxRender on first use and deleted with it.
class Engine {
 public:
  Engine() = default;
  explicit Engine(const Settings& settings) : settings_(settings) {}
  virtual ~Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const Settings& GetSettings() const { return settings_; }

  // Path-traces one lobe from the shading point and adds its light into the accumulator. V:
  // unit vector from P towards the origin of the ray that hit P. rayDepth 1 is the first
  // bounce; below 1 is refused with an error.
  virtual void ShadeRay(const Accumulator& accumulator, nxRenderState& state,
                        const nxRenderStateFields::SurfaceInfo& surface, const nxVector& V,
                        const nxBsdfComponent& lobe, bool skyOnly, int rayDepth);

 protected:
  // Whether a lobe at this depth still shoots sample rays.
  bool ShootsAt(const nxRenderState& state, int rayDepth) const;

 private:
  Settings settings_;
};

}  // namespace nxPathTrace
