// The geo-referenced image map shader's interface, loading, placement and information tab.
#include "plugins/corenodes/heightfields/geog_image_map_shader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/mainwindow/dialogs.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr double kEarthRadius = 6378000.0;
const char* const kLVMethodInfo = "No raster or projection info for Lumivale load method";

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Keeps a divisor at least 1e-12 in size without changing its sign, so a zero width or a zero span
// of corners cannot cause a division by zero. Zero and NaN both come back as 1e-12.
double Guarded(double d) {
  if (std::fabs(d) > 1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

// The share of a progress bar that one item is worth: a count of 4 gives 0.25. A count of about
// zero gives a huge finite step instead of infinity.
float GuardedStep(float count) {
  if (std::fabs(count) > 1e-6f) return 1.0f / count;
  return count < 0.0f ? -1e6f : 1e6f;
}

nxString Int(long long v) { return nxString(std::to_string(v).c_str()); }

// GDAL's colour interpretations and data types by number, as the information tab names them.
const char* ColourInterpName(int v) {
  // The table starts at number 1, hence the v - 1 below: 3 reads "Red". Number 0, an undefined
  // interpretation, falls through to "Unknown". The bound 16 must follow the length of the table.
  static const char* const kNames[] = {"Grey Indexed", "Colour Indexed", "Red",       "Green",
                                       "Blue",         "Alpha",          "Hue",       "Saturation",
                                       "Lightness",    "Cyan",           "Magenta",   "Yellow",
                                       "Black (K)",    "Y Luminance",    "Cb Chroma", "Cr Chroma"};
  return v >= 1 && v <= 16 ? kNames[v - 1] : "Unknown";
}

const char* DataTypeName(int v) {
  // Indexed from 1 in the same way, so 1 reads as the unsigned 8 bit type. The bound 11 below is
  // the number of entries.
  static const char* const kNames[] = {
      "Unsigned 8 bit integer",        "Unsigned 16 bit integer",      "Signed 16 bit integer",
      "Unsigned 32 bit integer",       "Signed 32 bit integer",        "32 bit floating point",
      "64 bit floating point",         "16 bit complex integer",       "32 bit complex integer",
      "32 bit complex floating point", "64 bit complex floating point"};
  return v >= 1 && v <= 11 ? kNames[v - 1] : "Unknown";
}

// GDAL's numbers used by the layout search and the loaders.
enum {
  kInterpUndefined = 0,
  kInterpGrey = 1,
  kInterpPalette = 2,
  kInterpRed = 3,
  kInterpGreen = 4,
  kInterpBlue = 5,
  kInterpAlpha = 6
};
enum { kTypeByte = 1 };
enum { kPaletteGrey = 0, kPaletteRGB = 1 };

unsigned char ClampByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<unsigned char>(v);
}

// The semi-major axis the pixel size uses, the Earth's when the text gives none.
double SemiMajor(const nxString& projection) {
  double r = kEarthRadius;
  // The radius is set again on failure, because the call takes r by reference and may have written
  // to it.
  if (!apGdalSemiMajorAxis(projection, r)) r = kEarthRadius;
  return r;
}

// In doubles: the border factors are multiplied before any rounding.
double SmoothStep(double t) {
  // Holds the ends flat outside 0..1 and eases between them: 0.25 gives 2.5 * 0.0625 = 0.15625,
  // and 0.5 gives 0.5.
  if (t < 0.0) return 0.0;
  if (t > 1.0) return 1.0;
  return (3.0 - 2.0 * t) * t * t;
}

}  // namespace

// AdvanceProgress reports once at least this much progress has gathered, which limits a pass over
// millions of rows or pixels to about thirty reports.
const float GeogImageMapShader::ms_progressIncrementThreshold = 1.0f / 30.0f;

// The constructor stores the owner in each button; a button without an owner ignores the click.
void GeogImageMapShader_SizeFromImageButton::OnClick() {
  if (shader) shader->SetSizeFromImage();
}

void GeogImageMapShader_UpdateNODATAButton::OnClick() {
  if (shader) shader->HandleUpdateNODATAButton();
}

// ---- construction and interface

GeogImageMapShader::GeogImageMapShader() : ImageMapShader(0) {
  loadMethodMenu_.SetMenuItemTextAndValue(0, "GDAL", 0);
  loadMethodMenu_.SetMenuItemTextAndValue(1, "Lumivale", 1);
  unitHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  unitHint_.SetParam("max_value", 1.0, nxWhoSystem, true);
  projectionInfoHint_.SetStyleFlags(nxStringHint::kNxStringStyleMultilineLabelAbove);
  // These values are tested as plain numbers in ProcessImageForNODATA: 0 replaces each channel by
  // its own NODATA set, 1 replaces the whole pixel when any channel has NODATA.
  replaceModeMenu_.SetMenuItemTextAndValue(0, "Channel by channel", 0);
  replaceModeMenu_.SetMenuItemTextAndValue(1, "Any channel", 1);
  sizeFromImageButton_.shader = this;
  updateNODATAButton_.shader = this;
  flipX = flipY = 0;
  repeatX = repeatY = 0;
  nxRegisterGDAL();
  SetupUI();
}

GeogImageMapShader::~GeogImageMapShader() = default;

// The order of the calls matters. SetParamDisplayName, SetParamShouldBeSaved and
// SetParamGuiEnabled address the parameter just declared through NumParams() - 1, so nothing may
// be declared between a parameter and the calls that adjust it.
void GeogImageMapShader::SetupUI() {
  Gui(G(14));
  Param(projectionType, "projection_type", 0, &projectionMenu_);
  Param(projectionCamera, "projection_camera", nxString());
  projectionCamera.SetIsHidden();
  Param(hasDispParamBug, "has_disp_param_bug", 0);
  Gui(G(15));
  Gui(G(27));
  Param(imageFilename, "image_filename", nxString(), &imageLinkHint_);
  Param(loadMethod, "load_method", 0, &loadMethodMenu_);
  Gui(G(28));

  GuiTab("Location", "location_tab");
  Gui(G(23));
  Param(georeference, "georeference", 1);
  Gui(G(0));
  Gui(G(25));
  Param(autoGeoreferenceFromFile, "auto_georeference_from_file", 1);
  Gui(G(25));
  Gui(G(5));
  Param(reprojectOnTheFly, "reproject_on_the_fly", 0);
  Gui(G(27));
  // Each corner holds latitude in x and longitude in y. The defaults span one degree each way,
  // from (0, 0) at the south west to (1, 1) at the north east.
  Param(nwCorner, "NW_corner_lat_long", nx2Vector(1, 0));
  Param(neCorner, "NE_corner_lat_long", nx2Vector(1, 1));
  Param(seCorner, "SE_corner_lat_long", nx2Vector(0, 1));
  Param(swCorner, "SW_corner_lat_long", nx2Vector(0, 0));
  Gui(G(28));
  Gui(G(1));
  Param(positionExplicitly, "position_explicitly", 0);
  Gui(G(24));
  Gui(G(0));
  const std::vector<nxString> placement{"georeference", "position_explicitly"};
  // The two placement modes exclude each other. Their defaults of 1 and 0 start the group with
  // exactly one switched on, and Setup then tests georeference alone.
  AddGuiAction(placement, placement, kNxGuiActionRadioGroup);
  DeclarePlacementParams();
  Gui(G(12));
  PushButton(sizeFromImageButton_, "size_from_image_button");
  Gui(G(1));
  Gui(G(16));

  GuiTab("Flip", "tiling_tab");
  DeclareFlipParams();
  Gui(G(16));

  GuiTab("NODATA", "data_tab");
  DeclareDataParams();

  GuiTab("Info", "info_tab");
  Gui(G(27));
  Gui(G(17));
  Gui(G(31));
  Param(xySize, "xy_size", nx2Vector(0, 0));
  SetParamDisplayName(NumParams() - 1, "XY size (metres)");
  // The size and text fields of this tab are derived from the file by UpdateStatistics, so a
  // project does not store them.
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(17));
  Gui(G(31));
  Param(xyPoints, "xy_points", nx2Vector(0, 0));
  SetParamDisplayName(NumParams() - 1, "XY size (pixels)");
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(28));
  Gui(G(7));
  Gui(G(31));
  Param(projectionInfo, "projection_info", nxString(), &projectionInfoHint_);
  SetParamDisplayName(NumParams() - 1, "Raster and Projection Info");
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(16));

  GuiTab("Colour", "colour_tab");
  DeclareColourParams();
  // Replaces the value that DeclareColourParams has just given this parameter, so it has to come
  // after that call.
  SetParam("unpremultiply", static_cast<unsigned char>(0), nxWhoSystem, true);
  Gui(G(16));

  GuiTab("Displacement", "displacement_tab");
  // The base's group; this class declares "has_disp_param_bug" in its hidden top block.
  DeclareDisplacementGroup(false);
  Gui(G(16));

  GuiTab("Effects", "effects_tab");
  DeclareEffectsParams();
  Gui(G(16));
  DeclareMaskParams();
}

