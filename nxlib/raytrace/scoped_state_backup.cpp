// nxScopedStateBackup: the recursion report and the restore.
#include "nxlib/raytrace/scoped_state_backup.h"

#include <utility>

#include "nxlib/nodes/report.h"
#include "nxlib/scene/private_globals.h"

namespace {

int RecursionIndexOf(const nxRenderState& state) {
  if (state.RayRecursionDepth < 0) {
    nxError("nxScopedStateBackup: state->RayRecursionDepth() < 0");
    return 0;
  }
  if (state.RayRecursionDepth > 15) {
    nxError("nxScopedStateBackup: state->RayRecursionDepth() exceeded limit");
    return 15;
  }
  return state.RayRecursionDepth;
}

}  // namespace

nxScopedStateBackup::nxScopedStateBackup(nxRenderState& state)
    : threadSlot_(state.context->threadSlot),
      recursionIndex_(RecursionIndexOf(state)),
      backup_(state),
      hit_(state.ThreadSlot().currentHit),
      slot_(&state.ThreadSlot()),
      state_(state) {
  // The guarded call shades into the backup's copy of the BSDF: callers walk the lobes of the
  // state's own entry while they trace, so its storage must neither change nor move meanwhile.
  if (backup_.bsdf && state_.bsdf) {
    std::swap(state_.bsdf, backup_.bsdf);
    swappedBsdf_ = true;
  }
}

void nxScopedStateBackup::Restore() {
  if (restored_) return;
  restored_ = true;
  // The state's own entry is back and untouched; whatever the call left in the copy is dropped.
  if (swappedBsdf_) {
    std::swap(state_.bsdf, backup_.bsdf);
    backup_.bsdf = nullptr;
  }
  state_ = backup_;
  slot_->currentHit = hit_;
  if (backup_.ownsBsdfEntry) backup_.ReleaseThreadSlot();
}
