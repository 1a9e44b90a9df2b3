// HeightfieldErodeV3: the parameters, the run, its workers and their droplets.
#include "plugins/corenodes/heightfields/heightfield_erode_v3.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_frame.h"
#include "plugins/corenodes/heightfields/erosion_kernel.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// What a run hands every worker; the counters and the flag are the only state they share
// besides the height array.
struct RunState {
  // Row by row, w * h samples. Workers change them concurrently without a lock, so with several
  // workers the result depends on timing even though the seeds are fixed.
  float* d;
  int w;
  int h;
  const float* kernel;
  // One percentage per worker, written by that worker alone and read by the thread that watches
  // the run.
  std::vector<std::atomic<int>>* counters;
  std::atomic<bool>* abort;
  int perWorker;
  // The parameters, read once per run.
  bool fixGradient;
  // 0 stops at the edge, 1 carries on off the map, 2 goes around to the opposite side.
  int border;
  double flowDistance;
  double erosionPower;
  double deposition;
  // The deposition rate itself; unlike in HeightfieldErodeV2 it is not divided by the flow
  // distance.
  float rho;
  erosion::DirectionParams direction;
};

// Sequentially consistent: a full fence after each store, as the watch loop expects.
void Publish(std::atomic<int>& counter, int value) {
  counter.store(value, std::memory_order_seq_cst);
}

// The four cells and weights a droplet acts on, and the weighted height there.
struct Cells {
  // Order: (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1). At the border several entries can name
  // the same sample.
  size_t at[4];
  float wt[4];
  float Height(const float* d) const {
    return ((erosion::Load(d + at[0]) * wt[0] + erosion::Load(d + at[1]) * wt[1]) +
            erosion::Load(d + at[2]) * wt[2]) +
           erosion::Load(d + at[3]) * wt[3];
  }
  // Each sample, in order, moves by its weight towards u.
  void Write(float* d, float u) const {
    // Each sample is loaded inside the loop because a repeated index must build on the write
    // before it. A sample of 10 with weight 0.25 and u = 6 becomes 9; weight 0 leaves it as it is.
    for (int i = 0; i < 4; ++i) {
      const float s = erosion::Load(d + at[i]);
      erosion::Store(d + at[i], (1.0f - wt[i]) * s + wt[i] * u);
    }
  }
};

