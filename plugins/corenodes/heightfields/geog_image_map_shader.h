// The geo-referenced image map shader: a raster read through GDAL, draped on the planet by
// latitude and longitude (or on the plan), with its NODATA pixels replaced.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/heightfields/geog_packed_nodata.h"
#include "plugins/corenodes/planet/planet_lookup.h"
#include "plugins/corenodes/terrain/image_map_shader.h"

class GeogImageMapShader;
class apGdalRaster;
class apGdalTransform;

class GeogImageMapShader_SizeFromImageButton : public nxGuiPushButton {
 public:
  GeogImageMapShader_SizeFromImageButton() { text_ = "Size from Image"; }
  void OnClick() override;
  GeogImageMapShader* shader = nullptr;  // not owned
};

class GeogImageMapShader_UpdateNODATAButton : public nxGuiPushButton {
 public:
  GeogImageMapShader_UpdateNODATAButton() { text_ = "Update"; }
  void OnClick() override;
  GeogImageMapShader* shader = nullptr;  // not owned
};

// Setup runs on every render thread at once: it reads the parameters, the image, the corner
// copy and the inverse geotransform, and uses the reprojection of its own thread slot. Loading,
// parameter reactions and the buttons run on the main thread, never during a render.
class GeogImageMapShader : public ImageMapShader {
 public:
  enum ColourType {
    kColourNone = 0,
    kColourRGB = 1,
    kColourRGBA = 2,
    kColourPalette = 3,
    kColourGrey = 4
  };
  enum LoadMethod { kLoadGDAL = 0, kLoadLumivale = 1 };
  // NW lat, NW long, NE lat, NE long, SE lat, SE long, SW lat, SW long.
  struct LatLongCorners {
    double v[8] = {1, 0, 1, 1, 0, 1, 0, 0};
  };
  static const float ms_progressIncrementThreshold;

  GeogImageMapShader();
  ~GeogImageMapShader() override;

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override;
  bool OnUserCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  bool LoadImage(int frame) override;
  bool Setup(nxShadingInterface& si, double& x, double& y, nxFCol& weight) override;
  void UpdateImageSizeInfo() override {}
  bool StartRender(nxRenderingInterface& ri) override;
  bool FinishRender(nxRenderingInterface& ri) override;

  bool LoadFile();
  bool LoadGDAL(const nxString& path, bool autoGeoreference);
  bool LoadDataset(const nxString& path, apGdalRaster& dataset) const;
  void GetSizeInformation(const apGdalRaster& dataset, LatLongCorners& corners,
                          nx2Vector& pixelSize, bool& rowsNorthFirst);
  static bool GDALPointsToLatLong(double& x, double& y, const double* geoTransform,
                                  const apGdalTransform* transformation);
  static bool LatLongToGDALPoint(double latitude, double longitude,
                                 const double* inverseGeoTransform,
                                 const apGdalTransform* transformation, double& pixel,
                                 double& line);
  void SetLatLongCorners(double nwLat, double nwLong, double neLat, double neLong, double seLat,
                         double seLong, double swLat, double swLong);
  void SetSizeFromImage();
  void HandleUpdateNODATAButton();
  // Null reads the file named by "image_filename".
  void UpdateStatistics(const apGdalRaster* dataset);
  nxString UpdateDataInfo(const apGdalRaster* dataset) const;
  void UpdateStatisticsForLVLoadMethod();
  void SetupForLVLoadMethod();
  void UnloadFile();
  static bool IsPixelAtIndexNODATA(uint64_t index, const GeogPackedNODATA& set) {
    return set.FindPixelIndex(index);
  }

