// Entry point of the command-line renderer: builds the application's core factory and hands
// the command line to the framework.
#include "orvane/core/main.h"
#include "lvlib/app/lvd_core_factory.h"
#include "nxlib/foundation/atomic_file.h"

int main(int argc, char** argv) {
  // A file-size limit met by the log before the frame ends the frame's write with an error, not
  // the run by a signal.
  nxCatchFileSizeSignal();
  LVDCoreFactory factory;
  factory.CreateCoreObjects();
  return Orvane::OVMain(argc, argv);
}
