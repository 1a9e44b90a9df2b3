// nxPhaseClock: per-thread phase times summed at the end, wall marks and the peak resident memory.
#include "nxlib/raytrace/phase_clock.h"

#include <sys/resource.h>
#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Phases switch millions of times a frame (at every diced micropolygon and traced ray), so they
// count time-stamp ticks, a few cycles to read, and the report converts them to seconds with the
// ticks' rate over the whole run.
inline int64_t Ticks() {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<int64_t>(__rdtsc());
#else
  return SteadyNs();
#endif
}

// One line of counters per thread, never freed: workers may end before the report. Each on its
// own cache line so that workers do not share one. Only its thread writes a line, with plain
// relaxed loads and stores (no locked add); the report reads them at exit.
constexpr int kMaxThreads = 256;
struct alignas(64) ThreadTimes {
  std::atomic<int64_t> ticks[kNxNumPhases];
};
ThreadTimes gTimes[kMaxThreads];
std::atomic<int> gNextThread{0};
std::atomic<int64_t> gMarks[kNxNumMarks];
// Kinds of work are counted inside the final pass only, the pass the report's kinds describe.
std::atomic<bool> gCounting{false};
const int64_t gStart = SteadyNs();
const int64_t gStartTicks = Ticks();

double SecondsPerTick() {
  const int64_t ticks = Ticks() - gStartTicks;
  const int64_t ns = SteadyNs() - gStart;
  return ticks > 0 && ns > 0 ? static_cast<double>(ns) * 1e-9 / static_cast<double>(ticks) : 1e-9;
}

// The final pass's buckets, in the order they were released; never freed, as above.
struct BucketRecord {
  int index, worker;
  int64_t taken, rendered, released, cpu;
};
constexpr int kMaxBuckets = 1 << 14;
BucketRecord gBuckets[kMaxBuckets];
std::atomic<int> gNumBuckets{0};
// Per worker (as numbered by the phase lines): when it last found no task, 0 while it had one.
std::atomic<int64_t> gWorkerDone[kMaxThreads];
std::atomic<int> gNumWorkers{0};
thread_local int tWorker = -1;

int WorkerIndex() {
  if (tWorker < 0) tWorker = gNumWorkers.fetch_add(1) % kMaxThreads;
  return tWorker;
}

bool PerBucketLines() {
  const char* v = std::getenv("LV_BENCH_STATS");
  return v && std::string(v) == "buckets";
}

// The caches' overlap. Nodes are counted exactly per thread; the keys of one in kSampleOf of
// them (chosen by the key, so a triangle is sampled by every worker that makes it or by none) go
// into a table shared under sharded locks, with the workers that made each.
constexpr uint64_t kSampleOf = 64;
constexpr int kOverlapShards = 64;
struct OverlapEntry {
  uint64_t workers = 0;  // bit w % 64 for worker w
  uint32_t made = 0;
  // Made while another worker's own cache held it: that worker's make not flushed since.
  uint32_t madeWhileHeld = 0;
  // The workers that made it, each with its own cache's flush count at the make.
  std::vector<std::pair<int, int64_t>> holders;
};
struct alignas(64) OverlapShard {
  std::mutex mutex;
  std::unordered_map<uint64_t, OverlapEntry> keys;
};
OverlapShard* gOverlap = nullptr;  // made with the first sampled key, never freed
std::once_flag gOverlapOnce;
struct alignas(64) OverlapCounts {
  std::atomic<int64_t> made{0}, fresh{0}, hits{0}, refined{0}, flushes{0}, flushed{0};
};
OverlapCounts gOverlapCounts[kMaxThreads];
std::atomic<int> gNextOverlapWorker{0};
// Each worker's own cache's flushes; a worker's own cache is the one it makes nodes in outside
// spare caches.
std::atomic<int64_t> gOwnCacheFlushes[kMaxThreads];
__attribute__((tls_model("initial-exec"))) thread_local const void* tOwnCache = nullptr;
// Initial-exec, as the phase below: a walk counts at every node it wants split, and the general
// model's lookup call would cost the bench's own figures a few per cent.
__attribute__((tls_model("initial-exec"))) thread_local int tOverlapWorker = -1;

