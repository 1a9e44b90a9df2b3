// HeightfieldExportLWO: the copy into a terrain record and the export through the terrain-file
// routines.
#include "plugins/corenodes/heightfields/heightfield_export_lwo.h"

#include <cmath>
#include <cstring>
#include <new>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Exports the heightfield arriving at the node when its button is pressed, and passes it
// downstream untouched. ExportHeightfield resolves the filename, and WriteLWO copies the input's
// rows into record_, sets the scales and calls Terrain_ExportLWO. The node keeps record_ between
// exports, but shrinks it to one point after each attempt that got as far as allocating.
constexpr const char* kProgressText = "Writing LWO file: ";
// The record's point counts are 16-bit.
constexpr int kMaxPoints = 32767;

}  // namespace

// Evaluation comes first because WriteLWO reads the input's scanlines directly and does not
// compute them itself.
void HeightfieldExportLWO_Button::OnClick() {
  owner_->HfOperateTS();
  owner_->ExportHeightfield();
}

HeightfieldExportLWO::HeightfieldExportLWO() {
  Terrain_Init(&record_);
  filename.SetIsHidden();
  Gui(kNxGuiNoLabel);
  Param(filename, "filename", nxString());
  Gui(kNxGuiSameRow);
  PushButton(exportButton, "export_button");
}

HeightfieldExportLWO::~HeightfieldExportLWO() { delete[] record_.heights; }

void HeightfieldExportLWO::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer, 1);
}

// Only the input is evaluated; no samples are made here. If the input fails, the node stays
// invalid and the next request tries again.
int HeightfieldExportLWO::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (nxHeightfield* input = HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  HfValidate();
  return 1;
}

bool HeightfieldExportLWO::ExportHeightfield() {
  if (filename.LinkString().Length() == 0) return false;
  const nxString path = filename.FullPath();
  return WriteLWO(path.Str());
}

bool HeightfieldExportLWO::WriteLWO(const char* path) {
  const int xp = HfXPnts();
  const int yp = HfYPnts();
  if (xp > kMaxPoints || yp > kMaxPoints) {
    nxError(Name() + ": a heightfield of more than 32767 points across or down cannot be " +
            "exported as LightWave objects");
    return false;
  }
  // The path is an argument of the text, never a format.
  const nxString label = nxString(kProgressText) + path;
  ReportProgress(progressId_, label, 0.0f, -1.0f);
  // Every exit after the first progress report goes through here, so the record shrinks and
  // progress reaches 1. A failed shrink is swallowed and does not change the export's result.
  auto finish = [this, &label](bool ok) {
    try {
      Terrain_Allocate(&record_, 1, 1);
    } catch (const std::bad_alloc&) {
    }
    ReportProgress(progressId_, label, 1.0f, -1.0f);
    return ok;
  };
  try {
    Terrain_Allocate(&record_, xp, yp);
  } catch (const std::bad_alloc&) {
    nxError(terrain_text::kNoMemory);
    return finish(false);
  }
  const double xs = HfXScale();
  const double ys = HfYScale();
  record_.xScale = static_cast<float>(xs);
  record_.yScale = static_cast<float>(ys);
  // Heights take the geometric mean of the spacings: 4 and 9 give 6.
  record_.zScale = static_cast<float>(std::sqrt(xs * ys));
  if (nxHeightfield* input = HfInput()) {
    for (int j = 0; j < yp; ++j) {
      std::memcpy(record_.heights + static_cast<size_t>(j) * xp, input->HfScanlineRaw(j),
                  sizeof(float) * static_cast<size_t>(xp));
    }
  }
  if (!Terrain_ExportLWO(&record_, record_.heights, path, 1)) return finish(false);
  ReportProgress(progressId_, label, 0.75f, -1.0f);
  // The own scale stays off: downstream keeps seeing the input chain's scale.
  return finish(true);
}

nxBase* HeightfieldExportLWO_create() { return CreateNode<HeightfieldExportLWO>(); }
void HeightfieldExportLWO_destroy(nxBase* node) { DestroyNode(node); }
