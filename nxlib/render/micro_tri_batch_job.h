// nxMicroTriQueue and nxMicroTriBatchJob: micro triangles shaded in batches of 100 by jobs on
// several threads, each with its own render state, drawing from one shared queue.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "nxlib/foundation/string.h"

class nxRenderState;
class nxRenderTri;

// The shared list and its cursor; every operation holds the mutex for its whole run.
class nxMicroTriQueue {
 public:
  nxMicroTriQueue() = default;
  nxMicroTriQueue(const nxMicroTriQueue&) = delete;
  nxMicroTriQueue& operator=(const nxMicroTriQueue&) = delete;

  // Empties the items; the cursor stays.
  void Clear();
  void Rewind();
  // The item slot at the cursor, which moves on by one; null at the end. The slot stays where it
  // is while other threads append, until the queue is cleared.
  nxRenderTri** TakeOne();
  void Append(nxRenderTri* tri);
  // Copies up to n items from the cursor into out's first entries (out grows to n when shorter)
  // and moves the cursor past them; the count taken, 0 when nothing is left.
  int TakeUpTo(std::vector<nxRenderTri*>& out, int n);

 private:
  std::mutex mutex_;
  // A deque, not a vector: appending never moves the slots TakeOne has handed out.
  std::deque<nxRenderTri*> items_;
  uint32_t cursor_ = 0;
};

// One worker's share: its own render state and the queue it drains (not owned).
class nxMicroTriBatchJob {
 public:
  static constexpr int kBatchSize = 100;

  nxMicroTriBatchJob();
  ~nxMicroTriBatchJob();
  nxMicroTriBatchJob(const nxMicroTriBatchJob&) = delete;
  nxMicroTriBatchJob& operator=(const nxMicroTriBatchJob&) = delete;

  void SetName(const nxString& name) { name_ = name; }
  nxString GetName() const { return name_; }

  // Replaces the state in slot by a copy of source, forked to a thread slot of its own when
  // asked. A forked copy leaves the source's bucket renderer behind: that renderer belongs to
  // the thread that works for it.
  static void ForkRenderStateForThread(std::unique_ptr<nxRenderState>& slot,
                                       const nxRenderState& source, bool fork);
  std::unique_ptr<nxRenderState>& RenderStateSlot() { return state_; }
  nxRenderState* RenderState() const { return state_.get(); }

  void SetQueue(nxMicroTriQueue* queue) { queue_ = queue; }
  // Up to 100 items shaded as micropolygons through the state's bucket renderer; 1 when any
  // was taken, 0 without a queue, when it is empty, or when the state has no bucket renderer
  // (a forked state): then nothing is taken.
  int RunOneBatch();
  void RunToTheEnd();
  static void RunToTheEnd(nxMicroTriBatchJob** job);
  static void Nothing() {}

  // The items handed to the bucket renderer so far.
  int ShadedCount() const { return shaded_; }

 private:
  std::unique_ptr<nxRenderState> state_;
  nxMicroTriQueue* queue_ = nullptr;
  nxString name_;
  int shaded_ = 0;
  std::vector<nxRenderTri*> batch_;
};