void GeogImageMapShader::DeclareDataParams() {
  Gui(G(17));
  Param(replaceNODATAValues, "replace_NODATA_values", 0);
  SetParamDisplayName(NumParams() - 1, "Replace NODATA values");
  Gui(G(0));
  Gui(G(23));
  Param(replaceWithColour, "replace_with_colour", 1);
  Gui(G(0));
  Gui(G(27));
  Param(nodataColourValue, "NODATA_colour_value", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Param(nodataAlphaValue, "NODATA_alpha_value", 1.0, &unitHint_);
  Param(replaceColourMode, "replace_colour_mode", 0, &replaceModeMenu_);
  Gui(G(28));
  Gui(G(1));
  Param(replaceWithScalar, "replace_with_scalar", 0);
  Gui(G(0));
  Gui(G(27));
  Param(nodataScalarValue, "NODATA_scalar_value", 0.0);
  Gui(G(28));
  Gui(G(1));
  Param(makeNODATATransparent, "make_NODATA_transparent", 0);
  Gui(G(24));
  Gui(G(1));
  Gui(G(12));
  PushButton(updateNODATAButton_, "update_NODATA_button");
  // The button starts disabled to match replace_NODATA_values, whose default is 0. The enable
  // action declared at the end of this method ties the two together afterwards.
  SetParamGuiEnabled(NumParams() - 1, false);
  Gui(G(8));
  Gui(G(16));
  const std::vector<nxString> replacement{"replace_with_colour", "replace_with_scalar",
                                          "make_NODATA_transparent"};
  // One replacement mode at a time. ProcessImageForNODATA tests scalar first, then colour, then
  // transparency, so that order decides if more than one flag is ever set.
  AddGuiAction(replacement, replacement, kNxGuiActionRadioGroup);
  AddGuiAction(std::vector<nxString>{"replace_NODATA_values"},
               std::vector<nxString>{"update_NODATA_button"}, kNxGuiActionBoolEnableDisable);
}

// The declared default of reproject_on_the_fly is 0, and a newly created node is switched to 1
// here. Changing the declared default instead would also affect nodes that do not pass through
// this method.
bool GeogImageMapShader::OnFirstCreate() {
  const bool result = ImageMapShader::OnFirstCreate();
  SetParam("reproject_on_the_fly", static_cast<unsigned char>(1), this, true);
  return result;
}

// Calls nxBase directly and so bypasses ImageMapShader's own handling. The file dialog opens when
// no image is named yet; cancelling it still counts as success and leaves the node without an
// image.
bool GeogImageMapShader::OnUserCreate() {
  nxBase::OnUserCreate();
  SetParam("reproject_on_the_fly", static_cast<unsigned char>(1), this, true);
  if (imageFilename.FileStringR().Length() != 0) return true;
  std::vector<apFileFilterItem> filters(1);
  filters[0].MakeGeneric(0);
  const nxString chosen = apGetOpenFilename(nullptr, nxString(), filters, nullptr);
  if (chosen.Length() == 0) return true;
  SetParam("image_filename", chosen, this);
  nxLibraryAddImage(chosen, nxLibraryAddOption());
  return true;
}

nxString GeogImageMapShader::FullImagePath() const { return imageFilename.FullPath(); }

void GeogImageMapShader::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  const auto is = [&name](const char* n) { return name == nxString(n); };
  // UpdateStatistics writes these three parameters itself, so a change to them goes straight to
  // the base class and skips the loading and corner work below.
  if (is("projection_info") || is("xy_size") || is("xy_points")) {
    ImageMapShader::OnParamChanged(index, changer);
    return;
  }
  // Switching the method reads the image again with the newly chosen loader. The false passed to
  // LoadGDAL keeps the corner parameters as they are.
  if (is("load_method")) {
    if (loadMethod == kLoadLumivale)
      ImageMapShader::LoadImage(static_cast<int>(GetCurrentFrame()));
    else
      LoadGDAL(FullImagePath(), false);
  } else if (is("replace_NODATA_values")) {
    // Replacement is written into the pixels while loading, so switching it means reading the file
    // again. The remembered value prevents a reload when the notification comes without an actual
    // change.
    if (replaceNODATAValues != lastReplaceNODATA_) {
      if (loadMethod == kLoadGDAL) LoadGDAL(FullImagePath(), false);
      lastReplaceNODATA_ = replaceNODATAValues;
    }
  }
  const bool corner = is("NW_corner_lat_long") || is("NE_corner_lat_long") ||
                      is("SE_corner_lat_long") || is("SW_corner_lat_long");
  // Corners typed by the user switch off both automatic modes: otherwise the next load would
  // overwrite them, or reprojection would place the image without looking at them. Values that
  // LoadGDAL sets carry this node as the changer and do not trigger this.
  if ((changer == nxWhoUser || changer == nxWhoUserIndirect) && corner) {
    SetParam("auto_georeference_from_file", static_cast<unsigned char>(0), this, true);
    SetParam("reproject_on_the_fly", static_cast<unsigned char>(0), this, true);
  }
  // Keeps the cached corners equal to the parameters, since Setup reads the cache and not the
  // parameters.
  SetLatLongCorners(nwCorner.x, nwCorner.y, neCorner.x, neCorner.y, seCorner.x, seCorner.y,
                    swCorner.x, swCorner.y);
  ImageMapShader::OnParamChanged(index, changer);
  // Comes after the base class has handled the change, so the information tab describes the new
  // file or method.
  if (is("image_filename") || is("load_method")) UnloadFile();
}

void GeogImageMapShader::SetLatLongCorners(double nwLat, double nwLong, double neLat, double neLong,
                                           double seLat, double seLong, double swLat,
                                           double swLong) {
  // Latitude comes before longitude in each pair, and the corners run NW, NE, SE, SW. Index 0 is
  // therefore the NW latitude, 5 the SE longitude, 6 the SW latitude and 7 the SW longitude, which
  // Setup relies on.
  const double v[8] = {nwLat, nwLong, neLat, neLong, seLat, seLong, swLat, swLong};
  for (int i = 0; i < 8; ++i) corners_.v[i] = v[i];
}

bool GeogImageMapShader::StartRender(nxRenderingInterface& ri) {
  ImageMapShader::StartRender(ri);
  // The planet is looked up once here, so that Setup need not search for it again at each shaded
  // point. The flag is set after the lookup because it declares the stored result usable.
  renderPlanet_ = FindPlanet(this);
  renderPlanetValid_ = true;
  return true;
}

bool GeogImageMapShader::FinishRender(nxRenderingInterface&) {
  // Clearing the flag is enough: the old placement stays stored, but Setup now looks the planet up
  // afresh for each call.
  renderPlanetValid_ = false;
  return true;
}

