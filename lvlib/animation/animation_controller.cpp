// The animation controller: frames, notices, the animated-parameter index, key deletion, and
// the key clipboard with paste.
#include "lvlib/animation/animation_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "lvlib/animation/key_clipboard.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/undo/bulk_anim_undo_object.h"
#include "lvlib/undo/delete_anim_keys_undo_object.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/utilities.h"
#include "orvane/input/clipboard.h"
#include "orvane/undo/undo_manager.h"

namespace {

using Router = Orvane::OVMessageRouter<apAnimationController>;

// Passes animation notices on to the editors, holds the current frame and range, and edits keys in
// undo steps. The manager's and core's messages reach the handlers through routers bound in the
// constructor; a handler brings the index up to date where needed, then sends the controller's own
// message. Copying stores two clipboard entries, the key records and their count. Pasting reads
// both back into temporary keys and writes their frames and values into a node.
constexpr double kDefaultStartFrame = 1.0;
constexpr double kDefaultCurrentFrame = 1.0;
constexpr double kDefaultEndFrame = 100.0;

// Keys read from the clipboard for one paste, released on every path.
struct OwnedKeys {
  ~OwnedKeys() {
    for (nxAnimKey* key : keys) delete key;
  }
  std::vector<nxAnimKey*> keys;
};

// A buffer that may be large and comes from clipboard sizes: its allocation never throws.
std::unique_ptr<uint8_t[]> AllocateBytes(uint32_t size) {
  // A size of 0 still gets one byte, so a null result means only that the allocation failed;
  // callers test for it.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
}

}  // namespace

// Adding a half and taking the floor sends halves upwards on both sides of zero: 2.5 gives 3 and
// -2.5 gives -2.
int apAnimWholeFrame(double frame) {
  const double rounded = std::floor(frame + 0.5);
  // Only a NaN differs from itself. It has to leave here, because it would fail both range tests
  // below and reach the cast.
  if (!(rounded == rounded)) return 0;
  // The limits are tested while the value is still a double, since converting one outside int's
  // range is undefined.
  if (rounded <= INT_MIN) return INT_MIN;
  if (rounded >= INT_MAX) return INT_MAX;
  return static_cast<int>(rounded);
}

apAnimationController::apAnimationController(apProject* project) : project_(project) {
  // Fills the index from the animation that already exists; the notices bound below report only
  // later changes.
  HandleAnimationChanged();
  nxAnimationManager* manager = nxAnimationManager::Instance();
  ListenTo(manager, kNxAnimationStateChangedMessage,
           Router(this, &apAnimationController::HandleAnimationChanged));
  ListenTo(manager, kNxAnimKeyInsertedMessage,
           Router(this, &apAnimationController::HandleKeyInserted));
  ListenTo(manager, kNxAnimKeyMovedMessage, Router(this, &apAnimationController::HandleKeyMoved));
  ListenTo(manager, kNxAnimKeyRemovedMessage,
           Router(this, &apAnimationController::HandleKeyRemoved));
  ListenTo(manager, kNxAnimInterpolationModeChangedMessage,
           Router(this, &apAnimationController::HandleInterpolationModeChanged));
  ListenTo(manager, kNxAnimKeyInterpolationChangedMessage,
           Router(this, &apAnimationController::HandleKeyInterpolationChanged));
  LV2Core* core = LV2Core::Instance();
  ListenTo(core, kProjectOpenedMessage,
           Router(this, &apAnimationController::HandleAnimationChanged));
  ListenTo(core, kAnimatedParamSelectMessage,
           Router(this, &apAnimationController::HandleAnimatedParamSelect));
}

apAnimationController::~apAnimationController() { project_ = nullptr; }

void apAnimationController::ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage&) {}

void apAnimationController::SetCurrentFrame(const double& frame) {
  // A listener that sets the current frame while it is being broadcast would start the broadcast
  // again from inside. Its call is dropped: if it asks for 12 while 10 is going out, the frame
  // stays 10.
  if (settingCurrent_) return;
  settingCurrent_ = true;
  // The project views stay as they are while each listener follows the frame.
  apSuspendProjectViewUpdates suspend(false, false);
  // Stored before sending, because the message carries no data and listeners read the new frame
  // from the controller.
  currentFrame_ = frame;
  SendAMessage(kCurrentFrameChangedMessage, nullptr);
  settingCurrent_ = false;
}

void apAnimationController::SetStartFrame(const double& frame) {
  // Each setter has its own flag, so a listener to the start frame may still set the end or
  // current frame.
  if (settingStart_) return;
  settingStart_ = true;
  startFrame_ = frame;
  SendAMessage(kStartFrameChangedMessage, nullptr);
  settingStart_ = false;
}

