// The messenger's registrations: each sender keeps its routes in registration order, each
// listener the set of its senders, and removal marks routes dead until no delivery runs.
#include "ovmessenger/messenger.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Orvane {

OVMessage::~OVMessage() = default;

OVObject::~OVObject() = default;
OVObject* OVObject::GetSelf() { return this; }

void OVMessageRouterBase::Deliver(OVMessenger* sender, OVMessage& message) const {
  if (thunk_ != nullptr) {
    thunk_(*this, sender, message);
  } else if (listener_ != nullptr) {
    listener_->ReceiveAMessage(sender, message);
  }
}

namespace {

// One registration of a listener with a sender.
struct Route {
  enum class Kind { kAll, kOne, kSet };

  Route(Kind k, const OVMessageRouterBase& r) : kind(k), router(r) {}

  bool Matches(uint32_t message_id) const {
    switch (kind) {
      case Kind::kAll:
        return true;
      case Kind::kOne:
        return message_id == id;
      case Kind::kSet:
        return std::binary_search(ids.begin(), ids.end(), message_id);
    }
    return false;
  }

  Kind kind;
  bool dead = false;
  uint32_t id = 0;
  std::vector<uint32_t> ids;  // sorted
  OVMessageRouterBase router;
};

// One running send of a messenger; the frames of nested sends form a chain, so that destroying
// the sender from inside a handler tells every one of them to stop touching it.
struct SendFrame {
  SendFrame* outer = nullptr;
  bool sender_destroyed = false;
};

}  // namespace

struct OVMessenger::Impl {
  // Sender side. Dead routes stay in place while a send runs (it walks them by index) and are
  // swept once none runs and they make up half of the list, so each removal costs O(1) amortised.
  std::vector<std::unique_ptr<Route>> routes;
  size_t dead_routes = 0;
  std::unordered_map<OVMessenger*, std::vector<Route*>> listeners;  // live routes per listener
  SendFrame* sends = nullptr;                                       // innermost running send

  // Listener side: every sender that holds a route of this messenger.
  std::unordered_set<OVMessenger*> senders;

  // Senders this messenger does not hear from, and the messengers whose pool holds this one.
  std::unordered_set<OVMessenger*> dead_pool;
  std::unordered_set<OVMessenger*> in_dead_pool_of;

  void AddRoute(OVMessenger* self, OVMessenger* listener, std::unique_ptr<Route> route) {
    listeners[listener].push_back(route.get());
    routes.push_back(std::move(route));
    listener->impl_->senders.insert(self);
  }

  // Drops the listener's routes here; the caller removes this sender from the listener's set.
  void DropListener(OVMessenger* listener) {
    auto it = listeners.find(listener);
    if (it == listeners.end()) return;
    for (Route* r : it->second) {
      r->dead = true;
      ++dead_routes;
    }
    listeners.erase(it);
    Sweep();
  }

  void Sweep() {
    constexpr size_t kMinDead = 8;  // small lists are not worth a pass
    if (sends != nullptr || dead_routes < kMinDead || dead_routes * 2 < routes.size()) return;
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [](const std::unique_ptr<Route>& r) { return r->dead; }),
                 routes.end());
    dead_routes = 0;
  }
};

OVMessenger::OVMessenger() : impl_(std::make_unique<Impl>()) {}

OVMessenger::OVMessenger(const OVMessenger& other)
    : OVObject(other), impl_(std::make_unique<Impl>()) {}

OVMessenger& OVMessenger::operator=(const OVMessenger& other) {
  OVObject::operator=(other);
  return *this;
}

OVMessenger::~OVMessenger() {
  Impl& me = *impl_;
  for (SendFrame* f = me.sends; f != nullptr; f = f->outer) f->sender_destroyed = true;
  me.sends = nullptr;

  for (OVMessenger* sender : me.senders) {
    if (sender != this) sender->impl_->DropListener(this);
  }
  for (auto& entry : me.listeners) {
    if (entry.first != this) entry.first->impl_->senders.erase(this);
  }
  for (OVMessenger* owner : me.in_dead_pool_of) {
    if (owner != this) owner->impl_->dead_pool.erase(this);
  }
  for (OVMessenger* pooled : me.dead_pool) {
    if (pooled != this) pooled->impl_->in_dead_pool_of.erase(this);
  }
}

