// Old script import: a line tokenizer and the table of camera statements.
#include "lvlib/mainwindow/old_script_import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/report.h"

namespace {

// Turns the camera statements of an old script into keys on one camera and then sets the project's
// frame range. apImportOldScript chooses the camera and project, stores them in gState and calls
// apReadOldScript, which goes through the file twice: first to find an overlong line, then to pass
// each line to RunLine. RunLine takes the line apart with Tokenizer, and the helpers it calls key
// their values at gState.frame, which frame-end and initanim statements move. gState is shared by
// the whole file, so two imports must not overlap.
constexpr char kNoRenderer[] = "Unable to determine which renderer to use.";
constexpr char kNoCamera[] = "Unable to determine which camera to use.";
constexpr char kConnectCamera[] =
    "\n\nPlease connect a camera to the active renderer and try again.";
constexpr char kCannotOpen[] = "Unable to open script file: ";

// Lines are at most 255 bytes; the line reader drops the rest of a longer one.
constexpr int kLineSize = 256;
// A script statement is a keyword and a few values.
constexpr size_t kMaxLineLength = 64 * 1024;
// Old units were 1/30 of a metre.
constexpr double kOldUnitScale = 30.0;
// 2 atan(1/z) in degrees; a zoom below the single-precision 1e-6 gives the widest field.
constexpr double kTwoRadiansInDegrees = 114.59155902616476;
// The same formula at z = 1e-6: 180 degrees less about 0.000115.
constexpr double kWidestFov = 179.99988540844143;

// kIgnored covers blank lines and unknown words as well as the keywords listed as having no
// effect.
enum class Statement {
  kFrameEnd,
  kPosition,
  kOrientation,
  kHeading,
  kPitch,
  kBank,
  kZoom,
  kState,
  kInitAnim,
  kUnits,
  kIgnored
};

struct Keyword {
  const char* word;
  Statement statement;
};

// Searched from the top without regard to case, so the order is free as long as no word appears
// twice.
constexpr Keyword kKeywords[] = {
    {"frend", Statement::kFrameEnd},      {"renderframe", Statement::kFrameEnd},
    {"campos", Statement::kPosition},     {"camori", Statement::kOrientation},
    {"camh", Statement::kHeading},        {"camhead", Statement::kHeading},
    {"camp", Statement::kPitch},          {"campitch", Statement::kPitch},
    {"camb", Statement::kBank},           {"cambank", Statement::kBank},
    {"zoom", Statement::kZoom},           {"camstate", Statement::kState},
    {"initanim", Statement::kInitAnim},   {"units", Statement::kUnits},
    {"tarpos", Statement::kIgnored},      {"sundir", Statement::kIgnored},
    {"exposure", Statement::kIgnored},    {"exp", Statement::kIgnored},
    {"shadowlight", Statement::kIgnored}, {"waterlevel", Statement::kIgnored},
};

bool SameIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  // Equal only if both strings ended together: "cam" against "camh" compares the terminator with
  // 'h' and fails.
  return *a == *b;
}

// One line's tokens, one after another; an exhausted line gives empty tokens.
class Tokenizer {
 public:
  explicit Tokenizer(const char* line) : line_(line) {}

  // A quote opens a quoted token only at the token's start; inside it spaces, commas and tabs are
  // kept. Without a closing quote the token ends at the line's end. An empty quoted token looks
  // the same as an exhausted line.
  std::string Next() {
    while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
    std::string token;
    if (pos_ >= line_.size()) return token;
    if (line_[pos_] == '"') {
      ++pos_;
      while (pos_ < line_.size() && !EndsQuoted(line_[pos_])) token += line_[pos_++];
      // The closing quote is consumed here, or it would open another quoted token on the next
      // call.
      if (pos_ < line_.size() && line_[pos_] == '"') ++pos_;
      return token;
    }
    while (pos_ < line_.size() && !IsSeparator(line_[pos_])) token += line_[pos_++];
    return token;
  }

  // A missing value or one that is no number reads as 0.
  float NextFloat() {
    float value = 0.0f;
    // An empty token makes sscanf return EOF, not 0, hence the test against 1. Text after a number
    // is dropped, so "12abc" reads as 12.
    if (std::sscanf(Next().c_str(), "%f", &value) != 1) value = 0.0f;
    return value;
  }

