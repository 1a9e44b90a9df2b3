// HeightfieldMakeRiver: the course search and the carving of the copied input.
#include "plugins/corenodes/heightfields/heightfield_make_river.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

namespace text {
constexpr const char* kStarting = "HeightfieldMakeRiver: Starting";
constexpr const char* kFindingCourse = "HeightfieldMakeRiver: Finding course";
constexpr const char* kCarving = "HeightfieldMakeRiver: Carving river";
constexpr const char* kDone = "HeightfieldMakeRiver: Done";
}  // namespace text

// Also sets how densely a split is searched: two candidates per leaf length, so one for every 10
// grid units.
constexpr double kLeafLength = 20.0;  // grid units

}  // namespace

HeightfieldMakeRiver::HeightfieldMakeRiver() {
  // One hint serves both altitudes and the cut depth, so a change to its range reaches all three
  // parameters.
  altitudeHint_.SetParam("min_value", -1000.0, nxWhoSystem, true);
  altitudeHint_.SetParam("max_value", 1000.0, nxWhoSystem, true);
  angleHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  angleHint_.SetParam("max_value", 90.0, nxWhoSystem, true);
  distanceHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  distanceHint_.SetParam("max_value", 100000.0, nxWhoSystem, true);
  distanceHint_.SetParam("focus_power", 4.0, nxWhoSystem, true);
  Param(makeRiver, "make_river", 1);
  Gui(kNxGuiBeginLabelGroup);
  Param(startPosition, "start_position", nx2Vector(0, 0));
  Param(startAltitude, "start_altitude", 0.0, &altitudeHint_);
  Param(endPosition, "end_position", nx2Vector(1000, 1000));
  Param(endAltitude, "end_altitude", 0.0, &altitudeHint_);
  Param(cutDepth, "cut_depth", 10.0, &altitudeHint_);
  Param(cutAngle, "cut_angle", 45.0, &angleHint_);
  Param(cutDistance, "cut_distance", 200.0, &distanceHint_);
  Gui(kNxGuiEndLabelGroup);
  // Half the sine of the angle, converted from degrees: 45 gives about 0.354. It is set here as
  // well so that the default angle counts before any parameter changes.
  cutSlope_ = static_cast<float>(std::sin(cutAngle * 0.017453292519943278)) * 0.5f;
}

HeightfieldMakeRiver::~HeightfieldMakeRiver() = default;

