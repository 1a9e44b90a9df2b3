// The runner of the commands queued on the command line, and the cloud-layer VDB export.
#pragma once

#include "lvlib/app/command_queue.h"
#include "nxlib/foundation/string.h"

class nxBase;
class apProject;
namespace Orvane {
class OVWindow;
}

// The class of the volume writer the export creates.
inline constexpr char kVdbVolumeWriterClass[] = "volume_writer_vdb";

struct apExportResult {
  int failed = 0;
  nxString message;  // empty on success
};

// Prints the "Executing command:" line and runs the command; 0 when it succeeded or is not an
// export command, 1 after reporting its error.
int apExecuteCommand(const apCommand& command, apProject* project);

// The layer's density through its voxel server into an OpenVDB file, by a writer node made
// under parent (may be null).
apExportResult apExportCloudLayerToVDB(nxBase* layer, const nxString& file, nxBase* parent);

// Asks for a file name (the layer's name suggested, "OpenVDB Files" and all files offered) and
// exports there; a cancelled dialog does nothing, a failure is reported as an error.
void apExportCloudLayerToVDBInteractive(nxBase* layer, Orvane::OVWindow* window,
                                        apProject* project);

// The printed form of a command: the heading, then each element quoted after a space.
nxString apCommandText(const char* heading, const apCommand& command);
