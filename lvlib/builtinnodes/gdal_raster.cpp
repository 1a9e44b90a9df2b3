// GDAL and OGR behind this system's types; no other file of the application includes them.
#include "lvlib/builtinnodes/gdal_raster.h"

#include <gdal.h>
#include <ogr_spatialref.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>

#include "nxlib/foundation/console.h"

namespace {

constexpr const char* kNoCoordinateSystem = "No coordinate system defined";

void CPL_STDCALL ErrorTrampoline(CPLErr errorClass, CPLErrorNum number, const char* message) {
  apGDALErrorHandler(static_cast<int>(errorClass), static_cast<int>(number), message);
}

GDALDatasetH Dataset(void* p) { return static_cast<GDALDatasetH>(p); }

}  // namespace

void apRegisterGDAL() {
  GDALAllRegister();
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) CPLSetErrorHandler(ErrorTrampoline);
}

void apGDALErrorHandler(int, int errorNumber, const char* message) {
  nxString text;
  text.SetInt(errorNumber, "%d");
  nxPrintDebugMessage(nxString("GDAL ERROR ") + text + ": " + (message ? message : ""));
}

bool apGdalIsLocalRegularFile(const nxString& path) {
  struct stat st;
  return path.Length() > 0 && ::stat(path.Str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool apGdalIdentifyDriver(const nxString& path) {
  if (!apGdalIsLocalRegularFile(path)) return false;
  apRegisterGDAL();
  return GDALIdentifyDriver(path.Str(), nullptr) != nullptr;
}

apGdalRaster::~apGdalRaster() { Close(); }

bool apGdalRaster::Open(const nxString& path) {
  Close();
  if (!apGdalIsLocalRegularFile(path)) return false;
  apRegisterGDAL();
  dataset_ = GDALOpen(path.Str(), GA_ReadOnly);
  return dataset_ != nullptr;
}

void apGdalRaster::Close() {
  if (dataset_) GDALClose(Dataset(dataset_));
  dataset_ = nullptr;
}

int apGdalRaster::Width() const { return dataset_ ? GDALGetRasterXSize(Dataset(dataset_)) : 0; }
int apGdalRaster::Height() const { return dataset_ ? GDALGetRasterYSize(Dataset(dataset_)) : 0; }

bool apGdalRaster::HasBand1() const {
  return dataset_ && GDALGetRasterCount(Dataset(dataset_)) >= 1 &&
         GDALGetRasterBand(Dataset(dataset_), 1) != nullptr;
}

apGdalBandInfo apGdalRaster::Band1() const {
  apGdalBandInfo info;
  GDALRasterBandH band = GDALGetRasterBand(Dataset(dataset_), 1);
  if (!band) return info;
  info.offset = GDALGetRasterOffset(band, nullptr);
  info.scale = GDALGetRasterScale(band, nullptr);
  info.minimum = GDALGetRasterMinimum(band, nullptr);
  info.maximum = GDALGetRasterMaximum(band, nullptr);
  int has = 0;
  info.noData = GDALGetRasterNoDataValue(band, &has);
  info.hasNoData = has != 0;
  const char* unit = GDALGetRasterUnitType(band);
  info.unit = unit ? unit : "";
  return info;
}

bool apGdalRaster::ReadRow(int row, float* out) const {
  GDALRasterBandH band = dataset_ ? GDALGetRasterBand(Dataset(dataset_), 1) : nullptr;
  if (!band) return false;
  const int width = Width();
  return GDALRasterIO(band, GF_Read, 0, row, width, 1, out, width, 1, GDT_Float32, 0, 0) == CE_None;
}

bool apGdalRaster::GeoTransform(double out[6]) const {
  return dataset_ && GDALGetGeoTransform(Dataset(dataset_), out) == CE_None;
}

nxString apGdalRaster::ProjectionText() const {
  const char* text = dataset_ ? GDALGetProjectionRef(Dataset(dataset_)) : nullptr;
  return nxString(text ? text : "");
}

apGeographicTransform::apGeographicTransform(const nxString& projectionText) {
  OGRSpatialReference source;
  // Latitude and longitude come back in that order only with the traditional axis order.
  source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (projectionText.Length() == 0 || source.importFromWkt(projectionText.Str()) != OGRERR_NONE)
    return;
  projected_ = source.IsProjected() != 0;
  std::unique_ptr<OGRSpatialReference> geographic(source.CloneGeogCS());
  if (!geographic) return;
  geographic->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  transform_ = OGRCreateCoordinateTransformation(&source, geographic.get());
}

apGeographicTransform::~apGeographicTransform() {
  if (transform_)
    OGRCoordinateTransformation::DestroyCT(static_cast<OGRCoordinateTransformation*>(transform_));
}

bool apGeographicTransform::ToLatLong(double x, double y, double& latitude,
                                      double& longitude) const {
  if (!transform_) return false;
  double px = x, py = y;
  if (!static_cast<OGRCoordinateTransformation*>(transform_)->Transform(1, &px, &py)) return false;
  longitude = px;
  latitude = py;
  return true;
}

bool apGdalSemiMajorAxis(const nxString& projectionText, double& metres) {
  if (projectionText.Length() == 0) return false;
  OGRSpatialReference srs;
  if (srs.importFromWkt(projectionText.Str()) != OGRERR_NONE) return false;
  OGRErr error = OGRERR_NONE;
  const double axis = srs.GetSemiMajor(&error);
  if (error != OGRERR_NONE) return false;
  metres = axis;
  return true;
}

nxString apGdalCoordinateSystemText(const nxString& projectionText) {
  if (projectionText.Length() == 0) return kNoCoordinateSystem;
  OGRSpatialReference srs;
  const char* rest = projectionText.Str();
  if (srs.importFromWkt(&rest) == OGRERR_NONE) {
    char* pretty = nullptr;
    if (srs.exportToPrettyWkt(&pretty, FALSE) == OGRERR_NONE && pretty) {
      nxString text(pretty);
      CPLFree(pretty);
      return text;
    }
    CPLFree(pretty);
  }
  return nxString(rest ? rest : "") + kNoCoordinateSystem;
}