  // On failure the caller's value is left as it was, and the result must be checked.
  bool NextInt(int& value) { return std::sscanf(Next().c_str(), "%d", &value) == 1; }

 private:
  static bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
  }
  static bool EndsQuoted(char c) { return c == '"' || c == '\n' || c == '\f' || c == '\r'; }

  std::string line_;
  size_t pos_ = 0;
};

// The reader's state for one import; the camera and project are chosen by apImportOldScript.
struct ReaderState {
  nxBase* camera = nullptr;
  apProject* project = nullptr;
  // The frame that the next key is set at.
  int frame = 0;
  int startFrame = 0;
  // False means old units, which is where every script starts.
  bool metres = false;
};
ReaderState gState;

Statement Find(const std::string& word) {
  if (word.empty()) return Statement::kIgnored;
  for (const Keyword& k : kKeywords)
    if (SameIgnoringAsciiCase(word.c_str(), k.word)) return k.statement;
  return Statement::kIgnored;
}

// Sets the camera's parameter as the system, forced, and keys every component at the frame.
template <class T>
void SetAndKey(const char* name, const T& value) {
  if (!gState.camera) return;
  int index = 0;
  if (!gState.camera->FindParam(index, name)) return;
  // SetParamKey is given no value, so the parameter must already hold the new one when the key is
  // set.
  gState.camera->SetParam(index, value, nxWhoSystem, true);
  gState.camera->SetParamKey(index, -1, static_cast<double>(gState.frame));
}

// For the switches that hold over the whole script and so get no keys.
void SetUnkeyed(const char* name, unsigned char value) {
  if (!gState.camera) return;
  int index = 0;
  if (gState.camera->FindParam(index, name))
    gState.camera->SetParam(index, value, nxWhoSystem, true);
}

// Reads the rotation as the last statement left it, so a statement for one angle can keep the
// other two. Without a camera or the parameter the result is a default vector.
nxVector Rotation() {
  nxVector rotation;
  int index = 0;
  if (gState.camera && gState.camera->FindParam(index, "rotation"))
    gState.camera->GetParam(index, rotation, nullptr, nullptr);
  return rotation;
}

void SetCurrentFrame() {
  if (gState.project) gState.project->SetCurrentFrame(static_cast<double>(gState.frame));
}

void Position(float x, float y, float z) {
  const double scale = gState.metres ? 1.0 : kOldUnitScale;
  // The script's third value goes to y and its second to z: "campos 1 2 3" in old units becomes
  // (30, 90, 60).
  SetAndKey("position", nxVector(x * scale, z * scale, y * scale));
}

// The script gives heading, pitch, bank; the parameter holds pitch in x, heading in y and bank in
// z.
void Orientation(float h, float p, float b) { SetAndKey("rotation", nxVector(p, h, b)); }

void Zoom(float z) {
  SetUnkeyed("perspective", 1);
  SetUnkeyed("use_horizontal_fov", 1);
  SetUnkeyed("use_vertical_fov", 0);
  // Zero and negative zooms take the first branch, so the division never sees 0. The limit is the
  // float 1e-6 widened to double, to match how z was read. A zoom of 1 gives 2 atan(1), 90
  // degrees.
  const double fov = static_cast<double>(z) < static_cast<double>(1e-6f)
                         ? kWidestFov
                         : kTwoRadiansInDegrees * std::atan(1.0 / static_cast<double>(z));
  SetAndKey("horizontal_fov", fov);
}

