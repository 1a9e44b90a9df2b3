// The sky paint solver: viewpoint bookkeeping, the calibration against a cloud layer on worker
// threads, and the paint value at a shading point.
#include "plugins/corenodes/planet/sky_paint_solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/planet/sky_paint.h"
#include "plugins/corenodes/planet/sky_paint_merge.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Relative, not absolute: it is multiplied by the size of the stored component before the
// comparison.
constexpr double kMoveTolerance = static_cast<double>(1e-6f);

// Decides whether a viewpoint has to be calibrated again, so jitter below the tolerance costs no
// new solve. A stored component of 0 has no tolerance, and a value that is not a number counts as
// a move.
bool Moved(const nxVector& current, const nxVector& wanted) {
  for (int a = 0; a < 3; ++a)
    if (!(std::fabs(current[a] - wanted[a]) <= kMoveTolerance * std::fabs(current[a]))) return true;
  return false;
}

// Forward, right (u) and up (v) of each face, in face-index order.
const nxVector kFaceFrames[kSkyPaintNumFaces][3] = {
    {nxVector(0, 0, 1), nxVector(1, 0, 0), nxVector(0, 1, 0)},
    {nxVector(1, 0, 0), nxVector(0, 0, -1), nxVector(0, 1, 0)},
    {nxVector(0, 0, -1), nxVector(-1, 0, 0), nxVector(0, 1, 0)},
    {nxVector(-1, 0, 0), nxVector(0, 0, 1), nxVector(0, 1, 0)},
    {nxVector(0, 1, 0), nxVector(1, 0, 0), nxVector(0, 0, -1)},
    {nxVector(0, -1, 0), nxVector(1, 0, 0), nxVector(0, 0, 1)}};

// The calibration rays reach past any cloud layer.
constexpr double kRayLength = 1e16;
// The exponent that shapes the onset term of the paint value.
constexpr double kOnsetPower = 0.043943347587597055;

}  // namespace

// --- WeightProjectionState

void SkyPaintSolve::WeightProjectionState::InitImages() {
  // Each face has three images of one size, which SolveFacePixels relies on when it uses the depth
  // image's width and height for all of them. A depth pixel holds the last measured tau in red; an
  // onset or opacity pixel holds the search bracket as low, high and middle.
  for (int f = 0; f < kSkyPaintNumFaces; ++f) {
    depth[static_cast<size_t>(f)] = std::make_unique<nxFImage>();
    onset[static_cast<size_t>(f)] = std::make_unique<nxFImage>();
    opacity[static_cast<size_t>(f)] = std::make_unique<nxFImage>();
    depth[static_cast<size_t>(f)]->Init(0, 0, kImageSize, kImageSize);
    onset[static_cast<size_t>(f)]->Init(0, 0, kImageSize, kImageSize);
    opacity[static_cast<size_t>(f)]->Init(0, 0, kImageSize, kImageSize);
    // The depth of iteration 0 is never read, but an image is never left undefined.
    depth[static_cast<size_t>(f)]->Fill(nxFCol(0.0f, 0.0f, 0.0f));
    // A middle value of 1 adds nothing in PaintValue, so a pixel that has not been solved is
    // neutral.
    onset[static_cast<size_t>(f)]->Fill(nxFCol(1.0f, 1.0f, 1.0f));
    opacity[static_cast<size_t>(f)]->Fill(nxFCol(1.0f, 1.0f, 1.0f));
  }
}

SkyPaintSolve::WeightProjectionState::~WeightProjectionState() = default;

// --- Binding and bookkeeping

SkyPaintSolve::~SkyPaintSolve() { states_.clear(); }

void SkyPaintSolve::SetPtrToPaintOrPaintMerge(SkyPaintBase* source) {
  paintMerge_ = dynamic_cast<SkyPaintMerge*>(source);
  paint_ = dynamic_cast<SkyPaint*>(source);
  CheckForNewViewpoints();
}

void SkyPaintSolve::CheckForNewViewpoints() {
  if (!paintMerge_) return;
  // State i belongs to slot i of this list. States are added or removed at the end only, so the
  // solved images of the remaining slots survive.
  const std::vector<std::pair<nxVector, bool>>& list = paintMerge_->GetListOfViewpoints();
  while (states_.size() > list.size()) states_.pop_back();
  while (states_.size() < list.size()) states_.push_back(std::make_unique<WeightProjectionState>());
  for (size_t i = 0; i < list.size(); ++i) {
    WeightProjectionState& s = *states_[i];
    if (list[i].second) {
      // A slot that turns valid is solved again even if its position is the old one, since its key
      // may have been brought up to date while it was invalid.
      if (!s.valid) s.needsSolve = true;
      if (Moved(s.position, list[i].first)) {
        s.position = list[i].first;
        s.needsSolve = true;
      }
    }
    // Must come last: the test above compares with the validity from the previous call.
    s.valid = list[i].second;
  }
}

