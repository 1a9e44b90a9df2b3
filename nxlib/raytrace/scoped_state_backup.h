// nxScopedStateBackup: a scope guard that puts a render state and its slot's current hit back.
#pragma once

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"

// Lives on the stack of the thread that owns the state, around a trace or shading call.
class nxScopedStateBackup {
 public:
  explicit nxScopedStateBackup(nxRenderState& state);
  ~nxScopedStateBackup() { Restore(); }
  nxScopedStateBackup(const nxScopedStateBackup&) = delete;
  nxScopedStateBackup& operator=(const nxScopedStateBackup&) = delete;

  // False when the backup found the BSDF stack full: the guarded call must do nothing.
  bool Valid() const { return backup_.ownsBsdfEntry != 0; }
  // Puts the state back now; the destructor then does nothing more.
  void Restore();
  int RecursionIndex() const { return recursionIndex_; }

 private:
  bool restored_ = false;
  bool swappedBsdf_ = false;  // the state shades into the backup's entry until Restore
  int threadSlot_;
  int recursionIndex_;
  nxRenderState backup_;
  nxIntersection hit_;
  nxThreadShadingSlot* slot_;
  nxRenderState& state_;
};