  // --- Raster side
  bool EstablishInitialColourSettings(const apGdalRaster& dataset);
  bool IsRasterBandColourInterpUndefinedAndByteSized(const apGdalRaster& dataset, int band) const;
  bool DoesBandHaveNODATA(const apGdalRaster& dataset, int band) const;
  bool CheckBandsForNODATA(const apGdalRaster* dataset) const;
  bool LoadData(const apGdalRaster* dataset);
  bool LoadBlockForChannel(const apGdalRaster* dataset, int band, bool flip, int channel,
                           GeogPackedNODATA& set, unsigned int& progress);
  bool LoadBlockForChannelIndexed(const apGdalRaster* dataset, int band, bool flip, int colourType,
                                  int channels, GeogPackedNODATA& set, unsigned int& progress);
  void ProcessImageForNODATA(int channels, GeogPackedNODATA& set0, GeogPackedNODATA& set1,
                             GeogPackedNODATA& set2, GeogPackedNODATA& set3);
  void ProcessChannelForNODATA(int channel, GeogPackedNODATA& set, unsigned char value,
                               unsigned int& progress);
  void ProcessPixelForNODATA(int channels, GeogPackedNODATA& set, const unsigned char colour[3],
                             unsigned char alpha, unsigned int& progress);

  // State a test or the information tab looks at.
  int GetColourType() const { return colourType_; }
  bool AlphaAdded() const { return alphaAdded_; }
  bool RowsNorthFirst() const { return rowsNorthFirst_; }
  const LatLongCorners& CornerCopy() const { return corners_; }

  // --- Parameters of this class, in declaration order (the rest are the base's)
  int loadMethod = kLoadGDAL;
  unsigned char georeference = 1;
  unsigned char autoGeoreferenceFromFile = 1;
  unsigned char reprojectOnTheFly = 0;
  nx2Vector nwCorner{1.0, 0.0};
  nx2Vector neCorner{1.0, 1.0};
  nx2Vector seCorner{0.0, 1.0};
  nx2Vector swCorner{0.0, 0.0};
  unsigned char positionExplicitly = 0;
  unsigned char replaceNODATAValues = 0;
  unsigned char replaceWithColour = 1;
  nxManRgb nodataColourValue{0.0f, 0.0f, 0.0f, 100};
  double nodataAlphaValue = 1.0;
  int replaceColourMode = 0;
  unsigned char replaceWithScalar = 0;
  double nodataScalarValue = 0.0;
  unsigned char makeNODATATransparent = 0;
  nx2Vector xySize;
  nx2Vector xyPoints;
  nxString projectionInfo;

 private:
  void SetupUI();
  void DeclareDataParams();
  bool ReportProgress(unsigned int& progress, const nxString& text, float fraction);
  void AdvanceProgress(unsigned int& progress, const nxString& text, float& done, float& reported,
                       float step);
  nxString FullImagePath() const;
  // The reprojection of the calling thread's slot; null without one.
  const apGdalTransform* Reprojection(int thread) const;

  GeogImageMapShader_SizeFromImageButton sizeFromImageButton_;
  GeogImageMapShader_UpdateNODATAButton updateNODATAButton_;
  nxIntHint loadMethodMenu_, replaceModeMenu_;
  nxDoubleHint unitHint_;
  nxStringHint projectionInfoHint_;

  int colourType_ = kColourNone;
  int redBand_ = 0, greenBand_ = 0, blueBand_ = 0, alphaBand_ = 0, paletteBand_ = 0, greyBand_ = 0;
  bool alphaAdded_ = false;
  bool rowsNorthFirst_ = false;
  unsigned char lastReplaceNODATA_ = 0;
  LatLongCorners corners_;
  // Geographic to the raster's own system, one per render thread slot (OGR's transformations
  // are not shareable between threads); empty when the raster has no coordinate system.
  std::vector<std::unique_ptr<apGdalTransform>> reprojection_;
  double inverseGeoTransform_[6] = {0, 1, 0, 0, 0, 1};
  bool inverseGeoTransformValid_ = false;
  PlanetPlacement renderPlanet_;
  bool renderPlanetValid_ = false;
};

nxBase* GeogImageMapShader_create_colour();
nxBase* GeogImageMapShader_create_displacement();
void GeogImageMapShader_destroy(nxBase* node);