// --- Calibration

bool SkyPaintSolve::SolveWeightsForAllViewpoints(CloudLayerV2* layer, int key,
                                                 const ThreadSettings& settings) {
  // Picks up viewpoints that were added or moved since the source was set, before the loop reads
  // their flags.
  CheckForNewViewpoints();
  unsigned int progress = 0;
  bool solved = true;
  // Stops at the first failure. Viewpoints solved before it have their new key, so the next run
  // with that key skips them and resumes at the failed one.
  for (int i = 0; solved && i < NumStates(); ++i) {
    WeightProjectionState& s = State(i);
    // The key is only compared for equality: another key forces a new solve even where the
    // viewpoint has not moved.
    if (s.key == key && !s.needsSolve) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%d", i + 1);
    const nxString layerName = layer ? layer->Name() : nxString();
    ReportProgressNoAbort(progress,
                          nxString("Calibrating paint for ") + layerName + " @ viewpoint " + number,
                          0.0f, -1.0f);
    if (s.valid) solved = SolveWeightsForViewpoint(i, layer, settings);
    // An invalid slot takes the key without being solved. After a failure both key and needsSolve
    // keep their old values, which is what makes the next run try again.
    if (solved) s.key = key;
  }
  // The calibration cannot be stopped: the answer of the closing report is not used.
  if (progress != 0) ReportProgress(progress, nxString(), 1.0f, -1.0f);
  return solved;
}

bool SkyPaintSolve::SolveWeightsForViewpoint(int index, CloudLayerV2* layer,
                                             const ThreadSettings& settings) {
  if (index < 0 || index >= NumStates() || !State(index).valid) return true;
  // Both phases share the depth image, but iteration 0 of each sets a fixed bracket without
  // looking at it, so the last tau of the onset phase does not leak into the opacity phase.
  for (int it = 0; it < kOnsetIterations; ++it)
    if (!SolveWeightsIteration(index, layer, settings, false, it, kOnsetIterations)) return false;
  for (int it = 0; it < kOpacityIterations; ++it)
    if (!SolveWeightsIteration(index, layer, settings, true, it, kOpacityIterations)) return false;
  // Cleared only after each iteration of both phases has run, since a half-finished search must
  // not pass for a result.
  State(index).needsSolve = false;
  return true;
}

// Runs before the ray of an iteration: t0 is the tau measured with the previous middle value, and
// the new mid is what the next ray is sampled with. Iteration 0 has no measurement yet and only
// sets the start values.
void SkyPaintSolve::UpdateBracket(bool opacityPhase, int iteration, int iterationCount, float t0,
                                  float& lo, float& hi, float& mid) {
  if (!opacityPhase) {
    if (iteration == 0) {
      lo = -2.0f;
      hi = 4.0f;
      mid = 1.0f;
      return;
    }
    // The upper bound halves on every hit; the lower one rises in fixed steps, so that the
    // iterations sweep the whole bracket of width 6.
    const float step = 6.0f / static_cast<float>(iterationCount);
    // With 6 iterations the step is 1. From (-2, 4, 1), a tau of 0 gives lo = -1 and mid = 1.5; a
    // positive tau then gives hi = 1.5 and mid = 0.25.
    if (!(t0 <= 0.0f)) {
      hi = mid;
      lo = std::min(lo, hi);
    } else {
      // Capped at hi, so the bracket can close but not turn over.
      lo = std::min(hi, lo + step);
    }
    mid = (lo + hi) / 2.0f;
    return;
  }
  if (iteration == 0) {
    lo = -2.0f;
    hi = 10.0f;
    mid = 4.0f;
    return;
  }
  // A plain bisection towards a tau of 1. From (-2, 10, 4), a tau of 2 gives hi = 4 and mid = 1; a
  // tau of 0.5 then gives lo = 1 and mid = 2.5.
  if (!(t0 <= 1.0f))
    hi = mid;
  else
    lo = mid;
  mid = (lo + hi) / 2.0f;
}

