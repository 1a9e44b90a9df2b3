// nxVoxelServer and nxVoxelServerThread: a source of volume values that hands out independent
// per-worker generators.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

// One generator, used by one worker thread at a time; generators of one server run concurrently
// and share no mutable state. `seed` is a fresh random number per call.
class nxVoxelServerThread {
 public:
  virtual ~nxVoxelServerThread() = default;
  virtual float GenerateVoxelFloat(const nxVector& position, unsigned long seed) const = 0;
  virtual nxFCol GenerateVoxelFloatRgb(const nxVector& position, unsigned long seed) const = 0;
  virtual nxF4Col GenerateVoxelFloatRgba(const nxVector& position, unsigned long seed) const = 0;
};

// Owns the threads it creates and destroys them, in creation order, when it is destroyed.
// CreateThread and destruction run on the exporting thread only.
class nxVoxelServer {
 public:
  nxVoxelServer() = default;
  virtual ~nxVoxelServer();
  nxVoxelServer(const nxVoxelServer&) = delete;
  nxVoxelServer& operator=(const nxVoxelServer&) = delete;

  // A new, prepared thread object appended to `threads`; a distinct object per call.
  virtual nxVoxelServerThread* CreateThread() = 0;

 protected:
  std::vector<nxVoxelServerThread*> threads;  // owned
};
