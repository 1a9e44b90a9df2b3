// The application undo manager.
#include "lvlib/undo/undo_manager.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <type_traits>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/undo/anim_key_undo_object.h"
#include "lvlib/undo/bulk_anim_undo_object.h"
#include "lvlib/undo/node_creation_undo_object.h"
#include "lvlib/undo/node_param_undo_object.h"
#include "lvlib/undo/save_point_undo_object.h"
#include "lvlib/undo/undo_window.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/report.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/rect.h"
#include "orvane/windows/message_box.h"

namespace {

// The network view keeps its own position, zoom and size in the project; moving the view is
// not an edit.
const char* const kUnrecordedParams[] = {"gui_network_view_position", "gui_network_view_zoom",
                                         "gui_network_view_size"};

// A null entry casts to null and so counts as no save point; callers may pass an empty merge
// candidate.
bool IsSavePoint(const Orvane::OVUndoObjectRef& entry) {
  return dynamic_cast<const LV2SavePointUndoObject*>(entry.get()) != nullptr;
}

// For the two vector types the plain overloads win over the template below and pass the component
// tag on. Other value types reach the template, which ignores the tag. That lets RecordChange be
// written once for both groups.
void AddTo(LV2NodeParamUndoObject& change, nxBase* node, unsigned int index, const nxVector& value,
           int tag) {
  change.AddValue(node, index, value, tag);
}
void AddTo(LV2NodeParamUndoObject& change, nxBase* node, unsigned int index, const nx2Vector& value,
           int tag) {
  change.AddValue(node, index, value, tag);
}
template <class T>
void AddTo(LV2NodeParamUndoObject& change, nxBase* node, unsigned int index, const T& value, int) {
  change.AddValue(node, index, value);
}

}  // namespace

LV2UndoManager::LV2UndoManager()
    : unrecordedParams(std::begin(kUnrecordedParams), std::end(kUnrecordedParams)) {}

LV2UndoManager::~LV2UndoManager() {
  // Null once the window has closed by itself, which keeps a window that deletes itself from being
  // deleted again here.
  if (!undoWindow) return;
  // Stops first, so that nothing the window sends while it is destroyed can reach
  // HandleUndoWindowClosed on a half-destroyed manager.
  StopListeningTo(undoWindow);
  delete undoWindow;
}

LV2UndoManager* LV2UndoManager::Current() {
  return dynamic_cast<LV2UndoManager*>(Orvane::OVUndoManager::Instance());
}

void LV2UndoManager::AddUndo(const Orvane::OVUndoObjectRef& entry) {
  if (GetUndoDisabled() || !entry) return;
  // Compares the kind alone. Entries offered while a token of another kind is held, say 7, are
  // still recorded.
  if (currentToken.kind == kLV2UndoOperationUndo) return;
  // The candidate judges the entry, but the entry's own flag decides between dropping and pushing.
  // A dropped entry loses its old value, which is right for a merge: the candidate already holds
  // the value from before the first change.
  if (mergeCandidate && mergeCandidate->IsThisYou(entry)) {
    // The candidate is left alone here, so a third like entry is compared with the first one and
    // not with the second.
    if (!entry->IsMergeable()) Orvane::OVUndoManager::AddUndo(entry);
    return;
  }
  // Set before the base call, so whoever is notified of the push already finds the new candidate.
  mergeCandidate = entry;
  Orvane::OVUndoManager::AddUndo(entry);
}

void LV2UndoManager::TakeNewestAsCandidate() {
  const std::vector<Orvane::OVUndoObjectRef>& stack = GetUndoStack();
  mergeCandidate = stack.empty() ? nullptr : stack.back();
}

bool LV2UndoManager::ConfirmUndoPastSavePoint() {
  // Looks at the merge candidate and not at the stack. This is why a save point has to become the
  // candidate when it is added, and why the candidate is renewed after each undo below.
  if (!IsSavePoint(mergeCandidate)) return true;
  // The first button, Yes, answers 0; any other result leaves the save point in place and refuses
  // the undo.
  if (apYesNo(nullptr, nxString(kSavePointQuestion)) != 0) return false;
  // The base version is named explicitly: calling this class's Undo would run into this question
  // again. It takes the save point off, and performing a save point changes nothing.
  Orvane::OVUndoManager::Undo();
  TakeNewestAsCandidate();
  return true;
}

