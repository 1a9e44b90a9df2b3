// Populator4ThreadManager: tiles, the worker loop, cancellation and progress of a placement run.
#include "lvlib/population/populator4_thread_manager.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_placement.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/system_time.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render_setup.h"
#include "orvane/core/message_ids.h"

namespace {

// Bounded waits on the cancel lock: a busy lock never stalls a worker or the main thread.
constexpr auto kCancelLockWait = std::chrono::milliseconds(10);
// Progress is considered at most this often (more than 299 ms apart).
constexpr int32_t kReportInterval = 299;

// The std::thread constructor throws std::system_error when no thread can be had; StartPopulating
// relies on that to learn of a refusal.
std::thread StartStdThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

int64_t Populator4ThreadManager::SystemClock() {
  return nxSystemTime::GetTheCurrentTime().Milliseconds();
}

int Populator4ThreadManager::WorkerCount() {
  int n = nxNumCoresToUse();
  // Each worker's render state needs a thread slot of its own.
  n = std::min(n, nxFreeThreadSlots());
  // With 16 cores and 5 free slots the result is 5; with no free slot it is still 1, so a run has
  // a worker to take its tiles.
  return std::max(n, 1);
}

Populator4ThreadManager::Populator4ThreadManager(Populator4* node)
    : node_(node), startWorker_(&StartStdThread) {
  lastReport_ = clock_();
  ListenTo(&timer_, Orvane::kOVTimerFiredMessage,
           Orvane::OVMessageRouter<Populator4ThreadManager>(this, &Populator4ThreadManager::Poll));
}

Populator4ThreadManager::~Populator4ThreadManager() {
  // Workers use this object's tiles, mutexes and flags, so they must have returned before any
  // member is destroyed. Joining does not cancel: it lasts until the queue is empty.
  JoinWorkers();
  StopListeningTo(&timer_);
}

void Populator4ThreadManager::JoinWorkers() {
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  workers_.clear();
}

bool Populator4ThreadManager::StartPopulating(
    const int& tileCount, const unsigned& tilesA, const unsigned& tilesB,
    const std::shared_ptr<Populator4GlobalThreadData>& data, const unsigned& progressHandle) {
  // A second run on the same manager first waits for the old workers.
  JoinWorkers();
  // Plain writes suffice here because the join above leaves no worker that could read these flags.
  abortRequested_ = false;
  cancelled_ = false;
  nextTile_ = 0;
  {
    const std::lock_guard<std::mutex> lock(doneMutex_);
    tilesDone_ = 0;
  }
  tileCount_ = static_cast<uint32_t>(tileCount);
  progressHandle_ = progressHandle;
  cellsPerTile_ = tilesA * tilesB;

  // The tiles hold atomics and cannot be moved, so a vector of the final size is built at once. It
  // must not be resized during a run, as workers keep pointers into it.
  tiles_ = std::vector<Populator4TileWork>(tileCount_ > 0 ? tilesA * tilesB : 0);
  uint32_t n = 0;
  for (uint32_t b = 0; b < tilesB && n < tiles_.size(); ++b) {
    for (uint32_t a = 0; a < tilesA && n < tiles_.size(); ++a, ++n) {
      Populator4TileWork& tile = tiles_[n];
      tile.tileA = a;
      tile.tileB = b;
      tile.capacity = cellsPerTile_;
      // With 3 x 2 tiles, cellsPerTile_ is 6 and the tile at a = 1, b = 1 has n = 4, so it starts
      // at 24. Ranges stay apart as long as a tile places no more than cellsPerTile_ cells.
      tile.firstCounter = n * cellsPerTile_;
    }
  }
  // From here the count is the number of tiles built; the argument only decided whether there are
  // any. It has to be final before the first worker starts, since NextTile compares against it.
  tileCount_ = static_cast<uint32_t>(tiles_.size());

  wantedWorkers_ = WorkerCount();
  refusedBecause_.clear();
  try {
    for (int i = 0; i < wantedWorkers_; ++i)
      workers_.push_back(startWorker_(Populator4ThreadFunc(data)));
  } catch (const std::exception& e) {
    // A limit on threads: the started workers take the tiles between them.
    refusedBecause_ = e.what();
    // The timer is not started on this path, so it brings no Poll and no completion message; the
    // caller has to act on the false.
    if (workers_.empty()) return false;
  }
  timer_.Start(100, Orvane::kOVTimebaseMilliseconds, false);
  return true;
}

bool Populator4ThreadManager::NextTile(Populator4TileWork*& tile) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  if (nextTile_ < tileCount_) {
    tile = &tiles_[nextTile_++];
    return true;
  }
  tile = nullptr;
  return false;
}

