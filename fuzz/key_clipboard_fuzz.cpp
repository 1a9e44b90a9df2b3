// Fuzzes the key clipboard's reader: any serial block may be on the system clipboard. A read
// either fails with no keys or gives as many keys as the count block says, and a paste of them
// puts keys only on whole frames of the one component asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/key_clipboard.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/undo/undo_manager.h"

namespace {

class FuzzNode : public nxBase {
 public:
  FuzzNode() {
    Param(d, "d", 0.0);
    Param(v, "v", nxVector());
  }
  double d = 0;
  nxVector v;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Orvane::recording::RecordingPlatform* platform = new Orvane::recording::RecordingPlatform;
  platform->clipboard = Orvane::details::OVDragData();
  platform->clipboard.SetSerialisedData(data, size);
  platform->clipboardHolds = true;

  std::vector<nxAnimKey*> keys;
  const bool read = apAnimationController::ReadKeysFromClipboard(keys);
  if (!read && !keys.empty()) std::abort();
  if (read && !keys.empty()) {
    uint32_t count = 0;
    if (!platform->clipboard.CopyData(kApKeyCountType, &count) || count != keys.size())
      std::abort();
  }
  for (nxAnimKey* key : keys) delete key;

  FuzzNode node;
  const int param = node.NumParams() - 1;  // "v"
  double frame = 3.5;
  std::set<int> ids;
  if (apAnimationController::PasteKeys(size % 2 == 1, &node, param, 1, frame, ids)) {
    const nxAnimate* anim = node.ParamAnim(param);
    if (!ids.empty() && anim == nullptr) std::abort();
    for (int c = 0; anim != nullptr && c < 3; ++c)
      for (const nxAnimKey* key = anim->FirstKey(c); key; key = key->Next())
        if (c != 1 || key->Frame() != static_cast<double>(key->FrameInt())) std::abort();
  }
  Orvane::OVUndoManager::Instance()->ClearUndoRedo();
  return 0;
}
