// apAnimationController: the project's hub of animation: the current frame and working range,
// the animation manager's notices passed on to the editors, the index of animated parameters,
// deleting selected keys, and copying and pasting keys through the clipboard.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "lvlib/animation/anim_key_selection.h"
#include "lvlib/animation/animated_param_index.h"
#include "nxlib/foundation/string.h"
#include "ovmessenger/messenger.h"

class apProject;
class nxAnimKey;
class nxBase;

// The whole frame a key set at frame lands on: the nearest, halves up, saturated to int like the
// render core's key operations (0 for a NaN), so that frames of any size convert without overflow.
int apAnimWholeFrame(double frame);

// Held by the project through a shared reference that the animation panes copy; it lives until
// the last reference goes. Main thread only.
class apAnimationController : public Orvane::OVMessenger {
 public:
  explicit apAnimationController(apProject* project);
  ~apAnimationController() override;
  apAnimationController(const apAnimationController&) = delete;
  apAnimationController& operator=(const apAnimationController&) = delete;

  // Everything arrives through the routers bound to the handlers.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  double CurrentFrame() const { return currentFrame_; }
  double StartFrame() const { return startFrame_; }
  double EndFrame() const { return endFrame_; }
  // Frames are stored as passed: no rounding, no clamping to the range, no ordering of start
  // and end. Every set broadcasts, also for an equal value; a set made while the same kind of
  // set is being broadcast is ignored.
  void SetCurrentFrame(const double& frame);
  void SetStartFrame(const double& frame);
  void SetEndFrame(const double& frame);
  // Back to frames 1, 1 and 100 with an empty index and no project; sends only
  // kAnimationControllerResetMessage.
  void Reset();

  const apAnimatedParamIndex& GetAnimatedParams() const { return index_; }
  // The first key of a component of an animated parameter of the node at a path; none for a
  // path naming no node, a negative component, a node or parameter the index does not list, or
  // a parameter without animation.
  nxAnimKey* FirstKeyOf(const nxString& path, const int& paramIndex, const int& component);
  // Removes the selected keys as one undo step (described as a cut when asked), then
  // re-evaluates each parameter at the current frame. An empty vector adds no step.
  void DeleteKeys(const std::vector<apAnimKeySelection>& selections, const bool& cut);

  // The key clipboard: a copy is a list of (frame, value, tension, continuity, bias).
  // An empty vector leaves the clipboard as it was.
  static void CopyKeysToClipboard(const std::vector<nxAnimKey*>& keys);
  static bool CanPasteKeys();
  // Appends new keys made from the clipboard's records, which the caller then owns; false, with
  // nothing appended, for a clipboard that does not hold a whole copy.
  static bool ReadKeysFromClipboard(std::vector<nxAnimKey*>& keys);
  // Pastes the clipboard's keys into one component of a parameter as one undo step, the
  // earliest on frame (whole frames, halves up) and the others at their distances from it.
  // Duplicating places them after the component's last key and answers that frame; it beeps
  // when the component has no keys. ids receives the pasted keys' identifiers.
  static bool PasteKeys(const bool& duplicate, nxBase* node, const int& paramIndex,
                        const int& component, double& frame, std::set<int>& ids);

  void HandleAnimationChanged();
  void HandleKeyInserted(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleKeyMoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleKeyRemoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleInterpolationModeChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleKeyInterpolationChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleAnimatedParamSelect(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

 private:
  apProject* project_;  // not owned; nothing here reads it
  double currentFrame_ = 1.0;
  double startFrame_ = 1.0;
  double endFrame_ = 100.0;
  apAnimatedParamIndex index_;
  bool settingCurrent_ = false;
  bool settingStart_ = false;
  bool settingEnd_ = false;
};