void LV2UndoManager::Undo() {
  if (GetUndoDisabled()) return;
  const nxUndoToken token{nxUndoOperation(kLV2UndoOperationUndo)};
  // The token is taken before the question, and a refused token skips the question through the
  // short circuit. After a Yes the save point is already gone, so with "A" and a save point on the
  // stack one call removes both.
  if (SetUndoToken(token) && ConfirmUndoPastSavePoint()) {
    Orvane::OVUndoManager::Undo();
    TakeNewestAsCandidate();
  }
  // Also reached when the token was refused. ClearUndoToken compares before it empties, so the
  // different token of a running operation survives.
  ClearUndoToken(token);
}

void LV2UndoManager::UndoToIndex(uint32_t index) {
  // Widened before adding one, so where size_t has 64 bits the largest index does not wrap to 0.
  const size_t keep = static_cast<size_t>(index) + 1;
  // A step that would be refused must not cost a question first.
  if (GetUndoDisabled() || !(currentToken == nxUndoToken())) return;
  while (GetNumUndoObjects() > keep) {
    const size_t before = GetNumUndoObjects();
    if (!ConfirmUndoPastSavePoint()) return;
    // The save point removed by the question counts towards the target. With "A", a save point and
    // "C", index 0 keeps one entry: undoing "C" leaves two, the question leaves one, and without
    // this test the Undo below would take "A" as well.
    if (GetNumUndoObjects() <= keep) return;
    Undo();
    // Undo reports no failure, so an unchanged count is the sign that it was refused; the loop
    // would otherwise never end.
    if (GetNumUndoObjects() == before) return;
  }
}

void LV2UndoManager::ClearUndoRedo() {
  Orvane::OVUndoManager::ClearUndoRedo();
  // The candidate shares ownership and would outlive the cleared stack. A like mergeable edit
  // would then be dropped in favour of an entry no longer in the history.
  mergeCandidate.reset();
  currentToken = nxUndoToken();
}

void LV2UndoManager::BreakMergeChain() {
  // The entries themselves stay and can still be undone; just the link to the next edit is cut.
  mergeCandidate.reset();
  currentToken = nxUndoToken();
  SendAMessage(Orvane::kOVUndoStackChangedMessage, nullptr);
}

void LV2UndoManager::AddSavePoint() {
  auto point = std::make_shared<LV2SavePointUndoObject>();
  std::vector<Orvane::OVUndoObjectRef>& stack = GetUndoStack();
  // Runs from the top down, because a removal shifts the entries above it and those have been
  // visited already. The test decrements after comparing, so an empty stack ends at once and the
  // unsigned index is not used after passing 0.
  for (size_t i = stack.size(); i-- > 0;) {
    if (!IsSavePoint(stack[i])) continue;
    // A removed save point must not go on standing for new entries.
    if (stack[i] == mergeCandidate) mergeCandidate.reset();
    RemoveUndoObjectAt(i);
  }
  point->StampSaveTime();
  // Goes through AddUndo, so while recording is suspended the new point is ignored although the
  // old ones have been removed. Otherwise it becomes the merge candidate, which is what makes the
  // next undo ask.
  AddUndo(point);
}

void LV2UndoManager::OpenUndoWindow() {
  if (undoWindow) {
    undoWindow->Show();
    undoWindow->BringToFront();
    return;
  }
  // The history window belongs to the main window; without one there is nothing to show.
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main) return;
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 100, 100, 240, 300);
  undoWindow = new LV2UndoWindow(main, Orvane::OVWindow::kFloatingWindowType, 31, bounds,
                                 LV2UndoWindow::kTitle);
  // Subscribed before Create, so a close during creation is not missed and cannot leave a stale
  // pointer.
  ListenTo(undoWindow, Orvane::kOVWindowClosedMessage,
           Orvane::OVMessageRouter<LV2UndoManager>(this, &LV2UndoManager::HandleUndoWindowClosed));
  undoWindow->Create();
  undoWindow->Show();
  undoWindow->BringToFront();
}