void Populator4ThreadManager::TileDone() {
  const std::lock_guard<std::mutex> lock(doneMutex_);
  // Counting under the mutex that WaitForTiles holds while testing its condition keeps the last
  // notification from slipping in between its test and its sleep.
  if (++tilesDone_ >= tileCount_) allDone_.notify_all();
}

bool Populator4ThreadManager::WaitForTiles(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(doneMutex_);
  return allDone_.wait_for(lock, limit, [this] { return tilesDone_ >= tileCount_; });
}

bool Populator4ThreadManager::IsCancelled() {
  std::shared_lock<std::shared_timed_mutex> lock(cancelLock_, std::defer_lock);
  // A timeout counts as not cancelled, so the worker carries on and asks again at its next row or
  // tile. The shared lock lets workers ask at the same time.
  if (!lock.try_lock_until(std::chrono::system_clock::now() + kCancelLockWait)) return false;
  return cancelled_;
}

void Populator4ThreadManager::RequestCancel() {
  std::unique_lock<std::shared_timed_mutex> lock(cancelLock_, std::defer_lock);
  // Not obtained: the next Poll past the report interval tries again.
  if (lock.try_lock_until(std::chrono::system_clock::now() + kCancelLockWait))
    cancelled_ = abortRequested_;
}

void Populator4ThreadManager::Poll() {
  uint32_t done = 0;
  uint64_t total = 0;
  for (const Populator4TileWork& tile : tiles_) {
    // Acquire pairs with the release store in the worker: once done reads true, the tile's
    // instances and bounds are visible here too. The accepted count is only for display and may
    // lag.
    if (tile.done.load(std::memory_order_acquire)) ++done;
    total += tile.accepted.load(std::memory_order_relaxed);
  }
  // Tested before the report interval, so completion is not held back by it. A run with no tiles
  // completes here at once, which also keeps the division below from meeting a zero count.
  if (done == tileCount_) {
    // The manager must still exist when this call returns, because the timer is stopped after it.
    // Another Poll after completion would send the message again.
    SendAMessage(kPopulationCreatedMessage, nullptr);
    timer_.Stop();
    return;
  }
  const int64_t now = clock_();
  // A difference of 299 ms returns and 300 ms goes on.
  if (static_cast<int32_t>(now - lastReport_) <= kReportInterval) return;
  if (progressHandle_ != 0 && node_ != nullptr) {
    // After a refusal no more progress is reported, but abortRequested_ stays set, so later passes
    // keep trying to hand the cancel to the workers.
    if (!abortRequested_) {
      nxString count;
      count.SetInt(static_cast<int>(total), "%d");
      const nxString text = node_->Name() + ": Created " + count + " instances";
      const float fraction = static_cast<float>(done) / static_cast<float>(tileCount_);
      if (!node_->ReportProgress(progressHandle_, text, fraction, -1.0f)) abortRequested_ = true;
    }
    if (abortRequested_) RequestCancel();
  }
  lastReport_ = now;
}

nxBoundingBox Populator4ThreadManager::TileBoundingBox(unsigned index) const {
  if (index >= tileCount_) return nxBoundingBox();
  // A tile that accepted nothing still has all-zero bounds, which gives a box at the origin rather
  // than an empty one; check TileInstanceCount before merging it.
  const double* b = tiles_[index].bounds;
  return nxBoundingBox(nxVector(b[0], b[1], b[2]), nxVector(b[3], b[4], b[5]));
}

