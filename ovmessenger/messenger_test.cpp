// Tests of the messenger: delivery, routers, removal during delivery and destruction.
#include "ovmessenger/messenger.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvane {
namespace {

// Distinct ids let a test register for some and send the others too, so a message that reaches the
// wrong handler shows up as an extra or wrong line when the Log is compared. Sends are
// synchronous, so the comparison can follow the send directly.
constexpr uint32_t kPing = 10001;
constexpr uint32_t kPong = 10002;
constexpr uint32_t kOther = 10003;

// Everything the listeners below see, in order.
struct Log {
  std::vector<std::string> lines;
  // Joins the two parts with a colon: ReceiveAMessage on a probe named "p" with id 10001 logs
  // "p.all:10001". The suffix in who tells which handler ran.
  void Add(const std::string& who, uint32_t id) { lines.push_back(who + ":" + std::to_string(id)); }
};

// A listener that logs what reaches it and runs an optional action inside the delivery.
class Probe : public OVMessenger {
 public:
  // The log is borrowed and must outlive the probe, so the tests declare it before their probes.
  Probe(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

  // Logs before running the action, so a line for an outer message precedes the lines of sends
  // made inside the action.
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override {
    last_sender = sender;
    log_->Add(name_ + ".all", message.GetMessageID());
    Act(message);
    OVMessenger::ReceiveAMessage(sender, message);
  }
  void Handle(OVMessenger* sender, OVMessage& message) {
    last_sender = sender;
    log_->Add(name_, message.GetMessageID());
    Act(message);
  }
  // This handler form gets no message, so it logs id 0 and hands the action a default-constructed
  // one.
  void HandleNoArgs() {
    log_->Add(name_ + ".noargs", 0);
    Act(OVMessage());
  }
  // Neither runs the action nor sets last_sender; its suffix keeps it apart from Handle when both
  // are registered for one id.
  void HandleOther(OVMessenger*, OVMessage& message) {
    log_->Add(name_ + ".other", message.GetMessageID());
  }

  // Gets Act's own copy of the message, not the sender's object. The data pointer in the copy
  // still leads to the sender's memory, which is how an action can write an answer back.
  std::function<void(OVMessage&)> action;
  OVMessenger* last_sender = nullptr;

 private:
  // Taken by value so that the temporary from HandleNoArgs can be passed here, while the action
  // still gets the non-const reference it asks for.
  void Act(OVMessage message) {
    // Calling an empty std::function throws std::bad_function_call, and many probes set no action.
    if (action) action(message);
  }

  std::string name_;
  Log* log_;
};

using Lines = std::vector<std::string>;

TEST(Messenger, WholeSenderListeningDeliversEveryMessageOnce) {
  Log log;
  OVMessenger sender;
  Probe probe("p", &log);
  probe.ListenTo(&sender);
  probe.ListenTo(&sender);  // a second whole-sender registration adds nothing
  sender.SendAMessage(kPing, nullptr);
  sender.SendAMessage(kPong, nullptr);
  EXPECT_EQ(log.lines, (Lines{"p.all:10001", "p.all:10002"}));
  EXPECT_EQ(probe.last_sender, &sender);
}

TEST(Messenger, RoutersDeliverTheirIdsWithTheChosenHandlerForm) {
  struct Case {
    const char* name;
    // Takes the probe and sender as parameters because the loop below makes a new pair for every
    // case.
    std::function<void(Probe&, OVMessenger&)> listen;
    Lines expected;  // after sending kPing, kPong, kOther
  };
  const Case kCases[] = {
      {"one id, with args",
       [](Probe& p, OVMessenger& s) {
         p.ListenTo(&s, kPong, OVMessageRouter<Probe>(&p, &Probe::Handle));
       },
       {"p:10002"}},
      {"one id, no args",
       [](Probe& p, OVMessenger& s) {
         p.ListenTo(&s, kPing, OVMessageRouter<Probe>(&p, &Probe::HandleNoArgs));
       },
       {"p.noargs:0"}},
      {"id set, with args",
       [](Probe& p, OVMessenger& s) {
         // kPong is sent between these two ids and is in neither expected line, so the case also
         // shows that ids outside the set are filtered out.
         p.ListenTo(&s, std::set<uint32_t>{kPing, kOther},
                    OVMessageRouter<Probe>(&p, &Probe::Handle));
       },
       {"p:10001", "p:10003"}},
      {"id set of one",
       [](Probe& p, OVMessenger& s) {
         p.ListenTo(&s, std::set<uint32_t>{kOther}, OVMessageRouter<Probe>(&p, &Probe::Handle));
       },
       {"p:10003"}},
      {"empty id set registers nothing",
       [](Probe& p, OVMessenger& s) {
         p.ListenTo(&s, std::set<uint32_t>{}, OVMessageRouter<Probe>(&p, &Probe::Handle));
       },
       {}},
      {"router without handler goes to ReceiveAMessage",
       [](Probe& p, OVMessenger& s) { p.ListenTo(&s, kPong, OVMessageRouterBase(&p)); },
       {"p.all:10002"}},
      {"base router with a cast member function",
       [](Probe& p, OVMessenger& s) {
         // The cast compiles because OVMessenger is a non-virtual base of Probe, and the call is
         // valid because the listener really is a Probe. OVMessageRouter needs no such cast, as it
         // binds the handler with its own class.
         p.ListenTo(&s, kPing,
                    OVMessageRouterBase(
                        &p, static_cast<OVMessageRouterBase::HandlerWithArgs>(&Probe::Handle)));
       },
       {"p:10001"}},
      {"two routers for one id run in registration order",
       [](Probe& p, OVMessenger& s) {
         p.ListenTo(&s, kPing, OVMessageRouter<Probe>(&p, &Probe::HandleOther));
         p.ListenTo(&s, kPing, OVMessageRouter<Probe>(&p, &Probe::Handle));
       },
       {"p.other:10001", "p:10001"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Log log;
    OVMessenger sender;
    Probe probe("p", &log);
    c.listen(probe, sender);
    for (uint32_t id : {kPing, kPong, kOther}) sender.SendAMessage(id, nullptr);
    EXPECT_EQ(log.lines, c.expected);
    // Every id registered in the table is among the three sent, so an empty expected log also
    // means no registration was made. That lets one expression cover the empty id set, where the
    // two must not be talking.
    EXPECT_EQ(probe.IsTalkingWith(&sender), !c.expected.empty());
  }
}

TEST(Messenger, SendsMessageObjectsAndDataToTheHandler) {
  OVMessenger sender;
  Log log;
  Probe probe("p", &log);
  int answer = 0;
  // Casts the data to int, so every send that reaches this probe must pass the address of an int.
  probe.action = [](OVMessage& m) { *static_cast<int*>(m.GetData()) = 42; };
  probe.ListenTo(&sender, kPing, OVMessageRouter<Probe>(&probe, &Probe::Handle));
  sender.SendAMessage(kPing, &answer);
  EXPECT_EQ(answer, 42);  // the listener wrote into the sender's stack before the send returned

  int second = 0;
  OVMessage message(kPing, &second);
  sender.SendAMessage(message);
  EXPECT_EQ(second, 42);
  // Sending a message object leaves its data pointer as it was, so the caller may go on using it.
  EXPECT_EQ(message.GetData(), &second);
}

TEST(Messenger, KeepsItsOwnCopyOfTheRouter) {
  Log log;
  OVMessenger sender;
  Probe probe("p", &log);
  {
    // Held on the heap so that its memory is freed before the send below; a registration that kept
    // a reference to the router instead of a copy would then read freed memory.
    auto router = std::make_unique<OVMessageRouter<Probe>>(&probe, &Probe::Handle);
    probe.ListenTo(&sender, kPing, *router);
    router->SetHandler(&Probe::HandleOther);  // re-registered with another handler
    probe.ListenTo(&sender, kPing, *router);
    router->SetHandler(&Probe::HandleNoArgs);  // changes nothing already registered
  }                                            // router gone
  sender.SendAMessage(kPing, nullptr);
  // The first registration kept Handle and the second HandleOther, in that order. The last
  // SetHandler came after both copies were made, so no ".noargs" line appears.
  EXPECT_EQ(log.lines, (Lines{"p:10001", "p.other:10001"}));
}

// Classes where the messenger is not the first base and the handler lives in a base.
struct Payload {
  // The virtual destructor and the field give this base a size of its own, so the OVMessenger part
  // of a class that lists Payload first does not start at the object's address.
  virtual ~Payload() = default;
  int weight = 7;
};
class BaseHandler : public Payload, public OVMessenger {
 public:
  virtual void OnPing(OVMessenger*, OVMessage&) { calls.push_back("base"); }
  // Reads weight through this, so a handler called with a wrongly adjusted pointer would not
  // reliably log 7.
  void OnPingPlain() { calls.push_back("plain:" + std::to_string(weight)); }
  std::vector<std::string> calls;
};
struct Extra {
  virtual ~Extra() = default;
  int extra = 3;
};
class DerivedHandler : public Extra, public BaseHandler {
 public:
  void OnPing(OVMessenger*, OVMessage&) override {
    // Needs fields from two different bases: 7 + 3 gives "derived:10" only if this points to the
    // whole DerivedHandler.
    calls.push_back("derived:" + std::to_string(weight + extra));
  }
};

// The messenger as a virtual base.
class VirtualListener : public Payload, public virtual OVMessenger {
 public:
  void OnPing(OVMessenger* sender, OVMessage&) { heard = sender; }
  OVMessenger* heard = nullptr;
};

TEST(Messenger, RoutesToMembersThroughMultipleInheritance) {
  OVMessenger sender;
  DerivedHandler listener;
  // The member pointer has the type of BaseHandler, so U is deduced as BaseHandler and the router
  // converts the listener to that base before storing it. The call through the pointer is still
  // virtual and ends in the DerivedHandler override.
  listener.ListenTo(&sender, kPing,
                    OVMessageRouter<DerivedHandler>(&listener, &BaseHandler::OnPing));
  listener.ListenTo(&sender, kPong,
                    OVMessageRouter<DerivedHandler>(&listener, &BaseHandler::OnPingPlain));
  sender.SendAMessage(kPing, nullptr);
  sender.SendAMessage(kPong, nullptr);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"derived:10", "plain:7"}));

