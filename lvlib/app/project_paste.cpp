// apProject's renaming passes around a paste of nodes into the project.
#include <memory>
#include <set>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/library_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/clip_non_node_reader.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/paste_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/param_type.h"

namespace {
// Inserts clips of nodes into the project without mixing up their names and links with those
// already there. The existing nodes are marked with one suffix, the clip is read, and whatever
// lacks that suffix is therefore new. The new nodes then get the other suffix, the existing ones
// their names back, and the new ones lose their mark last. InsertClip and InsertClipFile wrap
// these passes in suspended window views and one undo entry, while InsertClipDataForUndo reads the
// nodes back with neither renaming nor a record.
inline constexpr char kOldSuffix[] = "_TEMP_STRING_OLD_";
inline constexpr char kNewSuffix[] = "_TEMP_STRING_NEW_";
inline constexpr char kProgressText[] = "Inserting nodes...";

// The operation kind of an insertion of nodes.
constexpr int32_t kInsertionUndoKind = 11;

// Records an insertion as one undo entry, unless another recorded operation is running.
class InsertionUndo {
 public:
  // Recording starts only when there is an undo manager and its current token equals a default
  // one. Otherwise undo_ stays null, which turns Finish and Abandon into no-ops and leaves the
  // running operation's token alone.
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
    // The new nodes are captured while the token is still held; the entry is handed over only
    // after the token is cleared. The reset at the end keeps the destructor from abandoning a
    // finished entry.
    undo_->CaptureNewNodes();
    undo_->SetMergeable(false);
    manager_->ClearUndoToken(token_);
    manager_->AddUndo(undo_);
    undo_.reset();
  }
  // Nothing was inserted: no entry.
  void Abandon() {
    if (!undo_) return;
    manager_->ClearUndoToken(token_);
    undo_.reset();
  }
  // Leaving the scope without Finish gives the token back, so an early return does not leave the
  // operation open.
  ~InsertionUndo() { Abandon(); }
  InsertionUndo(const InsertionUndo&) = delete;
  InsertionUndo& operator=(const InsertionUndo&) = delete;
  // Null when this insertion is not being recorded.
  LV2PasteUndoObject* Object() const { return undo_.get(); }

 private:
  LV2UndoManager* manager_;
  std::shared_ptr<LV2PasteUndoObject> undo_;
  nxUndoToken token_;
};

bool EndsWith(const nxBase& node, const char* suffix) {
  return node.Name().EndsWith(nxString(suffix), true);
}

// After a failed read, the nodes read so far (those without the mark of the existing ones) go
// again, so that a broken clip changes nothing.
void DestroyUnmarkedNodes(nxBase& root) {
  // The nodes are collected first, since destroying one during the walk would take away the node
  // the walk continues from. Only the topmost new nodes are listed, because their children go with
  // them: for a new A with a child B under a marked node, just A is collected.
  std::vector<nxBase*> read;
  for (nxBase* node = root.NextInTree(); node; node = node->NextInTree())
    if (!EndsWith(*node, kOldSuffix) &&
        (node->Parent() == &root || EndsWith(*node->Parent(), kOldSuffix)))
      read.push_back(node);
  for (auto it = read.rbegin(); it != read.rend(); ++it)
    (*it)->Parent()->DestroyChild((*it)->Name(), true);
}

// The window's suspend flag is kept for the insertion and given back afterwards.
class SuspendWindowViews {
 public:
  // A null window makes this and Restore do nothing. There is no restoring destructor: the caller
  // calls Restore itself, before it updates the views.
  explicit SuspendWindowViews(apApplicationWindow* window) : window_(window) {
    if (!window_) return;
    wasSuspended_ = window_->AreProjectViewUpdatesSuspended();
    window_->SetProjectViewUpdatesSuspended(true);
  }
  void Restore() {
    if (window_) window_->SetProjectViewUpdatesSuspended(wasSuspended_);
  }

 private:
  apApplicationWindow* window_;
  bool wasSuspended_ = false;
};
}  // namespace

// With the existing names out of the way, a pasted "Shader" keeps its name during the read, and
// links inside the clip find the clip's own nodes rather than existing ones. PostNodePaste has to
// follow, as it takes the marks off again.
void apProject::PreNodePaste(unsigned int& id, bool report) {
  if (report) ReportProgressNoAbort(id, kProgressText, 0.0f, -1.0f);
  for (nxBase* node = NextInTree(); node; node = node->NextInTree())
    node->SetParam("name", node->Name() + kOldSuffix, this);
  if (report) ReportProgressNoAbort(id, kProgressText, 0.25f, -1.0f);
}

