// GeoTIFF fixtures for the tests of the heightfield loaders, written with GDAL's GTiff driver.
#pragma once

#include <string>
#include <vector>

struct apTestRaster {
  enum Type { kByte, kUInt16, kFloat32 };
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
};

// Start-up tests point PROJ_LIB and GDAL_DATA at the application's own data folders, which a
// test build lacks; this forgets such values so that GDAL and PROJ use the system's data.
void apTestUseSystemGeoData();

// False when GDAL could not write the file.
bool apTestWriteGeoTiff(const std::string& path, const apTestRaster& raster);
