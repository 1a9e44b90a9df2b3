// nxAnimationManager: the process-wide record of animated parameters and the sender of the
// animation notices that editors, the timeline and previews listen to.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "nxlib/nodes/animate.h"
#include "ovmessenger/messenger.h"

class nxBase;

// Data: none.
constexpr uint32_t kNxAnimationStateChangedMessage = 25010;
// Data: an nxAnimNotificationData holding the key id (the mode for 25014).
constexpr uint32_t kNxAnimKeyInsertedMessage = 25011;
constexpr uint32_t kNxAnimKeyMovedMessage = 25012;
constexpr uint32_t kNxAnimKeyRemovedMessage = 25013;
constexpr uint32_t kNxAnimInterpolationModeChangedMessage = 25014;
constexpr uint32_t kNxAnimKeyInterpolationChangedMessage = 25015;

// Lives on the sender's stack: valid only while the message is delivered.
struct nxAnimNotificationData {
  int32_t keyId;  // or the interpolation mode
  int32_t component;
  int32_t paramIndex;
  nxBase* node;
};

// One manager for the process, made on the first Instance() and never destroyed. Main thread
// only; messages reach the listeners before the sending call returns.
class nxAnimationManager : public Orvane::OVMessenger {
 public:
  using ParamSet = std::set<std::pair<nxBase*, int>>;

  static nxAnimationManager* Instance();

  bool IsNodeAnimated(nxBase* node) const;
  const ParamSet& GetAnimatedNodeParamSet() const { return params_; }

  // The component is accepted and not used.
  void AddAnimatedParam(nxBase* node, const int& paramIndex, const int& component);
  // Sends the state-changed notice even when the pair was not there.
  void RemoveAnimatedParam(nxBase* node, const int& paramIndex);
  void HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // A flag, not a counter: whoever suspends resumes only when the returned value was false.
  bool SuspendStateNotifications();
  void ResumeStateNotifications();
  void SendStateChangedMessage();

  // Held back (and then lost) while suspended.
  void KeyInserted(nxBase* node, const int& paramIndex, const int& component, const int& keyId);
  // These are sent whether suspended or not.
  void KeyMoved(nxBase* node, const int& paramIndex, const int& component, const int& keyId);
  void KeyRemoved(nxBase* node, const int& paramIndex, const int& component, const int& keyId);
  void KeyInterpolationChanged(nxBase* node, const int& paramIndex, const int& component,
                               const int& keyId);
  void InterpolationModeChanged(nxBase* node, const int& paramIndex, const int& component,
                                const nxAnimationInterpolationMode& mode);

 private:
  nxAnimationManager() = default;
  void Send(uint32_t id, nxBase* node, int paramIndex, int component, int value);
  // Removes every pair of node and the node; true when a pair went.
  bool Forget(nxBase* node);

  ParamSet params_;
  std::set<nxBase*> nodes_;
  // The nodes whose destruction this manager hears of.
  std::set<nxBase*> listening_;
  unsigned char suspended_ = 0;
  unsigned char held_ = 0;
};
