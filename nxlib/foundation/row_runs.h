// nxOverRowRuns: a loop over rows cut into runs, one run a thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

// A run below this many rows costs more to hand to a thread than to convert (image rows).
constexpr int kNxLeastRowsPerRun = 32;

// Calls rows(first, end) for runs of the rows y0 to y1 (end exclusive), at most threads runs of
// at least kNxLeastRowsPerRun rows each, the first on the calling thread and each other on a thread
// of its own; a thread that cannot be started leaves its run to the caller. Returns when every run
// is done. rows must not throw.
template <typename Rows>
void nxOverRowRuns(int y0, int y1, int threads, const Rows& rows) {
  const int count = y1 - y0 + 1;
  if (count <= 0) return;
  const int runs = std::max(1, std::min(threads, count / kNxLeastRowsPerRun));
  const auto first = [&](int run) { return y0 + static_cast<int>(int64_t{count} * run / runs); };
  std::vector<std::thread> started;
  std::vector<int> left;
  for (int run = 1; run < runs; ++run) {
    try {
      started.emplace_back([&rows, a = first(run), b = first(run + 1)] { rows(a, b); });
    } catch (const std::system_error&) {
      left.push_back(run);
    }
  }
  rows(first(0), first(1));
  for (int run : left) rows(first(run), first(run + 1));
  for (std::thread& t : started) t.join();
}
