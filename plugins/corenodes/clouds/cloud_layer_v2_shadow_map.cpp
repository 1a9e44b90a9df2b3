// The cloud layer's 2D shadow map: a top-down map of the layer's vertical opacity over the local
// sphere's square, softened by a cone blur, that answers shadow rays with one lookup.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace {

constexpr char kGenerating[] = "Generating 2D shadow map for ";
constexpr char kBlurring[] = "Blurring";
constexpr char kFinished[] = "Finished generating 2D shadow map";
constexpr char kAborted[] = "Aborted generating 2D shadow map";
constexpr char kBlurProgress[] = "Blurring 2D shadow map";
constexpr char kBlurNoTemporary[] =
    "CloudLayerV2::Blur2dShadowMap was unable to create allocate temporary buffer";
constexpr int kMaxMapSize = 32768;

// Blocks of rows a thread, so that one slow block leaves little of the map to a single thread.
constexpr int kBlocksPerThread = 16;
// The map's two passes cost twice the rows: on two threads they take as long as one thread.
constexpr int kLeastThreadsForParallelMap = 3;
// Each thread's fork of the state costs an edge cache; more threads than this share few rows.
constexpr int kMostThreadsForMap = 64;

int MapSize(double resolution) {
  const double f = std::floor(resolution);
  if (!(f >= 1.0)) return 1;
  return static_cast<int>(std::min(f, static_cast<double>(kMaxMapSize)));
}

// Runs job(thread, state, block) for blocks 0 to blocks - 1, taken in order by one thread a
// state (the first on the calling thread), until all are done or the run halts. Thread t starts
// once ready(t) has made its state, answering false for no more threads, so the first threads
// measure while the caller makes the others' states. With release each thread drops its state
// when it finds no block left. The calling thread alone reports: report(blocks done) after each
// of its blocks and once when it finds none left; a false answer halts the run, and then
// RunBlocks answers true. The first exception a job throws halts the run too and is kept in
// failure.
template <class Ready, class Job, class Report>
bool RunBlocks(std::vector<std::unique_ptr<nxRenderState>>& states, const Ready& ready, int blocks,
               const Job& job, const Report& report, bool release, std::exception_ptr& failure) {
  std::atomic<int> next{0}, done{0};
  std::atomic<bool> halt{false};
  bool stopAsked = false;  // the calling thread's alone
  std::mutex failureMutex;
  const auto body = [&](int thread) {
    while (!halt.load(std::memory_order_relaxed)) {
      const int block = next.fetch_add(1, std::memory_order_relaxed);
      if (block >= blocks) break;
      try {
        job(thread, *states[static_cast<size_t>(thread)], block);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
        halt = true;
      }
      const int finished = done.fetch_add(1, std::memory_order_relaxed) + 1;
      if (thread == 0 && !report(finished)) stopAsked = true, halt = true;
    }
    // The others may have taken every block: the caller is still asked once.
    if (thread == 0 && !halt.load() && !report(done.load())) stopAsked = true, halt = true;
    if (release && thread > 0) states[static_cast<size_t>(thread)].reset();
  };
  std::vector<std::thread> started;
  for (size_t t = 1; t < states.size(); ++t) {
    try {
      if (!ready(static_cast<int>(t))) break;
      started.emplace_back(body, static_cast<int>(t));
    } catch (const std::system_error&) {
      // Those started take its blocks.
      break;
    } catch (...) {
      // The threads started are joined before it goes on.
      std::lock_guard<std::mutex> lock(failureMutex);
      if (!failure) failure = std::current_exception();
      halt = true;
      break;
    }
  }
  body(0);
  for (std::thread& t : started) t.join();
  return stopAsked;
}

}  // namespace

bool CloudLayerV2::MakeShadowMapTemporary(nxFloatMap& copy) const {
  copy = *mShadowMap;
  return copy.HasPixels() && copy.Width() == mShadowMap->Width() &&
         copy.Height() == mShadowMap->Height();
}

