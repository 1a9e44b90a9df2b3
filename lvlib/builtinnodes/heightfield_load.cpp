// HeightfieldLoad: terrain files, images with their world files, new flat grids, the statistics
// and the switching between the two sources.
#include "lvlib/builtinnodes/heightfield_load.h"

#include <cmath>
#include <cstring>
#include <new>

#include "lvlib/builtinnodes/world_file.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text {
// Evaluates a heightfield node from one of two sources, a file or a new flat grid, and writes the
// heights into the node's own float map. Parameter changes drop old data or adjust the
// georeference; the reading itself happens in HfOperateImp, which tries a source once and keeps
// the outcome in a tried and a succeeded flag per source. Each loader fills the map first, then
// sets the height range and the scale, and refreshes the displayed statistics. OnParamChanged
// keeps the two sources exclusive and resets the flags when a grid is dropped.
constexpr const char* kCannotLocate = " : Cannot locate file ";
constexpr const char* kLoading = "Loading heightfield: ";
constexpr const char* kLoadingShort = "Loading heightfield";
}  // namespace text

constexpr double kPi = 3.14159265358979323846;
constexpr double kWorldFileRadius = 6378000.0;  // metres, a sphere

bool Is(const nxString& name, const char* param) { return std::strcmp(name.Str(), param) == 0; }

bool IsCorner(const nxString& name) {
  return Is(name, "NW_corner_lat_long") || Is(name, "NE_corner_lat_long") ||
         Is(name, "SE_corner_lat_long") || Is(name, "SW_corner_lat_long");
}

bool ByUser(const nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

// A divisor kept at least 1e-12 away from 0, keeping its sign.
double SafeDivisor(double d) {
  // A grid one point wide has an extent of 0, so its spacing becomes metres / 1e-12, a huge but
  // finite number instead of a division by zero.
  if (std::fabs(d) >= 1e-12) return d;
  return d < 0 ? -1e-12 : 1e-12;
}

}  // namespace

nxString apHeightRangeText(double minHeight, double maxHeight) {
  nxString lo, hi, range;
  lo.SetMetric(minHeight, "%.6f");
  hi.SetMetric(maxHeight, "%.6f");
  range.SetMetric(maxHeight - minHeight, "%.6f");
  return nxString("min = ") + lo + ", max = " + hi + ", range = " + range;
}

HeightfieldLoad::HeightfieldLoad() {
  Terrain_Init(&terrain_);
  file_.SetIsHidden();
  linkHint_.SetIsHeightfieldFile(true);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  // These helpers act on the parameter declared last, so each call has to follow its Param
  // directly; another declaration in between would be renamed or left unsaved instead.
  auto last = [this]() { return NumParams() - 1; };
  auto named = [this, last](const char* display) { SetParamDisplayName(last(), display); };
  auto output = [this, last]() { SetParamShouldBeSaved(last(), false); };

  Gui(kNxGuiBeginLabelGroup);
  Param(readFromFile_, "read_from_file", 1);
  Param(file_, "filename", nxString(), &linkHint_);
  Param(georeference_, "georeference", 0);
  Param(autoGeoreference_, "auto_georeference_from_file", 1);
  Param(nwCorner_, "NW_corner_lat_long", nx2Vector(1, 0));
  Param(neCorner_, "NE_corner_lat_long", nx2Vector(1, 1));
  Param(seCorner_, "SE_corner_lat_long", nx2Vector(0, 1));
  Param(swCorner_, "SW_corner_lat_long", nx2Vector(0, 0));
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginLabelGroup);
  Param(newHeightfield_, "new_heightfield", 0);
  Param(sizeInPixels_, "size_in_pixels", nx2Vector(1000, 1000));
  named("Number of points");
  Param(sizeInMetres_, "size_in_metres", nx2Vector(10000, 10000));
  Gui(kNxGuiEndLabelGroup);
  Param(infoSeparator_, "info_separator", nxString("Statistics"), &separatorHint_);
  output();
  Param(xySize_, "xy_size", nx2Vector(0, 0));
  named("XY size (metres)");
  output();
  Param(heightRange_, "height_range", nxString());
  named("Height range:");
  output();
}

HeightfieldLoad::~HeightfieldLoad() { delete[] terrain_.heights; }

int HeightfieldLoad::HfOperateImp() {
  if (HfIsValid()) return 1;
  // A new name earns a new attempt. AcceptChange must follow, or each later evaluation would see
  // the same change and read the file again.
  if (file_.HasChanged()) {
    fileTried_ = false;
    file_.AcceptChange();
  }
  // A corner edit invalidates the node but leaves fileTried_ set, so the loaded grid is validated
  // again without being read.
  if (readFromFile_ && !fileTried_) {
    fileSucceeded_ = LoadFromFile();
    fileTried_ = true;
    if (!fileSucceeded_) return 0;
  }
  if (newHeightfield_ && !newTried_) {
    newSucceeded_ = MakeNewGrid();
    newTried_ = true;
    if (!newSucceeded_) return 0;
  }
  // A source that failed keeps the node invalid until a change clears it, rather than passing
  // an empty grid on as valid at the next evaluation.
  if ((readFromFile_ && !fileSucceeded_) || (newHeightfield_ && !newSucceeded_)) return 0;
  HfValidate();
  return 1;
}