OverlapCounts& OverlapCountsOfThread() {
  if (tOverlapWorker < 0) tOverlapWorker = gNextOverlapWorker.fetch_add(1);
  return gOverlapCounts[tOverlapWorker % kMaxThreads];
}

void Bump(std::atomic<int64_t>& c) {
  c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

uint64_t MixKey(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  return k ^ (k >> 33);
}

struct ThreadPhase {
  int phase = kNxPhaseNone;
  int64_t since = 0;
  ThreadTimes* times = nullptr;
};
// Initial-exec: libnxlib is loaded with the program, and the general model's lookup call cost
// as much as the clock.
__attribute__((tls_model("initial-exec"))) thread_local ThreadPhase tPhase;

// Adds the time since the last switch to the phase the thread was in.
void Switch(int to) {
  ThreadPhase& t = tPhase;
  if (!t.times) t.times = &gTimes[gNextThread.fetch_add(1) % kMaxThreads];
  const int64_t now = Ticks();
  if (t.phase != kNxPhaseNone && gCounting.load(std::memory_order_relaxed)) {
    std::atomic<int64_t>& ticks = t.times->ticks[t.phase];
    ticks.store(ticks.load(std::memory_order_relaxed) + (now - t.since), std::memory_order_relaxed);
  }
  t.phase = to;
  t.since = now;
}

void PrintAtExit() { nxPhaseClock::PrintReport(); }

// The report comes at exit, after the image is written, whichever way the program ends.
bool ReadEnabled() {
  const char* v = std::getenv("LV_BENCH_STATS");
  const bool on = v && *v && *v != '0';
  if (on) std::atexit(PrintAtExit);
  return on;
}

}  // namespace

bool nxPhaseClock::enabled_ = ReadEnabled();

// A scope of the phase the thread is already in changes nothing: most micropolygons are diced
// inside dicing.
void nxPhaseClock::Scope::Enter(nxRenderPhase phase) {
  previous_ = tPhase.phase;
  if (previous_ != phase) Switch(phase);
}

void nxPhaseClock::Scope::Leave(int previous) {
  if (tPhase.phase != previous) Switch(previous);
}

int64_t nxPhaseClock::NowNs() { return SteadyNs() - gStart; }

int64_t nxPhaseClock::ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void nxPhaseClock::RecordBucket(int index, int64_t takenNs, int64_t renderedNs, int64_t releasedNs,
                                int64_t cpuNs) {
  if (!enabled_) return;
  const int worker = WorkerIndex();
  gWorkerDone[worker].store(0);
  const int i = gNumBuckets.fetch_add(1);
  if (i < kMaxBuckets) gBuckets[i] = {index, worker, takenNs, renderedNs, releasedNs, cpuNs};
}

void nxPhaseClock::RecordWorkerDone(int64_t nowNs) {
  if (!enabled_) return;
  gWorkerDone[WorkerIndex()].store(nowNs);
}

void nxPhaseClock::RecordNodeMade(uint64_t key, bool fresh, const void* cache) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  OverlapCounts& counts = OverlapCountsOfThread();
  Bump(counts.made);
  if (fresh) {
    Bump(counts.fresh);
    return;
  }
  tOwnCache = cache;
  const uint64_t mixed = MixKey(key);
  if (mixed % kSampleOf != 0) return;
  std::call_once(gOverlapOnce, [] { gOverlap = new OverlapShard[kOverlapShards]; });
  OverlapShard& shard = gOverlap[(mixed / kSampleOf) % kOverlapShards];
  std::lock_guard<std::mutex> guard(shard.mutex);
  OverlapEntry& e = shard.keys[mixed];
  const int me = tOverlapWorker % kMaxThreads;
  e.workers |= uint64_t{1} << (tOverlapWorker % 64);
  ++e.made;
  const int64_t myFlushes = gOwnCacheFlushes[me].load(std::memory_order_relaxed);
  bool held = false, mine = false;
  for (std::pair<int, int64_t>& h : e.holders) {
    if (h.first == me) {
      h.second = myFlushes;
      mine = true;
    } else if (h.second == gOwnCacheFlushes[h.first].load(std::memory_order_relaxed)) {
      held = true;
    }
  }
  if (!mine) e.holders.emplace_back(me, myFlushes);
  if (held) ++e.madeWhileHeld;
}

