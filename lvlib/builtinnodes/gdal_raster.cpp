// GDAL and OGR behind this system's types; no other file of the application includes them.
#include "lvlib/builtinnodes/gdal_raster.h"

#include <gdal.h>
#include <ogr_spatialref.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/gdal_test_util.h"
#include "nxlib/foundation/console.h"

namespace {

constexpr const char* kNoCoordinateSystem = "No coordinate system defined";

void CPL_STDCALL ErrorTrampoline(CPLErr errorClass, CPLErrorNum number, const char* message) {
  apGDALErrorHandler(static_cast<int>(errorClass), static_cast<int>(number), message);
}

GDALDatasetH Dataset(void* p) { return static_cast<GDALDatasetH>(p); }

// The only drivers a raster is opened with: each reads the one local file it is given (with its
// own header or world file at most). Drivers such as VRT name other files, archives or URLs
// inside the file, and so reach past the "local regular file" check.
const char* const kAllowedDrivers[] = {"GTiff", "AAIGrid", "USGSDEM", "SRTMHGT", "DTED", "BT",
                                       "EHdr",  "ENVI",    "PNG",     "JPEG",    nullptr};

// Sidecars GDAL may read beside a raster: its world file, coordinate system, header and saved
// band facts. Larger files are no sidecar of a raster and are left out.
constexpr off_t kMaxSidecarBytes = 1 << 20;

bool IsSmallRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSidecarBytes;
}

// The names GDAL is told exist in the raster's folder: the raster and those of its own sidecars
// that are there. GDAL then neither lists the folder nor probes it for other files (overviews,
// masks, metadata of other products).
class SiblingList {
 public:
  explicit SiblingList(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    names.push_back(name);
    const std::string candidates[] = {
        stem + ".tfw", stem + ".tifw", stem + ".tiffw", stem + ".wld", stem + ".jgw",
        stem + ".pgw", stem + ".prj",  stem + ".hdr",   name + ".hdr", name + ".aux.xml",
    };
    for (const std::string& candidate : candidates)
      if (candidate != name && IsSmallRegularFile(folder + candidate)) names.push_back(candidate);
    for (std::string& n : names) pointers.push_back(&n[0]);
    pointers.push_back(nullptr);
  }
  char** List() { return pointers.data(); }