void HeightfieldLoad::Progress(const nxString& label, float fraction) {
  // Progress is shown only in a window; the start of a load is also a line of the log, so a
  // command-line run says which file it is reading.
  if (fraction == 0.0f) nxOutMsg(label);
  ReportProgress(progressId_, label, fraction, -1.0f);
}

bool HeightfieldLoad::LoadFromFile() {
  nxString path = file_.FullPath();
  if (path.Length() == 0) return false;
  nxScopedErrorsWarningsContext context(this, nullptr);
  // The resolver may rewrite path, so the error message uses this copy of the name as it was
  // before the lookup.
  const nxString asGiven = path;
  if (!nxCallBackLoadUserResource || !nxCallBackLoadUserResource(path)) {
    nxError(Name() + text::kCannotLocate + asGiven);
    return false;
  }
  const bool ok =
      path.Extension(true, false) == nxString("lvt") ? ReadTerrainFile(path) : ReadImage(path);
  if (ok) nxLibraryAddHeightfield(path, nxLibraryAddOption());
  RefreshStatistics();
  return ok;
}

bool HeightfieldLoad::ReadTerrainFile(const nxString& path) {
  const nxString label = nxString(text::kLoading) + path;
  Progress(label, 0.0f);
  bool read = false;
  try {
    // The first call supplies the sizes, Terrain_Allocate makes room for them, and the last call
    // fills in the heights. The order matters: terrain_.heights is evaluated again for the last
    // call, after the allocation has set up the buffer.
    read = Terrain_OpenFile(&terrain_, terrain_.heights, path.Str(), 0) &&
           Terrain_Allocate(&terrain_, terrain_.xPoints, terrain_.yPoints) &&
           Terrain_OpenFile(&terrain_, terrain_.heights, path.Str(), 1);
  } catch (const std::bad_alloc&) {
    nxError(terrain_text::kNoMemory);
  }
  if (!read) {
    Terrain_Allocate(&terrain_, 1, 1);
    Progress(label, 1.0f);
    return false;
  }
  Progress(label, 0.5f);
  Terrain_FindZRange(&terrain_, terrain_.heights);
  const int w = terrain_.xPoints, h = terrain_.yPoints;
  nxFloatMap::Init(0, 0, w, h);
  if (HasPixels()) {
    // Row r starts at r * w in the source. The offset is computed in size_t because the product
    // can pass the int limit: 50000 * 50000 is 2.5e9.
    for (int r = 0; r < h; ++r)
      std::memcpy(&Pixel(0, r), terrain_.heights + static_cast<size_t>(r) * w, sizeof(float) * w);
  }
  HfSetMinZ(terrain_.minZ);
  HfSetMaxZ(terrain_.maxZ);
  HfSetScaleEnabled(1);
  // The file's Y scale is the height scale: older files carry a Z scale of 30 for any terrain.
  HfSetScale(terrain_.xScale, terrain_.yScale, terrain_.yScale);
  Terrain_Allocate(&terrain_, 1, 1);
  Progress(label, 1.0f);
  RefreshStatistics();
  return HasPixels();
}

bool HeightfieldLoad::ReadImage(const nxString& path) {
  const nxString label = nxString(text::kLoading) + path;
  Progress(label, 0.0f);
  nxImage image;
  if (!image.ReadFile(path.Str(), nullptr)) {
    Progress(text::kLoadingShort, 1.0f);
    RefreshStatistics();
    return false;
  }
  Progress(label, 0.5f);
  const int w = image.Width(), h = image.Height();
  nxFloatMap::Init(0, 0, w, h);
  // Integer channels arrive as fractions of full scale, so 8-bit 255 and 16-bit 65535 both read as
  // 1.0 and become 256. Float images keep their values as heights.
  const bool integer = image.BytesPerChannel() == 1 || image.BytesPerChannel() == 2;
  for (int r = 0; r < h && HasPixels(); ++r) {
    for (int c = 0; c < w; ++c) {
      const float red = image.FColFromPixel(image.PixelAddress(c, r)).r;
      Pixel(c, r) = integer ? red * 256.0f : red;
    }
  }
  HfFindZRange();
  // Settings left by an earlier file are reset before ReadWorldFile, which may set them again;
  // ApplyGeoreference comes after it so that it passes on the corners just read.
  HfSetScaleEnabled(0);
  HfSetScale(1, 1, 1);
  HfSetLatLongEnabled(0);
  ReadWorldFile(path);
  ApplyGeoreference();
  Progress(label, 1.0f);
  RefreshStatistics();
  return true;
}

