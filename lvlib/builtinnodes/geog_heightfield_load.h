// GeogHeightfieldLoad: the heightfield node that reads a digital elevation model through GDAL,
// with band scale and offset, NODATA replacement and corners and spacing from the raster.
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class apGdalRaster;

class GeogHeightfieldLoad_UpdateNODATAButton : public nxGuiPushButton {
 public:
  GeogHeightfieldLoad_UpdateNODATAButton() { text_ = "Update"; }
  void OnClick() override;
};

class GeogHeightfieldLoad_SetNODATAToMinButton : public nxGuiPushButton {
 public:
  GeogHeightfieldLoad_SetNODATAToMinButton() { text_ = "Set to Min Height"; }
  void OnClick() override;
};

class GeogHeightfieldLoad : public nxHeightfield {
 public:
  GeogHeightfieldLoad();
  ~GeogHeightfieldLoad() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // The smallest height (band scale and offset applied) of the samples that are not NODATA in
  // the last read; the largest float when there were none.
  float MinValidHeight() const { return minValidHeight_; }
  // Re-reads the samples for the NODATA settings; scale and corners stay. False on failure.
  bool ReloadNoData();

 private:
  friend class GeogHeightfieldLoad_SetNODATAToMinButton;

  bool Load();
  // The file name resolved through the host; empty when it cannot be.
  nxString ResolvedPath() const;
  bool ReadRaster(const nxString& path, bool resetScale, apGdalRaster& raster);
  bool ReadAndGeoreference(const nxString& path, bool noDataOnly);
  void ApplyGeoreference();
  void RefreshInformation();
  nxString ProjectionInfo(const nxString& path) const;

  nxFileForRead file_;
  unsigned char replaceNoData_ = 0;
  double noDataValue_ = 0.0;
  GeogHeightfieldLoad_SetNODATAToMinButton setNoDataToMinButton_;
  GeogHeightfieldLoad_UpdateNODATAButton updateNoDataButton_;
  unsigned char georeference_ = 0;
  unsigned char autoGeoreference_ = 1;
  nx2Vector nwCorner_{1, 0};
  nx2Vector neCorner_{1, 1};
  nx2Vector seCorner_{0, 1};
  nx2Vector swCorner_{0, 0};
  nxString infoSeparator_;
  nx2Vector xySize_;
  nx2Vector xyPoints_;
  nxString heightRange_;
  nxString minHeightDisplay_;
  nxString projectionInfo_;

  nxLinkHint linkHint_;
  nxStringHint separatorHint_;
  nxStringHint projectionHint_;
  bool tried_ = false;
  bool succeeded_ = false;
  float minValidHeight_;
  unsigned int progressId_ = 0;
};

namespace geog_heightfield_text {
constexpr const char* kCannotLocate = " : Cannot locate file ";
constexpr const char* kNotLoadable = " is not a file format that can be loaded.";
constexpr const char* kLoadFailed = "An error occurred while loading ";
constexpr const char* kReloadFailed =
    "An error occurred while attempting to reload for NODATA values: ";
constexpr const char* kLoadingDem = "Loading DEM data";
constexpr const char* kFileNotFound = "File not found";
}  // namespace geog_heightfield_text
