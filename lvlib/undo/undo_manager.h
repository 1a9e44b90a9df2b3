// LV2UndoManager: the application's one undo manager, adding merging, operation tokens, save
// points and purging to the framework's history, and the handlers of the render core's undo
// hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/undo/undo_manager.h"

class LV2UndoWindow;
class nxBase;
class nxFile;

// The operation kind of an undo step; every entry offered while it runs is ignored.
constexpr int32_t kLV2UndoOperationUndo = 10;
// A user's stream of edits of one parameter merges while each follows within this time.
constexpr unsigned int kLV2ParameterMergeInterval = 2000;  // ms

class LV2UndoManager : public Orvane::OVUndoManager {
 public:
  static constexpr const char* kSavePointQuestion =
      "You are about to undo past a point where this file was saved. Do you want to do this?";
  static constexpr const char* kPurgeQuestion =
      "Purging Undos cannot be undone. Do you still wish to proceed?";
  static constexpr const char* kGenericUndoLine = "Generic undo";

  LV2UndoManager();
  ~LV2UndoManager() override;

  // The installed manager when it is this class, else null.
  static LV2UndoManager* Current();

  // Undoes one operation under a kind-10 token, asking first when that goes past a save point.
  void Undo() override;
  // Undoes until index + 1 entries are left; ends when a step removes nothing.
  void UndoToIndex(uint32_t index) override;
  // Ignored while suspended, for a null entry and during an undo step; an entry the merge
  // candidate recognises is dropped when mergeable, else pushed with the candidate kept.
  void AddUndo(const Orvane::OVUndoObjectRef& entry) override;
  // Also forgets the merge candidate and the current token.
  void ClearUndoRedo() override;

  // Nothing after this merges into an earlier entry, and a left-over token is dropped.
  void BreakMergeChain();
  // Replaces any save point by a new one on top.
  void AddSavePoint();
  // Clears the history when the user confirms.
  void PurgeWithPrompt();
  // Opens the undo history window, or brings the open one to the front.
  void OpenUndoWindow();
  // The open history window, null when none is.
  LV2UndoWindow* GetUndoWindow() const { return undoWindow; }
  // True when the undo may go on: no save point stands as candidate, or the user agreed and
  // the save point itself was undone.
  bool ConfirmUndoPastSavePoint();

  nxUndoToken StartUndoToken(const nxUndoOperation& kind, bool& taken);
  // Becomes current when no token is or the token is empty.
  bool SetUndoToken(const nxUndoToken& token);
  // Empties the current token only when it equals this one.
  bool ClearUndoToken(const nxUndoToken& token);
  nxUndoToken GetUndoToken() const { return currentToken; }

  // False for the parameters whose changes are never recorded (the network view's own).
  bool IsParamRecorded(nxBase* node, unsigned int index) const;

  const Orvane::OVUndoObjectRef& GetMergeCandidate() const { return mergeCandidate; }

  // A parameter is about to change from the given value. A user's change becomes an entry of
  // its own (merging over time unless a bool); one made by the system or another node joins
  // the parameter change that is the merge candidate, if any.
  void RecordParamChange(nxBase* node, unsigned int index, const unsigned char& old,
                         nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const int& old, nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const double& old, nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const nxVector& old, const int& tag,
                         nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const nx2Vector& old, const int& tag,
                         nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const nxManRgb& old, nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const nxString& old, nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const nxPtr& old, nxBase* changer);
  void RecordParamChange(nxBase* node, unsigned int index, const nxFile& old, nxBase* changer);

  // A record of a class no other handler takes: noted on standard output, nothing recorded.
  virtual void HandleGenericUndoData(nxUndoOperationData* data);
  // A key about to be set (code 1) or removed (code 2) becomes an entry; other codes nothing.
  virtual void HandleSetRemoveParamKeyUndoData(nxSetRemoveParamKeyUndoData* data);
  // Animation about to be read from a motion file (code 3) or deleted (code 4) becomes an entry.
  virtual void HandleReadParamFileDeleteParamAnimUndoData(
      nxReadParamFileDeleteParamAnimUndoData* data);
  virtual void HandleChangeAnimInterpolationModeUndoData(
      nxChangeAnimInterpolationModeUndoData* data);

  // Handlers shaped for the render core's hook globals; this system leaves the globals empty.
  static void OnUndoNodeParamInt(nxBase* node, int index, const int* old, nxBase* changer);
  static void OnUndoNodeParamDouble(nxBase* node, int index, const double* old, nxBase* changer);
  static void OnUndoNodeParamVector(nxBase* node, int index, const nxVector* old,
                                    const int32_t* tag, nxBase* changer);
  static void OnUndoNodeParam2Vector(nxBase* node, int index, const nx2Vector* old,
                                     const int32_t* tag, nxBase* changer);
  static void OnUndoNodeParamFCol(nxBase* node, int index, const nxManRgb* old, nxBase* changer);
  static void OnUndoNodeParamString(nxBase* node, int index, const nxString* old, nxBase* changer);
  static void OnUndoNodeParamPtr(nxBase* node, int index, const nxPtr* old, nxBase* changer);
  static void OnUndoNodeParamBool(nxBase* node, int index, const unsigned char* old,
                                  nxBase* changer);
  static void OnUndoNodeParamFile(nxBase* node, int index, const nxFile* old, nxBase* changer);
  static void OnUndoGeneric(nxUndoOperationData* data);
  // The nodes a creation produced become one entry that removes them again.
  static void OnUndoNodeCreation(const std::vector<nxBase*>& nodes);
  static void OnGetNewUndoToken(nxUndoToken& token, const nxUndoOperation& kind);
  static void OnGetAndSetNewUndoToken(nxUndoToken& token, const nxUndoOperation& kind, bool& taken);
  static bool OnSetUndoToken(const nxUndoToken& token);
  static bool OnClearUndoToken(const nxUndoToken& token);
  static void OnCopyCurrentUndoToken(nxUndoToken& token);

 private:
  template <class T>
  void RecordChange(nxBase* node, unsigned int index, const T& old, int tag, nxBase* changer);
  // The merge candidate becomes the newest entry, or null for an empty history.
  void TakeNewestAsCandidate();

  // The history window closed: forgotten (it deletes itself).
  void HandleUndoWindowClosed();

  Orvane::OVUndoObjectRef mergeCandidate;
  // Not owned while open: a window deletes itself when it closes. Deleted with the manager.
  LV2UndoWindow* undoWindow = nullptr;
  std::vector<std::string> unrecordedParams;
  nxUndoToken currentToken;
};

// The history's memory use, "3.50 MB" for 3,670,016 bytes.
std::string LV2FormatUndoStackSize(Orvane::OVUndoManager& manager);
