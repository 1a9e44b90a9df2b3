// HeightfieldSave: the terrain file with scales (x, y, sqrt(xy)), EXR heights in metres, other
// images normalised to 0 ... 1.
#include "lvlib/builtinnodes/heightfield_save.h"

#include <cmath>
#include <cstring>
#include <new>

#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/report.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text {
constexpr const char* kSaving = "Saving heightfield: ";
constexpr const char* kSavingImage = "Saving heightfield image: ";
}  // namespace text

// Restores a float map's value multiplier and offset: the map belongs to the input node.
class ScopedValueMapping {
 public:
  // The old multiplier and offset are read in the initialiser list, before the body overwrites
  // them, so the destructor has the values to put back.
  ScopedValueMapping(nxFloatMap& map, double scale, double offset)
      : map_(map), scale_(map.ValueScale()), offset_(map.ValueOffset()) {
    map_.SetValueScale(scale);
    map_.SetValueOffset(offset);
  }
  ~ScopedValueMapping() {
    map_.SetValueScale(scale_);
    map_.SetValueOffset(offset_);
  }
  ScopedValueMapping(const ScopedValueMapping&) = delete;
  ScopedValueMapping& operator=(const ScopedValueMapping&) = delete;

 private:
  nxFloatMap& map_;
  double scale_, offset_;
};

}  // namespace

HeightfieldSave::HeightfieldSave() {
  // The record is set up before anything can reach it: the destructor deletes its heights even if
  // no terrain file was ever written.
  Terrain_Init(&terrain_);
  file_.SetIsHidden();
  Gui(kNxGuiBeginLabelGroup);
  Param(writeAutomatically_, "write_automatically", 0);
  Param(file_, "filename", nxString());
  Gui(kNxGuiEndLabelGroup);
}

HeightfieldSave::~HeightfieldSave() { delete[] terrain_.heights; }

void HeightfieldSave::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer);
}

// A missing input is let through, so that Save can report it. A failed save leaves the node
// invalid, and the next evaluation tries again.
int HeightfieldSave::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (HfInput() && !HfInput()->HfOperateTS()) return 0;
  if (!Save(nullptr)) return 0;
  HfValidate();
  return 1;
}

// The extension picks the format, ignoring case: .lvt goes to SaveTerrainFile, all else to
// SaveImage, with metres for .exr. An empty path fails without a message.
bool HeightfieldSave::Save(const nxImageWriterFormatInfo* info) {
  const nxString path = file_.FullPath();
  if (path.Length() == 0) return false;
  const bool saved = path.EndsWith(".lvt", false)
                         ? SaveTerrainFile(path)
                         : SaveImage(path, path.EndsWith(".exr", false), info);
  // The content library's record of the saved file; the library takes no such hand-over yet.
  if (saved) apDescribeSavedHeightfield(path);
  return saved;
}

