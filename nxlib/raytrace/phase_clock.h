// nxPhaseClock: where a frame's time goes, for `make bench`; off unless LV_BENCH_STATS is set.
#pragma once

#include <cstdint>

// The kinds of work a worker's time is split into; a scope of one kind pauses the kind around
// it, so each second counts once, for the innermost kind.
enum nxRenderPhase {
  kNxPhaseNone = 0,
  kNxPhaseDice,        // dicing and displacing the camera's triangles
  kNxPhaseShade,       // shading micropolygons and traced hits, without the kinds below
  kNxPhaseTrace,       // tracing rays through the displaced surfaces, their subdivision included
  kNxPhaseAtmosphere,  // a planet atmosphere's samples along a ray and their shading
  kNxPhaseCloudMarch,  // a cloud's march along a ray: its density samples
  kNxPhaseCloudLight,  // lighting a cloud's samples
  kNxPhaseVoxelFill,   // filling a lazily computed voxel of a lighting cache
  kNxPhaseWater,       // a water surface's shading, its reflections and refractions included
  kNxPhasePopulation,  // tracing rays through populations' instances
  kNxNumPhases
};

// Points of the frame whose wall times are reported.
enum nxRenderMark {
  kNxMarkRenderInit = 0,  // the render is set up (the last one set up is reported)
  kNxMarkPrePass,
  kNxMarkFinalPass,
  kNxMarkFinalPassDone,
  kNxNumMarks
};

class nxPhaseClock {
 public:
  // True when LV_BENCH_STATS is set in the environment (read once).
  static bool Enabled() { return enabled_; }
  static void Mark(nxRenderMark mark);
  // The report line: wall phases, worker CPU seconds by phase, the final pass's bucket
  // schedule, peak resident memory. LV_BENCH_STATS=buckets adds one line per bucket.
  static void PrintReport();

  // A final-pass bucket's timeline on the worker that rendered it: taken, rendered (finished,
  // before its wait for the fetch of its pixels) and released; cpuNs the worker's thread CPU
  // time between taken and rendered. Times are NowNs().
  static void RecordBucket(int index, int64_t takenNs, int64_t renderedNs, int64_t releasedNs,
                           int64_t cpuNs);
  // A worker found no task left in the final pass.
  static void RecordWorkerDone(int64_t nowNs);
  // The subdivision caches' overlap in the final pass (callers check Enabled first): a node of a
  // ray's subdivision tree made by the calling worker, key naming its triangle (the same
  // triangle made by any worker has the same key), fresh when made in a spare cache that starts
  // empty (a lazily filled value's rays); and a walk that wanted a node refined and found it
  // refined already (hit) or refined it now. The report gives the nodes made, those of them
  // fresh, an estimate from a fixed sample of keys of the distinct triangles among the workers'
  // own caches' nodes and of those made by more than one worker, and the hit rate.
  // cache: the one the node was made in. A node is counted as made while another worker held
  // it when that worker's own cache made it and has not flushed since: what a cache the
  // workers shared would not have made again.
  static void RecordNodeMade(uint64_t key, bool fresh, const void* cache);
  static void RecordRefine(bool hit);
  // A subdivision cache flushed by its trim, with the nodes it held.
  static void RecordFlush(int64_t nodes, const void* cache);
  static int64_t NowNs();
  static int64_t ThreadCpuNs();

  // Switches the calling thread's phase for the scope's life.
  class Scope {
   public:
    explicit Scope(nxRenderPhase phase) {
      if (enabled_) Enter(phase);
    }
    ~Scope() {
      if (enabled_) Leave(previous_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    void Enter(nxRenderPhase phase);
    static void Leave(int previous);
    int previous_ = kNxPhaseNone;
  };

 private:
  static bool enabled_;
};
