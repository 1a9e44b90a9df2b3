// The count of ERROR lines a run has printed.
#include "nxlib/nodes/error_count.h"

#include <atomic>

namespace {

std::atomic<int64_t> gErrorLines{0};
// Depth of the uncounted scopes open on this thread.
thread_local int tUncounted = 0;

}  // namespace

int64_t nxErrorLineCount() { return gErrorLines.load(); }

nxUncountedErrors::nxUncountedErrors() { ++tUncounted; }
nxUncountedErrors::~nxUncountedErrors() { --tUncounted; }

void nxCountErrorLine() {
  if (tUncounted == 0) gErrorLines.fetch_add(1);
}
