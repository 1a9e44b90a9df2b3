// apProject's renaming passes around a paste of nodes into the project.
#include <memory>
#include <set>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/undo/paste_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/param_type.h"

namespace {
inline constexpr char kOldSuffix[] = "_TEMP_STRING_OLD_";
inline constexpr char kNewSuffix[] = "_TEMP_STRING_NEW_";
inline constexpr char kProgressText[] = "Inserting nodes...";

// The operation kind of an insertion of nodes.
constexpr int32_t kInsertionUndoKind = 11;

// Records an insertion as one undo entry, unless another recorded operation is running.
class InsertionUndo {
 public:
  InsertionUndo() : manager_(LV2UndoManager::Current()) {
    if (!manager_ || manager_->GetUndoToken() != nxUndoToken()) return;
    undo_ = std::make_shared<LV2PasteUndoObject>();
    bool taken = false;
    token_ = manager_->StartUndoToken(nxUndoOperation(kInsertionUndoKind), taken);
    undo_->isInsertClipFile = true;
    undo_->UpdateDescription();
    undo_->ClearNodes();
  }
  void Finish() {
    if (!undo_) return;
    undo_->CaptureNewNodes();
    undo_->SetMergeable(false);
    manager_->ClearUndoToken(token_);
    manager_->AddUndo(undo_);
    undo_.reset();
  }
  ~InsertionUndo() {
    if (undo_) manager_->ClearUndoToken(token_);
  }
  InsertionUndo(const InsertionUndo&) = delete;
  InsertionUndo& operator=(const InsertionUndo&) = delete;
  LV2PasteUndoObject* Object() const { return undo_.get(); }

 private:
  LV2UndoManager* manager_;
  std::shared_ptr<LV2PasteUndoObject> undo_;
  nxUndoToken token_;
};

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

int apProject::InsertClip(nxBase* parent, const char* text, std::vector<nxString>& names) {
  if (!text || !*text) return 0;
  bool wasSuspended = false;
  if (window_) {
    wasSuspended = window_->AreProjectViewUpdatesSuspended();
    window_->SetProjectViewUpdatesSuspended(true);
  }
  InsertionUndo undo;
  unsigned int id = 0;
  PreNodePaste(id, true);
  // PostNodePaste also runs after a failed read, so every existing node gets its name back.
  const bool read = nxBaseXML::ReadBuffer(parent ? *parent : *this, text, kNxClipRootName);
  SendToCore(kClipNodesInsertedMessage, nullptr);
  std::vector<nxString> inserted;
  PostNodePaste(inserted, id, true);
  names = inserted;
  undo.Finish();
  if (window_) {
    window_->SetProjectViewUpdatesSuspended(wasSuspended);
    window_->UpdateProjectViews();
    SendToCore(kNetworkRebuildMessage, nullptr);
    SendToCore(kNetworkRequestRedrawMessage, nullptr);
  }
  ReportProgressNoAbort(id, kProgressText, 1.0f, -1.0f);
  return read ? 1 : 0;
}
