// The records through which a cloud layer's render operations pass their state: one per render
// thread, one per ray and one per march step.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/foundation/vector.h"

class nxLightState;

// One per render thread slot, read and written only by the thread of its slot, on cache lines of
// its own (the records of all threads are made one after another).
class alignas(64) CloudLayerV2_Thread {
 public:
  CloudLayerV2_Thread() = default;
  virtual ~CloudLayerV2_Thread() = default;

  unsigned char lighting_sample = 0;
  unsigned char generating_voxels = 0;
  unsigned char paint_given = 0;
  unsigned char force_volumetric = 0;
  unsigned char estimating_scatter = 0;
  int16_t skip_recursion_depth = -1;  // -1: the layer samples at every depth
  float density_scale = 1.0f;         // never 0 while the layer renders
  float secondary_density_scale = 1.0f;
  nxFCol thread_colour{0.0f, 0.0f, 0.0f};
  float given_paint_value = 0.0f;
  float paint_value = 1.0f;
  nxFCol mask_value{1.0f, 1.0f, 1.0f};
};

// The per-thread record of a v3 layer; the v2 fields and meanings apply unchanged.
class CloudLayerV3_Thread : public CloudLayerV2_Thread {};

// A voxel filled on demand is kept for every later lookup, so the layer is marched and lit
// inside the fill as by a fresh ray, not with the flags of the sample that needed it first
// (lighting, a scatter estimate, a forced volumetric march, a given paint value, lowered
// density scales) nor with the flags a pre-pass task happens to run with. Inside a fill a lit
// sample takes no scatter estimate of its own, as inside any estimate; the layer is skipped at
// `skipDepth` (-1: at no depth). The record comes back whole at the end, also by exception.
class CloudFillRecordScope {
 public:
  CloudFillRecordScope(CloudLayerV2_Thread& thread, int16_t skipDepth)
      : thread_(thread), saved_(thread) {
    thread.lighting_sample = 0;
    thread.generating_voxels = 0;
    thread.paint_given = 0;
    thread.force_volumetric = 0;
    thread.estimating_scatter = 1;
    thread.skip_recursion_depth = skipDepth;
    thread.density_scale = 1.0f;
    thread.secondary_density_scale = 1.0f;
  }
  ~CloudFillRecordScope() { thread_ = saved_; }
  CloudFillRecordScope(const CloudFillRecordScope&) = delete;
  CloudFillRecordScope& operator=(const CloudFillRecordScope&) = delete;

 private:
  CloudLayerV2_Thread& thread_;
  CloudLayerV2_Thread saved_;
};

// One record per march index of a ray.
struct CloudStep {
  nxFCol scatter_density;
  nxFCol step_transmittance;
  nxVector footprint;
  nxVector footprint16;
  float depth_modulation = 0.0f;
  double step_length = 0.0;
};

// The per-ray record of an integrator, reused ray after ray; the march resets its fields at the
// start of each ray.
class CloudState {
 public:
  // The most march steps a ray takes.
  static constexpr int kMaxSteps = 8095;

  CloudState() = default;
  virtual ~CloudState() = default;

  bool enviro_wanted = false;
  nxFCol enviro_term_a;
  nxFCol enviro_term_b;
  int enviro_last_index = 0;
  int enviro_phase16 = 0;
  int enviro_phase256 = 0;
  int light_count = 0;
  std::vector<nxLightState*> lights;  // not owned
  std::vector<float> light_glow;
  std::vector<float> light_glow_reciprocal;
  std::vector<bool> light_shadowed;
  nxVector ray_direction;
  std::vector<CloudStep> steps;
};

// The per-ray record of a v3 layer; the v2 fields and meanings apply unchanged.
class CloudStateV3 : public CloudState {};