bool HeightfieldSave::SaveTerrainFile(const nxString& path) {
  nxHeightfield* input = HfInput();
  if (!input) {
    apReportError(heightfield_save_text::kNoInput);
    return false;
  }
  // The scale this node enabled after an earlier save would hide the input's: the scales are
  // the input chain's at every save.
  HfSetScaleEnabled(0);
  const double xScale = HfXScale(), yScale = HfYScale(), zScale = HfZScale();
  const int xPoints = HfXPnts(), yPoints = HfYPnts();
  if (xScale != yScale || xScale != zScale) nxInfoMsg(heightfield_save_text::kScalesDiffer);
  const nxString label = nxString(text::kSaving) + path;
  // From here on each return reports 1.0 first, so the progress reaches its end on failures too.
  ReportProgress(progressId_, label, 0.0f, -1.0f);
  // The record's counts are 16-bit: larger grids would be cut, so they are refused.
  if (xPoints < 1 || yPoints < 1 || xPoints > 32767 || yPoints > 32767) {
    nxError(terrain_text::kSaveBadSize);
    ReportProgress(progressId_, label, 1.0f, -1.0f);
    return false;
  }
  try {
    Terrain_Allocate(&terrain_, xPoints, yPoints);
  } catch (const std::bad_alloc&) {
    nxError(terrain_text::kNoMemory);
    ReportProgress(progressId_, label, 1.0f, -1.0f);
    return false;
  }
  terrain_.xScale = static_cast<float>(xScale);
  terrain_.yScale = static_cast<float>(yScale);
  // The input's own z scale does not reach the file; it only counts for the message above. Scales
  // of 10 and 40 store sqrt(400) = 20.
  terrain_.zScale = static_cast<float>(std::sqrt(xScale * yScale));
  for (int r = 0; r < yPoints; ++r) {
    // Rows are packed without padding: in a grid 3 points wide, column 1 of row 1 is heights[4].
    const float* row = input->HfScanlineRaw(r);
    if (row)
      std::memcpy(terrain_.heights + static_cast<size_t>(r) * xPoints, row,
                  sizeof(float) * xPoints);
  }
  if (!Terrain_SaveFile(&terrain_, terrain_.heights, path.Str())) {
    // The record is a member, so the grid is cut to one point after use, or the node would hold a
    // full copy until it is destroyed.
    Terrain_Allocate(&terrain_, 1, 1);
    ReportProgress(progressId_, label, 1.0f, -1.0f);
    return false;
  }
  ReportProgress(progressId_, label, 0.75f, -1.0f);
  // The range is taken while the record still describes the saved grid, so before the cut to one
  // point below.
  HfSetMinZ(terrain_.minZ);
  HfSetMaxZ(terrain_.maxZ);
  HfSetScale(xScale, yScale, zScale);
  HfSetScaleEnabled(1);
  Terrain_Allocate(&terrain_, 1, 1);
  ReportProgress(progressId_, label, 1.0f, -1.0f);
  return true;
}

bool HeightfieldSave::SaveImage(const nxString& path, bool metres,
                                const nxImageWriterFormatInfo* info) {
  if (!HfInput()) {
    apReportError(heightfield_save_text::kNoInput);
    return false;
  }
  HfSetScaleEnabled(0);  // as for terrain files: the input chain's scale
  const nxString label = nxString(text::kSavingImage) + path;
  ReportProgress(progressId_, label, 0.0f, -1.0f);
  nxFloatMap* map = HfImage();
  if (!map || !map->HasPixels()) {
    ReportProgress(progressId_, label, 1.0f, -1.0f);
    return false;
  }
  double scale, offset;
  if (metres) {
    // The written height is raw * scale + offset: a raw 10 with a z scale of 2.5 and no offset
    // gives 25.
    scale = HfZScale();
    offset = HfHeightOffset();
  } else {
    const double range = static_cast<double>(HfMaxZ()) - HfMinZ();
    // Heights from 10 to 60 give a scale of 0.02 and an offset of -0.2, so 30 becomes 0.4. The
    // fixed multiplier avoids a division by zero on flat maps and equals 1 / 1e-6, so there is no
    // jump at the limit.
    scale = range > 1e-6 ? 1.0 / range : 1000000.0;
    offset = -static_cast<double>(HfMinZ()) * scale;
  }
  // Declared outside the branch because info may point to it until WriteFile returns.
  nxImageWriterFormatInfo defaults;
  if (!info) {
    defaults.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
    defaults.SetTiffRequiredOptions(16, nxImageWriterFormatInfo::kTiffDeflate);
    info = &defaults;
  }
  bool written;
  {
    // The mapping is changed instead of the pixels, and the block ends its life right after the
    // write.
    ScopedValueMapping mapping(*map, scale, offset);
    written = map->WriteFile(path.Str(), nullptr, info);
  }
  ReportProgress(progressId_, label, 1.0f, -1.0f);
  return written;
}
