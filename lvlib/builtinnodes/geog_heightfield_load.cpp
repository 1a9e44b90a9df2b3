// GeogHeightfieldLoad: rasters read through the GDAL adapter, NODATA handling, corners through
// OGR, spacing from a projected north-up raster or from the corners, and the information texts.
#include "lvlib/builtinnodes/geog_heightfield_load.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/builtinnodes/heightfield_load.h"
#include "lvlib/builtinnodes/object_generator_or_reader.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/foundation/console.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text = geog_heightfield_text;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFallbackRadius = 6378000.0;  // metres, when the raster names no ellipsoid

bool Is(const nxString& name, const char* param) { return std::strcmp(name.Str(), param) == 0; }

bool IsCorner(const nxString& name) {
  return Is(name, "NW_corner_lat_long") || Is(name, "NE_corner_lat_long") ||
         Is(name, "SE_corner_lat_long") || Is(name, "SW_corner_lat_long");
}

// The node passes itself as changer when it writes its own corners, so those writes fail this test
// and OnParamChanged can tell them from a corner set by hand.
bool ByUser(const nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

// Keeps the sign and raises the magnitude to at least 1e-12: 0 becomes 1e-12 and -1e-13 becomes
// -1e-12, so a quotient stays finite for ordinary numerators.
double SafeDivisor(double d) {
  if (std::fabs(d) >= 1e-12) return d;
  return d < 0 ? -1e-12 : 1e-12;
}

nxString FileNameOf(const nxString& path) {
  nxString folder, name;
  nxExtractFilePathAndName(path, folder, name);
  return name;
}

}  // namespace

void GeogHeightfieldLoad_UpdateNODATAButton::OnClick() {
  if (auto* node = dynamic_cast<GeogHeightfieldLoad*>(Node())) node->ReloadNoData();
}

// Only the parameter changes here. The samples keep their heights until the Update button or the
// replace switch causes a re-read. After a read without valid samples the value set is FLT_MAX.
void GeogHeightfieldLoad_SetNODATAToMinButton::OnClick() {
  if (auto* node = dynamic_cast<GeogHeightfieldLoad*>(Node()))
    node->SetParam("NODATA_value", static_cast<double>(node->MinValidHeight()), node, true);
}

// FLT_MAX stands for "no valid sample yet", the same value a raster made up of NODATA leaves
// behind.
GeogHeightfieldLoad::GeogHeightfieldLoad() : minValidHeight_(FLT_MAX) {
  file_.SetIsHidden();
  linkHint_.SetIsHeightfieldFile(true);
  linkHint_.SetFileValidationFunc([](const nxString& name) {
    nxRegisterGDAL();
    return apGdalIdentifyDriver(name);
  });
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  projectionHint_.SetStyleFlags(nxStringHint::kNxStringStyleMultilineLabelAbove);
  // The helpers act on the parameter added last, so named() and output() must directly follow the
  // Param() call they belong to; a Param() put in between would take the name or the flag instead.
  auto last = [this]() { return NumParams() - 1; };
  auto named = [this, last](const char* display) { SetParamDisplayName(last(), display); };
  auto output = [this, last]() { SetParamShouldBeSaved(last(), false); };

  Gui(kNxGuiBeginLabelGroup);
  Param(file_, "filename", nxString(), &linkHint_);
  Param(replaceNoData_, "replace_NODATA_values", 0);
  named("Replace NODATA values");
  Param(noDataValue_, "NODATA_value", 0.0);
  PushButton(setNoDataToMinButton_, "set_NODATA_to_min_button");
  PushButton(updateNoDataButton_, "update_NODATA_button");
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginLabelGroup);
  Param(georeference_, "georeference", 0);
  Param(autoGeoreference_, "auto_georeference_from_file", 1);
  Param(nwCorner_, "NW_corner_lat_long", nx2Vector(1, 0));
  Param(neCorner_, "NE_corner_lat_long", nx2Vector(1, 1));
  Param(seCorner_, "SE_corner_lat_long", nx2Vector(0, 1));
  Param(swCorner_, "SW_corner_lat_long", nx2Vector(0, 0));
  Gui(kNxGuiEndLabelGroup);
  Param(infoSeparator_, "info_separator", nxString("Statistics"), &separatorHint_);
  output();
  Param(xySize_, "xy_size", nx2Vector(0, 0));
  named("XY size (metres)");
  output();
  Param(xyPoints_, "xy_points", nx2Vector(0, 0));
  named("XY size (points)");
  output();
  Param(heightRange_, "height_range", nxString());
  named("Height range:");
  output();
  Param(minHeightDisplay_, "min_height_display", nxString());
  named("Min. valid height:");
  output();
  Param(projectionInfo_, "projection_info", nxString(), &projectionHint_);
  named("Projection Info Text");
  output();
  AddGuiAction(std::vector<nxString>{"replace_NODATA_values"},
               std::vector<nxString>{"update_NODATA_button"}, kNxGuiActionBoolEnableDisable);
  // Matches the starting value 0 of replace_NODATA_values; the action above switches the button
  // from then on.
  SetParamGuiEnabled("update_NODATA_button", false);

  nxRegisterGDAL();
  RefreshInformation();
}