// Runs one worker's share of droplets with its own generator. It returns early when abort is set,
// and its counter then stays below 100.
void Worker(const RunState& st, int index, nxRand& r) {
  using erosion::Clamp;
  using erosion::Draw;
  const int w = st.w, h = st.h;
  float* d = st.d;
  std::atomic<int>& counter = (*st.counters)[static_cast<size_t>(index)];
  const float wf = static_cast<float>(w), hf = static_cast<float>(h);
  const float wm1 = static_cast<float>(w - 1), hm1 = static_cast<float>(h - 1);
  auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + x; };
  // 64 bits because 100 per droplet would overflow an int after about 21 million droplets.
  int64_t done = 0;  // 100 per droplet: a / P is the worker's percentage
  // Starting at 50 makes the very first step publish and look at the flag; after that it happens
  // every 50 steps, counted across droplets.
  int check = 50;
  for (int droplet = 0; droplet < st.perWorker; ++droplet) {
    const int x0 = erosion::TruncToInt(std::min(Draw(r) * wf, static_cast<double>(wm1)));
    const int y0 = erosion::TruncToInt(std::min(Draw(r) * hf, static_cast<double>(hm1)));
    const int steps = erosion::TruncToInt(std::exp((Draw(r) - 0.75) * 10.0) * st.flowDistance);
    if (steps > 0) {
      float px = static_cast<float>(x0), py = static_cast<float>(y0);
      int gx = x0, gy = y0;
      double sx = 0.0, sy = 0.0;
      // The start is a single whole sample. The unused entries still need valid indexes, since
      // Height and Write touch all four.
      Cells cur{{at(x0, y0), at(x0, y0), at(x0, y0), at(x0, y0)}, {1.0f, 0.0f, 0.0f, 0.0f}};
      float u = erosion::Load(d + at(x0, y0));
      float drop = 0.0f;
      float sediment = 0.0f;
      float strength = 1.0f;
      int remaining = steps;
      // No limit on j here: apart from an abort or a position or slope that is not finite, only
      // the border step's result ends the loop. It has to do so by step number steps, because the
      // deposit share divides by remaining.
      for (int j = 1;; ++j) {
        if (check == 50) {
          // Integer percentage of finished droplets: 3 of 8 gives 37. It stays below 100 inside
          // the loop, and a share of 0 droplets never reaches this division.
          Publish(counter, static_cast<int>(done / st.perWorker));
          if (st.abort->load(std::memory_order_relaxed)) return;
          check = 1;
        } else {
          ++check;
        }
        if (j % 2 == 1) {
          // Chooses where the slope is sampled. For px = 4.6 in a cell with corner q = 4, the flag
          // takes the nearest column, 5; without it gx keeps the corner, 4, from the previous
          // step.
          if (st.fixGradient) {
            gx = Clamp(erosion::TruncToInt(px + 0.5), w);
            gy = Clamp(erosion::TruncToInt(py + 0.5), h);
          }
          erosion::Slope(d, w, h, st.kernel, gx, gy, sx, sy);
        }
        double vx = 0.0, vy = 0.0;
        erosion::Direction(r, st.direction, 1.0, sx, sy, vx, vy);
        px = static_cast<float>(px + vx);
        py = static_cast<float>(py + vy);
        // A droplet on heights that are not numbers goes nowhere sensible: it ends here.
        if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(sx) || !std::isfinite(sy))
          break;
        int q = 0, p = 0;
        // The result is acted on only at the bottom of the loop, so the last step still deposits
        // and erodes.
        const bool end = erosion::BorderStep(st.border, w, h, steps, j, px, py, q, p);
        // The wrap keeps the cell on the map for a unit step; clamping keeps every index there.
        const int cq = Clamp(q, w), cp = Clamp(p, h);
        // At the last column the right neighbour is that column again: with w = 16 and q = 15,
        // both indexes are 15.
        const int cq1 = Clamp(q + 1, w), cp1 = Clamp(p + 1, h);
        gx = cq;
        gy = cp;
        // Measured from the unclamped corner, so a droplet off the map keeps its place within its
        // own cell while the indexes stay on the border.
        const float fx = px - static_cast<float>(q);
        const float fy = py - static_cast<float>(p);
        // The four weights add up to 1: fx = 0.25 and fy = 0.5 give 0.375, 0.125, 0.375 and 0.125.
        const Cells next{{at(cq, cp), at(cq1, cp), at(cq, cp1), at(cq1, cp1)},
                         {(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy}};
        // The share grows as the steps run out: with rho = 1 and 10 steps left it is 0.2, so a
        // sediment of 5 gives 1. A negative rate counts as 0, and the limit below stops a droplet
        // from giving more than it carries.
        const float f =
            static_cast<float>((1.0 / remaining) * (st.rho < 0.0f ? 1.0 : 1.0 + st.rho));
        const float give = sediment * std::min(1.0f, f);
        if (give > 0.0f && drop > 0.0f) {
          sediment -= give;
          u = static_cast<float>(
              u + std::min(static_cast<double>(drop), static_cast<double>(give) * st.deposition));
          // u is the height aimed at, not one read back: each sample moves only by its weight, so
          // the blended height of the cell may fall short of u.
          cur.Write(d, u);
        }
        // Read after the deposit because neighbouring cells overlap, and the write may have raised
        // samples of the next cell too.
        float hNext = next.Height(d);
        drop = u - hNext;
        if (drop > 0.0f) {
          const float phi = std::min(0.5f, static_cast<float>(st.erosionPower * strength));
          const float take = phi * drop;
          sediment += take;
          u -= take;
          cur.Write(d, u);
          drop -= take;
          // Read again for the same reason: the erosion may have lowered shared samples, and this
          // height becomes the next step's u.
          hNext = next.Height(d);
        }
        --remaining;
        strength = static_cast<float>(strength - 1.0 / steps);
        // From here on the droplet acts on the cell it has just reached, while drop keeps the fall
        // that led there and limits the next deposit.
        cur = next;
        u = hNext;
        if (end) break;  // the sediment still carried is lost
      }
    }
    done += 100;
  }
  // The only place that reports 100. The watch loop waits for this value from every worker, so it
  // is needed even when the share is 0 droplets.
  Publish(counter, 100);
}

}  // namespace

HeightfieldErodeV3_CalculateButton::HeightfieldErodeV3_CalculateButton(HeightfieldErodeV3* node)
    : HeightfieldButton<HeightfieldErodeV3>(node, erosion::text::kErodeNow,
                                            &HeightfieldErodeV3::ErodeNowClicked) {}

