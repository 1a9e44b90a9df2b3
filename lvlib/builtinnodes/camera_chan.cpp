// Camera channel files: chan and mov import into a camera's keys, chan export over the project's
// frame range.
#include "lvlib/builtinnodes/camera_chan.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/report.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/unroll_euler_param.h"

namespace {

namespace text {
// Carries camera animation between text files and the camera's parameters. On import, each line is
// split into numbers, turned into a record by column count and file type, and set as keys at the
// record's frame; old keys are deleted beforehand, after an undo record is taken. Once the last
// line is in, the rotation is unrolled and the parameters return to the current frame. Export goes
// the other way, sampling the camera at each whole frame of its range and writing one eight-column
// line per frame.
constexpr const char* kNoFile = "No file specified.";
constexpr const char* kCannotOpen = "Camera: ImportChan: Cannot open file: ";
constexpr const char* kChanColumns =
    "Camera: ImportChan: .chan files are expected to have 7, 8 or 10 columns:\n";
constexpr const char* kMovColumns =
    "Camera: ImportChan: Maya .mov files are expected to have 6 or 7 columns:\n";
constexpr const char* kImported = "Successfully imported camera chan file";
constexpr const char* kWriteError = "Error writing file: ";
constexpr const char* kChanFilter = "Nuke chan";
constexpr const char* kChanExtension = "chan";
}  // namespace text

constexpr int kUndoImportChan = kNxUndoReadParamFile;
// The import reads lines of up to 1024 characters.
constexpr int kLineSize = 1024;
// A channel line holds a frame and a handful of numbers.
constexpr size_t kChanMaxLineLength = 64 * 1024;

// A number of an exported line as "%g" writes it when that reads back as the same double, else
// with the fewest more significant digits that do: "%g" keeps six, which puts a camera at planet
// scale metres off its path.
std::string ChanNumber(double value) {
  // The longest %.17g result, with sign, point and a three-digit exponent, takes 24 characters, so
  // 32 is enough.
  char buffer[32];
  // 0.1 passes at six digits and stays "0.1"; 1234567.25 fails until nine digits keep its
  // fraction.
  for (int digits = 6; digits < 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) return buffer;
  }
  // Seventeen digits restore any finite double, so no check is needed. A NaN also ends up here,
  // since it never equals itself.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The line without its line end, for messages.
nxString LineText(const char* line) {
  std::string s(line);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return nxString(s.c_str());
}

}  // namespace

// strtod skips leading white space, including the line end, and leaves end at p when it finds no
// number. Parsing therefore stops at the first other text: "1 2 abc 3" gives 2 fields. Numbers
// beyond kApChanMaxFields are ignored.
int apParseChanFields(const char* line, double fields[kApChanMaxFields]) {
  int count = 0;
  const char* p = line;
  while (count < kApChanMaxFields) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) break;
    fields[count++] = v;
    p = end;
  }
  return count;
}

// The column count picks the layout. A .chan line with eight or more fields starts with its frame;
// a line of seven, or of six in a .mov, has none and takes the line number instead. Any other
// count, including a blank line's zero, returns a record that is not valid.
apChanRecord apReadChanRecord(const char* line, bool isChan, int lineNumber) {
  apChanRecord r;
  double c[kApChanMaxFields] = {};
  const int n = apParseChanFields(line, c);
  // Index of the first translation field and of the vertical field, -1 for none.
  int first = 0, fov = -1;
  if (isChan && n >= 8) {
    r.frame = c[0];
    first = 1;
    fov = 7;
    if (n >= 10) {
      r.hasFilmBack = true;
      r.focalLength = c[7];
      r.filmAspect = c[8];
      r.filmWidth = c[9];
    }
  } else if (n == 7 || (!isChan && n == 6)) {
    r.frame = lineNumber;
    fov = n == 7 ? 6 : -1;
  } else {
    return r;
  }
  // With a leading frame, translation comes from fields 1 to 3 and rotation from 4 to 6; without
  // one, from 0 to 2 and 3 to 5.
  for (int i = 0; i < 3; ++i) {
    r.translate[i] = c[first + i];
    r.rotate[i] = c[first + 3 + i];
  }
  if (fov >= 0) {
    r.hasVerticalFov = true;
    r.verticalFov = c[fov];
  }
  r.valid = true;
  return r;
}

bool apCameraNode::ImportFile() {
  const nxString path = import_filename.FullPath();
  if (path.Length() == 0) {
    nxError(text::kNoFile);
    return false;
  }
  // Any path with neither ending is handed to the FBX import.
  if (path.EndsWith(".chan", false) || path.EndsWith(".mov", false)) return ImportChan();
  return ImportFBX();
}

