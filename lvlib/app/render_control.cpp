// The command-line render start's view of a render node.
#include "lvlib/app/render_control.h"

#include <chrono>
#include <thread>

apRenderControlFinder apFindRenderControl = nullptr;
apBetweenFramesHook apRenderBetweenFrames = nullptr;

void apRenderControl::WaitBetweenPolls() {
  std::this_thread::sleep_for(std::chrono::microseconds(100000));
}