void CloudLayerV2::Generate2dShadowMap(nxRenderState& state) {
  if (!enableSecondary) {
    mShadowMap->Cleanup();
    return;
  }
  const nxString label = nxString(kGenerating) + Name();
  nxOutMsg(label + "..");
  unsigned progress = 0;
  bool stopped = !ReportProgress(progress, label, 0.0f, -1.0f);

  nxRenderState probe(state);
  // Cleared however the measuring ends: a sample that throws must not leave the march thinking
  // the map is still being made, which would keep it off the voxel buffer and the map itself.
  struct GeneratingFlag {
    explicit GeneratingFlag(unsigned char& f) : flag(f) { flag = 1; }
    ~GeneratingFlag() { flag = 0; }
    unsigned char& flag;
  } generating(mGeneratingShadowMap);
  probe.doCo = 0;
  probe.doAo = 0;
  probe.doOo = 1;
  probe.LightDepth = 2;

  const int W = MapSize(shadowMapResolution.x), H = MapSize(shadowMapResolution.y);
  mShadowMap->Init(0, 0, W, H);
  // Rows a stop leaves uncomputed hold zero opacity, not whatever the block held.
  if (mShadowMap->HasPixels()) mShadowMap->Fill(0.0f);
  if (!stopped && mShadowMap->HasPixels()) {
    // The map is made while the render's workers wait for the scene: they measure it with us.
    const int threads = std::min(state.Setup().workerCount, kMostThreadsForMap);
    stopped = threads >= kLeastThreadsForParallelMap && H > 1
                  ? !Measure2dShadowMapInParallel(probe, threads, label, progress)
                  : !Measure2dShadowMapRows(probe, 0, H, label, progress);
  }
  ReportProgress(progress, label, 1.0f, -1.0f);
  if (!stopped) {
    nxOutMsg(kBlurring);
    Blur2dShadowMap(static_cast<float>(shadowMapBlurRadius.x),
                    static_cast<float>(shadowMapBlurRadius.y));
  }
  if (stopped) {
    nxOutWarning(kAborted);
  } else {
    nxOutMsg(kFinished);
  }
}

void CloudLayerV2::Measure2dShadowMapRow(nxRenderState& probe, int row, float* pixels) {
  const int W = mShadowMap->Width(), H = mShadowMap->Height();
  const nxVector& c = localSphereCentre;
  const double r = localSphereRadius;
  const double z = c.z + (2.0 * r / H) * (row + 0.5 - H / 2.0);
  for (int i = 0; i < W; ++i) {
    const double x = c.x + (2.0 * r / W) * (i + 0.5 - W / 2.0);
    pixels[i] = Grey(GenerateSampleFor2dShadowMap(probe, nxVector(x, c.y, z)));
  }
}

bool CloudLayerV2::Measure2dShadowMapRows(nxRenderState& probe, int first, int end,
                                          const nxString& label, unsigned& progress) {
  const int H = mShadowMap->Height();
  for (int j = first; j < end; ++j) {
    // The row asked about when a stop comes is still measured.
    const bool more = ReportProgress(progress, label, static_cast<float>(j) / H, -1.0f);
    Measure2dShadowMapRow(probe, j, &mShadowMap->Pixel(0, j));
    if (!more) return false;
  }
  return true;
}