  VirtualListener virtual_listener;
  // C++ forbids a static_cast from a virtual base down to the derived class, so the listener
  // cannot be recovered from its OVMessenger pointer that way. The router's typed pointer makes
  // this unnecessary.
  OVMessageRouter<VirtualListener> router(&virtual_listener);
  router.SetHandler(&VirtualListener::OnPing);
  virtual_listener.ListenTo(&sender, kPing, router);
  // The first listener is still registered for kPing and hears this as well; its calls were
  // compared before, so the extra entry does not matter.
  sender.SendAMessage(kPing, nullptr);
  EXPECT_EQ(virtual_listener.heard, &sender);
}

TEST(Messenger, StopListeningInsideDeliveryEndsIt) {
  Log log;
  OVMessenger sender;
  Probe first("a", &log), second("b", &log);
  first.action = [&](OVMessage&) { first.StopListeningTo(&sender); };
  // The handler that stops is registered first, ahead of two more registrations of the same
  // listener, one by id and one for the whole sender. Both must be skipped in the very send that
  // is running.
  first.ListenTo(&sender, kPing, OVMessageRouter<Probe>(&first, &Probe::Handle));
  first.ListenTo(&sender, kPing, OVMessageRouter<Probe>(&first, &Probe::HandleOther));
  first.ListenTo(&sender);
  second.ListenTo(&sender, kPing, OVMessageRouter<Probe>(&second, &Probe::Handle));
  sender.SendAMessage(kPing, nullptr);
  sender.SendAMessage(kPing, nullptr);
  // The first handler's stop drops its later registrations at once; the other listener goes on.
  EXPECT_EQ(log.lines, (Lines{"a:10001", "b:10001", "b:10001"}));
  EXPECT_FALSE(first.IsTalkingWith(&sender));
  EXPECT_TRUE(second.IsTalkingWith(&sender));
}

TEST(Messenger, ListeningToAnotherSenderDuringDeliveryWorks) {
  Log log;
  OVMessenger sender, other;
  Probe probe("p", &log);
  probe.action = [&](OVMessage& m) {
    // Handle runs this action for kPong from other too; returning here keeps that delivery from
    // adding two more registrations.
    if (m.GetMessageID() != kPing) return;
    probe.ListenTo(&other, kPong, OVMessageRouter<Probe>(&probe, &Probe::Handle));
    probe.ListenTo(&sender, kPing, OVMessageRouter<Probe>(&probe, &Probe::HandleOther));
  };
  probe.ListenTo(&sender, kPing, OVMessageRouter<Probe>(&probe, &Probe::Handle));
  sender.SendAMessage(kPing, nullptr);  // registrations made now wait for the next send
  other.SendAMessage(kPong, nullptr);
  // Had the HandleOther registration joined the running send, "p.other:10001" would stand between
  // these two lines.
  EXPECT_EQ(log.lines, (Lines{"p:10001", "p:10002"}));
  EXPECT_TRUE(probe.IsTalkingWith(&other));
}

TEST(Messenger, ListenerDestroyedDuringDeliveryIsSkipped) {
  Log log;
  OVMessenger sender;
  auto killer = std::make_unique<Probe>("killer", &log);
  std::vector<std::unique_ptr<Probe>> victims;
  // Enough victims that their removal would sweep the route list if a send did not hold it.
  for (int i = 0; i < 20; ++i) victims.push_back(std::make_unique<Probe>("v", &log));
  auto survivor = std::make_unique<Probe>("survivor", &log);
  killer->action = [&](OVMessage&) { victims.clear(); };
  // The killer must be registered before the victims: they are then destroyed while their
  // deliveries are still ahead in the same send.
  killer->ListenTo(&sender, kPing, OVMessageRouter<Probe>(killer.get(), &Probe::Handle));
  for (auto& v : victims)
    v->ListenTo(&sender, kPing, OVMessageRouter<Probe>(v.get(), &Probe::Handle));
  survivor->ListenTo(&sender);
  sender.SendAMessage(kPing, nullptr);
  // None of the 20 victims logs, and the survivor, registered behind them, is still reached.
  EXPECT_EQ(log.lines, (Lines{"killer:10001", "survivor.all:10001"}));
  EXPECT_TRUE(sender.IsTalkingWith(survivor.get()));
}

// A listener whose handler ends by deleting it.
class SelfDestroyer : public OVMessenger {
 public:
  explicit SelfDestroyer(Log* log) : log_(log) {}
  void Die() {
    // The log pointer is a member, so it has to be used before the delete; nothing of the object
    // may be touched after it.
    log_->Add("self", 0);
    delete this;
  }

