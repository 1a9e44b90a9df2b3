// HeightfieldLoadFromNormals: loading the image, decoding it, solving the heights, and the
// statistics shown beside the parameters.
#include "plugins/corenodes/heightfields/heightfield_load_from_normals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "lvlib/builtinnodes/heightfield_load.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/heightfields/load_from_normals_solver.h"

namespace {

namespace text {
constexpr const char* kCannotLocate = " : Cannot locate file ";
constexpr const char* kLoadingNormals = "Loading heightfield normals: ";
constexpr const char* kLoadingNormalsShort = "Loading heightfield normals";
constexpr const char* kLoaded = "Loading heightfield: ";
constexpr const char* kNoMemory = ": not enough memory to solve the heights of the normal map";
constexpr const char* kOneChannel =
    "Normal maps are expected to have 2 or 3 channels, but only 1 was found. Results may be "
    "incorrect.";
}  // namespace text

bool Is(const nxString& name, const char* param) { return std::strcmp(name.Str(), param) == 0; }

bool ByUser(const nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

}  // namespace

HeightfieldLoadFromNormals::HeightfieldLoadFromNormals() {
  filename.SetIsHidden();
  linkHint_.SetIsHeightfieldFile(true);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  // Index of the parameter declared last, so each use must directly follow its Param call.
  auto last = [this]() { return NumParams() - 1; };

  Gui(kNxGuiSeparator);
  Param(readFromFile, "read_from_file", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(filename, "filename", nxString(), &linkHint_);
  Param(solverIterations, "solver_iterations", 10);
  Gui(kNxGuiEndLabelGroup);
  Param(infoSeparator, "info_separator", nxString("Statistics"), &separatorHint_);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiNoAnimButton);
  Gui(kNxGuiReadOnly);
  Param(xySize, "xy_size", nx2Vector(0, 0));
  SetParamDisplayName(last(), "XY size (metres)");
  // The value follows from the loaded grid and is worked out again by UpdateStatistics, so a
  // stored copy is not needed.
  SetParamShouldBeSaved(last(), false);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiStaticText);
  Param(heightRange, "height_range", nxString());
  SetParamDisplayName(last(), "Height range:");
  SetParamShouldBeSaved(last(), false);
  Gui(kNxGuiEndLabelGroup);
  // The statistics of the empty node, set without notices while the node is being built.
  xySize = nx2Vector(std::trunc(HfScaledXSize()), std::trunc(HfScaledYSize()));
  heightRange = apHeightRangeText(HfMinHeight(), HfMaxHeight());
}

HeightfieldLoadFromNormals::~HeightfieldLoadFromNormals() = default;

// Run after each change of grid or scale, as both values are read from the node's current state.
// Sizes are cut to whole metres: 1023.9 shows as 1023.
void HeightfieldLoadFromNormals::UpdateStatistics() {
  SetParam("xy_size", nx2Vector(std::trunc(HfScaledXSize()), std::trunc(HfScaledYSize())), this,
           true);
  SetParam("height_range", apHeightRangeText(HfMinHeight(), HfMaxHeight()), this);
}

void HeightfieldLoadFromNormals::Progress(const nxString& label, float fraction) {
  ReportProgress(progressId_, label, fraction, -1.0f);
}

void HeightfieldLoadFromNormals::Unload() {
  nxFloatMap::Cleanup();
  HfFindZRange();
  // Clearing tried_ along with loaded_ makes the next evaluation read the file again. With tried_
  // left set, it would answer 0 without loading.
  loaded_ = tried_ = false;
  UpdateStatistics();
}

void HeightfieldLoadFromNormals::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  // UpdateStatistics sets these two itself, and this method ends by calling it. Returning here
  // keeps one update from starting the next.
  if (Is(name, "xy_size") || Is(name, "height_range")) {
    nxHeightfield::OnParamChanged(index, changer, 1);
    return;
  }
  if (loaded_) {
    // A file name changed by something other than the user does not unload here; HfOperateImp
    // notices it through HasChanged.
    if ((Is(name, "read_from_file") && !readFromFile) ||
        (Is(name, "filename") && ByUser(changer)) || Is(name, "solver_iterations"))
      Unload();
  }
  nxHeightfield::OnParamChanged(index, changer, 1);
  UpdateStatistics();
}

