// The messenger's registrations: each sender keeps its routes in registration order, each
// messenger its peers in both roles, and removal marks routes dead until no delivery runs.
#include "ovmessenger/messenger.h"

#include <algorithm>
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
  Route* next_of_pair = nullptr;  // the other live routes of the same listener and sender
};

// One running send of a messenger; the frames of nested sends form a chain, so that destroying
// the sender from inside a handler tells every one of them to stop touching it.
struct SendFrame {
  SendFrame* outer = nullptr;
  bool sender_destroyed = false;
};

// What one messenger holds about another; the entry exists while either part is set.
struct Peer {
  Route* routes = nullptr;  // the other's routes with this sender
  bool listening = false;   // this holds routes with the other as sender
};

// Peers by address, in one flat table with linear probing: the per-messenger maps are small
// and numerous, and a node per entry made registration cost mostly allocation.
class PeerMap {
 public:
  Peer* Find(OVMessenger* key) {
    if (size_ == 0) return nullptr;
    for (size_t i = Home(key);; i = Next(i)) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == nullptr) return nullptr;
    }
  }
  bool Contains(OVMessenger* key) { return Find(key) != nullptr; }

  // The entry for key, made empty when missing. Invalidates other entries' addresses.
  Peer& operator[](OVMessenger* key) {
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 4 : slots_.size() * 2);
    size_t i = Home(key);
    for (; slots_[i].key != nullptr; i = Next(i)) {
      if (slots_[i].key == key) return slots_[i].value;
    }
    slots_[i].key = key;
    slots_[i].value = Peer();
    ++size_;
    return slots_[i].value;
  }

  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  void Erase(OVMessenger* key) {
    if (size_ == 0) return;
    size_t hole = Home(key);
    while (slots_[hole].key != key) {
      if (slots_[hole].key == nullptr) return;
      hole = Next(hole);
    }
    for (size_t j = Next(hole); slots_[j].key != nullptr; j = Next(j)) {
      // The entry at j may fill the hole unless its home lies cyclically in (hole, j].
      const size_t home = Home(slots_[j].key);
      const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (!stays) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = Slot();
    --size_;
    if (slots_.size() > 16 && size_ * 8 < slots_.size()) Rehash(slots_.size() / 4);
  }

  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& slot : slots_) {
      if (slot.key != nullptr) f(slot.key, slot.value);
    }
  }

 private:
  struct Slot {
    OVMessenger* key = nullptr;
    Peer value;
  };

  size_t Home(OVMessenger* key) const {
    uint64_t x = reinterpret_cast<uintptr_t>(key);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.key == nullptr) continue;
      size_t i = Home(slot.key);
      while (slots_[i].key != nullptr) i = Next(i);
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;  // size 0 or a power of two, at most half full
  size_t size_ = 0;
};

struct DeadPool {
  std::unordered_set<OVMessenger*> members;  // senders this messenger does not hear from
  std::unordered_set<OVMessenger*> owners;   // messengers whose pool holds this one
};

}  // namespace

struct OVMessenger::Impl {
  // Routes in registration order. Dead routes stay in place while a send runs (it walks them by
  // index) and are swept once none runs and they make up half of the list, so each removal
  // costs O(1) amortised.
  std::vector<std::unique_ptr<Route>> routes;
  size_t dead_routes = 0;
  PeerMap peers;
  SendFrame* sends = nullptr;           // innermost running send
  std::unique_ptr<DeadPool> dead_pool;  // made on first use: nothing in the system uses it

  static Impl& Of(OVMessenger* m) {
    if (!m->impl_) m->impl_ = std::make_unique<Impl>();
    return *m->impl_;
  }

  static void AddRoute(OVMessenger* sender, OVMessenger* listener, std::unique_ptr<Route> route) {
    Impl& s = Of(sender);
    Impl& l = Of(listener);
    Peer& pair = s.peers[listener];
    route->next_of_pair = pair.routes;
    pair.routes = route.get();
    s.routes.push_back(std::move(route));
    l.peers[sender].listening = true;  // after the use of pair: the same table when s is l
  }

  // Drops every route of listener with sender, on both sides; both are alive.
  static void Unlink(OVMessenger* sender, OVMessenger* listener) {
    Impl& s = *sender->impl_;
    Impl& l = *listener->impl_;
    Peer* with_listener = s.peers.Find(listener);
    if (with_listener == nullptr || with_listener->routes == nullptr) return;
    s.Kill(with_listener->routes);
    with_listener->routes = nullptr;
    if (!with_listener->listening) s.peers.Erase(listener);
    Peer* with_sender = l.peers.Find(sender);
    if (with_sender != nullptr) {
      with_sender->listening = false;
      if (with_sender->routes == nullptr) l.peers.Erase(sender);
    }
    s.Sweep();
  }

  void Kill(Route* chain) {
    for (Route* r = chain; r != nullptr; r = r->next_of_pair) {
      r->dead = true;
      ++dead_routes;
    }
  }