bool apCameraNode::ImportChan() {
  const nxString path = import_filename.FullPath();
  const bool isChan = path.EndsWith(".chan", false);
  nxBufferedLineReader reader(kChanMaxLineLength);
  // The file is opened before anything on the camera changes, so a path that cannot be opened
  // leaves its animation as it was.
  if (!reader.OpenFile(path.Str())) {
    if (reader.Failure().Length() > 0) nxError(reader.Failure());
    nxError(nxString(text::kCannotOpen) + "\"" + path + "\"");
    return false;
  }
  const double current = GetCurrentFrame();
  int pos = 0, rot = 0, hfov = 0, vfov = 0, focal = 0, film = 0;
  FindParam(pos, "position");
  FindParam(rot, "rotation");
  FindParam(hfov, "horizontal_fov");
  FindParam(vfov, "vertical_fov");
  FindParam(focal, "focal_length_in_mm");
  FindParam(film, "film_aperture_in_mm");
  const int six[] = {pos, rot, hfov, vfov, focal, film};

  const unsigned char on = 1, off = 0;
  // Focal length is tested first and wins when both options are on. With neither on, the two
  // switches keep their values.
  if (import_focal_length) {
    SetParam("use_horizontal_fov", on, this, false);
    SetParam("use_vertical_fov", off, this, false);
  } else if (import_vertical_FOV) {
    SetParam("use_horizontal_fov", off, this, false);
    SetParam("use_vertical_fov", on, this, false);
  }

  // The undo data has to be taken while the old keys still exist. The constructor receives the
  // position index, so the loop adds the other five from index 1. Without an undo hook the import
  // simply goes on.
  if (nxUndoGeneric) {
    nxReadParamFileDeleteParamAnimUndoData data(kUndoImportChan, this, pos);
    for (int i = 1; i < 6; ++i) data.paramIndices.push_back(six[i]);
    nxUndoGeneric(&data);
  }
  if (import_position) DeleteParamAnim(pos);
  if (import_rotation) DeleteParamAnim(rot);
  // Any lens option clears all four lens parameters, so old focal length keys cannot remain beside
  // new field of view keys, or the reverse.
  if (import_vertical_FOV || import_focal_length || import_focal_length_to_FOV) {
    DeleteParamAnim(hfov);
    DeleteParamAnim(vfov);
    DeleteParamAnim(focal);
    DeleteParamAnim(film);
  }
  for (int index : six) UpdateParamFromAnim(index, current);

  char line[kLineSize];
  int lineNumber = 0;
  while (reader.GetLine(line, kLineSize)) {
    // Every line read is counted, starting at 1, so the third line of a .mov file becomes frame 3.
    ++lineNumber;
    const apChanRecord r = apReadChanRecord(line, isChan, lineNumber);
    if (!r.valid) {
      // The line is an argument of the message, never its format; the file and the line
      // number say where it stands.
      nxError(nxString(isChan ? text::kChanColumns : text::kMovColumns) + LineText(line) + "\n" +
              path + ", line " + nxString(std::to_string(lineNumber).c_str()));
      return false;
    }
    const double f = r.frame;

    if (import_vertical_FOV && r.hasVerticalFov) {
      // SetParamKey is given a frame but no value, so the parameter must be set before its key is
      // made. The horizontal field likewise has to be derived before it is keyed.
      SetParam(vfov, r.verticalFov, this, false);
      // The horizontal field at the film's aspect, as a typed vertical field gives it.
      ChangedVerticalFov();
      SetParamKey(vfov, -1, f, 1);
      SetParamKey(hfov, -1, f, 1);
      // The focal length follows the new fields of view but gets no key in this branch.
      UpdateFocalLengthFromFOVs();
    } else if ((import_focal_length || import_focal_length_to_FOV) && r.hasFilmBack) {
      SetParam(focal, r.focalLength, this, false);
      // The second component is the film height: width 36 at aspect 1.5 gives 24.
      SetParam(film, nx2Vector(r.filmWidth, r.filmWidth / nxView::GuardedDivisor(r.filmAspect)),
               this, false);
      // One mode keys the focal length and film size and then only refreshes the fields of view.
      // The other converts first and keys the resulting fields of view, so there the update must
      // come before the keys.
      if (import_focal_length) {
        SetParamKey(focal, -1, f, 1);
        SetParamKey(film, -1, f, 1);
        UpdateFOVsFromFocalLength();
      } else {
        UpdateFOVsFromFocalLength();
        SetParamKey(hfov, -1, f, 1);
        SetParamKey(vfov, -1, f, 1);
      }
    }

    const double* t = r.translate;
    const double* a = r.rotate;
    if (import_position) {
      // A Z-up file has its y and z swapped, so (1, 2, 3) becomes (1, 3, 2); otherwise z is
      // negated, giving (1, 2, -3). Scale applies before the offset, so the offset itself is not
      // scaled.
      const nxVector p = import_Z_up ? nxVector(t[0], t[2], t[1]) : nxVector(t[0], t[1], -t[2]);
      SetParam(pos, import_offset + p * import_scale, this, false);
      SetParamKey(pos, -1, f, 1);
    }
    if (import_rotation) {
      const nxVector d = import_Z_up ? nxVector(-a[0], a[2], a[1]) : nxVector(-a[0], -a[1], a[2]);
      // The file's angles are degrees in the chosen rotation order. They are turned into radians
      // for nxRotation, converted to the native order, and stored as degrees again; reading x, y
      // and z before the conversion would give angles for the wrong order.
      nxRotation r3(d.x * kDegToRad, d.y * kDegToRad, d.z * kDegToRad,
                    static_cast<uint32_t>(import_rotation_order));
      r3.ConvertOrderToNative();
      SetParam(rot, nxVector(r3.x, r3.y, r3.z) * kRadToDeg, this, false);
      SetParamKey(rot, -1, f, 1);
    }
  }
  // The loop ends both at the end of the file and on a read failure, so the two are told apart
  // here before success is reported.
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }

  // Unrolling works on the rotation's keys, so it waits until all of them are set.
  nxUnrollEulerParam(this, rot);
  // The loop left the parameters at the values of the last line; this brings them back to the
  // frame the user is on.
  for (int index : six) UpdateParamFromAnim(index, current);
  nxOutMsg(text::kImported);
  return true;
}