void LV2UndoManager::HandleUndoWindowClosed() {
  if (!undoWindow) return;
  // Just the pointer is given up, since the window deletes itself. Were it kept, OpenUndoWindow
  // would call into a dead window and the destructor would delete it a second time.
  StopListeningTo(undoWindow);
  undoWindow = nullptr;
}

void LV2UndoManager::PurgeWithPrompt() {
  Orvane::OVMessageBox box(1, kApProductName, kPurgeQuestion,
                           Orvane::OVMessageBox::kDefaultTextForButton,
                           Orvane::OVMessageBox::kDefaultTextForButton, "", 1, 2);
  // Button 0 is the first one; any other answer keeps the history.
  if (box.Show() == 0) ClearUndoRedo();
}

// The token comes back even when another one was in the way, so the caller has to look at taken.
// Passing an untaken token to ClearUndoToken leaves a different current token alone.
nxUndoToken LV2UndoManager::StartUndoToken(const nxUndoOperation& kind, bool& taken) {
  const nxUndoToken token(kind);
  taken = SetUndoToken(token);
  return token;
}

bool LV2UndoManager::SetUndoToken(const nxUndoToken& token) {
  const nxUndoToken empty;
  // With a token of kind 11 held, one of kind 13 is refused, while an empty one is accepted and
  // thereby releases the 11.
  if (!(currentToken == empty) && !(token == empty)) return false;
  currentToken = token;
  return true;
}

bool LV2UndoManager::ClearUndoToken(const nxUndoToken& token) {
  // Lets an inner operation that failed to take its token end without releasing the outer one's.
  if (!(token == currentToken)) return false;
  currentToken = nxUndoToken();
  return true;
}

bool LV2UndoManager::IsParamRecorded(nxBase* node, unsigned int index) const {
  if (node == nullptr) return false;
  // Parameters are matched by name, whatever node they belong to, so a parameter of the same name
  // on another node goes unrecorded too.
  const nxString name = node->ParamName(static_cast<int>(index));
  for (const std::string& unrecorded : unrecordedParams)
    if (name == nxString(unrecorded.c_str())) return false;
  return true;
}

template <class T>
void LV2UndoManager::RecordChange(nxBase* node, unsigned int index, const T& old, int tag,
                                  nxBase* changer) {
  // The null test has to come before the name lookup, which needs the node. The kind test repeats
  // the one in AddUndo because the branch for system changes writes into the candidate without
  // passing through AddUndo.
  if (GetUndoDisabled() || node == nullptr || currentToken.kind == kLV2UndoOperationUndo ||
      !IsParamRecorded(node, index))
    return;
  // Null when there is no candidate or it is some other kind of step; a system change then has
  // nothing to join and is not recorded.
  auto* candidate = dynamic_cast<LV2NodeParamUndoObject*>(mergeCandidate.get());
  if (changer == nxWhoUser || changer == nxWhoUserIndirect) {
    // A complete entry is built for each user change, even one about to be merged away, because
    // IsThisYou compares entry with entry.
    auto change = std::make_shared<LV2NodeParamUndoObject>();
    AddTo(*change, node, index, old, tag);
    // Each toggle of a switch is a step of its own.
    constexpr bool kMerges = !std::is_same_v<T, unsigned char>;
    change->SetMergeable(kMerges);
    if (kMerges) change->StartMergeInterval(kLV2ParameterMergeInterval);
    // Restarting the clock makes the interval count from the latest edit and not from the first.
    // Edits at 0, 1900 and 3800 ms stay one entry, though the last comes well after the first 2000
    // ms have run out. A candidate whose interval has elapsed is not revived.
    if (candidate != nullptr && candidate->IsThisYou(change) && !candidate->MergeIntervalElapsed())
      candidate->TouchTimestamp();
    AddUndo(change);
  } else if (candidate != nullptr) {
    // Undoing the user's change also undoes what followed from it.
    AddTo(*candidate, node, index, old, tag);
    // The candidate is already on the stack and has just grown, so a size added up earlier would
    // be too small.
    FlagStackSizeForRecount();
  }
}

