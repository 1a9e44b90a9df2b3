// The count of ERROR lines a run has printed, for the status it ends with.
#pragma once

#include <cstdint>

// ERROR lines printed so far (nxOutError, so every nxError too), but for those a thread printed
// while an nxUncountedErrors lived on it. Safe on any thread.
int64_t nxErrorLineCount();

// While alive, the ERROR lines this thread prints are not counted: what a remote client's request
// gets wrong is told to the client and is not a failure of the run.
class nxUncountedErrors {
 public:
  nxUncountedErrors();
  ~nxUncountedErrors();
  nxUncountedErrors(const nxUncountedErrors&) = delete;
  nxUncountedErrors& operator=(const nxUncountedErrors&) = delete;
};

// Called by nxOutError for every line it prints.
void nxCountErrorLine();
