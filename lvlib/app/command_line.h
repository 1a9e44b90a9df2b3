// apCommandLineSettings, the process-wide command-line settings, and apParseArgs that fills them.
#pragma once

#include <list>

#include "lvlib/app/command_queue.h"
#include "nxlib/foundation/string.h"

// Filled once by apParseArgs early in start-up, read afterwards from the main thread only.
struct apCommandLineSettings {
  int hideMode = 0;
  int exitWhenDone = 0;
  int renderRequested = 0;
  int framesGiven = 0;
  std::list<int> frameList;
  int projectGiven = 0;
  nxString projectPath;
  int renderNodeGiven = 0;
  nxString renderNodePath;
  int renderLayerGiven = 0;
  nxString renderLayerPath;
  int outputGiven = 0;
  nxString outputPath;
  int extraOutputGiven = 0;
  nxString extraOutputPath;
  // On and off are independent: both may be given, and the readers decide.
  unsigned char extraOutputSubfoldersOn = 0;
  unsigned char extraOutputSubfoldersOff = 0;
  unsigned char ocioOn = 0;
  unsigned char ocioOff = 0;
  unsigned char cropOutput = 0;
  double tileX[2] = {0.0, 1.0};
  double tileY[2] = {0.0, 1.0};
  unsigned char threadsGiven = 0;
  int threads = 1;
  int previewThreads = 65536;
  // Message boxes and file dialogs do nothing while this is 0.
  int messageBoxesAllowed = 1;
  // Main-window layout switches.
  int show3DPreview = 1;
  int showNetworkView = 1;
  unsigned char layoutSwitchRtppt = 0;
};

// The settings of this run; they hold their defaults until apParseArgs runs.
extern apCommandLineSettings apCommandLine;

// The value of -previewthreads: below 1 the 3D previews run their render steps back to back.
inline int& apPreviewThreadCount = apCommandLine.previewThreads;

// Reads argv[1..argc-1] into apCommandLine and `queue`. True when the whole line parsed; then hide
// mode is on and all dialogs are off. On a parse error prints "ERROR: " and the message on standard
// error and returns false at once, keeping the settings made before it.
bool apParseArgs(int argc, char** argv, apCommandQueue& queue);
