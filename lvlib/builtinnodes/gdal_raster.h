// The application's one door to GDAL and OGR: registration and the error hook, rasters opened
// for reading (size, first band, geotransform, projection text) and the coordinate-system
// queries of the geo-referenced heightfield loader, all in this system's types.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

// GDAL's drivers registered; the error handler is installed the first time. nxlib's GDAL hook.
void apRegisterGDAL();
// "GDAL ERROR " + number + ": " + message to the debug output; the class is ignored.
void apGDALErrorHandler(int errorClass, int errorNumber, const char* message);

// GDAL also opens names of archives, URLs and virtual files ("/vsi..."); every call here that
// takes a path first requires it to be an existing regular file on a local disk.
bool apGdalIsLocalRegularFile(const nxString& path);
// Whether a GDAL driver recognises the file (registering GDAL first).
bool apGdalIdentifyDriver(const nxString& path);

struct apGdalBandInfo {
  double offset = 0.0;
  double scale = 1.0;
  double minimum = 0.0;
  double maximum = 0.0;
  bool hasNoData = false;
  double noData = 0.0;
  nxString unit;
};

// A dataset open for reading; closed by Close or the destructor.
class apGdalRaster {
 public:
  apGdalRaster() = default;
  ~apGdalRaster();
  apGdalRaster(const apGdalRaster&) = delete;
  apGdalRaster& operator=(const apGdalRaster&) = delete;

  bool Open(const nxString& path);
  void Close();
  bool IsOpen() const { return dataset_ != nullptr; }
  int Width() const;
  int Height() const;
  bool HasBand1() const;
  // Only with HasBand1.
  apGdalBandInfo Band1() const;
  // Row `row` of band 1 as Width() floats; false when GDAL reports a failure.
  bool ReadRow(int row, float* out) const;
  // The six numbers; false when the dataset has none.
  bool GeoTransform(double out[6]) const;
  // Empty when the dataset has none.
  nxString ProjectionText() const;

 private:
  void* dataset_ = nullptr;  // GDALDatasetH, owned
};

// A point of a coordinate system converted to the geographic system of the same datum.
class apGeographicTransform {
 public:
  // From the projection text of a dataset; IsValid false when it yields no transformation.
  explicit apGeographicTransform(const nxString& projectionText);
  ~apGeographicTransform();
  apGeographicTransform(const apGeographicTransform&) = delete;
  apGeographicTransform& operator=(const apGeographicTransform&) = delete;

  bool IsValid() const { return transform_ != nullptr; }
  bool IsProjected() const { return projected_; }
  // (x, y) in the source system to latitude and longitude in degrees; false when it fails.
  bool ToLatLong(double x, double y, double& latitude, double& longitude) const;

 private:
  void* transform_ = nullptr;  // OGRCoordinateTransformation*, owned
  bool projected_ = false;
};

// The semi-major axis in metres of the system the text describes; false for an empty text or
// when OGR cannot tell.
bool apGdalSemiMajorAxis(const nxString& projectionText, double& metres);
// The "Coordinate system:" body of the projection information: the text re-formatted, or what
// remains of it where parsing stopped followed by "No coordinate system defined".
nxString apGdalCoordinateSystemText(const nxString& projectionText);