void HeightfieldLoad::ReadWorldFile(const nxString& path) {
  const nxString name = apWorldFileName(path);
  apWorldFile world;
  if (name.Length() == 0 || !apReadWorldFile(name, world)) return;
  const double px = world.PixelSizeX(), py = world.PixelSizeY();
  const double x0 = world.OriginX(), y0 = world.OriginY();
  HfSetScaleEnabled(1);
  // Degrees become metres as an arc length, radians times radius. At latitude 45, 0.001 degrees
  // gives 111.3 m along Y and 111.3 * cos(45) = 78.7 m along X. The absolute value is needed
  // because the Y pixel size is negative when rows run southwards.
  HfSetScale(std::fabs(px * kPi / 180.0) * kWorldFileRadius * std::cos(y0 * kPi / 180.0),
             std::fabs(py * kPi / 180.0) * kWorldFileRadius, 1.0);
  if (!autoGeoreference_) return;
  // The extent counts gaps, not points: 101 points of 0.001 degrees from longitude 10 end at 100 *
  // 0.001 + 10 = 10.1. The corner vectors hold latitude in x and longitude in y.
  const double east = HfXSize() * px + x0, south = HfYSize() * py + y0;
  SetParam("georeference", static_cast<unsigned char>(1), this, true);
  SetParam("NW_corner_lat_long", nx2Vector(y0, x0), this, true);
  SetParam("NE_corner_lat_long", nx2Vector(y0, east), this, true);
  SetParam("SE_corner_lat_long", nx2Vector(south, east), this, true);
  SetParam("SW_corner_lat_long", nx2Vector(south, x0), this, true);
}

bool HeightfieldLoad::MakeNewGrid() {
  const double w = std::floor(sizeInPixels_.x + 0.5), h = std::floor(sizeInPixels_.y + 0.5);
  // A grid needs a point; sizes beyond the image's integer extent are not made.
  if (!(w >= 1 && h >= 1 && w <= 2147483647.0 && h <= 2147483647.0)) return false;
  if (!nxFloatMap::Init(0, 0, static_cast<int>(w), static_cast<int>(h)) || !HasPixels())
    return false;
  nxFloatMap::Fill(0.0f);
  // The size in metres spans the gaps between points: 11 points over 1000 m gives 1000 / 10 = 100
  // m.
  const double sx = sizeInMetres_.x / SafeDivisor(HfXSize());
  const double sy = sizeInMetres_.y / SafeDivisor(HfYSize());
  HfSetMinZ(0.0f);
  HfSetMaxZ(0.0f);
  HfSetScaleEnabled(1);
  HfSetScale(sx, sy, std::sqrt(sx * sy));
  RefreshStatistics();
  return true;
}

void HeightfieldLoad::ApplyGeoreference() {
  HfSetLatLongEnabled(georeference_);
  HfSetLatLongCorners(nwCorner_.x, nwCorner_.y, neCorner_.x, neCorner_.y, seCorner_.x, seCorner_.y,
                      swCorner_.x, swCorner_.y);
}

void HeightfieldLoad::RefreshStatistics() {
  SetParam("xy_size", nx2Vector(std::trunc(HfScaledXSize()), std::trunc(HfScaledYSize())), this,
           true);
  SetParam("height_range", apHeightRangeText(HfMinHeight(), HfMaxHeight()), this);
}

void HeightfieldLoad::ClearFileSource() {
  nxFloatMap::Cleanup();
  fileTried_ = fileSucceeded_ = false;
  RefreshStatistics();
}

void HeightfieldLoad::ClearNewGridSource() {
  nxFloatMap::Cleanup();
  newTried_ = newSucceeded_ = false;
  RefreshStatistics();
}

void HeightfieldLoad::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  // RefreshStatistics writes these two parameters, so returning before the refresh at the end is
  // what stops the calls from recursing without end.
  if (Is(name, "xy_size") || Is(name, "height_range")) {
    nxHeightfield::OnParamChanged(index, changer);
    return;
  }
  if (Is(name, "read_from_file")) {
    // Switching one source on writes 0 to the other, which re-enters this method for that
    // parameter and drops its grid if one was made.
    if (readFromFile_)
      SetParam("new_heightfield", static_cast<unsigned char>(0), this, true);
    else if (fileSucceeded_)
      ClearFileSource();
  } else if (Is(name, "filename")) {
    if (ByUser(changer) && fileSucceeded_) ClearFileSource();
  } else if (Is(name, "new_heightfield")) {
    if (newHeightfield_)
      SetParam("read_from_file", static_cast<unsigned char>(0), this, true);
    else if (newSucceeded_)
      ClearNewGridSource();
  } else if (Is(name, "size_in_pixels") || Is(name, "size_in_metres")) {
    if (newSucceeded_) ClearNewGridSource();
  }
  // ReadWorldFile sets the corners with this node as the changer, so its own writes leave the
  // automatic mode on and a hand edit turns it off.
  if (IsCorner(name) && ByUser(changer))
    SetParam("auto_georeference_from_file", static_cast<unsigned char>(0), this, true);
  if (IsCorner(name) || Is(name, "georeference")) ApplyGeoreference();
  nxHeightfield::OnParamChanged(index, changer);
  RefreshStatistics();
}