 private:
  Log* log_;
};

TEST(Messenger, ListenerMayDestroyItselfDuringDelivery) {
  Log log;
  OVMessenger sender;
  SelfDestroyer* self = new SelfDestroyer(&log);  // owned by itself: Die deletes it
  Probe after("after", &log);
  self->ListenTo(&sender, kPing, OVMessageRouter<SelfDestroyer>(self, &SelfDestroyer::Die));
  // A second registration of the same listener, due right after Die has deleted it. Delivering it
  // would be a virtual call on a destroyed object, so the destructor has to withdraw it from the
  // running send.
  self->ListenTo(&sender);
  after.ListenTo(&sender);
  sender.SendAMessage(kPing, nullptr);
  sender.SendAMessage(kPing, nullptr);
  EXPECT_EQ(log.lines, (Lines{"self:0", "after.all:10001", "after.all:10001"}));
}

TEST(Messenger, SenderDestroyedDuringDeliveryStopsIt) {
  Log log;
  auto sender = std::make_unique<OVMessenger>();
  Probe killer("killer", &log), later("later", &log), outer("outer", &log);
  OVMessenger relay;
  // The sender dies inside a nested send: both sends must stop touching it.
  killer.action = [&](OVMessage&) { sender.reset(); };
  outer.action = [&](OVMessage&) { sender->SendAMessage(kPong, nullptr); };
  // The chain is relay, outer, sender, killer: kPing on relay makes outer send kPong through
  // sender, and killer destroys sender while that inner send is still on the stack.
  outer.ListenTo(&relay);
  killer.ListenTo(sender.get());
  later.ListenTo(sender.get());
  relay.SendAMessage(kPing, nullptr);
  EXPECT_EQ(sender, nullptr);
  // The later probe is registered behind killer and stays silent, since the inner send ends with
  // its sender.
  EXPECT_EQ(log.lines, (Lines{"outer.all:10001", "killer.all:10002"}));
  EXPECT_FALSE(killer.IsTalkingWith(nullptr));
  // Relay is another messenger, and its own registration survives the death of sender.
  EXPECT_TRUE(outer.IsTalkingWith(&relay));
}

TEST(Messenger, DestroyingEitherSideDetachesBoth) {
  Log log;
  Probe listener("l", &log);
  auto sender = std::make_unique<Probe>("s", &log);
  auto other_listener = std::make_unique<Probe>("o", &log);
  listener.ListenTo(sender.get(), kPing, OVMessageRouter<Probe>(&listener, &Probe::Handle));
  other_listener->ListenTo(sender.get());
  sender->ListenTo(&listener);  // the sender also listens to the listener

  other_listener.reset();  // a destroyed listener hears nothing more
  sender->SendAMessage(kPing, nullptr);
  EXPECT_EQ(log.lines, (Lines{"l:10001"}));

  EXPECT_TRUE(listener.IsTalkingWith(sender.get()));
  // Only the address is kept, to ask about it afterwards.
  volatile uintptr_t address = reinterpret_cast<uintptr_t>(sender.get());
  sender.reset();  // a destroyed sender is gone from the listener, in both roles
  // Good for comparing addresses only; the object is gone, so it must not be dereferenced.
  OVMessenger* gone = reinterpret_cast<OVMessenger*>(address);
  EXPECT_FALSE(listener.IsTalkingWith(gone));
  // Before its destruction the sender was a whole-sender listener here, so a leftover registration
  // would add "s.all:10002".
  listener.SendAMessage(kPong, nullptr);
  listener.StopListeningTo(gone);  // harmless: nothing of it is left
  EXPECT_EQ(log.lines, (Lines{"l:10001"}));
}

TEST(Messenger, IsTalkingWithSeesBothDirections) {
  Log log;
  Probe a("a", &log), b("b", &log), c("c", &log);
  EXPECT_FALSE(a.IsTalkingWith(&b));
  a.ListenTo(&b, kPing, OVMessageRouter<Probe>(&a, &Probe::Handle));
  EXPECT_TRUE(a.IsTalkingWith(&b));
  EXPECT_TRUE(b.IsTalkingWith(&a));
  EXPECT_FALSE(a.IsTalkingWith(&c));
  EXPECT_FALSE(a.IsTalkingWith(nullptr));
  a.StopListeningTo(&b);
  EXPECT_FALSE(a.IsTalkingWith(&b));
  EXPECT_FALSE(b.IsTalkingWith(&a));
}

TEST(Messenger, NestedSendsDeliverInnerMessagesFirst) {
  Log log;
  OVMessenger sender;
  Probe first("a", &log), second("b", &log);
  first.action = [&](OVMessage& m) {
    // The nested kPong comes back to this same action; without the id check it would send again
    // without end.
    if (m.GetMessageID() == kPing) sender.SendAMessage(kPong, nullptr);
  };
  first.ListenTo(&sender);
  second.ListenTo(&sender);
  sender.SendAMessage(kPing, nullptr);
  // The inner send runs to its end, through both listeners, before the outer one goes on to b. So
  // b hears 10002 before 10001.
  EXPECT_EQ(log.lines, (Lines{"a.all:10001", "a.all:10002", "b.all:10002", "b.all:10001"}));
}

TEST(Messenger, SelfListeningMessengerCanBeDestroyed) {
  Log log;
  auto probe = std::make_unique<Probe>("p", &log);
  probe->ListenTo(probe.get());
  probe->SendAMessage(kPing, nullptr);
  EXPECT_TRUE(probe->IsTalkingWith(probe.get()));
  // The one registration has this object at both ends, so the destructor meets it as sender and as
  // listener and must drop it once.
  probe.reset();
  EXPECT_EQ(log.lines, (Lines{"p.all:10001"}));
}

TEST(Messenger, ThrowingHandlerLeavesTheSenderUsable) {
  Log log;
  OVMessenger sender;
  Probe thrower("t", &log);
  thrower.action = [](OVMessage& m) {
    if (m.GetMessageID() == kPing) throw std::runtime_error("boom");
  };
  thrower.ListenTo(&sender);
  // The exception passes through SendAMessage to the caller. The line "t.all:10001" is there all
  // the same, because the probe logs before it acts.
  EXPECT_THROW(sender.SendAMessage(kPing, nullptr), std::runtime_error);
  // Removal, registration and sending after the throw show that the interrupted send did not leave
  // the sender marked as busy.
  thrower.StopListeningTo(&sender);
  Probe other("o", &log);
  other.ListenTo(&sender);
  sender.SendAMessage(kPong, nullptr);
  EXPECT_EQ(log.lines, (Lines{"t.all:10001", "o.all:10002"}));
}

TEST(Messenger, CopyStartsWithoutRegistrations) {
  Log log;
  OVMessenger sender;
  Probe probe("p", &log);
  probe.ListenTo(&sender);
  // The copy takes over the name and the log, so if it were listening as well, the send below
  // would log "p.all:10001" twice.
  Probe copy(probe);
  EXPECT_FALSE(copy.IsTalkingWith(&sender));
  copy = probe;
  EXPECT_TRUE(probe.IsTalkingWith(&sender));
  EXPECT_FALSE(copy.IsTalkingWith(&sender));
  sender.SendAMessage(kPing, nullptr);
  EXPECT_EQ(log.lines, (Lines{"p.all:10001"}));
}

TEST(Messenger, DeadPoolMutesASenderUntilRemoved) {
  Log log;
  Probe probe("p", &log);
  auto sender = std::make_unique<OVMessenger>();
  probe.ListenTo(sender.get());
  probe.AddToDeadPool(sender.get());
  sender->SendAMessage(kPing, nullptr);
  // No new ListenTo is needed: the registration made before the pool was used delivers again.
  // 10001 was sent while muted and is not made up for later.
  probe.RemoveFromDeadPool(sender.get());
  sender->SendAMessage(kPong, nullptr);
  probe.AddToDeadPool(sender.get());
  sender.reset();  // a destroyed member leaves the pool: a new object at its address is heard
  OVMessenger fresh;
  probe.ListenTo(&fresh);
  fresh.SendAMessage(kOther, nullptr);
  EXPECT_EQ(log.lines, (Lines{"p.all:10002", "p.all:10003"}));
}

TEST(Messenger, ManyListenersComeAndGo) {
  // Removal sweeps the route list between sends; delivery must stay in registration order.
  Log log;
  OVMessenger sender;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < 100; ++i) {
    probes.push_back(std::make_unique<Probe>(std::to_string(i), &log));
    probes.back()->ListenTo(&sender, kPing,
                            OVMessageRouter<Probe>(probes.back().get(), &Probe::Handle));
  }
  for (int i = 0; i < 100; ++i) {
    // Keeps probes 0, 10, up to 90 and destroys the other 90, leaving gaps between all the
    // survivors.
    if (i % 10 != 0) probes[i].reset();
  }
  sender.SendAMessage(kPing, nullptr);
  Lines expected;
  for (int i = 0; i < 100; i += 10) expected.push_back(std::to_string(i) + ":10001");
  EXPECT_EQ(log.lines, expected);
}