GeogHeightfieldLoad::~GeogHeightfieldLoad() = default;

// tried_ and succeeded_ remember the outcome for the present file name. An invalidated node whose
// file has not changed is therefore just validated again, without a second read, which keeps the
// samples ReloadNoData has put in place.
int GeogHeightfieldLoad::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (file_.HasChanged()) {
    tried_ = false;
    file_.AcceptChange();
  }
  if (!tried_) {
    succeeded_ = Load();
    tried_ = true;
  }
  // A failed load keeps the node invalid until the file link changes.
  if (!succeeded_) return 0;
  HfValidate();
  return 1;
}

// The host callback takes the name by reference and may rewrite it, so the path returned can
// differ from the one in the parameter.
nxString GeogHeightfieldLoad::ResolvedPath() const {
  nxString path = file_.FullPath();
  if (path.Length() == 0 || !nxCallBackLoadUserResource || !nxCallBackLoadUserResource(path))
    return nxString();
  return path;
}

bool GeogHeightfieldLoad::Load() {
  nxString path = file_.FullPath();
  // No file name is a plain failure, without an error message.
  if (path.Length() == 0) return false;
  nxScopedErrorsWarningsContext context(this, nullptr);
  // Kept because the callback may alter path, while the message should show the name the user
  // gave.
  const nxString asGiven = path;
  if (!nxCallBackLoadUserResource || !nxCallBackLoadUserResource(path)) {
    nxError(Name() + text::kCannotLocate + asGiven);
    return false;
  }
  const nxString fileName = FileNameOf(path);
  if (!apGdalIdentifyDriver(path)) {
    nxError(fileName + text::kNotLoadable);
    return false;
  }
  const bool ok = ReadAndGeoreference(path, false);
  if (ok)
    nxLibraryAddHeightfield(path, nxLibraryAddOption());
  else
    nxError(nxString(text::kLoadFailed) + fileName);
  // Needed for failures too: a read that broke off has already replaced samples, so range and size
  // must be shown anew.
  RefreshInformation();
  return ok;
}

// After a full read the raster is left open, since ReadAndGeoreference still needs its
// geotransform and projection. resetScale is false for a NODATA re-read, which must leave spacing
// and corners alone.
bool GeogHeightfieldLoad::ReadRaster(const nxString& path, bool resetScale, apGdalRaster& raster) {
  // These checks come before Init, so a file that has vanished leaves the earlier heights
  // untouched.
  if (!nxCheckFileExists(path) || !raster.Open(path)) return false;
  const int w = raster.Width(), h = raster.Height();
  if (w < 1 || h < 1 || !raster.HasBand1()) {
    raster.Close();
    return false;
  }
  if (!nxFloatMap::Init(0, 0, w, h) || !HasPixels()) {
    raster.Close();
    return false;
  }
  const apGdalBandInfo band = raster.Band1();
  nxPrintDebugMessage(nxString("min = ") + apDebugText(band.minimum) +
                      " max = " + apDebugText(band.maximum) + " ");
  float minValid = FLT_MAX;
  ReportProgressNoAbort(progressId_, text::kLoadingDem, 0.0f, -1.0f);
  bool lastRead = true;
  for (int i = 0; i < h; ++i) {
    // The raster's top row becomes the grid's last row. It is read in place: a row buffer of
    // its own would be filled before the first read, whatever width a file claims.
    float* out = &Pixel(0, h - 1 - i);
    lastRead = raster.ReadRow(i, out);
    // Rows already read stay. If a 64-row raster breaks off at row 32, grid rows 63 down to 32
    // hold data and the function returns false.
    if (!lastRead) break;
    for (int c = 0; c < w; ++c) {
      double v = out[c];
      // The comparison uses the stored value, before scale and offset. A replacement goes through
      // both as well: with scale 0.1 and offset 100, a NODATA_value of 5 gives 100.5. Replaced or
      // not, such samples never count towards minValid.
      if (band.hasNoData && v == band.noData) {
        if (replaceNoData_) v = noDataValue_;
        out[c] = static_cast<float>(v * band.scale + band.offset);
      } else {
        out[c] = static_cast<float>(v * band.scale + band.offset);
        minValid = std::min(minValid, out[c]);
      }
    }
    // Reports the row's index, not the number of rows done: four rows give 0, 0.25, 0.5 and 0.75,
    // and the call after the loop adds the 1.
    ReportProgressNoAbort(progressId_, text::kLoadingDem, static_cast<float>(i) / h, -1.0f);
  }
  minValidHeight_ = minValid;
  ReportProgressNoAbort(progressId_, text::kLoadingDem, 1.0f, -1.0f);
  HfFindZRange();
  // Drops the placement of an earlier file. A raster without geotransform or projection never
  // reaches ApplyGeoreference, so its latitude and longitude would otherwise stay switched on.
  if (resetScale) {
    HfSetScaleEnabled(0);
    HfSetScale(1, 1, 1);
    HfSetLatLongEnabled(0);
  }
  return lastRead;
}

