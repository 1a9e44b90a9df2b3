// The application's one door to GDAL and OGR: registration and the error hook, rasters opened
// for reading (size, bands, blocks, colour tables, geotransform, projection text) and the
// coordinate systems and transformations of the geo-referenced loaders, in this system's types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "nxlib/foundation/string.h"

// GDAL's drivers registered; the error handler is installed the first time. nxlib's GDAL hook.
void apRegisterGDAL();
// "GDAL ERROR " + number + ": " + message to the debug output; the class is ignored.
void apGDALErrorHandler(int errorClass, int errorNumber, const char* message);

// GDAL also opens names of archives, URLs and virtual files ("/vsi..."); every call here that
// takes a path first requires it to be an existing regular file on a local disk. Names a file
// gives GDAL itself never reach the network: GDAL's network file systems open nothing, its HTTP
// requests fail without a connection, PROJ downloads no grids and VRT pixel functions run no
// Python; every local file GDAL opens must be a regular file and is opened without blocking. A
// call that met such a name fails with an "ERROR: " line naming the file and the name.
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

// What one band of a raster tells about itself; numbers are GDAL's (colour interpretation,
// data type, palette interpretation).
struct apGdalBand {
  bool exists = false;
  int colourInterp = 0;
  int dataType = 0;
  int width = 0;
  int height = 0;
  int blockWidth = 0;
  int blockHeight = 0;
  bool hasNoData = false;
  double noData = 0.0;
  bool hasColourTable = false;
  int paletteInterp = 0;
  int entryCount = 0;
};

// Bytes of one sample of a GDAL data type; 0 for an unknown type.
int apGdalDataTypeBytes(int dataType);
// count samples of dataType converted as GDAL converts (rounded and clamped to the target).
void apGdalCopyToBytes(const void* source, int dataType, std::size_t count, unsigned char* out);
void apGdalCopyToInt32(const void* source, int dataType, std::size_t count, int32_t* out);
// false when the geotransform cannot be inverted.
bool apGdalInvGeoTransform(const double geoTransform[6], double inverse[6]);
void apGdalApplyGeoTransform(const double geoTransform[6], double x, double y, double& outX,
                             double& outY);

// A dataset open for reading; closed by Close or the destructor.
class apGdalRaster {
 public:
  apGdalRaster() = default;
  ~apGdalRaster();
  apGdalRaster(const apGdalRaster&) = delete;
  apGdalRaster& operator=(const apGdalRaster&) = delete;

  bool Open(const nxString& path);
  void Close();
  // The path of the last Open.
  const nxString& Path() const { return path_; }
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

  int BandCount() const;
  // Bands are numbered from 1; exists is false for a band GDAL cannot give.
  apGdalBand Band(int number) const;
  // The first four components of a colour-table entry; false without the entry.
  bool ColourEntry(int band, int entry, short out[4]) const;
  // The natural block (bx, by) of a band into buffer, blockWidth x blockHeight samples of the
  // band's data type; false when GDAL reports a failure.
  bool ReadBlock(int band, int bx, int by, void* buffer) const;

 private:
  void* dataset_ = nullptr;  // GDALDatasetH, owned
  nxString path_;            // for the messages of reads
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
  void* transform_ = nullptr;  // OGRCoordinateTransformationH, owned
  bool projected_ = false;
};

// Says in a warning line naming the file (by its name, without the folder) which of the corners NW,
// NE, SE and SW (in that order) the raster's coordinate system could not convert to latitude and
// longitude (a projection used far outside its zone), since each keeps a fallback that places the
// raster elsewhere; nothing when all four were converted.
void apWarnUnconvertedCorners(const nxString& path, const bool converted[4]);

// The semi-major axis in metres of the system the text describes; false for an empty text or
// when OGR cannot tell.
bool apGdalSemiMajorAxis(const nxString& projectionText, double& metres);
// The "Coordinate system:" body of the projection information: the text re-formatted, or what
// remains of it where parsing stopped followed by "No coordinate system defined".
nxString apGdalCoordinateSystemText(const nxString& projectionText);

// One coordinate transformation; OGR's transformations are not safe to share between threads,
// so each thread uses its own Clone.
class apGdalTransform {
 public:
  // transform: an OGRCoordinateTransformationH, owned from here on.
  explicit apGdalTransform(void* transform) : transform_(transform) {}
  ~apGdalTransform();
  apGdalTransform(const apGdalTransform&) = delete;
  apGdalTransform& operator=(const apGdalTransform&) = delete;

  // (x, y) in place; false when the point cannot be transformed.
  bool Transform(double& x, double& y) const;
  // Null when OGR cannot copy it.
  std::unique_ptr<apGdalTransform> Clone() const;

 private:
  void* transform_;  // OGRCoordinateTransformationH, owned
};

// A raster's coordinate system read from its projection text, with the transformations between
// it and its geographic system (x is the longitude, y the latitude).
class apGdalCoordinateSystem {
 public:
  // With printReadable the system is printed to standard output as read and again after the
  // conversion from ESRI's conventions.
  apGdalCoordinateSystem(const nxString& projectionText, bool printReadable);
  ~apGdalCoordinateSystem();
  apGdalCoordinateSystem(const apGdalCoordinateSystem&) = delete;
  apGdalCoordinateSystem& operator=(const apGdalCoordinateSystem&) = delete;

  bool IsValid() const { return source_ != nullptr; }
  bool IsProjected() const;
  // Null when the system has no geographic system or OGR makes no transformation.
  std::unique_ptr<apGdalTransform> ToGeographic() const;
  std::unique_ptr<apGdalTransform> FromGeographic() const;

 private:
  std::unique_ptr<apGdalTransform> Make(bool toGeographic) const;

  void* source_ = nullptr;      // OGRSpatialReferenceH, owned
  void* geographic_ = nullptr;  // OGRSpatialReferenceH, owned
};