// ---- loading

bool GeogImageMapShader::LoadImage(int frame) {
  // The base class reads the file for this method, and SetupForLVLoadMethod then replaces what a
  // GDAL load may have left in the row order and the information tab.
  if (loadMethod == kLoadLumivale) {
    const bool result = ImageMapShader::LoadImage(frame);
    SetupForLVLoadMethod();
    return result;
  }
  return LoadFile();
}

// Goes from cheap to costly checks: an empty name fails quietly, then the file is located, then a
// driver is looked for, and only then is the raster read. The located path may differ from the one
// entered, so the "cannot locate" messages quote the entered one.
bool GeogImageMapShader::LoadFile() {
  if (loadMethod == kLoadLumivale) {
    UpdateStatisticsForLVLoadMethod();
    return false;
  }
  const nxString fullPath = FullImagePath();
  if (fullPath.Length() == 0) return false;
  nxScopedErrorsWarningsContext context(this, nullptr);
  nxString path = fullPath;
  if (!nxCallBackLoadUserResource || !nxCallBackLoadUserResource(path)) {
    nxError(Name() + " : Cannot locate file " + fullPath);
    return false;
  }
  if (path.Length() == 0) return false;
  // GDAL is handed only local regular files: archive, virtual and URL names count as missing.
  if (!apGdalIsLocalRegularFile(path)) {
    nxError(Name() + " : Cannot locate file " + fullPath);
    return false;
  }
  bool result = false;
  if (!apGdalIdentifyDriver(path)) {
    nxError(path + " is not a file format that can be loaded.");
  } else {
    result = LoadGDAL(path, true);
    if (result) nxLibraryAddImage(path, nxLibraryAddOption());
  }
  // Runs after a failed load as well, so the information tab describes the named file either way.
  UnloadFile();
  return result;
}

bool GeogImageMapShader::LoadDataset(const nxString& path, apGdalRaster& dataset) const {
  // Closing first means a raster object that is reused does not keep showing its former file when
  // the new path does not exist.
  dataset.Close();
  if (!nxCheckFileExists(path)) return false;
  return dataset.Open(path);
}

bool GeogImageMapShader::LoadGDAL(const nxString& path, bool autoGeoreference) {
  apGdalRaster dataset;  // closed on every return
  // The band layout has to be settled before LoadData, which takes the number of channels and the
  // bands to read from colourType_ and the band members.
  if (!LoadDataset(path, dataset) || !EstablishInitialColourSettings(dataset)) return false;
  const bool result = LoadData(&dataset);
  if (!result) return result;
  LatLongCorners corners;
  nx2Vector pixelSize;
  bool rowsNorth = false;
  GetSizeInformation(dataset, corners, pixelSize, rowsNorth);
  // Both the caller and the user's switch must agree. A reload caused by a changed setting passes
  // false, so corners the user has adjusted survive it.
  if (autoGeoreference && autoGeoreferenceFromFile) {
    SetParam("georeference", static_cast<unsigned char>(1), this, true);
    SetParam("NW_corner_lat_long", nx2Vector(corners.v[0], corners.v[1]), this, true);
    SetParam("NE_corner_lat_long", nx2Vector(corners.v[2], corners.v[3]), this, true);
    SetParam("SE_corner_lat_long", nx2Vector(corners.v[4], corners.v[5]), this, true);
    SetParam("SW_corner_lat_long", nx2Vector(corners.v[6], corners.v[7]), this, true);
    // Assigned as a whole after the four separate parameter changes, so the cache does not keep a
    // mix of old and new corners.
    corners_ = corners;
  }
  rowsNorthFirst_ = rowsNorth;
  UpdateStatistics(&dataset);
  // The planet may have changed since the render started.
  if (renderPlanetValid_) renderPlanet_ = FindPlanet(this);
  return result;
}