void RunLine(const char* line) {
  Tokenizer tokens(line);
  switch (Find(tokens.Next())) {
    case Statement::kFrameEnd:
      // A script that starts at the largest frame number cannot count past it.
      if (gState.frame < std::numeric_limits<int>::max()) ++gState.frame;
      SetCurrentFrame();
      break;
    case Statement::kPosition: {
      // Declarators are evaluated from left to right, while the arguments of a call have no fixed
      // order. Calling NextFloat inside the call could swap the values.
      const float x = tokens.NextFloat(), y = tokens.NextFloat(), z = tokens.NextFloat();
      Position(x, y, z);
      break;
    }
    case Statement::kOrientation: {
      const float h = tokens.NextFloat(), p = tokens.NextFloat(), b = tokens.NextFloat();
      Orientation(h, p, b);
      break;
    }
    case Statement::kHeading: {
      nxVector r = Rotation();
      r.y = tokens.NextFloat();
      SetAndKey("rotation", r);
      break;
    }
    case Statement::kPitch: {
      nxVector r = Rotation();
      r.x = tokens.NextFloat();
      SetAndKey("rotation", r);
      break;
    }
    case Statement::kBank: {
      nxVector r = Rotation();
      r.z = tokens.NextFloat();
      SetAndKey("rotation", r);
      break;
    }
    case Statement::kZoom:
      Zoom(tokens.NextFloat());
      break;
    case Statement::kState: {
      // Position, heading, pitch, bank, zoom and exposure, in that order. Missing values read as
      // 0, so a line that stops before the zoom gets the widest field; only a negative zoom leaves
      // the field alone.
      float v[8];
      for (float& value : v) value = tokens.NextFloat();
      Position(v[0], v[1], v[2]);
      Orientation(v[3], v[4], v[5]);
      if (v[6] >= 0.0f) Zoom(v[6]);  // v[7], the exposure, is not taken
      break;
    }
    case Statement::kInitAnim: {
      tokens.Next();  // the animation's own number is not taken
      int start = 0;
      // Without a number both the start and the current frame stay as they were.
      if (tokens.NextInt(start)) {
        gState.startFrame = start;
        gState.frame = start;
        SetCurrentFrame();
      }
      break;
    }
    case Statement::kUnits:
      // Compared exactly, so "M", any other word or no word at all goes back to old units.
      gState.metres = tokens.Next() == "m";
      break;
    case Statement::kIgnored:
      break;
  }
}

}  // namespace

bool apReadOldScript(const char* path) {
  nxBufferedLineReader reader(kMaxLineLength);
  if (!path || !reader.OpenFile(path)) {
    if (reader.Failure().Length() > 0) nxError(reader.Failure());
    nxWarning(nxString(kCannotOpen) + (path ? path : ""));
    return false;
  }
  char line[kLineSize];
  // A line past the bound fails the whole import: it is found before any key is set, so the
  // camera and the frame range stay as they were.
  while (reader.GetLine(line, kLineSize)) {
  }
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }
  // The first pass has used up the reader, so it must go back to the start before any statement
  // can run.
  reader.Rewind();
  // Only the counters and the unit are reset; the camera and project chosen by the caller must
  // survive.
  gState.frame = 0;
  gState.startFrame = 0;
  gState.metres = false;
  while (reader.GetLine(line, kLineSize)) RunLine(line);
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }
  if (gState.project) {
    gState.project->SetStartFrame(static_cast<double>(gState.startFrame));
    // The frame is one past the last finished one: start 100 and two frame ends leave 102, so the
    // end is 101. With no frame end the result, 99, is raised to the start. The subtraction is
    // done in 64 bits because the frame may be the smallest int.
    const int64_t last = static_cast<int64_t>(gState.frame) - 1;
    gState.project->SetEndFrame(static_cast<double>(std::max<int64_t>(last, gState.startFrame)));
  }
  return true;
}

int apImportOldScript(apApplicationWindow* window, apProject* project, const nxString& path) {
  if (!project || !project->PActiveRenderNode()) {
    nxInfoMsg(kNoRenderer);
    return 0;
  }
  nxBase* camera = project->PActiveCameraNode();
  if (!camera) {
    nxInfoMsg(nxString(kNoCamera) + kConnectCamera);
    return 0;
  }
  gState = ReaderState();
  gState.camera = camera;
  gState.project = project;
  bool read = false;
  if (!window) {
    read = apReadOldScript(path.Str());
  } else {
    // Remembered so that a caller who had already suspended updates finds them still suspended
    // afterwards.
    const bool wasSuspended = window->AreProjectViewUpdatesSuspended();
    window->SetProjectViewUpdatesSuspended(true);
    read = apReadOldScript(path.Str());
    if (!wasSuspended) window->SetProjectViewUpdatesSuspended(false);
    window->RefreshNodePreview();
  }
  // Drops the pointers, so a later direct call to apReadOldScript cannot reach this camera or
  // project.
  gState = ReaderState();
  return read ? 1 : 0;
}
