// The application's main routine.
#include "lvlib/app/ap_main.h"

#include "lvlib/app/command_line.h"
#include "lvlib/app/command_queue.h"

int apMain(int argc, char** argv) {
  // The rest of start-up (banner, host hooks, folders, preferences, node classes, plug-ins, the
  // main window with its project, and the command-line work) joins here around the parse, in
  // start-up order.
  apCommandQueue queue;
  if (!apParseArgs(argc, argv, queue)) return 1;  // the parser printed the error
  return 0;
}