 private:
  std::vector<std::string> names;
  std::vector<char*> pointers;
};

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
  // GDAL reads "/vsi..." names as virtual files whatever is on the disk.
  return path.Length() > 0 && std::string(path.Str()).compare(0, 4, "/vsi") != 0 &&
         ::stat(path.Str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool apGdalIdentifyDriver(const nxString& path) {
  if (!apGdalIsLocalRegularFile(path)) return false;
  apRegisterGDAL();
  SiblingList siblings(path.Str());
  return GDALIdentifyDriverEx(path.Str(), GDAL_OF_RASTER, kAllowedDrivers, siblings.List()) !=
         nullptr;
}

apGdalRaster::~apGdalRaster() { Close(); }

bool apGdalRaster::Open(const nxString& path) {
  Close();
  if (!apGdalIsLocalRegularFile(path)) return false;
  apRegisterGDAL();
  SiblingList siblings(path.Str());
  dataset_ = GDALOpenEx(path.Str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                        kAllowedDrivers, nullptr, siblings.List());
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

int apGdalRaster::BandCount() const { return dataset_ ? GDALGetRasterCount(Dataset(dataset_)) : 0; }

apGdalBand apGdalRaster::Band(int number) const {
  apGdalBand info;
  if (!dataset_ || number < 1 || number > BandCount()) return info;
  GDALRasterBandH band = GDALGetRasterBand(Dataset(dataset_), number);
  if (!band) return info;
  info.exists = true;
  info.colourInterp = static_cast<int>(GDALGetRasterColorInterpretation(band));
  info.dataType = static_cast<int>(GDALGetRasterDataType(band));
  info.width = GDALGetRasterBandXSize(band);
  info.height = GDALGetRasterBandYSize(band);
  GDALGetBlockSize(band, &info.blockWidth, &info.blockHeight);
  int has = 0;
  info.noData = GDALGetRasterNoDataValue(band, &has);
  info.hasNoData = has != 0;
  if (GDALColorTableH table = GDALGetRasterColorTable(band)) {
    info.hasColourTable = true;
    info.paletteInterp = static_cast<int>(GDALGetPaletteInterpretation(table));
    info.entryCount = GDALGetColorEntryCount(table);
  }
  return info;
}

bool apGdalRaster::ColourEntry(int number, int entry, short out[4]) const {
  if (!dataset_ || number < 1 || number > BandCount()) return false;
  GDALRasterBandH band = GDALGetRasterBand(Dataset(dataset_), number);
  GDALColorTableH table = band ? GDALGetRasterColorTable(band) : nullptr;
  const GDALColorEntry* e = table ? GDALGetColorEntry(table, entry) : nullptr;
  if (!e) return false;
  out[0] = e->c1;
  out[1] = e->c2;
  out[2] = e->c3;
  out[3] = e->c4;
  return true;
}

bool apGdalRaster::ReadBlock(int number, int bx, int by, void* buffer) const {
  if (!dataset_ || number < 1 || number > BandCount()) return false;
  GDALRasterBandH band = GDALGetRasterBand(Dataset(dataset_), number);
  return band && GDALReadBlock(band, bx, by, buffer) == CE_None;
}

int apGdalDataTypeBytes(int dataType) {
  return GDALGetDataTypeSizeBits(static_cast<GDALDataType>(dataType)) / 8;
}

void apGdalCopyToBytes(const void* source, int dataType, std::size_t count, unsigned char* out) {
  const int bytes = apGdalDataTypeBytes(dataType);
  if (bytes <= 0) return;
  GDALCopyWords64(source, static_cast<GDALDataType>(dataType), bytes, out, GDT_Byte, 1,
                  static_cast<GPtrDiff_t>(count));
}

void apGdalCopyToInt32(const void* source, int dataType, std::size_t count, int32_t* out) {
  const int bytes = apGdalDataTypeBytes(dataType);
  if (bytes <= 0) return;
  GDALCopyWords64(source, static_cast<GDALDataType>(dataType), bytes, out, GDT_Int32, 4,
                  static_cast<GPtrDiff_t>(count));
}

bool apGdalInvGeoTransform(const double geoTransform[6], double inverse[6]) {
  double in[6];
  for (int i = 0; i < 6; ++i) in[i] = geoTransform[i];
  return GDALInvGeoTransform(in, inverse) != 0;
}

void apGdalApplyGeoTransform(const double geoTransform[6], double x, double y, double& outX,
                             double& outY) {
  double in[6];
  for (int i = 0; i < 6; ++i) in[i] = geoTransform[i];
  GDALApplyGeoTransform(in, x, y, &outX, &outY);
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

apGdalTransform::~apGdalTransform() {
  if (transform_) OGRCoordinateTransformation::DestroyCT(transform_);
}

bool apGdalTransform::Transform(double& x, double& y) const {
  if (!transform_) return false;
  double px = x, py = y;
  if (!transform_->Transform(1, &px, &py)) return false;
  x = px;
  y = py;
  return true;
}

std::unique_ptr<apGdalTransform> apGdalTransform::Clone() const {
  OGRCoordinateTransformation* copy = transform_ ? transform_->Clone() : nullptr;
  return copy ? std::make_unique<apGdalTransform>(copy) : nullptr;
}

apGdalCoordinateSystem::apGdalCoordinateSystem(const nxString& projectionText, bool printReadable) {
  if (projectionText.Length() == 0) return;
  auto source = std::make_unique<OGRSpatialReference>();
  // Longitude first, latitude second, whatever the authority says.
  source->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const char* text = projectionText.Str();
  if (source->importFromWkt(&text) != OGRERR_NONE) return;
  if (printReadable) {
    source->dumpReadable();
    source->morphFromESRI();
    source->dumpReadable();
    std::fflush(stdout);
  }
  if (OGRSpatialReference* geographic = source->CloneGeogCS()) {
    geographic->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    geographic_ = geographic;
  }
  source_ = source.release();
}

apGdalCoordinateSystem::~apGdalCoordinateSystem() {
  if (geographic_) geographic_->Release();
  if (source_) source_->Release();
}

bool apGdalCoordinateSystem::IsProjected() const { return source_ && source_->IsProjected(); }

std::unique_ptr<apGdalTransform> apGdalCoordinateSystem::Make(bool toGeographic) const {
  if (!source_ || !geographic_) return nullptr;
  OGRCoordinateTransformation* t = toGeographic
                                       ? OGRCreateCoordinateTransformation(source_, geographic_)
                                       : OGRCreateCoordinateTransformation(geographic_, source_);
  return t ? std::make_unique<apGdalTransform>(t) : nullptr;
}

std::unique_ptr<apGdalTransform> apGdalCoordinateSystem::ToGeographic() const { return Make(true); }

std::unique_ptr<apGdalTransform> apGdalCoordinateSystem::FromGeographic() const {
  return Make(false);
}

// ---- the test fixtures' writer

void apTestUseSystemGeoData() {
  for (const char* name : {"PROJ_LIB", "PROJ_DATA", "GDAL_DATA"}) {
    struct stat st;
    const char* folder = std::getenv(name);
    if (folder && (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))) ::unsetenv(name);
  }
}

bool apTestWriteGeoTiff(const std::string& path, const apTestRaster& r) {
  apTestUseSystemGeoData();
  apRegisterGDAL();
  GDALDriverH driver = GDALGetDriverByName(r.driver.c_str());
  if (!driver) return false;
  const bool tiff = r.driver == "GTiff";
  GDALDataType type = GDT_Float32;
  if (r.type == apTestRaster::kByte) type = GDT_Byte;
  if (r.type == apTestRaster::kUInt16) type = GDT_UInt16;
  if (r.type == apTestRaster::kInt16) type = GDT_Int16;
  const int bands = 1 + static_cast<int>(r.moreBands.size());
  // Grey photometry keeps every band's interpretation as set below.
  char photometric[] = "PHOTOMETRIC=MINISBLACK";
  char* options[] = {photometric, nullptr};
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), r.width, r.height, bands, type,
                               tiff && r.colourTable.empty() ? options : nullptr);
  if (!ds) return false;
  if (r.hasGeoTransform) GDALSetGeoTransform(ds, const_cast<double*>(r.geoTransform));
  if (!r.projectionText.empty()) {
    GDALSetProjection(ds, r.projectionText.c_str());
  } else if (r.epsg != 0) {
    OGRSpatialReference srs;
    srs.importFromEPSG(r.epsg);
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    GDALSetProjection(ds, wkt);
    CPLFree(wkt);
  }
  bool ok = true;
  const auto write = [&](GDALRasterBandH band, std::vector<float> values) {
    values.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height), 0.0f);
    ok = ok && GDALRasterIO(band, GF_Write, 0, 0, r.width, r.height, values.data(), r.width,
                            r.height, GDT_Float32, 0, 0) == CE_None;
  };
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  if (r.hasNoData) GDALSetRasterNoDataValue(band, r.noData);
  if (r.scale != 1.0) GDALSetRasterScale(band, r.scale);
  if (r.offset != 0.0) GDALSetRasterOffset(band, r.offset);
  if (!r.unit.empty()) GDALSetRasterUnitType(band, r.unit.c_str());
  if (!r.colourTable.empty()) {
    GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
    for (size_t i = 0; i < r.colourTable.size(); ++i) {
      const GDALColorEntry e = {r.colourTable[i][0], r.colourTable[i][1], r.colourTable[i][2],
                                r.colourTable[i][3]};
      GDALSetColorEntry(table, static_cast<int>(i), &e);
    }
    GDALSetRasterColorTable(band, table);
    GDALDestroyColorTable(table);
  }
  if (r.colourInterp > 0 || (tiff && r.colourInterp == 0))
    GDALSetRasterColorInterpretation(band, static_cast<GDALColorInterp>(r.colourInterp));
  write(band, r.values);
  for (size_t i = 0; i < r.moreBands.size(); ++i) {
    const apTestBand& b = r.moreBands[i];
    GDALRasterBandH more = GDALGetRasterBand(ds, static_cast<int>(i) + 2);
    if (b.hasNoData) GDALSetRasterNoDataValue(more, b.noData);
    if (tiff || b.colourInterp != 0)
      GDALSetRasterColorInterpretation(more, static_cast<GDALColorInterp>(b.colourInterp));
    write(more, b.values);
  }
  GDALClose(ds);
  return ok;
}