// With noDataOnly the samples and the information texts are renewed and nothing else. Otherwise
// the spacing comes from one of three sources: the pixel size, the corners, or one metre.
bool GeogHeightfieldLoad::ReadAndGeoreference(const nxString& path, bool noDataOnly) {
  apGdalRaster raster;
  if (!ReadRaster(path, !noDataOnly, raster)) return false;
  if (noDataOnly) {
    raster.Close();
    RefreshInformation();
    return true;
  }
  const int w = raster.Width(), h = raster.Height();
  // Fallback pairs (latitude, longitude) for a raster the coordinate system cannot place.
  nx2Vector corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // NW, NE, SE, SW
  double gt[6];
  const nxString projection = raster.ProjectionText();
  const bool placed = raster.GeoTransform(gt) && projection.Length() > 0;
  if (placed) {
    const apGeographicTransform toGeographic(projection);
    // Outer edges of the raster, not sample centres, hence w and h rather than w - 1 and h - 1.
    // With 100 columns of 0.001 degrees from longitude 10, the east edge lies at 10.1.
    const double pixel[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
    bool converted[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k) {
      const double x = gt[0] + gt[1] * pixel[k][0] + gt[2] * pixel[k][1];
      const double y = gt[3] + gt[4] * pixel[k][0] + gt[5] * pixel[k][1];
      double latitude, longitude;
      converted[k] = toGeographic.ToLatLong(x, y, latitude, longitude);
      // Each corner is decided alone: one that fails to convert keeps its fallback pair while the
      // others take real positions.
      if (converted[k]) corners[k] = {latitude, longitude};
    }
    apWarnUnconvertedCorners(path, converted);
    // Passing this as changer keeps OnParamChanged from switching the automatic georeference off.
    if (autoGeoreference_) {
      SetParam("georeference", static_cast<unsigned char>(1), this, true);
      SetParam("NW_corner_lat_long", corners[0], this, true);
      SetParam("NE_corner_lat_long", corners[1], this, true);
      SetParam("SE_corner_lat_long", corners[2], this, true);
      SetParam("SW_corner_lat_long", corners[3], this, true);
    }
    // Also runs with the automatic georeference off: ReadRaster has disabled latitude and
    // longitude, and this restores the user's own switch and corners.
    ApplyGeoreference();
    // gt[2] and gt[4] are the rotation terms. When both are zero the pixel size is the spacing, so
    // steps of 30 and -20 give 30 and 20. Turned projected rasters go on to the corner calculation
    // below.
    if (toGeographic.IsProjected() && gt[2] == 0 && gt[4] == 0 && gt[1] != 0 && gt[5] != 0) {
      HfSetScaleEnabled(1);
      HfSetScale(std::fabs(gt[1]), std::fabs(gt[5]), 1.0);
      raster.Close();
      RefreshInformation();
      return true;
    }
  }
  if (placed) {
    // Uses the raster's own corners, not the parameters, so the spacing follows the file even when
    // the corners are set by hand.
    const double dLong = corners[1].y - corners[0].y;
    const double dLat = corners[3].x - corners[0].x;
    const double sx = dLong / SafeDivisor(w);
    const double sy = std::fabs(dLat / SafeDivisor(h));
    double radius = kFallbackRadius;
    if (!apGdalSemiMajorAxis(projection, radius)) radius = kFallbackRadius;
    HfSetScaleEnabled(1);
    // Degrees to metres along the ellipsoid's semi-major axis: 0.001 degrees x pi / 180 x 6378137
    // is about 111.32 m north to south. East to west it shrinks by the cosine of the north-west
    // corner's latitude, to about 78.71 m at 45 degrees. That one latitude serves the whole grid.
    HfSetScale(std::fabs(std::cos(corners[0].x * kPi / 180.0) * sx * kPi / 180.0 * radius),
               sy * kPi / 180.0 * radius, 1.0);
  } else {
    // Without a geotransform and a coordinate system the spacing is unknown: one metre per
    // sample rather than the zero spacing the fallback corners would give.
    HfSetScaleEnabled(1);
    HfSetScale(1.0, 1.0, 1.0);
  }
  raster.Close();
  RefreshInformation();
  return true;
}

bool GeogHeightfieldLoad::ReloadNoData() {
  const nxString path = ResolvedPath();
  if (path.Length() == 0 || !ReadAndGeoreference(path, true)) return false;
  // The samples changed: whatever reads them must evaluate again.
  HfInvalidate();
  return true;
}

// Hands the parameters to the base heightfield; in each corner x is the latitude and y the
// longitude.
void GeogHeightfieldLoad::ApplyGeoreference() {
  HfSetLatLongEnabled(georeference_);
  HfSetLatLongCorners(nwCorner_.x, nwCorner_.y, neCorner_.x, neCorner_.y, seCorner_.x, seCorner_.y,
                      swCorner_.x, swCorner_.y);
}

void GeogHeightfieldLoad::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  // These are the read-outs RefreshInformation writes; they need no more than the base class's
  // handling.
  if (Is(name, "height_range") || Is(name, "min_height_display") || Is(name, "projection_info") ||
      Is(name, "xy_size") || Is(name, "xy_points")) {
    nxHeightfield::OnParamChanged(index, changer);
    return;
  }
  // Before a successful load there are no samples to renew. A failed re-read is reported but
  // leaves succeeded_ as it was. A change of NODATA_value alone does not come here.
  if (Is(name, "replace_NODATA_values") && succeeded_) {
    const nxString path = ResolvedPath();
    if (path.Length() == 0 || !ReadAndGeoreference(path, true)) {
      nxErrorWarningData data;
      data.node = this;
      nxError(nxString(text::kReloadFailed) + FileNameOf(file_.FullPath()), &data);
    }
  }
  if (IsCorner(name) && ByUser(changer))
    SetParam("auto_georeference_from_file", static_cast<unsigned char>(0), this, true);
  if (IsCorner(name) || Is(name, "georeference")) ApplyGeoreference();
  nxHeightfield::OnParamChanged(index, changer);
  // Describes the newly named file at once; its samples are read later, in HfOperateImp.
  if (Is(name, "filename")) RefreshInformation();
}