// The order of the passes decides who keeps a name. With an existing and a pasted "Shader", the
// pasted one is marked new, the existing one becomes "Shader" again, and only then does the pasted
// one lose its mark, so it is the one that has to take a different name.
void apProject::PostNodePaste(std::vector<nxString>& names, unsigned int& id, bool report) {
  if (report) ReportProgressNoAbort(id, kProgressText, 0.5f, -1.0f);
  // The new nodes must be marked before the next pass, since afterwards nothing would tell them
  // from the existing ones.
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
      // A link the reader could not resolve keeps its text and would find an existing node
      // of that name once the marks are gone: it is cut as well.
      if (!value.IsNodeLink() || value.LinkString().Length() == 0) continue;
      // Links follow the renaming, so a link to another inserted node now ends with the new mark
      // and stays. Text such as "Other" or a name with the old mark does not, and is emptied.
      if (!value.LinkString().EndsWith(nxString(kNewSuffix), true))
        node->SetParam(i, nxString(), nxWhoSystem);
    }
    // The shift keeps a copy from lying exactly on its original: (10, 10, 0) becomes (50, -10, 0).
    // Nodes without this parameter are skipped.
    nxVector position;
    if (node->GetParam("gui_node_pos", position, nullptr))
      node->SetParam("gui_node_pos", position + nxVector(40, -20, 0), this, true);
  }
  std::set<nxBase*> inserted;
  for (nxBase* node = NextInTree(); node; node = node->NextInTree()) {
    if (!EndsWith(*node, kNewSuffix)) continue;
    node->SetParam("name", nxStringReplace(node->Name(), nxString(kNewSuffix), nxString()), this);
    inserted.insert(node);
    // The path is taken after the renaming, so the caller gets the name the node really ended up
    // with.
    names.push_back(node->NameAndPath());
  }
  // The set is local to this method, so its address holds only for the duration of the call.
  SendToCore(kNodesPastedMessage, &inserted);
  if (report) ReportProgressNoAbort(id, kProgressText, 0.75f, -1.0f);
}

// Unlike in InsertClip, a null parent is refused here instead of standing for the project.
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

// Null or empty text returns 0 and leaves names untouched. Otherwise names is replaced, not
// appended to, and ends up empty after a failed read.
int apProject::InsertClip(nxBase* parent, const char* text, std::vector<nxString>& names) {
  if (!text || !*text) return 0;
  SuspendWindowViews suspend(window_);
  InsertionUndo undo;
  unsigned int id = 0;
  PreNodePaste(id, true);
  // PostNodePaste also runs after a failed read, so every existing node gets its name back.
  const bool read = nxBaseXML::ReadBuffer(parent ? *parent : *this, text, kNxClipRootName);
  // This must run before PostNodePaste, while the old mark still separates the existing nodes from
  // the partly read ones.
  if (!read) DestroyUnmarkedNodes(*this);
  SendToCore(kClipNodesInsertedMessage, nullptr);
  std::vector<nxString> inserted;
  PostNodePaste(inserted, id, true);
  names = inserted;
  if (read)
    undo.Finish();
  else
    undo.Abandon();
  if (window_) {
    suspend.Restore();
    window_->UpdateProjectViews();
    SendToCore(kNetworkRebuildMessage, nullptr);
    SendToCore(kNetworkRequestRedrawMessage, nullptr);
  }
  ReportProgressNoAbort(id, kProgressText, 1.0f, -1.0f);
  return read ? 1 : 0;
}

nxBase* apProject::FindOwnNode(const nxString& path) {
  return path == NameAndPath() ? this : NodeByPath(path);
}

int apProject::InsertClipFile(nxBase* parent, const nxString& path, const unsigned char& connect,
                              nxBase* before, nxBase* after, int index) {
  SuspendWindowViews suspend(window_);
  InsertionUndo undo;
  unsigned int id = 0;
  PreNodePaste(id, false);
  apClipLibraryItemInfo item;
  apClipNonNodeReader().Read(path, item);
  const bool read = nxBaseXML::ReadFile(parent ? *parent : *this, path.Str(), kNxClipRootName);
  if (!read) DestroyUnmarkedNodes(*this);
  // Fetched before PostNodePaste renames the nodes and removes the marks that set them apart.
  NameNodeMap nodes = GetNewlyInsertedNodes();
  SendToCore(kClipNodesInsertedMessage, nullptr);
  std::vector<nxString> inserted;
  PostNodePaste(inserted, id, false);
  nxBase* group = nullptr;
  nxBase* input = nullptr;
  nxBase* output = nullptr;
  if (read && connect == 1) {
    // The connections are made while the undo entry is still open, and they receive its object,
    // which is null when nothing is being recorded.
    DoClipConnections(item, nodes, before, after, index, input, output, undo.Object());
    group = FindGroupForClipNodes(item, before, after);
  }
  if (read)
    undo.Finish();
  else
    undo.Abandon();
  const bool grouped = group && !inserted.empty() && parent == this;
  if (grouped) {
    const nxString groupPath = group->NameAndPath();
    // Only nodes directly under the project get the group; nodes nested inside an inserted one are
    // passed over.
    for (const nxString& name : inserted)
      if (nxBase* node = FindOwnNode(name); node && node->Parent() == this)
        node->SetParam("gui_group", groupPath, nxWhoSystem);
  }
  if (window_) {
    suspend.Restore();
    // The network views set the announced node's group: the one just given, or none.
    if (output && before)
      AddNetworkViewNode(output, true, true, grouped ? group : nullptr, before, true, 0, -120, 0);
    window_->UpdateProjectViews();
    SendToCore(kNetworkRebuildMessage, nullptr);
    SendToCore(kNetworkRequestRedrawMessage, nullptr);
  }
  ReportProgressNoAbort(id, kProgressText, 1.0f, -1.0f);
  if (read) {
    if (LV2PreferencesManager::Instance()->GetPreferences().GetLibraryAutoAddClips())
      apLibraryManager::Instance();
    LV2RecentlyOpenedFilesManager::Instance()->AddRecentClip(path);
  }
  return read ? 1 : 0;
}