void apAnimationController::SetEndFrame(const double& frame) {
  if (settingEnd_) return;
  settingEnd_ = true;
  endFrame_ = frame;
  SendAMessage(kEndFrameChangedMessage, nullptr);
  settingEnd_ = false;
}

void apAnimationController::Reset() {
  project_ = nullptr;
  index_.Clear();
  settingCurrent_ = settingStart_ = settingEnd_ = false;
  // Written directly rather than through the setters, which would each broadcast a change of their
  // own.
  currentFrame_ = kDefaultCurrentFrame;
  startFrame_ = kDefaultStartFrame;
  endFrame_ = kDefaultEndFrame;
  SendAMessage(kAnimationControllerResetMessage, nullptr);
}

void apAnimationController::HandleAnimationChanged() {
  // Rebuilt before the message goes out, so listeners that read the index see the new entries.
  index_.Rebuild(nxAnimationManager::Instance()->GetAnimatedNodeParamSet());
  SendAMessage(kAnimationChangedMessage, nullptr);
}

void apAnimationController::HandleKeyInserted(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  index_.KeyInserted();
  SendAMessage(kAnimKeyInsertedMessage, message.GetData());
}

void apAnimationController::HandleKeyMoved(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  SendAMessage(kAnimKeyMovedMessage, message.GetData());
}

void apAnimationController::HandleKeyRemoved(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  index_.KeyRemoved();
  SendAMessage(kAnimKeyRemovedMessage, message.GetData());
}

void apAnimationController::HandleInterpolationModeChanged(Orvane::OVMessenger*,
                                                           Orvane::OVMessage& message) {
  SendAMessage(kAnimInterpolationModeChangedMessage, message.GetData());
}

void apAnimationController::HandleKeyInterpolationChanged(Orvane::OVMessenger*,
                                                          Orvane::OVMessage& message) {
  SendAMessage(kAnimKeyInterpolationChangedMessage, message.GetData());
}

void apAnimationController::HandleAnimatedParamSelect(Orvane::OVMessenger*,
                                                      Orvane::OVMessage& message) {
  if (message.GetData() != nullptr) SendAMessage(kAnimatedParamSelectedMessage, message.GetData());
}

nxAnimKey* apAnimationController::FirstKeyOf(const nxString& path, const int& paramIndex,
                                             const int& component) {
  nxBase* node = apFindNodeByPath(path);
  if (node == nullptr || component < 0) return nullptr;
  // The entry found by name may belong to another node of that name; the key comes from the
  // node found by path all the same.
  const std::set<int>* params = index_.FindByName(node);
  // The index decides first: a parameter it does not list gives no key, and the node is not asked
  // for its animation.
  if (params == nullptr || params->count(paramIndex) == 0) return nullptr;
  const nxAnimate* anim = node->ParamAnim(paramIndex);
  return anim != nullptr ? anim->FirstKey(component) : nullptr;
}

void apAnimationController::DeleteKeys(const std::vector<apAnimKeySelection>& selections,
                                       const bool& cut) {
  if (selections.empty()) return;
  auto undo = std::make_shared<LV2DeleteAnimKeysUndoObject>();
  if (cut) undo->SetCut(true);
  for (const apAnimKeySelection& selection : selections) {
    if (selection.keyIds.empty() || selection.node == nullptr) continue;
    for (int id : selection.keyIds) {
      // Recorded just before it goes, so the step holds every removed key.
      undo->Set(selection.node, selection.paramIndex, id);
      selection.node->RemoveParamKey(selection.paramIndex, id);
    }
    // Evaluated once per selection, after its last key has gone, so the parameter takes its value
    // from the final curve.
    selection.node->UpdateParamFromAnim(selection.paramIndex, currentFrame_);
  }
  // One step for all selections, added after the loop, so a single undo covers the whole call.
  Orvane::OVUndoManager::Instance()->AddUndo(undo);
}

void apAnimationController::CopyKeysToClipboard(const std::vector<nxAnimKey*>& keys) {
  if (keys.empty()) return;
  uint32_t size = 0;
  if (!apKeyRecordsSize(keys.size(), size)) return;
  std::unique_ptr<uint8_t[]> records = AllocateBytes(size);
  if (!records) return;
  apEncodeKeyRecords(keys, records.get());
  const uint32_t count = static_cast<uint32_t>(keys.size());
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  // The two entries belong together: the reader works out the expected byte size from the count
  // and refuses records of any other size.
  clipboard->AddCustomData(kApKeyRecordsType, records.get(), size);
  clipboard->AddCustomData(kApKeyCountType, &count, kApKeyCountSize);
  clipboard->Synchronise();
}

