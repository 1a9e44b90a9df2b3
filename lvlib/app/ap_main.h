// apMain: the application's main routine, run once by the application object at start-up.
#pragma once

// argv[0] is the program; a null argv with argc 0 is allowed. Answers 0 to let the application
// go on into its event loop, 1 to end the run (the reason is already printed).
int apMain(int argc, char** argv);
