// Processor counts: detection through boost thread and the two stored settings.
#include "nxlib/foundation/cores.h"

#include <atomic>

#include <boost/thread/thread.hpp>

namespace {

struct CoreSetting {
  std::atomic<bool> enabled{false};
  std::atomic<int> count{1};
};

// Atomics only so that late reads from workers are well-defined; the values settle at start-up.
CoreSetting preferred;
CoreSetting finalOverride;

struct Detection {
  bool result = false;
  int count = 1;
};

Detection Detect() {
  Detection d;
  // A platform that cannot tell answers 0; that is stored as it comes.
  d.count = static_cast<int>(boost::thread::hardware_concurrency());
  d.result = true;
  return d;
}

const Detection& Detected() {
  static const Detection detection = Detect();
  return detection;
}

}  // namespace

void nxSetPreferredNumCores(bool enabled, int count) {
  preferred.count = count;
  preferred.enabled = enabled;
}

void nxSetFinalOverrideNumCores(bool enabled, int count) {
  finalOverride.count = count;
  finalOverride.enabled = enabled;
}

int nxDetectedNumCores(bool& detected) {
  const Detection& d = Detected();
  detected = d.result;
  return d.count;
}

int nxDetectedNumCores() {
  bool detected = false;
  return nxDetectedNumCores(detected);
}

int nxNumCoresToUse(bool& known) {
  if (finalOverride.enabled) {
    known = true;
    return finalOverride.count;
  }
  if (preferred.enabled) {
    known = true;
    return preferred.count;
  }
  return nxDetectedNumCores(known);
}

int nxNumCoresToUse() {
  bool known = false;
  return nxNumCoresToUse(known);
}
