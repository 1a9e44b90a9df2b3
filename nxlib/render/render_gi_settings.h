// nxRenderGISettings: the global-illumination settings node of a render (pre-pass quality, GI
// cache files, surface-detail exaggeration, GI in clouds), and the one-per-render-node warning
// that all render settings nodes share.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"

// Class name of the render node the settings nodes live under.
inline constexpr char kNxRenderNodeClassName[] = "render";

// The settings nodes' OnCreate rule: under a "render" parent, warns once when another child of
// the same registered class exists. Never removes or disables anything.
void nxWarnIfNotOnlySettingsNodeOfRender(nxBase& node);

// True when node has a parent registered exactly as "render".
bool nxHasRenderNodeParent(const nxBase& node);

class nxRenderGISettings : public nxBase {
 public:
  nxRenderGISettings();
  ~nxRenderGISettings() override;

  bool OnCreate() override;
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;

  bool ShouldWriteToGICacheFile() const { return write_to_GI_cache_file == 1; }
  bool ShouldWriteSurfacePoints() const {
    return ShouldWriteToGICacheFile() && write_surface_points != 0;
  }
  bool ShouldWriteVolumePoints() const {
    return ShouldWriteToGICacheFile() && write_volume_points != 0;
  }
  bool ShouldWriteVoxels() const { return ShouldWriteToGICacheFile() && write_cloud_voxels != 0; }
  bool ShouldReadFromGICacheFile() const { return read_from_GI_cache_file != 0; }

  void GuiEnablePrepassParams(const unsigned char& on);
  void GuiEnableWriteParams(const unsigned char& on);
  void GuiEnableReadParams(const unsigned char& on);

  // Takes every setting of other in a fixed order, each through the change protocol.
  void CopySettingsFrom(const nxRenderGISettings& other);

  // The conversions between the render node's detail and this node's two detail values.
  static int RelativeDetailFromCacheDetail(double cacheDetail, double renderDetail);
  static double CacheDetailFromRelativeDetail(int relativeDetail, double renderDetail);

  // Members bound to the parameters of the same names.
  int GI_relative_detail = 0;
  int GI_surface_details_method = 0;
  int PT_GI_surface_details_method = 0;
  int GI_cache_blend_range = 0;
  int GI_cache_blend_mode = 0;
  int cloud_GI_quality_preset = 0;
  int cloud_GI_max_ray_depth = 0;
  double GI_cache_detail = 0;
  double GI_sample_quality = 0;
  double GI_blur_radius = 0;
  double GI_prepass_padding = 0;
  double GISD_occlusion_weight = 0;
  double GISD_bounce_weight = 0;
  double GISD_radius = 0;
  double PT_GISD_occlusion_weight = 0;
  double PT_GISD_bounce_weight = 0;
  double PT_GISD_radius = 0;
  double voxel_scatter_quality = 0;
  unsigned char supersample_prepass = 0;
  unsigned char no_GI_cache_file = 0;
  unsigned char write_to_GI_cache_file = 0;
  unsigned char read_from_GI_cache_file = 0;
  unsigned char write_surface_points = 0;
  unsigned char write_volume_points = 0;
  unsigned char write_cloud_voxels = 0;
  unsigned char GI_surface_details = 0;
  unsigned char GISD_falloff = 0;
  unsigned char PT_GI_surface_details = 0;
  unsigned char PT_GISD_falloff = 0;
  unsigned char optimise_voxel_scattering = 0;
  nxString cache_files_separator;
  nxString prepass_advanced_separator;
  nxString GISD_text_1;
  nxString GISD_text_3;
  nxFileForWrite GI_cache_filename_to_write;
  nxFileForRead GI_cache_filename_to_read;

 private:
  // Reads the render parent's "detail"; 1 when there is no such value.
  double ParentDetail() const;
  void SurfaceDetailsEnabling(unsigned char on, int method, const char* method_name,
                              const char* occlusion, const char* bounce, const char* radius,
                              const char* falloff);

  nxIntHint relativeDetailHint_;
  nxDoubleHint cacheDetailHint_;
  nxDoubleHint blurRadiusHint_;
  nxStringHint separatorHint_;
  nxStringHint textHint_;
  nxIntHint blendRangeHint_;
  nxIntHint blendModeMenu_;
  nxIntHint methodMenu_;
  nxDoubleHint radiusHint_;
  nxIntHint cloudQualityMenu_;
  nxDoubleHint scatterQualityHint_;
  nxLinkHint writeFileHint_;
  nxLinkHint readFileHint_;
};