void HeightfieldMakeRiver::OnParamChanged(int index, nxBase* changer) {
  cutSlope_ = static_cast<float>(std::sin(cutAngle * 0.017453292519943278)) * 0.5f;
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldMakeRiver::HfOperateImp() {
  // A valid node keeps its samples, and the input is evaluated before they are touched: if it
  // fails, this node stays invalid with nothing carved.
  if (HfIsValid()) return 1;
  if (nxHeightfield* input = HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  // The result has three cases, and kAllocationFailed is -1, which counts as true. It must be
  // tested before the plain success check, or a node without samples would be validated.
  const int made = MakeRiver();
  if (made == kAllocationFailed) return 0;  // no samples: a later request must try again
  if (made) {
    HfValidate();
    return 1;
  }
  // Stopped: the rows carved so far stand, and the node counts as valid.
  HfFindZRange();
  // This request reports 0, but the next one finds the node valid and returns 1 with the partly
  // carved samples.
  HfValidate();
  return 0;
}

bool HeightfieldMakeRiver::Progress(const char* label, float fraction) {
  return ReportProgress(progressId_, label, fraction, -1.0f);
}

int HeightfieldMakeRiver::MakeRiver() {
  HfDropSamples(*this);
  nxHeightfield* input = HfInput();
  // A missing or empty input still succeeds, with a grid of zeros and no carving.
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1)
    return HfMakeZeroGrid(*this) ? 1 : kAllocationFailed;
  Progress(text::kStarting, 0.0f);
  const int w = input->HfXPnts();
  const int h = input->HfYPnts();
  if (!nxFloatMap::Init(0, 0, w, h)) return kAllocationFailed;
  // The search and the carving both work on this copy, so the input's own samples stay as they
  // are.
  for (int j = 0; j < h; ++j)
    std::memcpy(&Pixel(0, j), input->HfScanlineRaw(j), sizeof(float) * static_cast<size_t>(w));
  const double zs = HfZScale();
  if (!Progress(text::kFindingCourse, 0.01f)) return 0;

  const double xs = HfGuardedDivisor(HfXScale());
  const double ys = HfGuardedDivisor(HfYScale());
  const double z1 = HfGuardedDivisor(static_cast<float>(zs));
  // From here the course is in grid units and raw sample heights: at an X scale of 2 the position
  // 38 becomes column 19, and at a Z scale of 5 the altitude 10 becomes 2.
  River root(nx2Vector(startPosition.x / xs, startPosition.y / ys),
             nx2Vector(endPosition.x / xs, endPosition.y / ys),
             static_cast<float>(startAltitude / z1), static_cast<float>(endAltitude / z1));
  rand_.sgenrand(0);
  // The whole course has to be found before the first row is carved, because the search reads the
  // same samples that the carving lowers.
  FindRiverCourse(root, 1.0f);

  // The bank width is compared with grid distances but divided by the vertical scale, as
  // stored projects' valleys have it.
  float zf = static_cast<float>(zs);
  // Written as a negated comparison so that NaN is replaced too. The sign of a tiny scale is kept.
  if (!(std::fabs(zf) > 1e-6f)) zf = zf < 0.0f ? -1e-6f : 1e-6f;
  const float bank = static_cast<float>(cutDistance) / zf;
  for (int y = 0; y < h; ++y) {
    const float fraction = static_cast<float>(static_cast<float>(y) * 0.5 / h + 0.5);
    // The stop is asked for before a row is touched, so each row is either fully carved or still a
    // plain copy. Four rows report 0.5, 0.625, 0.75 and 0.875.
    if (!Progress(text::kCarving, fraction)) return 0;
    float* row = &Pixel(0, y);
    for (int x = 0; x < w; ++x) {
      const float v = row[x];
      // The minimum with the old sample guarantees that carving cannot raise the ground, even
      // where the river runs above it.
      row[x] = std::min(v, root.Query(nx2Vector(x, y), cutSlope_, bank, v));
    }
  }
  Progress(text::kDone, 1.0f);
  HfFindZRange();
  return 1;
}

void HeightfieldMakeRiver::FindRiverCourse(River& segment, float jitter) {
  const int w = Width();
  const int h = Height();
  const double depth = cutDepth / HfGuardedDivisor(HfZScale());
  River* s = &segment;
  float j = jitter;
  // A course of unbounded length would never end; such a segment stays a leaf.
  while (s->length > kLeafLength && std::isfinite(s->length)) {
    // Assumes a fall of 1 in 100 down to the middle: a start at 5 and a length of 30 give 4.85.
    const float estimate = static_cast<float>(s->startAltitude - s->length * 0.5 * 0.01);
    const int candidates = std::max(3, static_cast<int>(std::ceil(s->length * 2.0 / kLeafLength)));
    // The midpoint stands when no candidate lies on the grid.
    nx2Vector split = (s->start + s->end) * 0.5;
    bool found = false;
    float lowest = 0.0f;
    for (int k = 0; k < candidates; ++k) {
      // Two draws per candidate, on the grid or not: the draws fix the course.
      const double first = static_cast<double>(rand_.genrand()) / 4294967295.0;
      const double second = static_cast<double>(rand_.genrand()) / 4294967295.0;
      // With a jitter of 1, u lies within 0.5 either way and v between 0.25 and 0.75. Each half is
      // then at most about 0.9 of the segment's length, so the splitting ends.
      const double u = (first - 0.5) * j;
      const double v = (second - 0.5) * 0.5 + 0.5;
      const nx2Vector c = s->start + s->delta * v + s->normal * (s->length * u);
      const int cx = HfRoundToSample(c.x);
      const int cy = HfRoundToSample(c.y);
      // Testing the rounded position also keeps the truncated read inside: -0.4 gives 0 both ways,
      // and w - 0.6 gives w - 1.
      if (cx < 0 || cx >= w || cy < 0 || cy >= h) continue;
      // Read at the truncated position, not the rounded one tested above.
      const float t =
          static_cast<float>(Pixel(static_cast<int>(c.x), static_cast<int>(c.y)) - depth);
      if (!found) {
        found = true;
        lowest = t;
      } else if (t < lowest) {
        split = c;
        lowest = t;
      }
    }
    // A falling river cannot drop below its end before reaching it. A rising one, say from 5 to
    // 40, has its splits held at 5, so only the last leaf climbs.
    const float floor = std::min(s->startAltitude, s->endAltitude);
    // Without a candidate on the grid the estimate alone limits the split altitude.
    const float low = found ? static_cast<float>(std::min(static_cast<double>(estimate),
                                                          static_cast<double>(lowest)))
                            : estimate;
    const float splitAltitude = std::max(floor, low);
    s->firstHalf = std::make_unique<River>(s->start, split, s->startAltitude, splitAltitude);
    s->secondHalf = std::make_unique<River>(split, s->end, splitAltitude, s->endAltitude);
    // Deeper splits stray less from their line: 1, then 0.8, then 0.64.
    j = static_cast<float>(j * 0.8);
    // The first half is finished completely before the loop goes on with the second. This order
    // decides which draws each segment gets, so changing it changes the course.
    FindRiverCourse(*s->firstHalf, j);
    s = s->secondHalf.get();
  }
}

nxBase* HeightfieldMakeRiver_create() { return CreateNode<HeightfieldMakeRiver>(); }
void HeightfieldMakeRiver_destroy(nxBase* node) { DestroyNode(node); }
