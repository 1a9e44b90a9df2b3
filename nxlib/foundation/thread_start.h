// Starting threads where the system may refuse them: one replaceable starter and a count of the
// threads the system would give at once.
#pragma once

#include <functional>
#include <thread>

using nxThreadStarter = std::function<std::thread(std::function<void()> body)>;

// Starts body on a new thread; throws what std::thread throws (std::system_error) when the system
// refuses one. Through the starter set last, else std::thread.
std::thread nxStartThread(std::function<void()> body);
// Empty: std::thread again. Tests refuse threads with it; set only while no thread is starting.
void nxSetThreadStarter(nxThreadStarter starter);

// How many of `wanted` threads the system starts at once just now (0 to wanted): each started
// thread waits until all are asked for, then every one is joined before this returns. Where a
// thread limit is shared with other processes the count is what was free at that moment.
int nxStartableThreads(int wanted);