bool apCameraNode::ExportNukeChan() {
  std::vector<apFileFilterItem> filters(1);
  filters[0].SetDescription(text::kChanFilter);
  filters[0].AddExtension(text::kChanExtension);
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  const nxString name = apGetSaveFilename(LV2Core::Instance()->GetApplicationWindow(), nxString(),
                                          filters, chosen, cancelled);
  // Cancelling the dialog is not a failure, so it returns true, while an empty name without a
  // cancel returns false.
  if (cancelled) return true;
  if (name.Length() == 0) return false;
  return apWriteChanFile(this, name);
}

bool apWriteChanFile(nxBase* camera, const nxString& path) {
  auto* view = dynamic_cast<apViewObject*>(camera);
  int pos = 0, rot = 0, useH = 0, hfov = 0, vfov = 0, film = 0;
  // The null test comes first, so FindParam is never called through a null camera. A missing
  // parameter or an object that is not a view ends the export before any file is opened.
  if (!camera || !view || !camera->FindParam(pos, "position") ||
      !camera->FindParam(rot, "rotation") || !camera->FindParam(useH, "use_horizontal_fov") ||
      !camera->FindParam(hfov, "horizontal_fov") || !camera->FindParam(vfov, "vertical_fov") ||
      !camera->FindParam(film, "film_aperture_in_mm")) {
    nxError(nxString(text::kWriteError) + path);
    return false;
  }
  // Written beside the target and renamed over it: a failed export leaves no half-written file.
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    nxError(nxString(text::kWriteError) + path);
    return false;
  }
  // Counted in 64 bits: a range ending at the largest int frame would wrap an int counter.
  const long long start = camera->GetStartFrame(), end = camera->GetEndFrame();
  // The end frame is included: 0 to 10 writes 11 lines. A start beyond the end writes none, and
  // the empty file is still committed.
  for (long long frame = start; frame <= end; ++frame) {
    const double f = static_cast<double>(frame);
    nxVector p, r;
    unsigned char useHorizontal = 0;
    camera->GetParam(pos, p, camera, &f);
    camera->GetParam(rot, r, camera, &f);
    camera->GetParam(useH, useHorizontal, camera, &f);
    double v = 0.0;
    // The file stores a vertical field of view. A camera driven by its horizontal one has it
    // converted with the film aspect of that same frame, since the film size may be animated: 36
    // by 24 gives 1.5.
    if (useHorizontal) {
      double h = 0.0;
      nx2Vector back;
      camera->GetParam(hfov, h, camera, &f);
      camera->GetParam(film, back, camera, &f);
      v = view->VerticalFovFromHorizontalFov(h, back.x / nxView::GuardedDivisor(back.y));
    } else {
      camera->GetParam(vfov, v, camera, &f);
    }
    std::string line;
    // These eight columns are the frame-first layout that apReadChanRecord accepts. Position z is
    // negated, which a Y-up import undoes: 4 is written as -4 and read back as 4.
    for (const double x : {f, p.x, p.y, -p.z, r.x, -r.y, -r.z, v})
      line += (line.empty() ? "" : " ") + ChanNumber(x);
    line += '\n';
    const int n = std::fputs(line.c_str(), file.Stream());
    if (n < 0 || std::ferror(file.Stream())) {
      nxError(nxString(text::kWriteError) + path);
      return false;
    }
  }
  // Output may still sit in the stream's buffer after fputs succeeds, so a full disk can first
  // show up here; the export counts as done only when Commit succeeds.
  if (!file.Commit()) {
    nxError(nxString(text::kWriteError) + path);
    return false;
  }
  return true;
}