void SkyPaintSolve::SolveFacePixels(WeightProjectionState& s, int face, CloudLayerV2& layer,
                                    bool opacityPhase, int iteration, int iterationCount,
                                    int worker, int numWorkers) {
  nxFImage& depth = *s.depth[static_cast<size_t>(face)];
  nxFImage& search =
      opacityPhase ? *s.opacity[static_cast<size_t>(face)] : *s.onset[static_cast<size_t>(face)];
  const int w = depth.Width();
  const int h = depth.Height();
  if (w <= 0 || h <= 0) return;
  const nxVector& forward = kFaceFrames[face][0];
  const nxVector& right = kFaceFrames[face][1];
  const nxVector& up = kFaceFrames[face][2];
  // The face is a square of side 2 at distance 1, and this is its corner at pixel (0, 0). The
  // frames must agree with the u and v of SkyPaintChooseFace, or shading would read other pixels
  // than the ones solved for a direction.
  const nxVector corner = forward - right - up;
  const nxVector rightStep = right * (2.0 / w);
  const nxVector upStep = up * (2.0 / h);

  // Each worker has a render state of its own for each face and iteration, while the layer is
  // shared by all of them.
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  state.ResetShadeAttributesCOA();
  layer.BeforeGenerateSampleForVoxelBuffer(state);
  // Seeded by the iteration alone: a pixel's draws depend on the worker count, never on timing.
  nxMersenneTwister twister;
  twister.sgenrand(static_cast<uint64_t>(iteration));
  const long pixels = static_cast<long>(w) * h;
  // Worker t takes pixels t, t + numWorkers and so on, so no two workers write the same one. With
  // 3 workers and a width of 4, worker 1 takes 1, 4, 7, and pixel 4 is column 0 of row 1.
  for (long p = worker; p < pixels; p += numWorkers) {
    const int c = static_cast<int>(p % w);
    const int r = static_cast<int>(p / w);
    // The offsets move the ray within its pixel from one iteration to the next. With w = 4, c = 1
    // and j1 = 0.5 the ray lies at -1 + 0.5 * 1.5 = -0.25 along the right axis.
    const double j1 = static_cast<double>(twister.genrand()) / 4294967295.0;
    const double j2 = static_cast<double>(twister.genrand()) / 4294967295.0;
    nxVector dir = corner + rightStep * (c + j1) + upStep * (r + j2);
    const double length = dir.Length();
    dir = dir * (length > 1e-12 ? 1.0 / length : 1e12);
    // Read before the new tau overwrites it below; it belongs to the middle value still stored in
    // the bracket.
    const float t0 = depth.Pixel(c, r).r;
    nxFCol& bracket = search.Pixel(c, r);
    float lo = bracket.r, hi = bracket.g, mid = bracket.b;
    UpdateBracket(opacityPhase, iteration, iterationCount, t0, lo, hi, mid);
    // Numbers each pixel of each iteration differently and without regard to the worker. For a 4
    // by 4 image, iteration 2, row 1 and column 3 it is 32 + 4 + 3 = 39.
    const unsigned long seed = static_cast<unsigned long>(w) * static_cast<unsigned long>(h) *
                                   static_cast<unsigned long>(iteration) +
                               static_cast<unsigned long>(r) * static_cast<unsigned long>(w) +
                               static_cast<unsigned long>(c);
    const float tau = layer.SampleRayTauForPaintSolve(state, s.position,
                                                      s.position + dir * kRayLength, mid, seed);
    depth.Pixel(c, r) = nxFCol(std::max(0.0f, tau), 0.0f, 0.0f);
    bracket = nxFCol(lo, hi, mid);
  }
  layer.AfterGenerateSampleForVoxelBuffer(state);
}

bool SkyPaintSolve::SolveWeightsIteration(int index, CloudLayerV2* layer,
                                          const ThreadSettings& settings, bool opacityPhase,
                                          int iteration, int iterationCount) {
  if (!layer || index < 0 || index >= NumStates()) return true;
  WeightProjectionState& s = State(index);
  if (!s.valid) return true;
  const int numWorkers = settings.numThreads;
  if (numWorkers <= 0) return true;
  for (int f = 0; f < kSkyPaintNumFaces; ++f) {
    // Workers write disjoint interleaved pixels; all are joined before the next face.
    std::vector<std::thread> workers;
    bool started = true;
    try {
      // With the room reserved, push_back does not allocate while it holds a running thread;
      // destroying a thread that was not joined would end the program.
      workers.reserve(static_cast<size_t>(numWorkers));
      for (int t = 0; t < numWorkers; ++t) {
        // The face and worker numbers are copied because the loops go on changing them. The state
        // is held by reference, which the join below keeps valid.
        std::function<void()> body = [this, &s, f, layer, opacityPhase, iteration, iterationCount,
                                      t, numWorkers] {
          try {
            SolveFacePixels(s, f, *layer, opacityPhase, iteration, iterationCount, t, numWorkers);
          } catch (const std::exception&) {
            // A worker that cannot get memory leaves its pixels as they were.
          }
        };
        // startWorker_, when set, takes the place of std::thread; what it returns is joined like
        // the others.
        workers.push_back(startWorker_ ? startWorker_(std::move(body)) : std::thread(body));
      }
    } catch (const std::exception& e) {
      // A pixel's search needs every iteration, so the viewpoint is left to the next run.
      nxError(nxString("Unable to start the workers that calibrate the paint of ") + layer->Name() +
              ": " + e.what());
      started = false;
    }
    // Also reached after a failed start: the workers already running must finish before the vector
    // goes away.
    for (std::thread& worker : workers) worker.join();
    if (!started) return false;
  }
  return true;
}