void nxPhaseClock::RecordRefine(bool hit) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  OverlapCounts& counts = OverlapCountsOfThread();
  Bump(hit ? counts.hits : counts.refined);
}

void nxPhaseClock::RecordFlush(int64_t nodes, const void* cache) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  OverlapCounts& counts = OverlapCountsOfThread();
  if (cache == tOwnCache) {
    std::atomic<int64_t>& own = gOwnCacheFlushes[tOverlapWorker % kMaxThreads];
    own.store(own.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  Bump(counts.flushes);
  counts.flushed.store(counts.flushed.load(std::memory_order_relaxed) + nodes,
                       std::memory_order_relaxed);
}

void nxPhaseClock::Mark(nxRenderMark mark) {
  if (!enabled_) return;
  const int64_t now = std::max<int64_t>(1, NowNs());
  // The last render set up is the one reported: the program may set up others before it.
  if (mark == kNxMarkRenderInit) {
    for (std::atomic<int64_t>& m : gMarks) m.store(0);
    gMarks[mark].store(now);
    return;
  }
  // After that the first time a mark is reached counts: a pass may be started more than once.
  int64_t none = 0;
  gMarks[mark].compare_exchange_strong(none, now);
  if (mark == kNxMarkFinalPass) gCounting.store(true, std::memory_order_relaxed);
  if (mark == kNxMarkFinalPassDone) gCounting.store(false, std::memory_order_relaxed);
}

void nxPhaseClock::PrintReport() {
  if (!enabled_) return;
  const double end = static_cast<double>(NowNs()) * 1e-9;
  double mark[kNxNumMarks];
  for (int m = 0; m < kNxNumMarks; ++m) mark[m] = static_cast<double>(gMarks[m].load()) * 1e-9;
  // A pass that did not run takes no time.
  if (mark[kNxMarkPrePass] == 0.0) mark[kNxMarkPrePass] = mark[kNxMarkFinalPass];
  const double perTick = SecondsPerTick();
  double cpu[kNxNumPhases] = {};
  for (const ThreadTimes& t : gTimes)
    for (int p = 0; p < kNxNumPhases; ++p)
      cpu[p] += static_cast<double>(t.ticks[p].load()) * perTick;
  // The schedule: bucket CPU, the workers' waits for the fetch of their pixels, and the tail,
  // the workers' time from running out of buckets to the end of the pass.
  const int buckets = std::min(gNumBuckets.load(), kMaxBuckets);
  const int64_t passEnd = gMarks[kNxMarkFinalPassDone].load();
  double bucketCpu = 0.0, fetchWait = 0.0, tail = 0.0, lastRendered = 0.0;
  int workers = 0;
  for (int i = 0; i < buckets; ++i) {
    const BucketRecord& b = gBuckets[i];
    bucketCpu += static_cast<double>(b.cpu) * 1e-9;
    fetchWait += static_cast<double>(b.released - b.rendered) * 1e-9;
    lastRendered = std::max(lastRendered, static_cast<double>(b.rendered) * 1e-9);
    if (PerBucketLines())
      std::fprintf(stderr,
                   "BUCKET index=%d worker=%d taken=%.3f rendered=%.3f released=%.3f cpu=%.3f\n",
                   b.index, b.worker, static_cast<double>(b.taken) * 1e-9,
                   static_cast<double>(b.rendered) * 1e-9, static_cast<double>(b.released) * 1e-9,
                   static_cast<double>(b.cpu) * 1e-9);
  }
  for (int w = 0; w < std::min(gNumWorkers.load(), kMaxThreads); ++w) {
    const int64_t done = gWorkerDone[w].load();
    if (done <= 0 || passEnd <= 0) continue;
    ++workers;
    tail += static_cast<double>(std::max<int64_t>(0, passEnd - done)) * 1e-9;
  }
  // The overlap, from the sample scaled up; before the peak is read, as the report's own
  // figures are.
  int64_t made = 0, fresh = 0, hits = 0, refined = 0, flushes = 0, flushed = 0;
  int64_t distinct = 0, shared = 0, sampledMade = 0, sampledWhileHeld = 0;
  for (const OverlapCounts& c : gOverlapCounts) {
    made += c.made.load();
    fresh += c.fresh.load();
    hits += c.hits.load();
    refined += c.refined.load();
    flushes += c.flushes.load();
    flushed += c.flushed.load();
  }
  if (gOverlap)
    for (int i = 0; i < kOverlapShards; ++i) {
      std::lock_guard<std::mutex> guard(gOverlap[i].mutex);
      for (const auto& [key, e] : gOverlap[i].keys) {
        ++distinct;
        sampledMade += e.made;
        sampledWhileHeld += e.madeWhileHeld;
        if (e.workers & (e.workers - 1)) ++shared;
      }
    }
  // The share of the own caches' nodes whose triangle was made before, by any worker: the
  // sample's own ratio (its keys are a fixed share of the triangles).
  const double remade = sampledMade > 0
                            ? 1.0 - static_cast<double>(distinct) / static_cast<double>(sampledMade)
                            : 0.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes.
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::fprintf(
      stderr,
      "BENCH wall=%.3f init=%.3f scene=%.3f prepass=%.3f final=%.3f write=%.3f dice_cpu=%.3f "
      "shade_cpu=%.3f trace_cpu=%.3f atmos_cpu=%.3f cloud_march_cpu=%.3f cloud_light_cpu=%.3f "
      "voxel_fill_cpu=%.3f water_cpu=%.3f population_cpu=%.3f user_cpu=%.3f buckets=%d "
      "bucket_cpu=%.3f fetch_wait=%.3f tail=%.3f tail_workers=%d last_rendered=%.3f "
      "peak_mb=%.1f nodes_made=%lld nodes_fresh=%lld nodes_distinct=%lld nodes_multi_worker=%lld "
      "multi_worker_share=%.4f remade_share=%.4f held_elsewhere_share=%.4f refine_hit=%.4f "
      "cache_flushes=%lld nodes_flushed=%lld\n",
      end, mark[kNxMarkRenderInit], mark[kNxMarkPrePass],
      mark[kNxMarkFinalPass] - mark[kNxMarkPrePass],
      mark[kNxMarkFinalPassDone] - mark[kNxMarkFinalPass], end - mark[kNxMarkFinalPassDone],
      cpu[kNxPhaseDice], cpu[kNxPhaseShade], cpu[kNxPhaseTrace], cpu[kNxPhaseAtmosphere],
      cpu[kNxPhaseCloudMarch], cpu[kNxPhaseCloudLight], cpu[kNxPhaseVoxelFill], cpu[kNxPhaseWater],
      cpu[kNxPhasePopulation],
      static_cast<double>(usage.ru_utime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec) * 1e-6,
      buckets, bucketCpu, fetchWait, tail, workers, lastRendered, peakMb,
      static_cast<long long>(made), static_cast<long long>(fresh),
      static_cast<long long>(distinct * kSampleOf), static_cast<long long>(shared * kSampleOf),
      distinct > 0 ? static_cast<double>(shared) / static_cast<double>(distinct) : 0.0, remade,
      sampledMade > 0 ? static_cast<double>(sampledWhileHeld) / static_cast<double>(sampledMade)
                      : 0.0,
      hits + refined > 0 ? static_cast<double>(hits) / static_cast<double>(hits + refined) : 0.0,
      static_cast<long long>(flushes), static_cast<long long>(flushed));
}
