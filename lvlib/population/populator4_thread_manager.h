// Populator4ThreadManager: the placement of one population run on worker threads, tile by tile,
// with progress, abort and the completion message.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/population/populator4_instance.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "orvane/core/timer.h"
#include "ovmessenger/messenger.h"

class Populator4;
class Populator4ThreadManager;
class nxObjectSampler;
class nxShader;
class nxView;

// One tile's work item and result. Written only by the worker that took it; the main thread
// reads done and accepted while the run goes on, the rest after completion.
struct Populator4TileWork {
  uint32_t tileA = 0;
  uint32_t tileB = 0;
  uint32_t capacity = 0;      // K, reserved at once
  uint32_t firstCounter = 0;  // N x K: the identifier counter before the tile's first cell
  std::vector<Populator4Instance> instances;
  double bounds[6] = {0, 0, 0, 0, 0, 0};  // minimum x, y, z, maximum x, y, z
  std::atomic<bool> done{false};          // released by the worker after its results
  std::atomic<uint32_t> accepted{0};      // the progress total's share of this tile
};

// The read-only parameters of one run, shared by the workers; nobody writes them during a run.
struct Populator4GlobalThreadData {
  Populator4ThreadManager* manager = nullptr;
  const Populator4* node = nullptr;
  uint32_t seed = 0;
  const nxView* clipView = nullptr;
  nxShader* densityShader = nullptr;
  nxShader* planetShader = nullptr;
  nxShader* terrainShader = nullptr;
  const nxObjectSampler* objectSampler = nullptr;
  double spacingA = 0.0, spacingB = 0.0;
  double scaleMin = 0.0, scaleMax = 0.0;
  double rotationMin = 0.0, rotationMax = 0.0;  // degrees
  double minLeanSlope = 0.0;                    // degrees
  double minLeanCosine = 0.0;
  double fullLeanSlope = 0.0;  // degrees
  // World to area space: the area transform's inverse as matrix, the transform as its inverse.
  nxTransform<double> areaInverse;
  int32_t columnsPerTile = 0;
  int32_t rowsPerTile = 0;
};

// What each worker thread runs; its copy of the shared data keeps the data alive until the last
// worker has returned.
class Populator4ThreadFunc {
 public:
  explicit Populator4ThreadFunc(std::shared_ptr<Populator4GlobalThreadData> data)
      : data_(std::move(data)) {}
  void operator()();

 private:
  void PlaceTile(Populator4TileWork& tile);
  std::shared_ptr<Populator4GlobalThreadData> data_;
};

// One run: constructed, started once, polled on the main thread until it has sent
// kPopulationCreatedMessage, drained tile by tile, destroyed (which joins every worker).
class Populator4ThreadManager : public Orvane::OVMessenger {
 public:
  // Milliseconds of the clock that paces progress reports.
  using Clock = int64_t (*)();
  static int64_t SystemClock();
  // Starts one worker; throws what std::thread throws when the system refuses a thread.
  using WorkerStarter = std::function<std::thread(std::function<void()>)>;

  explicit Populator4ThreadManager(Populator4* node);
  ~Populator4ThreadManager() override;
  Populator4ThreadManager(const Populator4ThreadManager&) = delete;
  Populator4ThreadManager& operator=(const Populator4ThreadManager&) = delete;

  // Builds the tiles, starts the workers and the timer, and returns while the workers run.
  // When the system refuses a worker, those started place every tile (the placement is the same
  // on any count; RefusedBecause says why); false when none started, so no tile is placed.
  bool StartPopulating(const int& tileCount, const unsigned& tilesA, const unsigned& tilesB,
                       const std::shared_ptr<Populator4GlobalThreadData>& data,
                       const unsigned& progressHandle);
  // One step of supervision on the main thread; also the timer's handler.
  void Poll();
  // Waits at most the limit for the run's last tile; true when every tile is done. The main
  // thread's pause between polls, cut short by the end of the run.
  bool WaitForTiles(std::chrono::milliseconds limit);

  // Worker side.
  bool NextTile(Populator4TileWork*& tile);
  bool IsCancelled();
  // A tile's results are out (its done flag set).
  void TileDone();

  // After completion, main thread.
  nxBoundingBox TileBoundingBox(unsigned index) const;
  std::vector<Populator4Instance> TileInstances(unsigned index) const;
  void ClearTileInstances(unsigned index);
  size_t TileInstanceCount(unsigned index) const {
    return index < tileCount_ ? tiles_[index].instances.size() : 0;
  }
  // Records a finished tile keeps room for: its accepted instances only.
  size_t TileCapacity(unsigned index) const {
    return index < tileCount_ ? tiles_[index].instances.capacity() : 0;
  }

  uint32_t TileCount() const { return tileCount_; }
  uint32_t CellsPerTile() const { return cellsPerTile_; }
  size_t NumWorkers() const { return workers_.size(); }
  // The workers the run asked for, and the system's reason when it refused one (else empty).
  int WantedWorkers() const { return wantedWorkers_; }
  const std::string& RefusedBecause() const { return refusedBecause_; }
  bool AbortRequested() const { return abortRequested_; }

  // The last report counts from the new clock's present.
  void SetClock(Clock clock) {
    clock_ = clock;
    lastReport_ = clock_();
  }
  void SetWorkerStarter(WorkerStarter starter) { startWorker_ = std::move(starter); }
  // Workers to start: the cores to use, within the free thread slots, at least one.
  static int WorkerCount();

 private:
  void RequestCancel();
  void JoinWorkers();

  Populator4* node_ = nullptr;  // not owned
  std::vector<std::thread> workers_;
  int wantedWorkers_ = 0;
  std::string refusedBecause_;
  std::mutex queueMutex_;  // guards nextTile_
  std::vector<Populator4TileWork> tiles_;
  uint32_t nextTile_ = 0;
  uint32_t tileCount_ = 0;
  std::mutex doneMutex_;  // guards tilesDone_; never held with queueMutex_
  std::condition_variable allDone_;
  uint32_t tilesDone_ = 0;
  uint32_t cellsPerTile_ = 0;
  bool abortRequested_ = false;
  // Guards cancelled_; both sides wait at most 10 ms for it and give up rather than block.
  std::shared_timed_mutex cancelLock_;
  bool cancelled_ = false;
  Orvane::OVTimer timer_;
  unsigned progressHandle_ = 0;
  int64_t lastReport_ = 0;
  Clock clock_ = &SystemClock;
  WorkerStarter startWorker_;
};