int HeightfieldLoadFromNormals::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (filename.HasChanged()) {
    tried_ = false;
    // Accepting the change makes it count once, so a bad file is not read again at each request.
    filename.AcceptChange();
  }
  if (readFromFile && !tried_) {
    const bool ok = Load();
    // Both flags are set before the failure return, so that later requests can tell a failed load
    // from one not yet tried.
    loaded_ = ok;
    tried_ = true;
    if (!ok) return 0;
  }
  // A load that failed keeps the node invalid until a change clears it, rather than answering
  // success with an empty grid at the next request.
  if (readFromFile && !loaded_) return 0;
  HfValidate();
  return 1;
}

// Reads the image, turns its colours into gradients, solves those for heights and copies the
// result into the node's own grid. That grid is not touched until the solve has succeeded. Once
// progress has started, each return below reports 1.0 so that the display does not stay open.
bool HeightfieldLoadFromNormals::Load() {
  nxString path = filename.FullPath();
  // An empty file name fails without a message.
  if (path.Length() == 0) return false;
  nxScopedErrorsWarningsContext context(this, nullptr);
  // The callback is handed path itself, so the copy keeps the name as entered for the error text.
  const nxString asGiven = path;
  // Without a callback installed, the file counts as not found.
  if (!nxCallBackLoadUserResource || !nxCallBackLoadUserResource(path)) {
    nxError(Name() + text::kCannotLocate + asGiven);
    return false;
  }
  const nxString label = nxString(text::kLoadingNormals) + path;
  Progress(label, 0.0f);
  nxImage image;
  if (!image.ReadFile(path.Str(), nullptr) || image.Width() < 1 || image.Height() < 1) {
    Progress(text::kLoadingNormalsShort, 1.0f);
    UpdateStatistics();
    return false;
  }
  Progress(label, 0.5f);
  const int w = image.Width();
  const int h = image.Height();
  nxFImage colours;
  if (!colours.Init(0, 0, w, h)) {
    Progress(text::kLoadingNormalsShort, 1.0f);
    UpdateStatistics();
    return false;
  }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) colours.Pixel(c, r) = image.FColFromPixel(image.PixelAddress(c, r));
  // Only a warning: the load goes on with the single channel.
  if (image.Channels() < 2) nxWarning(text::kOneChannel);

  HfLoadFromNormals::HeightGrid heights;
  try {
    HfLoadFromNormals::GradientImage gradients;
    HfLoadFromNormals::GradientsFromNormals(colours, gradients);
    // Frees the colour copy before the solve, which needs memory of its own; the gradients are all
    // it reads.
    colours.Cleanup();
    // An iteration count of zero or less is raised to 1.
    HfLoadFromNormals::MultiResSolver::SolveHeightsFromGradientsRG(
        gradients, std::max(1, solverIterations), heights);
  } catch (const std::bad_alloc&) {
    nxError(Name() + text::kNoMemory);
    // Replaces a possibly half-filled result with an empty grid, so running out of memory takes
    // the same exit as a solve without heights.
    heights = HfLoadFromNormals::HeightGrid();
  }
  if (heights.width < 1 || !nxFloatMap::Init(0, 0, heights.width, heights.height)) {
    Progress(text::kLoadingNormalsShort, 1.0f);
    UpdateStatistics();
    return false;
  }
  // Row r starts at r * width. The cast comes before the multiplication, because 50000 * 50000 =
  // 2500000000 would overflow an int.
  for (int r = 0; r < heights.height; ++r)
    std::copy_n(&heights.h[static_cast<size_t>(r) * heights.width], heights.width, &Pixel(0, r));

  // The range and the scale must be settled before UpdateStatistics, which shows the height range
  // and the scaled size.
  HfFindZRange();
  HfSetScaleEnabled(0);
  HfSetScale(1.0, 1.0, 1.0);
  HfSetLatLongEnabled(0);
  Progress(nxString(text::kLoaded) + path, 1.0f);
  UpdateStatistics();
  // Reached only after a successful load, and given the path the callback left rather than the
  // name as entered.
  nxLibraryAddHeightfield(path, nxLibraryAddOption());
  return true;
}
