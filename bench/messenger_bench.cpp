// Messenger costs against the number of listeners of one sender and of senders of one listener.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ovmessenger/messenger.h"

namespace {

using Orvane::OVMessage;
using Orvane::OVMessageRouter;
using Orvane::OVMessenger;

constexpr uint32_t kPing = 10001;

class Counter : public OVMessenger {
 public:
  void Handle(OVMessenger*, OVMessage&) { ++count; }
  long count = 0;
};

// Registers n listeners with one sender, sends to them and destroys them one by one.
void BM_ManyListenersOneSender(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    OVMessenger sender;
    std::vector<std::unique_ptr<Counter>> listeners(n);
    for (auto& l : listeners) {
      l = std::make_unique<Counter>();
      l->ListenTo(&sender, kPing, OVMessageRouter<Counter>(l.get(), &Counter::Handle));
    }
    sender.SendAMessage(kPing, nullptr);
    benchmark::DoNotOptimize(listeners.front()->count);
    listeners.clear();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyListenersOneSender)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

// One send to n listeners, registered once.
void BM_SendToManyListeners(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  OVMessenger sender;
  std::vector<std::unique_ptr<Counter>> listeners(n);
  for (auto& l : listeners) {
    l = std::make_unique<Counter>();
    l->ListenTo(&sender, kPing, OVMessageRouter<Counter>(l.get(), &Counter::Handle));
  }
  for (auto _ : state) sender.SendAMessage(kPing, nullptr);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SendToManyListeners)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

// One listener registered with n senders, then destroyed; then the same with the senders
// destroyed one by one while the listener lives.
void BM_OneListenerManySenders(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<std::unique_ptr<OVMessenger>> senders(n);
    for (auto& s : senders) s = std::make_unique<OVMessenger>();
    {
      Counter listener;
      for (auto& s : senders) {
        listener.ListenTo(s.get(), kPing, OVMessageRouter<Counter>(&listener, &Counter::Handle));
      }
    }
    Counter listener;
    for (auto& s : senders) listener.ListenTo(s.get());
    senders.clear();
    benchmark::DoNotOptimize(listener.count);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OneListenerManySenders)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace
