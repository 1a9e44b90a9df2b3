// nxAnimationManager: the animated-parameter and animated-node sets and the notices.
#include "nxlib/nodes/animation_manager.h"

#include <climits>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"

// Keeps the process-wide sets of animated pairs and nodes and sends a notice when keys or those
// sets change. Adding the first pair of a node also subscribes to that node's destruction, so its
// pairs leave the sets when it dies. Changes to the sets end in SendStateChangedMessage, which
// either sends at once or, while suspended, raises one flag that ResumeStateNotifications turns
// into a single notice. The key notices go through Send and leave the sets alone.
nxAnimationManager* nxAnimationManager::Instance() {
  // Never destroyed: nodes may still report to it while the process ends.
  static nxAnimationManager* manager = new nxAnimationManager;
  return manager;
}

bool nxAnimationManager::IsNodeAnimated(nxBase* node) const {
  return node && nodes_.count(node) != 0;
}

void nxAnimationManager::AddAnimatedParam(nxBase* node, const int& paramIndex,
                                          const int& component) {
  // A second add of the same pair stops here without a notice, even with another component: (a, 9)
  // with component 0 and then 2 is one entry.
  if (!node || !params_.insert({node, paramIndex}).second) return;
  nodes_.insert(node);
  // Listening stays after the node's last pair goes, so a node registers once: it is never
  // heard twice and re-keying does not pile up registrations.
  if (listening_.insert(node).second) {
    ListenTo(node, kNxNodeDestroyedMessage,
             Orvane::OVMessageRouter<nxAnimationManager>(this,
                                                         &nxAnimationManager::HandleNodeDestroyed));
  }
  SendStateChangedMessage();
}

void nxAnimationManager::RemoveAnimatedParam(nxBase* node, const int& paramIndex) {
  if (!node) return;
  params_.erase({node, paramIndex});
  // Pairs sort by node and then index, so INT_MIN finds the node's lowest remaining pair. With (a,
  // 9) left after (a, 8) goes, the search lands on it and the node stays; landing on another node
  // or the end means none is left.
  auto it = params_.lower_bound({node, INT_MIN});
  if (it == params_.end() || it->first != node) nodes_.erase(node);
  SendStateChangedMessage();
}

bool nxAnimationManager::Forget(nxBase* node) {
  auto first = params_.lower_bound({node, INT_MIN});
  auto last = first;
  while (last != params_.end() && last->first == node) ++last;
  const bool removed = first != last;
  params_.erase(first, last);
  nodes_.erase(node);
  return removed;
}

void nxAnimationManager::HandleNodeDestroyed(Orvane::OVMessenger* sender,
                                             Orvane::OVMessage& message) {
  // The node travels as the data; it is trusted only when its messenger is the sender.
  nxBase* node = static_cast<nxBase*>(message.GetData());
  // The lookup in listening_ compares addresses only, so a pointer that is not registered is
  // rejected before it is converted.
  if (!node || listening_.count(node) == 0 || static_cast<Orvane::OVMessenger*>(node) != sender) {
    node = nullptr;
    for (nxBase* candidate : listening_) {
      // Compared as messengers, because the base part of a node need not share the node's own
      // address.
      if (static_cast<Orvane::OVMessenger*>(candidate) == sender) {
        node = candidate;
        break;
      }
    }
    if (!node) return;
  }
  // Erased so that a later node at the same address registers afresh.
  listening_.erase(node);
  if (Forget(node)) SendStateChangedMessage();
}

bool nxAnimationManager::SuspendStateNotifications() {
  const bool previous = suspended_ != 0;
  suspended_ = 1;
  return previous;
}

void nxAnimationManager::ResumeStateNotifications() {
  // Cleared before sending, or the notice would be held again.
  suspended_ = 0;
  if (held_) SendStateChangedMessage();
}

void nxAnimationManager::SendStateChangedMessage() {
  if (suspended_) {
    held_ = 1;
    return;
  }
  // Cleared before delivery: a listener that suspends and changes something during the send raises
  // it anew, and that must survive.
  held_ = 0;
  SendAMessage(kNxAnimationStateChangedMessage, nullptr);
}

void nxAnimationManager::Send(uint32_t id, nxBase* node, int paramIndex, int component, int value) {
  // The order follows the struct's fields: value first, node last.
  nxAnimNotificationData data{value, component, paramIndex, node};
  SendAMessage(id, &data);
}

void nxAnimationManager::KeyInserted(nxBase* node, const int& paramIndex, const int& component,
                                     const int& keyId) {
  // The insertion itself is not replayed; its listeners get only the state notice on resume.
  if (suspended_) {
    held_ = 1;
    return;
  }
  Send(kNxAnimKeyInsertedMessage, node, paramIndex, component, keyId);
}

void nxAnimationManager::KeyMoved(nxBase* node, const int& paramIndex, const int& component,
                                  const int& keyId) {
  Send(kNxAnimKeyMovedMessage, node, paramIndex, component, keyId);
}

void nxAnimationManager::KeyRemoved(nxBase* node, const int& paramIndex, const int& component,
                                    const int& keyId) {
  Send(kNxAnimKeyRemovedMessage, node, paramIndex, component, keyId);
}

void nxAnimationManager::KeyInterpolationChanged(nxBase* node, const int& paramIndex,
                                                 const int& component, const int& keyId) {
  Send(kNxAnimKeyInterpolationChangedMessage, node, paramIndex, component, keyId);
}

void nxAnimationManager::InterpolationModeChanged(nxBase* node, const int& paramIndex,
                                                  const int& component,
                                                  const nxAnimationInterpolationMode& mode) {
  // The mode travels as a plain int in the keyId field.
  Send(kNxAnimInterpolationModeChangedMessage, node, paramIndex, component, mode);
}
