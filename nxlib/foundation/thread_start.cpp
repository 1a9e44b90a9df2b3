// Starting threads through a replaceable starter, and counting those the system gives.
#include "nxlib/foundation/thread_start.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace {

nxThreadStarter& Starter() {
  static nxThreadStarter starter;
  return starter;
}

}  // namespace

std::thread nxStartThread(std::function<void()> body) {
  const nxThreadStarter& start = Starter();
  if (start) return start(std::move(body));
  return std::thread(std::move(body));
}

void nxSetThreadStarter(nxThreadStarter starter) { Starter() = std::move(starter); }

int nxStartableThreads(int wanted) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::vector<std::thread> threads;
  try {
    threads.reserve(static_cast<size_t>(wanted > 0 ? wanted : 0));
    for (int i = 0; i < wanted; ++i) {
      // Each holds its thread until all were asked for, so the count is of threads alive at once.
      threads.push_back(nxStartThread([&] {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return release; });
      }));
    }
  } catch (const std::exception&) {
    // Refused: the ones started are the count.
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  released.notify_all();
  for (std::thread& t : threads) t.join();
  return static_cast<int>(threads.size());
}