// A row's pixels depend on the numbers its samples draw from the thread's generator after those
// of every row before. So a first pass counts each block's draws from any start, the counts give
// each block the generator it starts with in order, and a second pass measures the blocks from
// those starts; a block whose draws differ from its count (they followed the numbers drawn) ends
// where the next did not start, and the rows from there are measured again in order.
bool CloudLayerV2::Measure2dShadowMapInParallel(nxRenderState& probe, int threads,
                                                const nxString& label, unsigned& progress) {
  const int W = mShadowMap->Width(), H = mShadowMap->Height();
  nxMersenneTwister& rand = *probe.context->rand;
  // Each state is made on this thread, whose stack a copy's entry goes back to, while the
  // threads already started measure; the table is never resized while they run.
  std::vector<std::unique_ptr<nxRenderState>> states(static_cast<size_t>(threads));
  const auto makeState = [&](int t) {
    if (states[static_cast<size_t>(t)]) return true;
    auto made = std::make_unique<nxRenderState>(probe);
    made->ForkForThreadDrawingFrom(rand);
    // A fork without a slot of its own would share this thread's.
    if (!made->HasOwnThreadSlot()) return false;
    states[static_cast<size_t>(t)] = std::move(made);
    return true;
  };
  if (!makeState(0) || !makeState(1)) {
    states.clear();
    return Measure2dShadowMapRows(probe, 0, H, label, progress);
  }
  const int blocks = std::min(H, kBlocksPerThread * threads);
  const auto firstRow = [&](int block) { return static_cast<int>(int64_t{H} * block / blocks); };
  const auto report = [&](int pass) {
    return [&, pass](int done) {
      return ReportProgress(progress, label,
                            static_cast<float>(pass * blocks + done) / (2.0f * blocks), -1.0f);
    };
  };
  std::exception_ptr failure;

  std::vector<uint64_t> drawn(static_cast<size_t>(blocks), 0);
  std::vector<std::vector<float>> scratch(states.size(),
                                          std::vector<float>(static_cast<size_t>(W)));
  bool stopped = RunBlocks(
      states, makeState, blocks,
      [&](int thread, nxRenderState& s, int block) {
        s.context->rand->sgenrand(static_cast<uint64_t>(block));
        for (int j = firstRow(block); j < firstRow(block + 1); ++j)
          Measure2dShadowMapRow(s, j, scratch[static_cast<size_t>(thread)].data());
        drawn[static_cast<size_t>(block)] = s.context->rand->Drawn();
      },
      report(0), false, failure);

  std::vector<nxMersenneTwister> starts;
  std::vector<unsigned char> measured(static_cast<size_t>(blocks), 0), held(measured);
  std::vector<std::unique_ptr<nxMersenneTwister>> ends(static_cast<size_t>(blocks));
  if (!failure && !stopped) {
    starts.resize(static_cast<size_t>(blocks) + 1, rand);
    for (size_t b = 0; b < static_cast<size_t>(blocks); ++b) {
      starts[b + 1] = starts[b];
      for (uint64_t k = 0; k < drawn[b]; ++k) starts[b + 1].genrand();
    }
    // The threads of the first pass, each of its states made.
    const auto made = [&](int t) { return states[static_cast<size_t>(t)] != nullptr; };
    stopped = RunBlocks(
        states, made, blocks,
        [&](int, nxRenderState& s, int block) {
          const size_t b = static_cast<size_t>(block);
          nxMersenneTwister& own = *s.context->rand;
          own = starts[b];
          for (int j = firstRow(block); j < firstRow(block + 1); ++j)
            Measure2dShadowMapRow(s, j, &mShadowMap->Pixel(0, j));
          held[b] = own == starts[b + 1];
          if (!held[b]) ends[b] = std::make_unique<nxMersenneTwister>(own);
          measured[b] = 1;
        },
        report(1), true, failure);
  }
  states.clear();
  if (failure) {
    // Let the rows in order meet what threw, if it throws again.
    mShadowMap->Fill(0.0f);
    return Measure2dShadowMapRows(probe, 0, H, label, progress);
  }

  // The blocks that stand: measured from the right start, up to the first that ended elsewhere.
  int kept = 0;
  bool ended = false;
  while (kept < blocks && measured[static_cast<size_t>(kept)]) {
    ended = !held[static_cast<size_t>(kept)];
    ++kept;
    if (ended) break;
  }
  for (int j = firstRow(kept); j < H; ++j) std::fill_n(&mShadowMap->Pixel(0, j), W, 0.0f);
  if (ended)
    rand = *ends[static_cast<size_t>(kept) - 1];
  else if (!starts.empty())
    rand = starts[static_cast<size_t>(kept)];
  if (stopped) return false;
  return kept == blocks || Measure2dShadowMapRows(probe, firstRow(kept), H, label, progress);
}

nxFCol CloudLayerV2::GenerateSampleFor2dShadowMap(nxRenderState& state, const nxVector& p) {
  state.Eye = nxVector(p.x, p.y - cloudDepth, p.z);
  state.P = nxVector(p.x, p.y + cloudDepth, p.z);
  state.ResetShadeAttributesCOA();
  ++state.RayRecursionDepth;
  try {
    nxAtmosShader::Shade(state.ShadingInterface());
  } catch (...) {
    --state.RayRecursionDepth;
    throw;
  }
  --state.RayRecursionDepth;
  return state.Oo_atmo;
}

