// The command runner and the cloud-layer VDB export.
#include "lvlib/app/command_runner.h"

#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/mainwindow/report.h"
#include "lvlib/prefs/progress_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "nxlib/voxel/volume_writer.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_server.h"

namespace {

constexpr char kExecuting[] = "Executing command:";
constexpr char kExportVdb[] = "-exportvdb";
constexpr char kNoCloudLayer[] = "Unable to find the cloud layer called ";
constexpr char kNoVoxelServer[] = "Unable to get voxel server from ";
constexpr char kNotACloudLayer[] = ". Maybe this isn't a cloud layer.";
constexpr char kNoVolumeWriter[] = "Unable to create the volume writer \"";
constexpr char kNoVolumeWriterEnd[] = "\"; is the vdbwriter plugin loaded?";
constexpr char kNoVdbFile[] = "Unable to write the VDB file ";
constexpr char kVoxelInfoMember[] = "voxel info for export";
constexpr char kVoxelServerMember[] = "begin voxel server for export";

constexpr char kVdbFilterDescription[] = "OpenVDB Files";
constexpr char kVdbExtension[] = "vdb";

nxBase* ProjectRoot(apProject* project) { return project; }

// The writer node lives under the layer when the layer is part of the project, else under the
// project itself.
nxBase* WriterParentInProject(nxBase* layer, apProject* project) {
  nxBase* root = ProjectRoot(project);
  if (root != nullptr && layer->IsDescendedFrom(root)) return layer;
  return root;
}

}  // namespace

nxString apCommandText(const char* heading, const apCommand& command) {
  nxString line(heading);
  for (const nxString& element : command) line += nxString(" \"") + element + "\"";
  return line;
}

int apExecuteCommand(const apCommand& command, apProject* project) {
  nxOutMsg(apCommandText(kExecuting, command));
  if (command.empty() || command[0] != nxString(kExportVdb)) return 0;
  // The parser always queues the option with both of its values.
  const nxString path = command.size() > 1 ? command[1] : nxString();
  const nxString file = command.size() > 2 ? command[2] : nxString();
  nxBase* root = ProjectRoot(project);
  nxBase* layer = root != nullptr ? root->NodeByPath(path) : nullptr;
  if (layer == nullptr) {
    apReportError(kNoCloudLayer + nxString("\"") + path + "\"");
    return 1;
  }
  // Without windows (always so on the command line) the writer node has no parent.
  nxBase* parent =
      LV2ProgressManager::IsHideMode() ? nullptr : WriterParentInProject(layer, project);
  const apExportResult result = apExportCloudLayerToVDB(layer, file, parent);
  if (result.failed) {
    apReportError(result.message);
    return 1;
  }
  return 0;
}

apExportResult apExportCloudLayerToVDB(nxBase* layer, const nxString& file, nxBase* parent) {
  apExportResult result;
  // Both members are asked for, always in this order: the second starts the layer's server.
  void* info = layer->RequestMember(kVoxelInfoMember);
  void* server = layer->RequestMember(kVoxelServerMember);
  if (info == nullptr || server == nullptr) {
    result.failed = 1;
    result.message = kNoVoxelServer + nxString("\"") + layer->Name() + "\"" + kNotACloudLayer;
    return result;
  }
  // The writer knows its parent (its progress goes there) but is not one of its children: it
  // lives for this export only, and a destroyed child would stay in the parent's list.
  nxBase* node = nxCreateObject(kVdbVolumeWriterClass, parent, 0);
  // Only a node that declares itself a volume writer is one.
  nxVolumeWriter* writer = node != nullptr && node->IsTrue(kNxVolumeWriterTag)
                               ? static_cast<nxVolumeWriter*>(node)
                               : nullptr;
  if (writer == nullptr) {
    if (node != nullptr) nxDestroyObject(node);
    result.failed = 1;
    result.message = kNoVolumeWriter + nxString(kVdbVolumeWriterClass) + kNoVolumeWriterEnd;
    return result;
  }
  const bool written = writer->WriteFileFromVoxelServer(
      *static_cast<const nxVoxelBuffer*>(info), *static_cast<nxVoxelServer*>(server), layer, file);
  nxDestroyObject(node);
  if (!written) {
    result.failed = 1;
    result.message = kNoVdbFile + nxString("\"") + file + "\"";
  }
  return result;
}

void apExportCloudLayerToVDBInteractive(nxBase* layer, Orvane::OVWindow* window,
                                        apProject* project) {
  if (layer == nullptr) return;
  std::vector<apFileFilterItem> filters(1);
  filters[0].SetDescription(kVdbFilterDescription);
  filters[0].AddExtension(kVdbExtension);
  filters.push_back(filters[0]);
  filters.back().MakeGeneric(0);
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  const nxString file = apGetSaveFilename(window, layer->Name(), filters, chosen, cancelled);
  // A cancelled or refused dialog writes and reports nothing.
  if (file.Length() == 0) return;
  const apExportResult result =
      apExportCloudLayerToVDB(layer, file, WriterParentInProject(layer, project));
  if (result.failed) apReportError(result.message);
}
