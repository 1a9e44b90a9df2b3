// nxRenderSubdivSettings: micropolygon subdivision, jittering, ray detail and subdivision cache
// settings node of a render.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"

class nxRenderSubdivSettings : public nxBase {
 public:
  nxRenderSubdivSettings();
  ~nxRenderSubdivSettings() override;

  bool OnCreate() override;
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;

  // Default cache size in Mb for a number of cores to use, and the top of its range.
  static int DefaultCacheSizeMb(int cores);
  static int CacheSizeRangeMaxMb(int cores);

  // Set once the four detail values below are the node's own (read from a file or copied), so
  // the render node's older values are no longer taken over.
  unsigned char hasOwnDetailValues = 0;
  unsigned char fully_adaptive = 0;
  unsigned char force_all_edges = 0;
  unsigned char microvertex_jittering = 0;
  unsigned char detail_jittering = 0;
  double detail_blending = 0;
  double displacement_filter = 0;
  unsigned char jitter_shading_points = 0;
  unsigned char stabilise_ray_detail_in_motion = 0;
  int ray_detail_stabilisation = 0;
  double ray_detail_multiplier = 0;
  unsigned char override_size_of_subdiv_cache = 0;
  int size_of_subdiv_cache_in_Mb = 0;
  unsigned char preallocate_subdiv_cache = 0;

 private:
  nxIntHint stabilisationHint_;
  nxIntHint cacheSizeHint_;
};