  void Sweep() {
    constexpr size_t kMinDead = 8;  // small lists are not worth a pass
    if (sends != nullptr || dead_routes < kMinDead || dead_routes * 2 < routes.size()) return;
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [](const std::unique_ptr<Route>& r) { return r->dead; }),
                 routes.end());
    dead_routes = 0;
  }

  bool Muted(OVMessenger* sender) const {
    return dead_pool && dead_pool->members.count(sender) != 0;
  }
};

// The state is made on first registration, so a messenger that never talks costs one pointer.
OVMessenger::OVMessenger() = default;

OVMessenger::OVMessenger(const OVMessenger& other) : OVObject(other) {}

OVMessenger& OVMessenger::operator=(const OVMessenger& other) {
  OVObject::operator=(other);
  return *this;
}

OVMessenger::~OVMessenger() {
  if (!impl_) return;
  Impl& me = *impl_;
  for (SendFrame* f = me.sends; f != nullptr; f = f->outer) f->sender_destroyed = true;
  me.sends = nullptr;

  // Routes with this as sender go with this; routes of this with others are killed there.
  me.peers.ForEach([this](OVMessenger* peer, const Peer&) {
    if (peer == this) return;
    Impl& other = *peer->impl_;
    Peer* me_there = other.peers.Find(this);
    if (me_there == nullptr) return;
    other.Kill(me_there->routes);
    other.peers.Erase(this);
    other.Sweep();
  });
  if (me.dead_pool) {
    for (OVMessenger* owner : me.dead_pool->owners) {
      if (owner != this) owner->impl_->dead_pool->members.erase(this);
    }
    for (OVMessenger* member : me.dead_pool->members) {
      if (member != this) member->impl_->dead_pool->owners.erase(this);
    }
  }
}

void OVMessenger::SendAMessage(uint32_t id, void* data) {
  OVMessage message(id, data);
  SendAMessage(message);
}

void OVMessenger::SendAMessage(OVMessage& message) {
  if (!impl_ || impl_->routes.empty()) return;
  Impl* me = impl_.get();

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
    if (route.router.GetListener()->impl_->Muted(this)) continue;
    // A copy, because the handler may destroy this sender and with it the route.
    const OVMessageRouterBase router = route.router;
    router.Deliver(this, message);
    if (guard.frame.sender_destroyed) return;
  }
}

void OVMessenger::ReceiveAMessage(OVMessenger*, OVMessage&) {}

void OVMessenger::ListenTo(OVMessenger* sender) {
  if (sender == nullptr) return;
  if (sender->impl_) {
    if (const Peer* pair = sender->impl_->peers.Find(this)) {
      for (const Route* r = pair->routes; r != nullptr; r = r->next_of_pair) {
        if (r->kind == Route::Kind::kAll) return;
      }
    }
  }
  Impl::AddRoute(sender, this,
                 std::make_unique<Route>(Route::Kind::kAll, OVMessageRouterBase(this)));
}

void OVMessenger::ListenTo(OVMessenger* sender, uint32_t id, const OVMessageRouterBase& router) {
  if (sender == nullptr) return;
  // A router without a listener stands for this messenger's ReceiveAMessage.
  OVMessenger* listener = router.GetListener() != nullptr ? router.GetListener() : this;
  auto route = std::make_unique<Route>(
      Route::Kind::kOne, router.GetListener() != nullptr ? router : OVMessageRouterBase(this));
  route->id = id;
  Impl::AddRoute(sender, listener, std::move(route));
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
  Impl::AddRoute(sender, listener, std::move(route));
}

void OVMessenger::StopListeningTo(OVMessenger* sender) {
  // Only a sender this one listens to is touched: a caller may name one that is gone.
  if (sender == nullptr || !impl_) return;
  const Peer* pair = impl_->peers.Find(sender);
  if (pair != nullptr && pair->listening) Impl::Unlink(sender, this);
}

bool OVMessenger::IsTalkingWith(OVMessenger* other) {
  return other != nullptr && impl_ && impl_->peers.Contains(other);
}

void OVMessenger::AddToDeadPool(OVMessenger* messenger) {
  if (messenger == nullptr) return;
  Impl& me = Impl::Of(this);
  Impl& other = Impl::Of(messenger);
  if (!me.dead_pool) me.dead_pool = std::make_unique<DeadPool>();
  if (!other.dead_pool) other.dead_pool = std::make_unique<DeadPool>();
  me.dead_pool->members.insert(messenger);
  other.dead_pool->owners.insert(this);
}

void OVMessenger::RemoveFromDeadPool(OVMessenger* messenger) {
  if (messenger == nullptr || !impl_ || !impl_->dead_pool) return;
  if (impl_->dead_pool->members.erase(messenger) != 0) {
    messenger->impl_->dead_pool->owners.erase(this);
  }
}

}  // namespace Orvane
