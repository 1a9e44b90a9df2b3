// OVObject, OVMessenger and the routers that bind a listener's member function to messages.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <type_traits>

#include "ovmessenger/message.h"

namespace Orvane {

// Root of the framework's classes.
class OVObject {
 public:
  OVObject() = default;
  OVObject(const OVObject&) = default;
  OVObject& operator=(const OVObject&) = default;
  virtual ~OVObject();
  virtual OVObject* GetSelf();
};

class OVMessenger;

// A listener plus the member function that handles its messages, taking (sender, message) or
// nothing. A router without a handler delivers to the listener's ReceiveAMessage. Routers are
// small values: ListenTo keeps its own copy, so a router may live on the caller's stack.
class OVMessageRouterBase {
 public:
  using HandlerWithArgs = void (OVMessenger::*)(OVMessenger* sender, OVMessage& message);
  using HandlerNoArgs = void (OVMessenger::*)();

  explicit OVMessageRouterBase(OVMessenger* listener) : listener_(listener) {}
  OVMessageRouterBase(OVMessenger* listener, HandlerWithArgs handler) : listener_(listener) {
    SetHandler(handler);
  }
  OVMessageRouterBase(OVMessenger* listener, HandlerNoArgs handler) : listener_(listener) {
    SetHandler(handler);
  }

  void SetHandler(HandlerWithArgs handler) { Bind(listener_, handler, &CallWithArgs<OVMessenger>); }
  void SetHandler(HandlerNoArgs handler) { Bind(listener_, handler, &CallNoArgs<OVMessenger>); }

  OVMessenger* GetListener() const { return listener_; }
  bool HasHandler() const { return thunk_ != nullptr; }

  // Runs the handler, or the listener's ReceiveAMessage when none is set.
  void Deliver(OVMessenger* sender, OVMessage& message) const;

 protected:
  using Thunk = void (*)(const OVMessageRouterBase& router, OVMessenger* sender,
                         OVMessage& message);

  // object is the listener as the handler's class; a null handler clears the handler.
  template <class Pmf>
  void Bind(void* object, Pmf handler, Thunk thunk) {
    static_assert(sizeof(Pmf) <= sizeof(handler_), "member function pointer too large");
    if (handler == nullptr) {
      object_ = nullptr;
      thunk_ = nullptr;
      return;
    }
    object_ = object;
    std::memcpy(handler_, &handler, sizeof(Pmf));
    thunk_ = thunk;
  }

  template <class Pmf>
  Pmf Load() const {
    Pmf handler;
    std::memcpy(&handler, handler_, sizeof(Pmf));
    return handler;
  }

  template <class T>
  static void CallWithArgs(const OVMessageRouterBase& r, OVMessenger* sender, OVMessage& m) {
    using Pmf = void (T::*)(OVMessenger*, OVMessage&);
    (static_cast<T*>(r.object_)->*r.Load<Pmf>())(sender, m);
  }
  template <class T>
  static void CallNoArgs(const OVMessageRouterBase& r, OVMessenger*, OVMessage&) {
    using Pmf = void (T::*)();
    (static_cast<T*>(r.object_)->*r.Load<Pmf>())();
  }

 private:
  OVMessenger* listener_ = nullptr;
  void* object_ = nullptr;
  Thunk thunk_ = nullptr;
  // Itanium member function pointers are two words, whatever the class's inheritance.
  alignas(void*) unsigned char handler_[2 * sizeof(void*)] = {};
};

// A router for a listener of class T, taking member functions of T or of any of its bases.
// The handler is called on the listener as the class that declares it, so no member pointer
// is converted between classes on the way (the messenger may be any base of T).
template <class T>
class OVMessageRouter : public OVMessageRouterBase {
 public:
  using HandlerWithArgs = void (T::*)(OVMessenger* sender, OVMessage& message);
  using HandlerNoArgs = void (T::*)();

  explicit OVMessageRouter(T* listener) : OVMessageRouterBase(listener), typed_(listener) {}
  template <class U>
  OVMessageRouter(T* listener, void (U::*handler)(OVMessenger*, OVMessage&))
      : OVMessageRouter(listener) {
    SetHandler(handler);
  }
  template <class U>
  OVMessageRouter(T* listener, void (U::*handler)()) : OVMessageRouter(listener) {
    SetHandler(handler);
  }

  template <class U>
  void SetHandler(void (U::*handler)(OVMessenger*, OVMessage&)) {
    static_assert(std::is_base_of<U, T>::value, "the handler must be a member of the listener");
    Bind(static_cast<U*>(typed_), handler, &CallWithArgs<U>);
  }
  template <class U>
  void SetHandler(void (U::*handler)()) {
    static_assert(std::is_base_of<U, T>::value, "the handler must be a member of the listener");
    Bind(static_cast<U*>(typed_), handler, &CallNoArgs<U>);
  }

 private:
  T* typed_;
};

// The message bus: every node, window, control and manager is one. Messages go synchronously,
// in the sender's thread, to every listener registered with the sender when the send starts.
// Registration, removal and destruction cost constant time per registration involved. Main
// thread only: nothing here is locked.
class OVMessenger : public OVObject {
 public:
  OVMessenger();
  // A copy starts with no registrations: listening belongs to an object, not to its value.
  OVMessenger(const OVMessenger& other);
  OVMessenger& operator=(const OVMessenger& other);
  // Leaves every sender and every listener; no unregistering is needed before.
  ~OVMessenger() override;

  virtual void SendAMessage(uint32_t id, void* data);
  virtual void SendAMessage(OVMessage& message);
  // Whole-sender listening ends here; the base handles nothing.
  virtual void ReceiveAMessage(OVMessenger* sender, OVMessage& message);
  // Every message of sender reaches ReceiveAMessage; a second call adds nothing.
  virtual void ListenTo(OVMessenger* sender);
  // The router's handler runs for these ids from sender; each call adds one registration, and
  // registrations for one message run in the order they were made.
  virtual void ListenTo(OVMessenger* sender, uint32_t id, const OVMessageRouterBase& router);
  virtual void ListenTo(OVMessenger* sender, const std::set<uint32_t>& ids,
                        const OVMessageRouterBase& router);
  // Drops every registration with sender; safe inside a delivery from sender.
  virtual void StopListeningTo(OVMessenger* sender);
  // True while this listens to other or other listens to this.
  virtual bool IsTalkingWith(OVMessenger* other);
  // Messages from a messenger in this messenger's dead pool do not reach this messenger; its
  // registrations stay and deliver again once it leaves the pool.
  virtual void AddToDeadPool(OVMessenger* messenger);
  virtual void RemoveFromDeadPool(OVMessenger* messenger);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Orvane