// The type of the old value picks the overload and with it the merging rule: an unsigned char
// carries a switch and gives separate entries, while the same number passed as int would merge.
// Types without components pass tag 0, which AddTo drops.
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const unsigned char& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const int& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const double& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}
// The tag travels with the value into the record, so vector changes keep the component tag they
// were made with.
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const nxVector& old,
                                       const int& tag, nxBase* changer) {
  RecordChange(node, index, old, tag, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const nx2Vector& old,
                                       const int& tag, nxBase* changer) {
  RecordChange(node, index, old, tag, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const nxManRgb& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const nxString& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const nxPtr& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}
void LV2UndoManager::RecordParamChange(nxBase* node, unsigned int index, const nxFile& old,
                                       nxBase* changer) {
  RecordChange(node, index, old, 0, changer);
}

void LV2UndoManager::HandleGenericUndoData(nxUndoOperationData*) {
  nxOutMsg(nxString(kGenericUndoLine));
}

void LV2UndoManager::HandleSetRemoveParamKeyUndoData(nxSetRemoveParamKeyUndoData* data) {
  // A negative index is turned away before the cast, which would make 4294967295 out of -1.
  if (data == nullptr || data->paramIndex < 0) return;
  const auto param = static_cast<unsigned int>(data->paramIndex);
  const double frame = data->frame;
  // The entry names the inverse of what undo will do: a key about to be set gives an add entry,
  // one about to be removed a remove entry. Other codes fall through without touching the history.
  if (data->code == kNxUndoSetParamKey) {
    auto add = std::make_shared<LV2AddAnimKeyUndoObject>();
    add->Set(data->node, param, data->component, frame);
    AddUndo(add);
  } else if (data->code == kNxUndoRemoveParamKey) {
    auto remove = std::make_shared<LV2RemoveAnimKeyUndoObject>();
    remove->Set(data->node, param, data->component, frame);
    AddUndo(remove);
  }
}

void LV2UndoManager::HandleReadParamFileDeleteParamAnimUndoData(
    nxReadParamFileDeleteParamAnimUndoData* data) {
  if (data == nullptr) return;
  auto bulk = std::make_shared<LV2BulkAnimOperationUndoObject>();
  if (data->code == kNxUndoReadParamFile)
    bulk->Set(kLV2BulkAnimImport, data->node, data->paramIndices);
  else if (data->code == kNxUndoDeleteParamAnim)
    bulk->Set(kLV2BulkAnimDelete, data->node, data->paramIndices);
  AddUndo(bulk);
}

void LV2UndoManager::HandleChangeAnimInterpolationModeUndoData(
    nxChangeAnimInterpolationModeUndoData* data) {
  if (data == nullptr) return;
  auto change = std::make_shared<LV2AnimationInterpolationModeUndo>();
  change->Set(data->node, data->paramIndex, data->components);
  AddUndo(change);
}

namespace {
template <class T>
void Forward(nxBase* node, int index, const T* old, nxBase* changer) {
  // The hooks are static and have no object, so the installed manager is looked up on each call. A
  // null value pointer or a negative index ends here; a null node is left to RecordChange to turn
  // away.
  LV2UndoManager* manager = LV2UndoManager::Current();
  if (manager != nullptr && old != nullptr && index >= 0)
    manager->RecordParamChange(node, static_cast<unsigned int>(index), *old, changer);
}
template <class T>
void ForwardVector(nxBase* node, int index, const T* old, const int32_t* tag, nxBase* changer) {
  LV2UndoManager* manager = LV2UndoManager::Current();
  if (manager != nullptr && old != nullptr && index >= 0)
    manager->RecordParamChange(node, static_cast<unsigned int>(index), *old,
                               tag != nullptr ? *tag : 0, changer);
}
}  // namespace

void LV2UndoManager::OnUndoNodeParamInt(nxBase* node, int index, const int* old, nxBase* changer) {
  Forward(node, index, old, changer);
}
void LV2UndoManager::OnUndoNodeParamDouble(nxBase* node, int index, const double* old,
                                           nxBase* changer) {
  Forward(node, index, old, changer);
}
void LV2UndoManager::OnUndoNodeParamVector(nxBase* node, int index, const nxVector* old,
                                           const int32_t* tag, nxBase* changer) {
  ForwardVector(node, index, old, tag, changer);
}
void LV2UndoManager::OnUndoNodeParam2Vector(nxBase* node, int index, const nx2Vector* old,
                                            const int32_t* tag, nxBase* changer) {
  ForwardVector(node, index, old, tag, changer);
}
void LV2UndoManager::OnUndoNodeParamFCol(nxBase* node, int index, const nxManRgb* old,
                                         nxBase* changer) {
  Forward(node, index, old, changer);
}
void LV2UndoManager::OnUndoNodeParamString(nxBase* node, int index, const nxString* old,
                                           nxBase* changer) {
  Forward(node, index, old, changer);
}
void LV2UndoManager::OnUndoNodeParamPtr(nxBase* node, int index, const nxPtr* old,
                                        nxBase* changer) {
  Forward(node, index, old, changer);
}
void LV2UndoManager::OnUndoNodeParamBool(nxBase* node, int index, const unsigned char* old,
                                         nxBase* changer) {
  Forward(node, index, old, changer);
}
void LV2UndoManager::OnUndoNodeParamFile(nxBase* node, int index, const nxFile* old,
                                         nxBase* changer) {
  Forward(node, index, old, changer);
}

void LV2UndoManager::OnUndoNodeCreation(const std::vector<nxBase*>& nodes) {
  LV2UndoManager* manager = Current();
  if (!manager) return;
  auto entry = std::make_shared<LV2NodeCreationUndoObject>();
  // The nodes go in as one list, so a creation that made several is undone in one step.
  entry->SetNodes(nodes);
  manager->AddUndo(entry);
}

void LV2UndoManager::OnUndoGeneric(nxUndoOperationData* data) {
  LV2UndoManager* manager = Current();
  if (manager == nullptr) return;
  // A null pointer fails all three casts and ends in the generic handler, which does not read its
  // argument. The handlers are virtual, so a derived manager can replace each of them.
  if (auto* key = dynamic_cast<nxSetRemoveParamKeyUndoData*>(data))
    manager->HandleSetRemoveParamKeyUndoData(key);
  else if (auto* bulk = dynamic_cast<nxReadParamFileDeleteParamAnimUndoData*>(data))
    manager->HandleReadParamFileDeleteParamAnimUndoData(bulk);
  else if (auto* modes = dynamic_cast<nxChangeAnimInterpolationModeUndoData*>(data))
    manager->HandleChangeAnimInterpolationModeUndoData(modes);
  else
    manager->HandleGenericUndoData(data);
}

void LV2UndoManager::OnGetNewUndoToken(nxUndoToken& token, const nxUndoOperation& kind) {
  // Makes a token without claiming it; no manager is needed and the current token is unchanged.
  token = nxUndoToken(kind);
}
void LV2UndoManager::OnGetAndSetNewUndoToken(nxUndoToken& token, const nxUndoOperation& kind,
                                             bool& taken) {
  // Written first so that the caller reads false, and finds its token untouched, when no manager
  // is installed.
  taken = false;
  if (LV2UndoManager* manager = Current()) token = manager->StartUndoToken(kind, taken);
}
bool LV2UndoManager::OnSetUndoToken(const nxUndoToken& token) {
  LV2UndoManager* manager = Current();
  return manager != nullptr && manager->SetUndoToken(token);
}
bool LV2UndoManager::OnClearUndoToken(const nxUndoToken& token) {
  LV2UndoManager* manager = Current();
  return manager != nullptr && manager->ClearUndoToken(token);
}
void LV2UndoManager::OnCopyCurrentUndoToken(nxUndoToken& token) {
  // Without a manager the caller's token keeps its value.
  if (LV2UndoManager* manager = Current()) token = manager->GetUndoToken();
}

std::string LV2FormatUndoStackSize(Orvane::OVUndoManager& manager) {
  float megabytes = static_cast<float>(manager.GetStackSize());
  // Dividing by a power of two loses nothing in a float, so the conversion above is the one place
  // where large sizes round before printing. 3,670,016 becomes 3584 and then 3.5.
  megabytes *= 1.0f / 1024.0f;
  megabytes *= 1.0f / 1024.0f;
  std::ostringstream text;
  // Keeps the decimal point a point when the global locale would print a comma.
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(2) << megabytes << " MB";
  return text.str();
}
