// apMain: the application's main routine, run once by the application object at start-up, and
// the built-in node classes it registers.
#pragma once

#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/class_pool.h"

// The time apMain started, in whole seconds since the epoch ("%d"); the render node reads it.
extern nxString apRunStartTime;

// One built-in node class: type path, class name and its creation pair (empty display name).
struct apBuiltInClass {
  const char* type;
  const char* className;
  nxCreateFunction create;
  nxDestroyFunction destroy;
};

// The built-in classes in registration order.
const std::vector<apBuiltInClass>& apBuiltInClasses();
// Registers them in nxClasses in that order, processing events after each; answers how many
// registrations succeeded.
unsigned apRegisterBuiltInClasses();
// Loads "*.lvp" modules from every folder of the plug-in search list in order and prints the
// total; answers it.
unsigned apLoadPlugins();

// argv[0] is the program; a null argv with argc 0 is allowed. Answers 0 to let the application
// go on into its event loop, 1 to end the run (the reason is already printed).
int apMain(int argc, char** argv);
