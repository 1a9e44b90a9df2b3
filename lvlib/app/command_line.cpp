// The command-line settings of the run and the parser that fills them from the arguments.
#include "lvlib/app/command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "lvlib/app/command_runner.h"
#include "lvlib/app/frame_list.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/report.h"

apCommandLineSettings apCommandLine;

namespace {

enum class Action {
  ExportVdb,
  Render,
  LayoutRtppt,
  No3DPreview,
  NoNetworkView,
  Hide,
  Exit,
  Frames,
  RenderLayer,
  RenderNode,
  TileX,
  TileY,
  CropOutput,
  Output,
  ExtraOutput,
  ExtraOutputSubfoldersOn,
  ExtraOutputSubfoldersOff,
  OcioOn,
  OcioOff,
  PreviewThreads,
  Threads,
  Project,
};

struct Option {
  const char* name;
  Action action;
  int valueCount;
  // Printed when a value is missing or unreadable; null for options without values.
  const char* error;
};

// Compared in this order; the first whole, case-sensitive match wins.
const Option kOptions[] = {
    {"-exportvdb", Action::ExportVdb, 2,
     "Command line parse error. Expected a cloud layer path and a file name after -exportvdb."},
    {"-r", Action::Render, 0, nullptr},
    {"-rtppt", Action::LayoutRtppt, 0, nullptr},
    {"-no3dpreview", Action::No3DPreview, 0, nullptr},
    {"-nonetworkview", Action::NoNetworkView, 0, nullptr},
    {"-hide", Action::Hide, 0, nullptr},
    {"/hide", Action::Hide, 0, nullptr},
    {"-exit", Action::Exit, 0, nullptr},
    {"/exit", Action::Exit, 0, nullptr},
    {"-f", Action::Frames, 1,
     "Command line parse error. Expected a frame number or a frame range after -f."},
    {"-renderlayer", Action::RenderLayer, 1,
     "Command line parse error. Expected a render layer path after -renderlayer."},
    {"-rendernode", Action::RenderNode, 1,
     "Command line parse error. Expected a render node path after -rendernode."},
    {"-tilex", Action::TileX, 2, "Command line parse error. Expected two numbers after -tilex."},
    {"-tiley", Action::TileY, 2, "Command line parse error. Expected two numbers after -tiley."},
    {"-cropoutput", Action::CropOutput, 0, nullptr},
    {"-o", Action::Output, 1, "Command line parse error. Expected a file name after -o."},
    {"-ox", Action::ExtraOutput, 1, "Command line parse error. Expected a file name after -ox."},
    {"-oxsubfolders", Action::ExtraOutputSubfoldersOn, 0, nullptr},
    {"-oxsubfolders=y", Action::ExtraOutputSubfoldersOn, 0, nullptr},
    {"-oxsubfolders=yes", Action::ExtraOutputSubfoldersOn, 0, nullptr},
    {"-oxsubfolders=n", Action::ExtraOutputSubfoldersOff, 0, nullptr},
    {"-oxsubfolders=no", Action::ExtraOutputSubfoldersOff, 0, nullptr},
    {"-ocio", Action::OcioOn, 0, nullptr},
    {"-ocio=y", Action::OcioOn, 0, nullptr},
    {"-ocio=yes", Action::OcioOn, 0, nullptr},
    {"-ocio=n", Action::OcioOff, 0, nullptr},
    {"-ocio=no", Action::OcioOff, 0, nullptr},
    {"-previewthreads", Action::PreviewThreads, 1,
     "Command line parse error. Expected a number after -previewthreads."},
    {"-threads", Action::Threads, 1, "Command line parse error. Expected a number after -threads."},
    {"-w", Action::Project, 1, "Command line parse error. Expected a project file after -w."},
    {"/w", Action::Project, 1, "Command line parse error. Expected a project file after /w."},
    {"-p", Action::Project, 1, "Command line parse error. Expected a project file after -p."},
};

const Option* FindOption(const char* arg) {
  if (arg == nullptr) return nullptr;
  for (const Option& option : kOptions) {
    if (std::strcmp(option.name, arg) == 0) return &option;
  }
  return nullptr;
}

// A leading number as "%d" reads it; text behind it is ignored. A number outside 32 bits fails
// instead of giving an undefined value.
bool ReadInt(const char* text, int& value) {
  if (text == nullptr) return false;
  char* end = nullptr;
  errno = 0;
  const long read = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
  value = int(read);
  return true;
}

// A leading number as "%lf" reads it; text behind it is ignored.
bool ReadDouble(const char* text, double& value) {
  if (text == nullptr) return false;
  char* end = nullptr;
  const double read = std::strtod(text, &end);
  if (end == text) return false;
  value = read;
  return true;
}

void SwitchDialogsOff(apCommandLineSettings& s) {
  s.messageBoxesAllowed = 0;
  nxDoDlgBoxes = 0;
}

void SwitchHideModeOn(apCommandLineSettings& s) {
  s.hideMode = 1;
  SwitchDialogsOff(s);
}

// Two fractions of the frame, the first below the second: a tile outside the frame, reversed or
// empty would render nothing or the whole frame under a tile's name.
bool ReadTile(const Option& option, char** values, double tile[2], bool& refused) {
  double a = 0.0, b = 0.0;
  if (values == nullptr || !ReadDouble(values[0], a) || !ReadDouble(values[1], b)) return false;
  if (!(a >= 0.0 && a < b && b <= 1.0)) {
    nxOutError(nxString("Command line parse error. The fractions \"") + values[0] + "\" and \"" +
               values[1] + "\" after " + option.name +
               " are no tile of the frame: each must lie from 0 to 1, the first below the "
               "second.");
    refused = true;
    return false;
  }
  tile[0] = a;
  tile[1] = b;
  return true;
}

// Applies one option; `values` is null when the line ends before all its values.
// False on a value that is missing or cannot be read; `refused` is set when the option has
// printed its own error instead of the option's message.
bool Apply(const Option& option, char** values, apCommandLineSettings& s, apCommandQueue& queue,
           bool& refused) {
  switch (option.action) {
    case Action::ExportVdb: {
      if (values == nullptr) return false;
      apCommand command{nxString(option.name), nxString(values[0]), nxString(values[1])};
      nxOutMsg(apCommandText("Received command:", command));
      queue.push_back(command);
      s.exitWhenDone = 1;
      SwitchHideModeOn(s);
      return true;
    }
    case Action::Render:
      s.renderRequested = 1;
      s.exitWhenDone = 1;
      SwitchHideModeOn(s);
      return true;
    case Action::LayoutRtppt:
      s.layoutSwitchRtppt = 1;
      return true;
    case Action::No3DPreview:
      s.show3DPreview = 0;
      return true;
    case Action::NoNetworkView:
      s.showNetworkView = 0;
      return true;
    case Action::Hide:
      SwitchHideModeOn(s);
      return true;
    case Action::Exit:
      s.exitWhenDone = 1;
      SwitchHideModeOn(s);
      return true;
    case Action::Frames:
      s.framesGiven = 1;
      if (values == nullptr || !apParseFrameList(nxString(values[0]), s.frameList)) return false;
      // A range that runs the wrong way parses but asks for no frame at all: rendering some
      // other frame instead would report a job as done that never got what it asked for.
      if (s.frameList.empty()) {
        nxOutError(nxString("Command line parse error. The frame list \"") + values[0] +
                   "\" after -f gives no frames.");
        refused = true;
        return false;
      }
      return true;
    case Action::RenderLayer:
      if (values == nullptr) return false;
      s.renderLayerGiven = 1;
      s.renderLayerPath = values[0];
      return true;
    case Action::RenderNode:
      if (values == nullptr) return false;
      s.renderNodeGiven = 1;
      s.renderNodePath = values[0];
      return true;
    case Action::TileX:
      return ReadTile(option, values, s.tileX, refused);
    case Action::TileY:
      return ReadTile(option, values, s.tileY, refused);
    case Action::CropOutput:
      s.cropOutput = 1;
      return true;
    case Action::Output:
      if (values == nullptr) return false;
      s.outputGiven = 1;
      s.outputPath = values[0];
      return true;
    case Action::ExtraOutput:
      if (values == nullptr) return false;
      s.extraOutputGiven = 1;
      s.extraOutputPath = values[0];
      return true;
    case Action::ExtraOutputSubfoldersOn:
      s.extraOutputSubfoldersOn = 1;
      return true;
    case Action::ExtraOutputSubfoldersOff:
      s.extraOutputSubfoldersOff = 1;
      return true;
    case Action::OcioOn:
      s.ocioOn = 1;
      return true;
    case Action::OcioOff:
      s.ocioOff = 1;
      return true;
    case Action::PreviewThreads:
      return values != nullptr && ReadInt(values[0], s.previewThreads);
    case Action::Threads:
      s.threadsGiven = 1;
      if (values == nullptr || !ReadInt(values[0], s.threads)) return false;
      nxSetFinalOverrideNumCores(true, s.threads);
      return true;
    case Action::Project:
      if (values == nullptr) return false;
      s.projectGiven = 1;
      s.projectPath = values[0];
      return true;
  }
  return false;
}

}  // namespace

bool apParseArgs(int argc, char** argv, apCommandQueue& queue) {
  apCommandLineSettings& s = apCommandLine;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    const char* arg = argv[i];
    const Option* option = FindOption(arg);
    if (option == nullptr) {
      // Only the first argument may be a bare project path; later unknown arguments are ignored.
      if (i == 1 && arg != nullptr && arg[0] != '\0') {
        s.projectGiven = 1;
        s.projectPath = arg;
      }
      continue;
    }
    // Nothing is read beyond the last argument.
    char** values = (argc - 1 - i >= option->valueCount) ? argv + i + 1 : nullptr;
    bool refused = false;
    if (!Apply(*option, values, s, queue, refused)) {
      if (!refused) nxOutError(option->error);
      return false;
    }
    i += option->valueCount;
  }
  SwitchHideModeOn(s);
  return true;
}
