// nxRenderDeveloperControls: developer switches of a render (lighting optimisation, path tracing,
// bump mapping by ray depth).
#pragma once

#include "nxlib/nodes/base.h"

// Holds the developer switches as plain members that the constructor registers as named
// parameters. Edits reach the node through the parameter system and OnParamChanged, which adds
// nothing to the base class. A render takes its own copy through CopyMembersFrom, which has to
// list each member declared below.
class nxRenderDeveloperControls : public nxBase {
 public:
  nxRenderDeveloperControls();
  ~nxRenderDeveloperControls() override;

  bool OnCreate() override;
  bool OnFirstCreate() override { return nxBase::OnFirstCreate(); }
  void OnParamChanged(int index, nxBase* changer) override {
    nxBase::OnParamChanged(index, changer);
  }

  // Member by member, without change notices (the render's private copy).
  void CopyMembersFrom(const nxRenderDeveloperControls& other);

  // The zeros below are not the defaults, which the constructor gives: quality_per_ray, for
  // example, is 0 here but registered with 1.
  double direct_light_samp_mult = 0;
  unsigned char quality_per_ray = 0;
  unsigned char quality_per_pixel = 0;
  unsigned char optimise_atmo_direct_lighting = 0;
  unsigned char optimise_cloud_direct_lighting = 0;
  unsigned char force_old_voxel_scatter = 0;
  double atmo_direct_light_quality = 0;
  double cloud_direct_light_quality = 0;
  unsigned char enable_path_tracing = 0;
  unsigned char override_pt_settings = 0;
  // Signed, and negative values are accepted: the sign drops out when it is squared.
  int _pt_rootMasterQuality = 0;
  int _pt_maxRayDepth = 0;
  unsigned char _pt_elementalAdaptive = 0;
  unsigned char _pt_binnedAdaptive = 0;
  unsigned char bump_map_in_primary_hires_rays = 0;
  unsigned char bump_map_in_secondary_hires_rays = 0;
  unsigned char bump_map_in_tertiary_hires_rays = 0;
  unsigned char bump_map_in_deeper_hires_rays = 0;
  unsigned char bump_map_in_primary_lowres_rays = 0;
  unsigned char bump_map_in_secondary_lowres_rays = 0;
  unsigned char bump_map_in_tertiary_lowres_rays = 0;
  unsigned char bump_map_in_deeper_lowres_rays = 0;
};
