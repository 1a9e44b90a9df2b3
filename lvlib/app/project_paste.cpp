// apProject's renaming passes around a paste of nodes into the project.
#include <set>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/param_type.h"

namespace {
inline constexpr char kOldSuffix[] = "_TEMP_STRING_OLD_";
inline constexpr char kNewSuffix[] = "_TEMP_STRING_NEW_";
inline constexpr char kProgressText[] = "Inserting nodes...";

bool EndsWith(const nxBase& node, const char* suffix) {
  return node.Name().EndsWith(nxString(suffix), true);
}
}  // namespace

void apProject::PreNodePaste(unsigned int& id, bool report) {
  if (report) ReportProgressNoAbort(id, kProgressText, 0.0f, -1.0f);
  for (nxBase* node = NextInTree(); node; node = node->NextInTree())
    node->SetParam("name", node->Name() + kOldSuffix, this);
  if (report) ReportProgressNoAbort(id, kProgressText, 0.25f, -1.0f);
}

void apProject::PostNodePaste(std::vector<nxString>& names, unsigned int& id, bool report) {
  if (report) ReportProgressNoAbort(id, kProgressText, 0.5f, -1.0f);
  for (nxBase* node = NextInTree(); node; node = node->NextInTree())
    if (!EndsWith(*node, kOldSuffix)) node->SetParam("name", node->Name() + kNewSuffix, this);
  for (nxBase* node = NextInTree(); node; node = node->NextInTree())
    if (EndsWith(*node, kOldSuffix))
      node->SetParam("name", nxStringReplace(node->Name(), nxString(kOldSuffix), nxString()), this);
  for (nxBase* node = NextInTree(); node; node = node->NextInTree()) {
    if (!EndsWith(*node, kNewSuffix)) continue;
    // Inserted nodes keep only the links among themselves.
    for (int i = 0; i < node->NumParams(); ++i) {
      if (node->ParamType(i) != kNxParamFile) continue;
      nxFile value;
      node->GetParam(i, value, nullptr);
      if (!value.LinkedNode(false)) continue;
      if (!value.LinkString().EndsWith(nxString(kNewSuffix), true))
        node->SetParam(i, nxString(), nxWhoSystem);
    }
    nxVector position;
    if (node->GetParam("gui_node_pos", position, nullptr))
      node->SetParam("gui_node_pos", position + nxVector(40, -20, 0), this, true);
  }
  std::set<nxBase*> inserted;
  for (nxBase* node = NextInTree(); node; node = node->NextInTree()) {
    if (!EndsWith(*node, kNewSuffix)) continue;
    node->SetParam("name", nxStringReplace(node->Name(), nxString(kNewSuffix), nxString()), this);
    inserted.insert(node);
    names.push_back(node->NameAndPath());
  }
  SendToCore(kNodesPastedMessage, &inserted);
  if (report) ReportProgressNoAbort(id, kProgressText, 0.75f, -1.0f);
}

int apProject::InsertClipDataForUndo(nxBase* parent, const char* text) {
  if (!text || !*text || !parent) return 0;
  bool wasSuspended = false;
  if (window_) {
    wasSuspended = window_->AreProjectViewUpdatesSuspended();
    window_->SetProjectViewUpdatesSuspended(true);
  }
  // The nodes come back as they were: no renaming, no undo record.
  const bool read = nxBaseXML::ReadBuffer(*parent, text, kNxClipRootName);
  SendToCore(kClipNodesInsertedMessage, nullptr);
  if (window_) {
    window_->SetProjectViewUpdatesSuspended(wasSuspended);
    window_->UpdateProjectViews();
    SendToCore(kNetworkRebuildMessage, nullptr);
    SendToCore(kNetworkRequestRedrawMessage, nullptr);
  }
  return read ? 1 : 0;
}