HeightfieldErodeV3::HeightfieldErodeV3() {
  HfSetParamsMayAffectPreviews(false);
  borderHint_.SetMenuItemTextAndValue(0, "Stop", 0);
  borderHint_.SetMenuItemTextAndValue(1, "Continue off map", 1);
  borderHint_.SetMenuItemTextAndValue(2, "Go around to opposite side", 2);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  erosion::SetHint(flowHint_, 0.0, 1000.0, 0.0);
  erosion::SetHint(durationHint_, 0.0, 10.0, 2.0);
  erosion::SetHint(focusHint_, 0.0, 0.0, 2.0);
  erosion::SetHint(rateHint_, 0.0, 10.0, 2.0);
  erosion::SetHint(diffusionHint_, 0.0, 10.0, 2.0);
  erosion::SetHint(angleHint_, 0.0, 90.0, 0.0);
  resultHint_.SetMenuItemTextAndValue(0, "Eroded Heightfield", 0);
  resultHint_.SetMenuItemTextAndValue(1, "Difference (Erosion Field)", 1);

  Gui(kNxGuiBeginHidden);
  Param(erode, "erode", 1);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginLabelGroup);
  Param(multiThread, "multi-thread", 0);
  // Names the parameter added last, so this call has to stay directly behind its Param.
  SetParamDisplayName(NumParams() - 1, "Multi-thread (much faster, but non-deterministic)");
  Param(fixGradientBug, "fix_gradient_bug", 0);
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiSameRow47);
  for (int i = 0; i < 4; ++i) Gui(kNxGuiIndent);
  Param(borderFlowMode, "border_flow_mode", 2, &borderHint_);
  SetParamDisplayName(NumParams() - 1, "Border flow");
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiHorizontalSpacer);
  Param(weightSeparator, "weight_separator", nxString("Weight"), &separatorHint_);
  Param(flowDistance, "flow_distance", 100.0, &flowHint_);
  Param(duration, "duration", 1.0, &durationHint_);
  erosion::LimitReadDurationAndFlow(*this);
  Param(erosionPower, "erosion_power", 0.25, &focusHint_);
  Gui(kNxGuiHorizontalSpacer);
  Param(characterSeparator, "character_separator", nxString("Character"), &separatorHint_);
  Param(deposition, "deposition", 0.5);
  Param(depositionRate, "deposition_rate", 0.0, &rateHint_);
  Param(diffusion, "diffusion", 3.0, &diffusionHint_);
  Gui(kNxGuiIndent);
  Param(diffusionAdaptsToSlope, "diffusion_adapts_to_slope", 1);
  Gui(kNxGuiUnindent);
  Param(slipAtAngle, "slip_at_angle", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(slipAngle, "slip_angle", 45.0, &angleHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  Param(resultMode, "result_mode", 0, &resultHint_);
  SetParamDisplayName(NumParams() - 1, "Result mode (output)");
  Gui(kNxGuiSeparator);
  Param(autoCalculate, "auto_calculate", 0);
  Gui(kNxGuiAlignCentre);
  Gui(kNxGuiSameRow);
  PushButton(calculateButton, "calculate_button");
  Gui(kNxGuiAlignLeft);
}

HeightfieldErodeV3::~HeightfieldErodeV3() = default;

std::unique_ptr<float[]> HeightfieldErodeV3::MakeKernel(int w, int h, float rx, float ry,
                                                        bool normalise) {
  return ErosionMakeKernel(w, h, rx, ry, normalise);
}

// New nodes start with several threads and the slope at the nearest sample. Nodes that skip this
// call keep the constructor's 0 for both, and with it their earlier results.
bool HeightfieldErodeV3::OnFirstCreate() {
  nxHeightfield::OnFirstCreate();
  SetParam("deposition", 1.0, this, true);
  SetParam("deposition_rate", 1.0, this, true);
  SetParam("multi-thread", static_cast<unsigned char>(1), this, true);
  SetParam("fix_gradient_bug", static_cast<unsigned char>(1), this, true);
  return true;
}

void HeightfieldErodeV3::OnParamChanged(int index, nxBase* changer) {
  erosion::ManualParamChanged(*this, index, changer, autoCalculate != 0);
}

int HeightfieldErodeV3::HfOperateImp() {
  return erosion::ManualEvaluate(*this, autoCalculate != 0, [this] { return OperateNow(); });
}

int HeightfieldErodeV3::OperateNow() {
  return erosion::OperateNow(*this, [this] { return AllErodeInput(); });
}

// Erodes a copy of the input. A missing or empty input is no failure: it yields a zero grid and 1
// if that could be made.
int HeightfieldErodeV3::AllErodeInput() {
  nxFloatMap::Cleanup();
  const nxHeightfield* input = HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(*this) ? 1 : 0;
  if (!erosion::CopyInput(*this, *input)) return 0;
  // No detected core still runs one worker, as a one-core machine does.
  const int n = std::max(1, nxNumCoresToUse());
  std::vector<nxRand> generators(static_cast<size_t>(n));
  // The worker's index is its seed: equal seeds would make all workers run the same droplets, and
  // fixed ones let a run with one worker be repeated.
  for (int i = 0; i < n; ++i) generators[static_cast<size_t>(i)].sgenrand(static_cast<uint64_t>(i));
  const int droplets = erosion::DropletTotal(Width(), Height(), duration);
  progressId_ = 0;
  const Progress progress{progressId_, 0.0f, 1.0f, erosion::text::kEroding};
  nxFloatMap scratch1, scratch2;
  // A stopped run leaves here, before the heights are turned into a difference.
  if (!ChannelErodeSelf(droplets, generators, scratch1, scratch2, progress)) return 0;
  // Must come before the z range is found, as it replaces the heights that range describes.
  if (resultMode == 1) erosion::DifferenceMap(*this);
  HfFindZRange();
  return 1;
}

int HeightfieldErodeV3::ChannelErodeSelf(int droplets, std::vector<nxRand>& generators,
                                         nxFloatMap& scratch1, nxFloatMap&,
                                         const Progress& progress) {
  // With the switch off, a single worker runs all the droplets with the generator seeded 0.
  const int workers = multiThread ? static_cast<int>(generators.size()) : 1;
  return ChannelErodeSelf_Impl(droplets, workers, generators, scratch1, progress);
}

int HeightfieldErodeV3::ChannelErodeSelf_Impl(int droplets, int workers,
                                              std::vector<nxRand>& generators, nxFloatMap&,
                                              const Progress& progress) {
  // Each worker indexes its own generator, so there can be no more workers than generators; the
  // list must not be empty.
  workers = std::max(1, std::min(workers, static_cast<int>(generators.size())));
  // The first report can already ask for a stop. The workers then start but leave at their first
  // step, and the watch loop is skipped.
  std::atomic<bool> abort{!ReportProgress(progress.id, progress.text, progress.start, -1.0f)};
  const std::unique_ptr<float[]> kernel = MakeKernel(5, 5, 1.5f, 1.5f, false);
  std::vector<std::atomic<int>> counters(static_cast<size_t>(workers));
  for (std::atomic<int>& c : counters) c.store(0);
  RunState st{};
  // Needs at least one sample; the caller has already turned empty inputs away.
  st.d = &Pixel(0, 0);
  st.w = Width();
  st.h = Height();
  st.kernel = kernel.get();
  st.counters = &counters;
  st.abort = &abort;
  // 100 droplets on 8 workers make 12 each, 96 in all.
  st.perWorker = droplets / workers;  // the remainder is not run
  st.fixGradient = fixGradientBug != 0;
  st.border = borderFlowMode;
  st.flowDistance = flowDistance;
  st.erosionPower = erosionPower;
  st.deposition = deposition;
  st.rho = static_cast<float>(depositionRate);
  st.direction = {erosion::SlipThreshold(slipAtAngle != 0, slipAngle), slipAtAngle != 0, diffusion,
                  diffusionAdaptsToSlope != 0};

  std::vector<std::thread> threads;
  // Done before any thread exists, so a failed allocation here leaves nothing to join.
  threads.reserve(static_cast<size_t>(workers));
  // Starting a thread can throw. Leaving the function then would destroy threads that are still
  // joinable, which ends the program, so the exception is caught and the join below still runs.
  try {
    for (int t = 0; t < workers; ++t)
      threads.emplace_back(Worker, std::cref(st), t, std::ref(generators[static_cast<size_t>(t)]));
  } catch (...) {
    // No thread to spare: stop the ones started and count the run as stopped.
    abort.store(true, std::memory_order_seq_cst);
  }
  // This thread alone reports progress, looking at the counters every 10 ms.
  while (!abort.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int m = 100;
    // The slowest worker sets the progress: 80, 35 and 60 count as 35, which is 0.35 for start 0
    // and span 1.
    for (const std::atomic<int>& c : counters) m = std::min(m, c.load());
    if (m == 100) break;
    const float fraction = progress.start + static_cast<float>(m) * progress.span * 0.01f;
    if (!ReportProgress(progress.id, progress.text, fraction, -1.0f)) {
      abort.store(true, std::memory_order_seq_cst);
    }
  }
  // Needed on every path, stopped or not: the workers still use st, the kernel and the counters,
  // which live in this function.
  for (std::thread& t : threads) t.join();
  if (abort.load()) return 0;
  // The answer is ignored: all droplets have run, so a stop asked for now no longer changes the
  // result.
  ReportProgress(progress.id, progress.text, progress.start + progress.span, -1.0f);
  return 1;
}

nxBase* HeightfieldErodeV3_create() { return CreateNode<HeightfieldErodeV3>(); }
void HeightfieldErodeV3_destroy(nxBase* node) { DestroyNode(node); }