// Besides its three outputs this rebuilds inverseGeoTransform_ and reprojection_, which Setup uses
// for reprojection. Each call, including those made to refresh the information tab, therefore
// replaces the placement state too, and a raster without a geotransform leaves it empty.
void GeogImageMapShader::GetSizeInformation(const apGdalRaster& dataset, LatLongCorners& corners,
                                            nx2Vector& pixelSize, bool& rowsNorthFirst) {
  corners = LatLongCorners();
  pixelSize = nx2Vector(1, 1);
  rowsNorthFirst = false;
  inverseGeoTransformValid_ = false;
  reprojection_.clear();
  const double w = dataset.Width(), h = dataset.Height();
  double dLong = 0.0, dLat = 0.0, refLat = 0.0;
  double gt[6];
  nxString projection;
  bool projected = false;
  if (dataset.GeoTransform(gt)) {
    projection = dataset.ProjectionText();
    inverseGeoTransformValid_ = apGdalInvGeoTransform(gt, inverseGeoTransform_);
    if (projection.Length() != 0) {
      apGdalCoordinateSystem system(projection, true);
      std::unique_ptr<apGdalTransform> forward = system.ToGeographic();
      if (std::unique_ptr<apGdalTransform> back = system.FromGeographic()) {
        // One transform for each thread slot, so render threads do not share one. Slots from 1 up
        // are clones, or freshly made when cloning fails; slot 0 takes the original last, because
        // the clones are made from it.
        const int slots = nxMaxThreads();
        reprojection_.resize(static_cast<size_t>(slots));
        for (int i = 1; i < slots; ++i) {
          reprojection_[static_cast<size_t>(i)] = back->Clone();
          if (!reprojection_[static_cast<size_t>(i)])
            reprojection_[static_cast<size_t>(i)] = system.FromGeographic();
        }
        reprojection_[0] = std::move(back);
      }
      // A negative gt[5] means that Y falls from one line to the next, so the first row is the
      // northern edge.
      rowsNorthFirst = gt[5] < 0.0;
      // The raster's corners in pixels, in the same NW, NE, SE, SW order as LatLongCorners.
      const double px[4] = {0, w, w, 0}, py[4] = {0, 0, h, h};
      const double fallback[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      bool converted[4] = {false, false, false, false};
      for (int i = 0; i < 4; ++i) {
        double x = px[i], y = py[i];
        converted[i] = GDALPointsToLatLong(x, y, gt, forward.get());
        if (converted[i]) {
          // After the conversion x holds the longitude and y the latitude, so they are stored
          // swapped to keep latitude first.
          corners.v[2 * i] = y;
          corners.v[2 * i + 1] = x;
        } else {
          corners.v[2 * i] = fallback[2 * i];
          corners.v[2 * i + 1] = fallback[2 * i + 1];
        }
      }
      apWarnUnconvertedCorners(dataset.Path(), converted);
      projected = system.IsProjected();
      // An unrotated projected raster states its pixel size directly: gt[1] = 30 and gt[5] = -30
      // give 30 x 30. Rotation terms or a geographic system lead to the estimate from the corners
      // below.
      if (projected && gt[2] == 0.0 && gt[4] == 0.0 && gt[1] != 0.0 && gt[5] != 0.0) {
        pixelSize = nx2Vector(std::fabs(gt[1]), std::fabs(gt[5]));
        return;
      }
      // Longitude span along the top edge (NE minus NW) and latitude span down the left edge (SW
      // minus NW). The NW latitude serves as the reference for the width.
      dLong = corners.v[3] - corners.v[1];
      dLat = corners.v[6] - corners.v[0];
      refLat = corners.v[0];
    }
  }
  // Turns degrees per pixel into arc length, with the width shrunk by the cosine of the latitude.
  // With the default radius, 1 degree over 1000 pixels is about 111.3 per pixel at the equator and
  // 55.7 at latitude 60. Without georeferencing the spans are 0, and so is the size.
  const double perX = dLong / Guarded(w), perY = dLat / Guarded(h);
  const double r = SemiMajor(projection);
  pixelSize = nx2Vector(std::fabs(std::cos(refLat * kDegToRad) * (perX * kDegToRad) * r),
                        std::fabs(perY * kDegToRad) * r);
}

// Takes a pixel position in x and y and overwrites them with longitude and latitude. The
// geotransform comes first, then the transformation. Without a transformation the geotransform's
// result is taken as it is; with neither, nothing changes and the result is false.
bool GeogImageMapShader::GDALPointsToLatLong(double& x, double& y, const double* gt,
                                             const apGdalTransform* transformation) {
  if (gt) {
    const double X = gt[0] + gt[1] * x + gt[2] * y;
    const double Y = gt[3] + gt[4] * x + gt[5] * y;
    x = X;
    y = Y;
  }
  if (transformation) return transformation->Transform(x, y);
  return gt != nullptr;
}

bool GeogImageMapShader::LatLongToGDALPoint(double latitude, double longitude,
                                            const double* inverseGeoTransform,
                                            const apGdalTransform* transformation, double& pixel,
                                            double& line) {
  // The reverse of GDALPointsToLatLong, so the steps are swapped: first from degrees to the
  // raster's own coordinates, then through the inverse geotransform to pixel and line. The result
  // is true in every case, and pixel and line are 0 if neither step writes them.
  double X = longitude, Y = latitude;
  pixel = line = 0.0;
  if (transformation && transformation->Transform(X, Y)) {
    pixel = X;
    line = Y;
  }
  if (inverseGeoTransform) apGdalApplyGeoTransform(inverseGeoTransform, X, Y, pixel, line);
  return true;
}

void GeogImageMapShader::SetSizeFromImage() {
  if (loadMethod == kLoadLumivale) {
    // There is no ground scale with this method, so one pixel counts as one unit: a 1024 x 512
    // image gets the size 1024 x 512, and 1 x 1 stands in when no image is loaded.
    const nx2Vector s = image_ ? nx2Vector(image_->Width(), image_->Height()) : nx2Vector(1, 1);
    SetParam("size", s, this, true);
    return;
  }
  apGdalRaster dataset;
  if (!LoadDataset(FullImagePath(), dataset)) return;
  const double w = dataset.Width(), h = dataset.Height();
  double gt[6];
  nxString projection;
  double dLong = 0.0, dLat = 0.0, nwLat = 0.0;
  nx2Vector pixelSize;
  bool done = false;
  // The projection text is read only once a geotransform was found. If either is missing the spans
  // stay 0, and the size set at the end is 0 x 0.
  if (dataset.GeoTransform(gt) && (projection = dataset.ProjectionText()).Length() != 0) {
    apGdalCoordinateSystem system(projection, false);
    std::unique_ptr<apGdalTransform> forward = system.ToGeographic();
    // Three corners are enough, since one edge gives the width and another the height. The work is
    // done on local values, so unlike GetSizeInformation this leaves the placement state
    // untouched.
    double corner[3][2] = {{0, 0}, {w, 0}, {0, h}};  // NW, NE, SW as (x, y)
    for (auto& c : corner)
      if (!GDALPointsToLatLong(c[0], c[1], gt, forward.get())) c[0] = c[1] = 0.0;
    // The same rule as in GetSizeInformation, so the size set here agrees with the one shown in
    // the information tab.
    if (system.IsProjected() && gt[2] == 0.0 && gt[4] == 0.0 && gt[1] != 0.0 && gt[5] != 0.0) {
      pixelSize = nx2Vector(std::fabs(gt[1]), std::fabs(gt[5]));
      done = true;
    } else {
      dLong = corner[1][0] - corner[0][0];
      dLat = corner[2][1] - corner[0][1];
      nwLat = corner[0][1];
    }
  }
  if (!done) {
    const double r = SemiMajor(projection);
    pixelSize =
        nx2Vector(std::fabs(std::cos(nwLat * kDegToRad) * (dLong / Guarded(w)) * kDegToRad * r),
                  std::fabs(dLat / Guarded(h) * kDegToRad) * r);
  }
  // Pixel size times pixel count: 30 per pixel over 1000 pixels gives 30000.
  SetParam("size", nx2Vector(pixelSize.x * w, pixelSize.y * h), this, true);
}

void GeogImageMapShader::HandleUpdateNODATAButton() {
  // The file has to be read again because the earlier replacement has overwritten the original
  // pixels. The corners are left alone.
  if (loadMethod == kLoadGDAL) LoadGDAL(FullImagePath(), false);
}

// ---- information

void GeogImageMapShader::UpdateStatistics(const apGdalRaster* dataset) {
  nxString text;
  // The pixel counts come from the image in memory, not from the file, so without a loaded image
  // both size fields show 0 even when the file can be opened.
  const double w = image_ ? image_->Width() : 0, h = image_ ? image_->Height() : 0;
  nx2Vector pixelSize(0, 0);
  apGdalRaster opened;
  const apGdalRaster* raster = dataset;
  // Without an open raster from the caller, the file is located and opened here for the length of
  // this call. If that fails, the text is set empty and the sizes are built from a pixel size of
  // 0.
  if (!raster) {
    nxString path = FullImagePath();
    if (nxCallBackLoadUserResource && nxCallBackLoadUserResource(path) && LoadDataset(path, opened))
      raster = &opened;
  }
  if (raster) {
    text = nxString("Coordinate system:") + "\n" +
           apGdalCoordinateSystemText(raster->ProjectionText());
    LatLongCorners corners;
    bool rowsNorth = false;
    GetSizeInformation(*raster, corners, pixelSize, rowsNorth);
    text = UpdateDataInfo(raster) + text;
  }
  SetParam("xy_size", nx2Vector(pixelSize.x * w, pixelSize.y * h), this, true);
  SetParam("xy_points", nx2Vector(w, h), this, true);
  SetParam("projection_info", text, this);
}

nxString GeogImageMapShader::UpdateDataInfo(const apGdalRaster* dataset) const {
  apGdalRaster opened;
  const apGdalRaster* raster = dataset;
  if (!raster) {
    nxString path = FullImagePath();
    if (!nxCallBackLoadUserResource || !nxCallBackLoadUserResource(path) || !opened.Open(path))
      return nxString();
    raster = &opened;
  }
  // Built in a std::string: a raster may claim tens of thousands of bands, and appending to an
  // nxString copies the whole text each time.
  std::string text = "Dataset size (pixels): " + std::to_string(raster->Width()) + " x " +
                     std::to_string(raster->Height()) + "\n";
  const int count = raster->BandCount();
  text += "Num. raster bands: " + std::to_string(count) + "\n";
  // GDAL numbers bands from 1, so the loop includes count. A band that cannot be fetched gets a
  // line of its own and the listing goes on.
  for (int i = 1; i <= count; ++i) {
    text += "\nRaster band " + std::to_string(i) + "\n";
    const apGdalBand band = raster->Band(i);
    if (!band.exists) {
      text += "Unable to get raster band\n";
      continue;
    }
    text += std::string("Colour interpretation: ") + ColourInterpName(band.colourInterp) + "\n";
    text += std::string("Data type: ") + DataTypeName(band.dataType) + "\n";
    if (band.hasNoData) {
      // A stream prints the value compactly: -9999 stays "-9999", where std::to_string would give
      // "-9999.000000".
      std::ostringstream value;
      value << band.noData;
      text += "NODATA value: " + value.str() + "\n";
    } else {
      text += "Band doesn't have a NODATA value\n";
    }
  }
  text += "\n";
  return nxString(text.c_str());
}

void GeogImageMapShader::UpdateStatisticsForLVLoadMethod() {
  // Both size fields receive the pixel count, since this method supplies no ground scale to turn
  // it into metres.
  const nx2Vector s = image_ ? nx2Vector(image_->Width(), image_->Height()) : nx2Vector(0, 0);
  SetParam("xy_size", s, this, true);
  SetParam("xy_points", s, this, true);
  SetParam("projection_info", nxString(kLVMethodInfo), this);
}

void GeogImageMapShader::SetupForLVLoadMethod() {
  // Drops the row order of an earlier GDAL load, which does not apply to an image read by the base
  // class.
  rowsNorthFirst_ = false;
  UpdateStatisticsForLVLoadMethod();
}

// Refreshes the information tab for the current method. Despite its name it releases nothing:
// image_ and its pixels stay as they are.
void GeogImageMapShader::UnloadFile() {
  if (loadMethod == kLoadLumivale)
    UpdateStatisticsForLVLoadMethod();
  else
    UpdateStatistics(nullptr);
}

// ---- placement

const apGdalTransform* GeogImageMapShader::Reprojection(int thread) const {
  // The sign is tested before the cast, since a negative thread number would turn into a huge
  // index. Null is also the answer when no transforms exist or when this slot could not be filled.
  if (thread < 0 || static_cast<size_t>(thread) >= reprojection_.size()) return nullptr;
  return reprojection_[static_cast<size_t>(thread)].get();
}

bool GeogImageMapShader::Setup(nxShadingInterface& si, double& x, double& y, nxFCol& weight) {
  // The results tell two cases apart. False means the shader cannot be evaluated at all, for lack
  // of an image or of the linked blending shader; true with a weight of 0 means that the image
  // does not cover this point.
  x = y = 0.0;
  weight = nxFCol(0, 0, 0);
  if (!image_) return false;
  if (blendByShader && !blendingShader.LinkedNode(true)) return false;
  const int width = image_->Width(), height = image_->Height();
  if (width == 0 || height == 0) return true;
  const nxVector p = si.Pt();
  double u = 0.0, v = 0.0;
  if (georeference) {
    // During a render the stored planet is used; outside one, for example in a preview between
    // renders, it is looked up for each call.
    const PlanetPlacement planet = renderPlanetValid_ ? renderPlanet_ : FindPlanet(this);
    // Without a planet no point has a latitude: the image covers nothing.
    if (!planet.found) return true;
    double latitude = 0.0, longitude = 0.0;
    PlanetPointToLatLong(planet, p, latitude, longitude);
    if (loadMethod == kLoadGDAL && reprojectOnTheFly) {
      const int thread = si.Thread();
      // A list with an empty slot for this thread means the reprojection exists but is unavailable
      // here. Going on would treat degrees as projected coordinates, so the point counts as
      // uncovered. With no list at all, the degrees go directly through the inverse geotransform.
      if (!reprojection_.empty() && !Reprojection(thread)) return true;
      double px = 0.0, line = 0.0;
      LatLongToGDALPoint(latitude, longitude,
                         inverseGeoTransformValid_ ? inverseGeoTransform_ : nullptr,
                         Reprojection(thread), px, line);
      // A pixel position becomes a fraction of the image: pixel 250 of 1000 gives u = 0.25. Here v
      // counts from the first stored line.
      u = px / Guarded(width);
      v = line / Guarded(height);
    } else {
      const double* c = corners_.v;
      // u runs from the SW to the SE longitude and v from the SW to the NW latitude, so v grows
      // northwards. With the SW latitude at 10 and the NW at 20, latitude 12.5 gives v = 0.25. The
      // NE corner plays no part.
      u = (longitude - c[7]) / Guarded(c[5] - c[7]);
      v = (latitude - c[6]) / Guarded(c[0] - c[6]);
    }
  } else {
    // Plan placement on x and z: position.x = 100 and size.x = 200 put p.x = 150 at u = 0.25, or
    // at 0.75 when the position marks the centre. A size of 0 gives infinity or NaN, which the
    // range test below rejects.
    u = (p.x - position.x) / size.x;
    v = (p.z - position.z) / size.y;
    if (positionCenter) u += 0.5, v += 0.5;
  }
  // A georeferenced or plan image never repeats; NaN falls outside too.
  if (!(u >= 0.0 && u < 1.0) || !(v >= 0.0 && v < 1.0)) return true;

  weight = nxFCol(1, 1, 1);
  if (borderBlending > 0.0) {
    // borderBlending is the width of the fade as a fraction of the image. With 0.2, a point at u =
    // 0.1 is halfway up its ramp and gets 0.5; where v is 0.1 as well, the factors multiply to
    // 0.25.
    const double b = borderBlending;
    const float fv = static_cast<float>(SmoothStep(v / b) * SmoothStep((1.0 - v) / b));
    const float fu = static_cast<float>(SmoothStep((1.0 - u) / b) * SmoothStep(u / b));
    const float w = fv * fu;
    weight = nxFCol(w, w, w);
    // Fully faded points leave before the mask shader is evaluated.
    if (w == 0.0f) return true;
  }
  // The mask gets u and v before the row flip below, so its placement does not depend on the order
  // in which the file stores its rows.
  ApplyMaskShader(si, u, v, weight);
  // Here v grows from the southern edge while the rows start at the northern one, so 0.9 becomes
  // 0.1. With reprojection v already counts stored lines, and a flip would turn the image upside
  // down.
  if (loadMethod == kLoadGDAL && rowsNorthFirst_ && !(georeference && reprojectOnTheFly))
    v = 1.0 - v;
  ToPixels(u, v, x, y);
  return true;
}

// ---- raster side

bool GeogImageMapShader::IsRasterBandColourInterpUndefinedAndByteSized(const apGdalRaster& dataset,
                                                                       int band) const {
  const apGdalBand b = dataset.Band(band);
  return b.exists && b.colourInterp == kInterpUndefined && b.dataType == kTypeByte;
}

bool GeogImageMapShader::DoesBandHaveNODATA(const apGdalRaster& dataset, int band) const {
  // Band 0 stands for a band that the layout does not have, as GDAL's numbering starts at 1.
  if (band == 0) return false;
  const apGdalBand b = dataset.Band(band);
  return b.exists && b.hasNoData;
}

bool GeogImageMapShader::CheckBandsForNODATA(const apGdalRaster* dataset) const {
  if (!dataset) return false;
  // Looks just at the bands that the chosen layout reads, so a NODATA value on some unrelated band
  // does not cause an alpha channel to be added. Relies on EstablishInitialColourSettings having
  // run.
  switch (colourType_) {
    case kColourRGB:
      return DoesBandHaveNODATA(*dataset, redBand_) || DoesBandHaveNODATA(*dataset, greenBand_) ||
             DoesBandHaveNODATA(*dataset, blueBand_);
    case kColourRGBA:
      return DoesBandHaveNODATA(*dataset, redBand_) || DoesBandHaveNODATA(*dataset, greenBand_) ||
             DoesBandHaveNODATA(*dataset, blueBand_) || DoesBandHaveNODATA(*dataset, alphaBand_);
    case kColourPalette:
      return DoesBandHaveNODATA(*dataset, paletteBand_);
    case kColourGrey:
      return DoesBandHaveNODATA(*dataset, greyBand_);
    default:
      return false;
  }
}

bool GeogImageMapShader::EstablishInitialColourSettings(const apGdalRaster& dataset) {
  if (!dataset.IsOpen()) return false;
  colourType_ = kColourNone;
  // Cleared first so that bands found in an earlier file cannot leak into this layout; 0 means
  // absent.
  redBand_ = greenBand_ = blueBand_ = alphaBand_ = paletteBand_ = greyBand_ = 0;
  const int n = dataset.BandCount();
  if (n == 0) return false;
  // Once a red, green or blue band has been seen, later grey and palette bands are passed over.
  // Among bands with the same interpretation, the last one wins.
  bool colourSeen = false;
  for (int i = 1; i <= n; ++i) {
    const apGdalBand b = dataset.Band(i);
    if (!b.exists) continue;
    switch (b.colourInterp) {
      case kInterpGrey:
        if (!colourSeen) greyBand_ = i;
        break;
      case kInterpPalette:
        if (!colourSeen) paletteBand_ = i;
        break;
      case kInterpRed:
        redBand_ = i;
        colourSeen = true;
        break;
      case kInterpGreen:
        greenBand_ = i;
        colourSeen = true;
        break;
      case kInterpBlue:
        blueBand_ = i;
        colourSeen = true;
        break;
      case kInterpAlpha:
        alphaBand_ = i;
        break;
      default:
        break;
    }
  }
  // One colour band is enough for this layout. The missing ones stay 0, which LoadBlockForChannel
  // accepts as nothing to read. Colour wins over a palette, and a palette over grey.
  if (colourSeen) {
    colourType_ = alphaBand_ ? kColourRGBA : kColourRGB;
    return true;
  }
  if (paletteBand_) {
    colourType_ = kColourPalette;
    return true;
  }
  if (greyBand_) {
    colourType_ = kColourGrey;
    return true;
  }
  // The last resort for files that do not say what their bands mean: 1, 3 or 4 bands are taken as
  // grey, RGB or RGBA, provided each is undefined and 8 bit. Two or five such bands are refused.
  const auto qualifies = [&](int count) {
    for (int i = 1; i <= count; ++i)
      if (!IsRasterBandColourInterpUndefinedAndByteSized(dataset, i)) return false;
    return true;
  };
  if (n == 1 && qualifies(1)) {
    colourType_ = kColourGrey;
    greyBand_ = 1;
  } else if (n == 3 && qualifies(3)) {
    colourType_ = kColourRGB;
    redBand_ = 1, greenBand_ = 2, blueBand_ = 3;
  } else if (n == 4 && qualifies(4)) {
    colourType_ = kColourRGBA;
    redBand_ = 1, greenBand_ = 2, blueBand_ = 3, alphaBand_ = 4;
  } else {
    alphaBand_ = 0;  // an alpha band alone is no layout
    return false;
  }
  return true;
}

bool GeogImageMapShader::ReportProgress(unsigned int& progress, const nxString& text,
                                        float fraction) {
  return ReportProgressNoAbort(progress, text, fraction, -1.0f);
}

void GeogImageMapShader::AdvanceProgress(unsigned int& progress, const nxString& text, float& done,
                                         float& reported, float step) {
  // Adds one step and reports when enough has gathered since the last report. The reported value
  // stops at 0.99, which leaves the final 1.0 to the caller that finishes the whole job.
  done += step;
  if (done - reported >= ms_progressIncrementThreshold) {
    ReportProgress(progress, text, done < 0.99f ? done : 0.99f);
    reported = done;
  }
}

bool GeogImageMapShader::LoadData(const apGdalRaster* dataset) {
  if (!dataset || !dataset->IsOpen()) return false;
  const int W = dataset->Width(), H = dataset->Height();
  image_ = std::make_unique<nxImage>();
  // One set of NODATA pixels for each channel, filled while the bands are read and used once they
  // are all in.
  GeogPackedNODATA sets[4];
  unsigned int progress = 0;
  ReportProgress(progress, "Loading image data", 0.0f);
  LatLongCorners corners;
  nx2Vector pixelSize;
  GetSizeInformation(*dataset, corners, pixelSize, rowsNorthFirst_);
  // An extra alpha is needed when a band that is read has a NODATA value, replacement is on, and
  // the replacement can be transparent. Even a grey raster is then stored with four channels.
  alphaAdded_ = CheckBandsForNODATA(dataset) && replaceNODATAValues &&
                (makeNODATATransparent || (replaceWithColour && nodataAlphaValue < 1.0));
  int channels = 1;
  if (colourType_ == kColourRGB || colourType_ == kColourPalette) channels = 3;
  if (colourType_ == kColourRGBA) channels = 4;
  if (alphaAdded_) channels = 4;
  // A raster too big to hold fails the load instead of the program.
  if (W <= 0 || H <= 0 || !image_->Init(0, 0, W, H, channels, 1)) {
    ReportProgress(progress, "Loading image data", 1.0f);
    image_.reset();
    return false;
  }
  bool result = false;
  if (colourType_ == kColourRGB || colourType_ == kColourRGBA) {
    // Bands are read one after the other into the interleaved image, and the first failure stops
    // the rest.
    result = LoadBlockForChannel(dataset, redBand_, false, 0, sets[0], progress);
    if (result) result = LoadBlockForChannel(dataset, greenBand_, false, 1, sets[1], progress);
    if (result) result = LoadBlockForChannel(dataset, blueBand_, false, 2, sets[2], progress);
    if (result && colourType_ == kColourRGBA)
      result = LoadBlockForChannel(dataset, alphaBand_, false, 3, sets[3], progress);
    // The added alpha only once the bands were read: a file that claims a huge raster and holds
    // little fails at its first read, before every pixel of the claim was written.
    if (result && colourType_ == kColourRGB && alphaAdded_) {
      unsigned char* px = image_->Pixels();
      const size_t n = static_cast<size_t>(W) * static_cast<size_t>(H);
      for (size_t i = 0; i < n; ++i) px[i * 4 + 3] = 255;
    }
  } else if (colourType_ == kColourPalette) {
    result = LoadBlockForChannelIndexed(dataset, paletteBand_, false, colourType_, channels,
                                        sets[0], progress);
  } else if (colourType_ == kColourGrey) {
    result = LoadBlockForChannelIndexed(dataset, greyBand_, false, colourType_, channels, sets[0],
                                        progress);
  }
  ReportProgress(progress, "Loading image data", 1.0f);
  // Waits until every band is stored: the modes that treat whole pixels need all the sets, and a
  // band read later would overwrite a replacement made earlier.
  if (result) ProcessImageForNODATA(channels, sets[0], sets[1], sets[2], sets[3]);
  UpdateStatistics(dataset);
  return result;
}

namespace {

// One block buffer of a band, allocated without throwing; empty when the band's block is
// unusable or too large to hold.
struct BlockBuffer {
  std::unique_ptr<unsigned char[]> data;
  int bx = 0, by = 0, bytes = 0, nx = 0, ny = 0;
  bool Make(const apGdalBand& band) {
    bx = band.blockWidth, by = band.blockHeight;
    bytes = apGdalDataTypeBytes(band.dataType);
    if (bx <= 0 || by <= 0 || bytes <= 0) return false;
    const uint64_t size =
        static_cast<uint64_t>(bx) * static_cast<uint64_t>(by) * static_cast<uint64_t>(bytes);
    if (size > (uint64_t{1} << 31)) return false;
    data.reset(new (std::nothrow) unsigned char[size]);
    // Rounded up so that a partial block at the edge counts: a width of 1000 with blocks of 256
    // gives (1000 + 255) / 256 = 4. The sum is formed in 64 bits, since it could exceed an int.
    nx = static_cast<int>((static_cast<int64_t>(band.width) + bx - 1) / bx);
    ny = static_cast<int>((static_cast<int64_t>(band.height) + by - 1) / by);
    return data != nullptr;
  }
};

// Reads band's blocks in order into buffer and calls row(src, y, x0, width) for each of their
// rows that lies within the width x height raster; false when a block cannot be read.
template <class Row>
bool ForEachBlockRow(const apGdalRaster& dataset, int band, int width, int height,
                     BlockBuffer& buffer, Row row) {
  // The distance between rows is the full block width, even in an edge block of which just a part
  // lies inside the raster.
  const size_t rowBytes = static_cast<size_t>(buffer.bx) * static_cast<size_t>(buffer.bytes);
  for (int by = 0; by < buffer.ny; ++by) {
    for (int bx = 0; bx < buffer.nx; ++bx) {
      if (!dataset.ReadBlock(band, bx, by, buffer.data.get())) return false;
      // Cuts off the part of an edge block beyond the raster: with a width of 1000 and blocks of
      // 256, block 3 starts at 768 and yields 232 pixels.
      const int vw = std::min(buffer.bx, width - bx * buffer.bx);
      const int vh = std::min(buffer.by, height - by * buffer.by);
      for (int r = 0; r < vh; ++r)
        row(buffer.data.get() + static_cast<size_t>(r) * rowBytes, by * buffer.by + r,
            bx * buffer.bx, vw);
    }
  }
  return true;
}

}  // namespace

bool GeogImageMapShader::LoadBlockForChannel(const apGdalRaster* dataset, int band, bool,
                                             int channel, GeogPackedNODATA& set,
                                             unsigned int& progress) {
  // Emptied before any early return, so a caller does not see indices from a previous load.
  set.Reset();
  if (!dataset) return false;
  // The layout has no such band. That is no error, and the channel keeps what the image was
  // created with.
  if (band == 0) return true;
  const apGdalBand info = dataset->Band(band);
  if (!info.exists) return false;
  const int XS = info.width, YS = info.height;
  // A band sized unlike the raster would write outside the image.
  if (!image_ || XS != image_->Width() || YS != image_->Height()) return false;
  const int channels = image_->Channels();
  if (channel < 0 || channel >= channels) return false;
  const nxString text = nxString("Loading image data band ") + Int(band);
  BlockBuffer buffer;
  if (!buffer.Make(info)) return false;
  // Progress advances once for each block row. Rows cut off at the lower edge are counted here but
  // not visited, so the sum can end below 1.
  const float step = GuardedStep(static_cast<float>(buffer.nx) * static_cast<float>(buffer.ny) *
                                 static_cast<float>(buffer.by));
  float done = 0.0f, reported = 0.0f;
  ReportProgress(progress, text, 0.0f);
  const bool byteData = info.dataType == kTypeByte;
  // The low 8 bits of the NODATA value truncated to an integer. A NaN or infinite value is no
  // integer and never matches; a finite value beyond the 64-bit range is a multiple of 2^11, so
  // its low bits are 0 (the byte such a sample converts to).
  const double noDataValue = info.noData;
  const bool noDataIsInteger = std::isfinite(noDataValue);
  unsigned char noDataByte = 0;
  // The limit lies just under 2^63, which keeps the conversion to long long defined. As an
  // example, -9999 has the low byte 241, so samples that convert to 241 are recorded as NODATA.
  if (noDataIsInteger && std::fabs(noDataValue) < 9.2e18)
    noDataByte = static_cast<unsigned char>(static_cast<long long>(noDataValue) & 0xff);
  const bool collect = replaceNODATAValues && info.hasNoData && noDataIsInteger;
  std::vector<unsigned char> row(static_cast<size_t>(buffer.bx));
  unsigned char* pixels = image_->Pixels();
  const bool read = ForEachBlockRow(
      *dataset, band, XS, YS, buffer, [&](const unsigned char* src, int y, int x0, int vw) {
        const unsigned char* bytes = src;
        if (!byteData) {
          apGdalCopyToBytes(src, info.dataType, static_cast<size_t>(vw), row.data());
          bytes = row.data();
        }
        for (int c = 0; c < vw; ++c) {
          const int x = x0 + c;
          // Formed in 64 bits because width times height can exceed an int. In an image 1000 wide,
          // x = 5 and y = 2 give 2005; channel 1 of 3 is then byte 2005 * 3 + 1 = 6016.
          const uint64_t index =
              static_cast<uint64_t>(y) * static_cast<uint64_t>(XS) + static_cast<uint64_t>(x);
          // The comparison uses the converted byte, the same value that is stored, and the sample
          // is stored in any case; replacement comes later.
          if (collect && noDataByte == bytes[c]) set.AddPixelIndex(index);
          pixels[index * static_cast<uint64_t>(channels) + static_cast<uint64_t>(channel)] =
              bytes[c];
        }
        AdvanceProgress(progress, text, done, reported, step);
      });
  if (!read) {
    ReportProgress(progress, text, 0.99f);
    return false;
  }
  ReportProgress(progress, text, 0.99f);
  return true;
}

bool GeogImageMapShader::LoadBlockForChannelIndexed(const apGdalRaster* dataset, int band, bool,
                                                    int colourType, int channels,
                                                    GeogPackedNODATA& set, unsigned int& progress) {
  set.Reset();
  if (!dataset) return false;
  if (band == 0) return true;
  const apGdalBand info = dataset->Band(band);
  if (!info.exists) return false;
  // A colour table must hold grey or RGB entries. Without a table the samples themselves are the
  // brightness, which is accepted for a grey band or an undefined 8 bit one.
  if (info.hasColourTable) {
    if (info.paletteInterp != kPaletteGrey && info.paletteInterp != kPaletteRGB) {
      nxError("Colour table interpretation mismatch");
      return false;
    }
  } else if (!(info.colourInterp == kInterpGrey ||
               (info.colourInterp == kInterpUndefined && info.dataType == kTypeByte))) {
    nxError("Raster band colour interpretation mismatch");
    return false;
  }
  const int XS = info.width, YS = info.height;
  if (!image_ || XS != image_->Width() || YS != image_->Height() || channels != image_->Channels())
    return false;
  // The palette entries, read once.
  std::vector<std::array<short, 4>> palette(
      info.hasColourTable && info.entryCount > 0 ? static_cast<size_t>(info.entryCount) : 0);
  // An entry that cannot be read becomes all zeros, so its samples load as black and the rest of
  // the image is kept.
  for (size_t i = 0; i < palette.size(); ++i)
    if (!dataset->ColourEntry(band, static_cast<int>(i), palette[i].data())) palette[i] = {};
  const nxString text = nxString("Loading image data band ") + Int(band);
  BlockBuffer buffer;
  if (!buffer.Make(info)) return false;
  const float step = GuardedStep(static_cast<float>(buffer.nx) * static_cast<float>(buffer.ny) *
                                 static_cast<float>(buffer.by));
  float done = 0.0f, reported = 0.0f;
  ReportProgress(progress, text, 0.0f);
  const bool byteData = info.dataType == kTypeByte;
  const bool collect = replaceNODATAValues && info.hasNoData;
  // Compared as a whole integer; a value out of the integer range never matches.
  const bool noDataInRange = info.noData > -2147483649.0 && info.noData < 2147483648.0;
  // The fraction is cut off, so 254.7 matches sample 254. NaN fails both range tests above, and
  // the 0 used in its place is not compared.
  const int32_t noData = noDataInRange ? static_cast<int32_t>(info.noData) : 0;
  // Samples are held as 32 bit integers here, not bytes, because an index into a palette can be
  // larger than 255.
  std::vector<int32_t> row(static_cast<size_t>(buffer.bx));
  unsigned char* pixels = image_->Pixels();
  const bool read = ForEachBlockRow(
      *dataset, band, XS, YS, buffer, [&](const unsigned char* src, int y, int x0, int vw) {
        if (byteData) {
          for (int c = 0; c < vw; ++c) row[static_cast<size_t>(c)] = src[c];
        } else {
          apGdalCopyToInt32(src, info.dataType, static_cast<size_t>(vw), row.data());
        }
        for (int c = 0; c < vw; ++c) {
          const int x = x0 + c;
          const uint64_t index =
              static_cast<uint64_t>(y) * static_cast<uint64_t>(XS) + static_cast<uint64_t>(x);
          unsigned char* px = pixels + index * static_cast<uint64_t>(channels);
          const int32_t v = row[static_cast<size_t>(c)];
          if (channels >= 3) {
            // Each pixel starts black and opaque. It keeps that value when the sample is NODATA or
            // lies outside the palette, so no pixel is left unset.
            px[0] = px[1] = px[2] = 0;
            if (channels == 4) px[3] = 255;
          } else if (colourType == kColourGrey) {
            px[0] = 0;
          }
          // NODATA is tested before the palette lookup, so the sample's table entry is not used;
          // ProcessImageForNODATA writes the replacement.
          if (collect && noDataInRange && v == noData) {
            set.AddPixelIndex(index);
          } else if (!info.hasColourTable) {
            // Samples without a table are clamped, not scaled: 300 becomes 255 and -5 becomes 0.
            const unsigned char b = v < 0 ? 0 : (v > 255 ? 255 : static_cast<unsigned char>(v));
            px[0] = b;
            // A grey raster with an added alpha has three colour channels, and all of them need
            // the same value to stay grey.
            if (alphaAdded_ && channels >= 3) px[1] = px[2] = b;
          } else if (v >= 0 && static_cast<size_t>(v) < palette.size()) {
            const auto& e = palette[static_cast<size_t>(v)];
            if (colourType == kColourPalette && channels >= 3) {
              // The low byte of each 16 bit component is stored. The entry's fourth component is
              // not used, so the pixel stays opaque.
              px[0] = static_cast<unsigned char>(e[0] & 0xff);
              px[1] = static_cast<unsigned char>(e[1] & 0xff);
              px[2] = static_cast<unsigned char>(e[2] & 0xff);
            } else if (colourType == kColourGrey) {
              // A grey band that has a table takes its brightness from the first component of the
              // entry.
              px[0] = static_cast<unsigned char>(e[0] & 0xff);
              if (alphaAdded_ && channels >= 3) {
                px[1] = px[0];
                px[2] = px[0];
              }
            }
          }
        }
        AdvanceProgress(progress, text, done, reported, step);
      });
  if (!read) {
    ReportProgress(progress, text, 1.0f);
    return false;
  }
  ReportProgress(progress, text, 0.99f);
  return true;
}

void GeogImageMapShader::ProcessImageForNODATA(int channels, GeogPackedNODATA& set0,
                                               GeogPackedNODATA& set1, GeogPackedNODATA& set2,
                                               GeogPackedNODATA& set3) {
  if (set0.IsEmpty() && set1.IsEmpty() && set2.IsEmpty() && set3.IsEmpty()) return;
  const nxManRgb& c = nodataColourValue;
  // Colours are rounded to the nearest byte while alpha is cut off: 0.5 gives 128 as a colour and
  // 127 as alpha. The scalar is not multiplied by 255, so it is given in the range 0 to 255.
  const unsigned char colour[3] = {ClampByte(std::floor(255.0 * c.r + 0.5)),
                                   ClampByte(std::floor(255.0 * c.g + 0.5)),
                                   ClampByte(std::floor(255.0 * c.b + 0.5))};
  const unsigned char alpha = ClampByte(255.0 * nodataAlphaValue);
  const unsigned char scalar = ClampByte(nodataScalarValue);
  unsigned int progress = 0;
  ReportProgress(progress, "Processing NODATA", 0.0f);
  if (channels == 3 || channels == 4) {
    GeogPackedNODATA* sets[4] = {&set0, &set1, &set2, &set3};
    // Collects the pixels of all channels in set0, so that one NODATA channel is enough to select
    // the whole pixel.
    const auto mergeAll = [&]() {
      set0.Merge(set1);
      set0.Merge(set2);
      if (channels == 4) set0.Merge(set3);
    };
    if (replaceWithScalar) {
      // Each channel, alpha included, is changed just where that channel itself had NODATA.
      for (int i = 0; i < channels; ++i) ProcessChannelForNODATA(i, *sets[i], scalar, progress);
    } else if (replaceWithColour && replaceColourMode == 0) {
      // A pixel with NODATA in red alone gets a new red value and keeps its green and blue.
      for (int i = 0; i < 3; ++i) ProcessChannelForNODATA(i, *sets[i], colour[i], progress);
      if (channels == 4) ProcessChannelForNODATA(3, set3, alpha, progress);
    } else if (replaceWithColour && replaceColourMode == 1) {
      mergeAll();
      ProcessPixelForNODATA(channels, set0, colour, alpha, progress);
    } else if (makeNODATATransparent || replaceWithColour) {
      mergeAll();
      // Transparent pixels are also made black, so their old colour does not remain behind the
      // zero alpha.
      const unsigned char black[3] = {0, 0, 0};
      ProcessPixelForNODATA(channels, set0, black, 0, progress);
    }
  } else if (channels == 1) {
    // One channel cannot hold a colour, so the chosen colour is reduced to a weighted brightness:
    // (0, 1, 0) gives 255 * 0.7152, stored as 182. With no mode chosen the pixels stay as they
    // were read.
    bool write = true;
    unsigned char value = 0;
    if (replaceWithScalar)
      value = scalar;
    else if (replaceWithColour)
      value = ClampByte(255.0 * (0.2125 * c.r + 0.7152 * c.g + 0.0724 * c.b));
    else if (makeNODATATransparent)
      value = 0;
    else
      write = false;
    if (write) ProcessChannelForNODATA(0, set0, value, progress);
  }
  ReportProgress(progress, "Processing NODATA", 1.0f);
}

void GeogImageMapShader::ProcessChannelForNODATA(int channel, GeogPackedNODATA& set,
                                                 unsigned char value, unsigned int& progress) {
  if (set.IsEmpty() || !image_ || !image_->HasPixels()) return;
  const uint64_t channels = static_cast<uint64_t>(image_->Channels());
  const uint64_t total =
      static_cast<uint64_t>(image_->Width()) * static_cast<uint64_t>(image_->Height());
  const nxString text = nxString("Processing NODATA channel") + Int(channel);
  const float step = GuardedStep(static_cast<float>(set.Count()));
  float done = 0.0f, reported = 0.0f;
  ReportProgress(progress, text, 0.0f);
  unsigned char* pixels = image_->Pixels();
  // The set keeps its own reading position, so it has to be rewound before the loop or an earlier
  // pass could leave nothing to visit.
  set.ResetPixelIteration();
  uint64_t index = 0;
  while (set.GetNextPixelIndex(index)) {
    // An index beyond the image is skipped but still counted, so progress stays in step with the
    // size of the set.
    if (index < total) pixels[index * channels + static_cast<uint64_t>(channel)] = value;
    AdvanceProgress(progress, text, done, reported, step);
  }
}

void GeogImageMapShader::ProcessPixelForNODATA(int channels, GeogPackedNODATA& set,
                                               const unsigned char colour[3], unsigned char alpha,
                                               unsigned int& progress) {
  // The channel count passed in is also the distance between pixels below, so it must match the
  // image; a mismatch would write into neighbouring pixels.
  if (set.IsEmpty() || (channels != 3 && channels != 4) || !image_ || !image_->HasPixels() ||
      image_->Channels() != channels)
    return;
  const uint64_t total =
      static_cast<uint64_t>(image_->Width()) * static_cast<uint64_t>(image_->Height());
  const nxString text("Processing NODATA pixel");
  const double count = static_cast<double>(set.Count());
  const float step = static_cast<float>(count > 1e-12 ? 1.0 / count : 1e12);
  float done = 0.0f, reported = 0.0f;
  ReportProgress(progress, text, 0.0f);
  unsigned char* pixels = image_->Pixels();
  set.ResetPixelIteration();
  uint64_t index = 0;
  while (set.GetNextPixelIndex(index)) {
    if (index < total) {
      unsigned char* px = pixels + index * static_cast<uint64_t>(channels);
      px[0] = colour[0];
      px[1] = colour[1];
      px[2] = colour[2];
      // In a three channel image there is no alpha to write, and the pixel just takes the colour.
      if (channels == 4) px[3] = alpha;
    }
    AdvanceProgress(progress, text, done, reported, step);
  }
}

// Both creation functions build the same class, so nothing set here distinguishes a colour node
// from a displacement node.
nxBase* GeogImageMapShader_create_colour() { return CreateNode<GeogImageMapShader>(); }
nxBase* GeogImageMapShader_create_displacement() { return CreateNode<GeogImageMapShader>(); }
void GeogImageMapShader_destroy(nxBase* node) { DestroyNode(node); }