// --- Shading

void SkyPaintSolve::LookupImageWithoutBoundsCheck(const nxFImage& onsetImage,
                                                  const nxFImage& opacityImage, float u, float v,
                                                  int, nxFCol& onsetValue, nxFCol& opacityValue) {
  // Turns u and v into pixel coordinates without checking them, relying on the range that
  // SkyPaintChooseFace keeps. All three bracket values are interpolated, though PaintValue uses
  // only the middle one, in blue.
  onsetValue =
      onsetImage.FColInterpolateBilinear(u * static_cast<float>(onsetImage.Width()),
                                         v * static_cast<float>(onsetImage.Height()), false, false);
  opacityValue = opacityImage.FColInterpolateBilinear(u * static_cast<float>(opacityImage.Width()),
                                                      v * static_cast<float>(opacityImage.Height()),
                                                      false, false);
}

void SkyPaintSolve::LookupCloudTest(const nxShadingInterface& si, int index, nxFCol& onsetValue,
                                    nxFCol& opacityValue) const {
  // Set first, so that a shading point exactly at the viewpoint, which has no direction, gets the
  // neutral value.
  onsetValue = opacityValue = nxFCol(1.0f, 1.0f, 1.0f);
  const WeightProjectionState& s = State(index);
  int face = -1;
  float u = 0.0f, v = 0.0f;
  // Points from the viewpoint to the shading point, like the calibration rays. It needs no unit
  // length, since the face choice works with ratios.
  const nxVector d = const_cast<nxShadingInterface&>(si).P() - s.position;
  if (!SkyPaintChooseFace(d, face, u, v)) return;
  LookupImageWithoutBoundsCheck(*s.onset[static_cast<size_t>(face)],
                                *s.opacity[static_cast<size_t>(face)], u, v, 0, onsetValue,
                                opacityValue);
}

float SkyPaintSolve::PaintValue(const nxShadingInterface& si) const {
  if (!paintMerge_ || states_.empty()) return 1.0f;
  float A = 0.0f, B = 0.0f, S = 0.0f;
  for (int i = 0; i < NumStates(); ++i) {
    const WeightProjectionState& s = State(i);
    if (!s.valid) continue;
    nxFCol on, op;
    LookupCloudTest(si, i, on, op);
    // k1 is the onset's excess over 1 and k2 what is still missing up to the opacity value. For
    // 1.5 and 3 they are 0.5 and 1.5, together 3 - 1 = 2.
    const float k1 = std::max(0.0f, on.b - 1.0f);
    const float k2 = std::max(0.0f, op.b - 1.0f - k1);
    const nxFCol c = paintMerge_->LookupViewpoint(si, i, s.position);
    const float r = c.r, g = c.g;
    const float gc = g < 1.0f ? g : 1.0f;
    // Red and green are screen-blended over the viewpoints, so two of 0.5 make 0.75 and neither
    // sum passes 1; S is a plain sum.
    A = 1.0f - (1.0f - A) * (r < 1.0f ? 1.0f - r : 0.0f);
    B = 1.0f - (1.0f - B) * (g < 1.0f ? 1.0f - g : 0.0f);
    // The tiny exponent brings in nearly all of k1 with the faintest green, while k2 grows in
    // proportion: a green of 0.5 gives about 0.97 * k1 + 0.5 * k2.
    S = static_cast<float>(static_cast<double>(S) +
                           std::pow(static_cast<double>(gc), kOnsetPower) * k1 +
                           static_cast<double>(k2) * gc);
  }
  // No paint gives 1, and full red alone gives 1 + 0 - 1 = 0. Full green alone with S = 2 gives 1
  // + 2 + 1 = 4, while full red and green together cancel to 1.
  return 1.0f + (1.0f - A) * S - (A - B);
}

bool SkyPaintSolve::Shade(nxShadingInterface& si) {
  // Not clamped, so values above 1 reach both outputs.
  const float a = PaintValue(si);
  si.Cutil() = nxFCol(a, a, a);
  si.SetShadingToConstant(nxFCol(a, a, a));
  return true;
}

nxBase* SkyPaintSolve_create() { return CreateNode<SkyPaintSolve>(); }
void SkyPaintSolve_destroy(nxBase* node) { DestroyNode(node); }