float* CloudLayerV2::MakeBlurKernel(int width, int height, float radiusX, float radiusY) {
  const int hw = width / 2, hh = height / 2;
  const size_t count = static_cast<size_t>(std::max(0, width)) * std::max(0, height);
  float* kernel = new float[count > 0 ? count : 1];
  const float ax = (radiusX + 1.0f) * (radiusX + 1.0f);
  const float ay = (radiusY + 1.0f) * (radiusY + 1.0f);
  float sum = 0.0f;
  size_t k = 0;
  for (int y = -hh; y < height - hh; ++y) {
    for (int x = -hw; x < width - hw; ++x, ++k) {
      const float w = std::max(
          0.0f, 1.0f - std::sqrt(static_cast<float>(x * x) / ax + static_cast<float>(y * y) / ay));
      kernel[k] = w;
      sum += w;
    }
  }
  if (sum != 0.0f) {
    for (size_t i = 0; i < count; ++i) kernel[i] /= sum;
  }
  return kernel;
}

void CloudLayerV2::Blur2dShadowMap(float radiusX, float radiusY) {
  if (radiusX < 0.0f || radiusY < 0.0f || (radiusX == 0.0f && radiusY == 0.0f)) return;
  unsigned progress = 0;
  const nxString label(kBlurProgress);
  ReportProgress(progress, label, 0.0f, -1.0f);
  const int hx = static_cast<int>(std::ceil(radiusX)), hy = static_cast<int>(std::ceil(radiusY));
  const int kw = 2 * hx + 1, kh = 2 * hy + 1;
  nxFloatMap copy;
  if (!mShadowMap->HasPixels() || !MakeShadowMapTemporary(copy)) {
    nxOutError(kBlurNoTemporary);
    ReportProgress(progress, label, 1.0f, -1.0f);
    return;
  }
  std::unique_ptr<float[]> kernel(MakeBlurKernel(kw, kh, radiusX, radiusY));
  const int W = mShadowMap->Width(), H = mShadowMap->Height();
  for (int y = 0; y < H; ++y) {
    if (!ReportProgress(progress, label, static_cast<float>(y) / H, -1.0f)) break;
    for (int x = 0; x < W; ++x) {
      float sum = 0.0f;
      for (int ky = 0; ky < kh; ++ky) {
        const int row = std::min(H - 1, std::max(0, y - hy + ky));
        for (int kx = 0; kx < kw; ++kx) {
          const int column = std::min(W - 1, std::max(0, x - hx + kx));
          sum += kernel[static_cast<size_t>(ky) * kw + kx] * copy.Pixel(column, row);
        }
      }
      mShadowMap->Pixel(x, y) = sum;
    }
  }
  ReportProgress(progress, label, 1.0f, -1.0f);
}

bool CloudLayerV2::ShadowMapHoldsRegion() const {
  // A pixel measures a vertical column of the square around the region's centre: a point below
  // the planet's centre would read the column it shares with its mirror image above, and a column
  // past the shell crosses no layer. The lighting voxels' test tells those regions, with a pixel
  // for a voxel as long as its column.
  const double side = 2.0 * localSphereRadius;
  const nxVector pixel(side / MapSize(shadowMapResolution.x), 2.0 * cloudDepth,
                       side / MapSize(shadowMapResolution.y));
  return LimbVoxelsHoldRegion(LocalRegionBox(), localSphereCentre, localSphereRadius, centre,
                              radius + cloudBaseAltitude, pixel);
}

nxFCol CloudLayerV2::Lookup2dShadowMap(nxRenderState&, const nxVector& p) const {
  const int W = mShadowMap->Width(), H = mShadowMap->Height();
  if (W <= 0 || H <= 0 || !mShadowMap->HasPixels()) return nxFCol();
  const double k = nxGuardedReciprocal(2.0 * localSphereRadius);
  const double u = (p.x - localSphereCentre.x) * W * k + W / 2.0;
  const double v = (p.z - localSphereCentre.z) * H * k + H / 2.0;
  // The smooth kernel centred on pixel i at i + 0.5, so a pixel's own world point reads it back;
  // without wrapping the border pixels stand for everything beyond the square.
  return mShadowMap->FColInterpolateSmooth(static_cast<float>(u), static_cast<float>(v), false,
                                           false);
}