void GeogHeightfieldLoad::RefreshInformation() {
  // The size spans the intervals between points, so 10 points 30 m apart give 270. Fractions of a
  // metre are cut off, not rounded.
  SetParam("xy_size", nx2Vector(std::trunc(HfScaledXSize()), std::trunc(HfScaledYSize())), this,
           true);
  SetParam("xy_points", nx2Vector(HfXPnts(), HfYPnts()), this, true);
  SetParam("height_range", apHeightRangeText(HfMinHeight(), HfMaxHeight()), this);
  nxString minText;
  minText.SetMetric(minValidHeight_, nullptr);
  SetParam("min_height_display", minText, this);
  SetParam("projection_info", ProjectionInfo(ResolvedPath()), this);
}

// Opens the file on its own, independently of Load, so the text is available before any samples
// are read. A file that exists but cannot be opened as a raster gives an empty text.
nxString GeogHeightfieldLoad::ProjectionInfo(const nxString& path) const {
  if (!nxCheckFileExists(path)) return text::kFileNotFound;
  apGdalRaster raster;
  if (!raster.Open(path)) return nxString();
  nxString info;
  if (raster.HasBand1()) {
    const apGdalBandInfo band = raster.Band1();
    info += "Raster band 1:";
    if (band.unit.Length() > 0)
      info += nxString(" Units = ") + band.unit + "\n";
    else
      info += " Units unknown\n";
    if (band.hasNoData)
      info += nxString("NODATA value = ") +
              (std::isnan(band.noData) ? nxString("nan") : apDebugText(band.noData)) + "\n";
    info += "\n";
  }
  info += "Coordinate system:\n";
  info += apGdalCoordinateSystemText(raster.ProjectionText());
  return info;
}