std::vector<Populator4Instance> Populator4ThreadManager::TileInstances(unsigned index) const {
  if (index >= tileCount_) return {};
  return tiles_[index].instances;
}

void Populator4ThreadManager::ClearTileInstances(unsigned index) {
  if (index >= tileCount_) return;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<Populator4Instance>().swap(tiles_[index].instances);
}

void Populator4ThreadFunc::operator()() {
  Populator4ThreadManager& manager = *data_->manager;
  Populator4TileWork* tile = nullptr;
  while (manager.NextTile(tile)) {
    // An exception leaving a thread's function would end the program, and a tile left without its
    // done flag would keep the run from completing.
    try {
      PlaceTile(*tile);
    } catch (...) {
      // The rest of the tile is skipped; what it accepted so far stays.
    }
    // Each tile reserved room for all its cells; finished tiles wait for the merge, and their
    // unused room summed over a large grid would exhaust memory.
    try {
      tile->instances.shrink_to_fit();
    } catch (...) {
    }
    // The flag is set before TileDone, so when WaitForTiles returns true the next Poll finds every
    // tile done.
    tile->done.store(true, std::memory_order_release);
    manager.TileDone();
  }
  data_.reset();
}

void Populator4ThreadFunc::PlaceTile(Populator4TileWork& tile) {
  const Populator4GlobalThreadData& data = *data_;
  nxRenderState state(nullptr, nullptr);
  uint32_t counter = tile.firstCounter;
  const bool cancelledAtStart = data.manager->IsCancelled();
  tile.instances.reserve(tile.capacity);
  bool first = true;
  // After a cancel the remaining tiles are still taken from the queue, left empty and marked done,
  // so a cancelled run also reaches its completion message.
  if (cancelledAtStart || data.rowsPerTile <= 0) return;
  for (int32_t i = 0; i < data.rowsPerTile; ++i) {
    // Asked once per row rather than per cell, since the answer can take up to 10 ms. Rows already
    // placed are kept.
    const bool cancelled = data.manager->IsCancelled();
    if (!cancelled && data.columnsPerTile > 0) {
      for (int32_t j = 0; j < data.columnsPerTile; ++j) {
        const uint32_t seed = counter + data.seed;  // wraps like the identifiers
        // Advanced before the cell can be rejected, so identifiers and seeds depend on the cell's
        // position and not on earlier rejections or on which worker runs. With firstCounter 24 and
        // a run seed of 100, the first cell gets seed 124 and counter 25.
        ++counter;
        // Cell indices run across the whole grid: with 10 columns per tile, tileA 2 and j 3 give
        // 23.
        const uint32_t cellA =
            static_cast<uint32_t>(data.columnsPerTile) * tile.tileA + static_cast<uint32_t>(j);
        const uint32_t cellB =
            static_cast<uint32_t>(data.rowsPerTile) * tile.tileB + static_cast<uint32_t>(i);
        Populator4Instance instance;
        if (!Populator4PlaceCell(data, counter, seed, cellA, cellB, state, instance)) continue;
        double* b = tile.bounds;
        const double lo[3] = {instance.boxMin[0], instance.boxMin[1], instance.boxMin[2]};
        const double hi[3] = {instance.boxMax[0], instance.boxMax[1], instance.boxMax[2]};
        for (int k = 0; k < 3; ++k) {
          // The first accepted instance replaces the initial zeros; taking minimum and maximum
          // against them would stretch the box to the origin.
          b[k] = first ? lo[k] : std::min(b[k], lo[k]);
          b[k + 3] = first ? hi[k] : std::max(b[k + 3], hi[k]);
        }
        first = false;
        tile.instances.push_back(std::move(instance));
        tile.accepted.fetch_add(1, std::memory_order_relaxed);
      }
    }
    if (cancelled) break;
  }
}
