// GeoTIFF fixtures for the tests of the raster loaders, written with GDAL's GTiff driver (the
// writer sits in the GDAL door, so that plug-in tests need no GDAL of their own).
#pragma once

#include <array>
#include <string>
#include <vector>

// A band after the first one.
struct apTestBand {
  std::vector<float> values;  // row by row
  int colourInterp = 0;       // GDAL's number; 0 leaves it undefined
  bool hasNoData = false;
  double noData = 0.0;
};

struct apTestRaster {
  enum Type { kByte, kUInt16, kFloat32, kInt16 };
  int width = 1;
  int height = 1;
  Type type = kFloat32;
  std::vector<float> values;  // row by row, the raster's top row first
  bool hasGeoTransform = false;
  double geoTransform[6] = {0, 1, 0, 0, 0, -1};
  int epsg = 0;  // the coordinate system, 0 for none
  bool hasNoData = false;
  double noData = 0.0;
  double scale = 1.0;
  double offset = 0.0;
  std::string unit;
  int colourInterp = -1;  // band 1's, GDAL's number; -1 leaves the driver's choice
  std::vector<std::array<short, 4>> colourTable;  // band 1's, RGB entries; empty for none
  std::string projectionText;                     // written instead of epsg when not empty
  std::vector<apTestBand> moreBands;              // bands 2, 3, ...
  std::string driver = "GTiff";
  bool tiled = false;  // GTiff in 256 x 256 tiles instead of strips
};

// Start-up tests point PROJ_LIB and GDAL_DATA at the application's own data folders, which a
// test build lacks; this forgets such values so that GDAL and PROJ use the system's data.
void apTestUseSystemGeoData();

// False when GDAL could not write the file.
bool apTestWriteGeoTiff(const std::string& path, const apTestRaster& raster);