void OVMessenger::SendAMessage(uint32_t id, void* data) {
  OVMessage message(id, data);
  SendAMessage(message);
}

void OVMessenger::SendAMessage(OVMessage& message) {
  Impl* me = impl_.get();
  if (me->routes.empty()) return;

  // Pops the frame on every way out, a throwing handler included, unless the sender is gone.
  struct FrameGuard {
    Impl* me;
    SendFrame frame;
    ~FrameGuard() {
      if (frame.sender_destroyed) return;
      me->sends = frame.outer;
      me->Sweep();
    }
  } guard{me, SendFrame{me->sends, false}};
  me->sends = &guard.frame;

  const uint32_t id = message.GetMessageID();
  // Routes added during this send wait for the next one.
  const size_t count = me->routes.size();
  for (size_t i = 0; i < count; ++i) {
    const Route& route = *me->routes[i];
    if (route.dead || !route.Matches(id)) continue;
    OVMessenger* listener = route.router.GetListener();
    const Impl& heard = *listener->impl_;
    if (!heard.dead_pool.empty() && heard.dead_pool.count(this) != 0) continue;
    // A copy, because the handler may destroy this sender and with it the route.
    const OVMessageRouterBase router = route.router;
    router.Deliver(this, message);
    if (guard.frame.sender_destroyed) return;
  }
}

void OVMessenger::ReceiveAMessage(OVMessenger*, OVMessage&) {}

void OVMessenger::ListenTo(OVMessenger* sender) {
  if (sender == nullptr) return;
  Impl& source = *sender->impl_;
  auto it = source.listeners.find(this);
  if (it != source.listeners.end()) {
    for (const Route* r : it->second) {
      if (r->kind == Route::Kind::kAll) return;
    }
  }
  source.AddRoute(sender, this,
                  std::make_unique<Route>(Route::Kind::kAll, OVMessageRouterBase(this)));
}

void OVMessenger::ListenTo(OVMessenger* sender, uint32_t id, const OVMessageRouterBase& router) {
  if (sender == nullptr) return;
  OVMessenger* listener = router.GetListener() != nullptr ? router.GetListener() : this;
  auto route = std::make_unique<Route>(
      Route::Kind::kOne, router.GetListener() != nullptr ? router : OVMessageRouterBase(this));
  route->id = id;
  sender->impl_->AddRoute(sender, listener, std::move(route));
}

void OVMessenger::ListenTo(OVMessenger* sender, const std::set<uint32_t>& ids,
                           const OVMessageRouterBase& router) {
  if (sender == nullptr || ids.empty()) return;
  if (ids.size() == 1) {
    ListenTo(sender, *ids.begin(), router);
    return;
  }
  OVMessenger* listener = router.GetListener() != nullptr ? router.GetListener() : this;
  auto route = std::make_unique<Route>(
      Route::Kind::kSet, router.GetListener() != nullptr ? router : OVMessageRouterBase(this));
  route->ids.assign(ids.begin(), ids.end());
  sender->impl_->AddRoute(sender, listener, std::move(route));
}

void OVMessenger::StopListeningTo(OVMessenger* sender) {
  if (sender == nullptr || impl_->senders.erase(sender) == 0) return;
  sender->impl_->DropListener(this);
}

bool OVMessenger::IsTalkingWith(OVMessenger* other) {
  if (other == nullptr) return false;
  return impl_->senders.count(other) != 0 || impl_->listeners.count(other) != 0;
}

void OVMessenger::AddToDeadPool(OVMessenger* messenger) {
  if (messenger == nullptr) return;
  impl_->dead_pool.insert(messenger);
  messenger->impl_->in_dead_pool_of.insert(this);
}

void OVMessenger::RemoveFromDeadPool(OVMessenger* messenger) {
  if (messenger == nullptr || impl_->dead_pool.erase(messenger) == 0) return;
  messenger->impl_->in_dead_pool_of.erase(this);
}

}  // namespace Orvane