TEST(Messenger, OneListenerKeepsTrackOfManySendersComingAndGoing) {
  // Senders leave in a scrambled order, some by destruction and some by StopListeningTo, so
  // the listener's bookkeeping grows, shrinks and is searched across many layouts.
  Log log;
  Probe listener("l", &log);
  constexpr int kCount = 2000;
  std::vector<std::unique_ptr<OVMessenger>> senders(kCount);
  for (auto& s : senders) {
    s = std::make_unique<OVMessenger>();
    listener.ListenTo(s.get());
  }
  std::vector<bool> present(kCount, true);
  uint32_t state = 12345;
  // Removes one sender a step, 1990 in all, which leaves the 10 counted at the end.
  for (int step = 0; step < kCount - 10; ++step) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and a
    // failure can be repeated.
    state = state * 1664525u + 1013904223u;
    // After the shift the value is below 2^24 and fits an int without turning negative. The first
    // step gives 342300 % 2000 = 300. If that sender has already left, the search moves on to the
    // next one present; it ends because at least 11 are present when a step starts.
    int k = static_cast<int>(state >> 8) % kCount;
    while (!present[k]) k = (k + 1) % kCount;
    present[k] = false;
    if (step % 2 == 0) {
      senders[k].reset();
    } else {
      listener.StopListeningTo(senders[k].get());
      EXPECT_FALSE(senders[k]->IsTalkingWith(&listener));
    }
    // A full check costs up to 2000 lookups, so it runs on 21 of the steps only, from 0 to 1940.
    if (step % 97 == 0) {
      for (int i = 0; i < kCount; ++i) {
        if (present[i]) {
          ASSERT_TRUE(listener.IsTalkingWith(senders[i].get())) << i;
        }
      }
    }
  }
  int heard = 0;
  for (int i = 0; i < kCount; ++i) {
    // Senders left by StopListeningTo still exist and send here too, 995 of them besides the 10
    // present. Their messages must not reach the log.
    if (senders[i]) senders[i]->SendAMessage(kPing, nullptr);
    if (present[i]) ++heard;
  }
  EXPECT_EQ(heard, 10);
  EXPECT_EQ(log.lines.size(), 10u);
}

}  // namespace
}  // namespace Orvane