bool apAnimationController::CanPasteKeys() {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  // Tests only that both entries are present. Their sizes and contents are checked on reading, so
  // a paste can still fail after this answers true.
  return clipboard->DoYouHaveThisCustomDataType(kApKeyCountType) &&
         clipboard->DoYouHaveThisCustomDataType(kApKeyRecordsType);
}

bool apAnimationController::ReadKeysFromClipboard(std::vector<nxAnimKey*>& keys) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  if (!clipboard->DoYouHaveThisCustomDataType(kApKeyCountType) ||
      clipboard->GetCustomDataSize(kApKeyCountType) != kApKeyCountSize)
    return false;
  uint32_t count = 0;
  if (!clipboard->CopyCustomData(kApKeyCountType, &count, sizeof(count))) return false;
  // A count of zero is a valid copy of no keys: it succeeds, appends nothing and leaves the
  // records unread.
  if (count == 0) return true;
  uint32_t size = 0;
  // The count comes from the clipboard, so the records must have exactly the size it implies
  // before that many are decoded; a larger count would read past the buffer.
  if (!apKeyRecordsSize(count, size) || clipboard->GetCustomDataSize(kApKeyRecordsType) != size)
    return false;
  std::unique_ptr<uint8_t[]> records = AllocateBytes(size);
  if (!records || !clipboard->CopyCustomData(kApKeyRecordsType, records.get(), size)) return false;
  return apDecodeKeyRecords(records.get(), count, keys);
}

bool apAnimationController::PasteKeys(const bool& duplicate, nxBase* node, const int& paramIndex,
                                      const int& component, double& frame, std::set<int>& ids) {
  OwnedKeys pasted;
  // Whatever is read belongs to pasted, which deletes the keys on every return below, including
  // the refusals.
  const bool read = ReadKeysFromClipboard(pasted.keys);
  if (node == nullptr || !read || paramIndex < 0 || paramIndex >= node->NumParams() ||
      component < 0 || component > 2)
    return false;
  if (duplicate) {
    const nxAnimate* anim = node->ParamAnim(paramIndex);
    const nxAnimKey* last =
        anim != nullptr ? nxAnimate::GetLastKey(anim->FirstKey(component)) : nullptr;
    // Refused before the undo step is added, so a failed duplicate leaves nothing to undo.
    if (last == nullptr) {
      Orvane::OVBeep();
      return false;
    }
    // Replaces the caller's frame: with the last key on 20, the earliest copy goes to 21 and the
    // caller gets 21 back.
    frame = last->Frame() + 1.0;
  }
  double earliest = 0.0;
  if (!pasted.keys.empty()) {
    // Starts from a real key, not from 0, which would win over keys that all lie on positive
    // frames.
    earliest = pasted.keys.front()->Frame();
    for (const nxAnimKey* key : pasted.keys) earliest = std::min(earliest, key->Frame());
  }

  // The step records the parameter before any key changes.
  auto undo = std::make_shared<LV2BulkAnimOperationUndoObject>();
  undo->Set(duplicate ? kLV2BulkAnimDuplicate : kLV2BulkAnimPaste, node, {paramIndex});
  Orvane::OVUndoManager::Instance()->AddUndo(undo);

  // Only frame and value are pasted; the keys get the tension, continuity and bias a new key has.
  for (const nxAnimKey* key : pasted.keys) {
    // Keeps the spacing: keys on 5, 8 and 12 pasted at 20 go to 20, 23 and 27.
    const double at = key->Frame() - earliest + frame;
    // The same number fills all three components, so the value is right whichever component is
    // being set.
    nxVector value(key->Value(), key->Value(), key->Value());
    node->SetParamKeyWithValue(paramIndex, component, value, at, 1);
    // Fetched again after each set, because the parameter may have had no animation before the
    // first pasted key.
    const nxAnimate* anim = node->ParamAnim(paramIndex);
    // The key sits on a whole frame, so the search rounds in the same way: a key pasted at 10.5 is
    // looked for on 11.
    const nxAnimKey* set =
        anim != nullptr ? anim->FindKeyForFrame(component, apAnimWholeFrame(at)) : nullptr;
    // Added to whatever ids already holds. If two pasted keys round to one frame and the same key
    // is found for both, its identifier is listed once.
    if (set != nullptr) ids.insert(set->GetID());
  }
  return true;
}
