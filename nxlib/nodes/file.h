// nxFile: the value of file and node-link parameters, a file path or a path to another node.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/node_type.h"

class nxBase;

// Open modes of an nxFile.
enum : int32_t {
  kNxFileUnset = 0,
  kNxFileRead = 1,
  kNxFileWrite = 2,
  kNxFileNodeLink = 3,
};

// A small handle owning its state record; copies are deep. A file path with an owner is stored
// relative to the owner's content folder. A node link resolves its text through its owner's
// NodeByPath, registers the owner as an output of the node found, and checks the node's kind; the
// texts "{input_node}" and "{parent.input_node}" forward to another link instead (a chained
// link). A value that is not resolved answers no linked node.
class nxFile {
 public:
  nxFile();
  explicit nxFile(int openMode);
  nxFile(const nxString& text, int openMode);
  nxFile(const nxFile& other);
  // A node's stored link leaves its target's outputs.
  virtual ~nxFile();

  // Copies every field, owner included; reports a copy between two owners (and copies anyway).
  virtual nxFile& operator=(const nxFile& other);
  // Every field back to its construction value, owner and node type included; the first two
  // forms keep the text.
  virtual void Reset();
  virtual void Reset(int openMode);
  virtual void Reset(const nxString& text, int openMode);

  nxString FileStringR() const { return state_->text; }
  nxString LinkString() const { return state_->text; }
  // The stored text itself, for editing in place (nothing else happens).
  nxString* PFileStringR() { return &state_->text; }
  // Store the text (a file path relative to the owner's content folder), then resolve; the
  // linked node (following chains).
  nxBase* SetFileString(const nxString& text);
  nxBase* SetLinkString(const nxString& text) { return SetFileString(text); }
  // The owner's content folder joined to a relative file path; otherwise the text.
  nxString FullPath() const;

  int OpenMode() const { return state_->openMode; }
  void SetOpenMode(int openMode) { state_->openMode = openMode; }
  bool IsNodeLink() const { return state_->openMode == kNxFileNodeLink; }

  bool IsExternal() const { return state_->external; }
  bool IsInternal() const { return state_->internal; }
  bool IsHidden() const { return !state_->external && !state_->internal; }
  void SetIsExternal() {
    state_->external = true;
    state_->internal = false;
  }
  void SetIsInternal() {
    state_->internal = true;
    state_->external = false;
  }
  void SetIsHidden() { state_->external = state_->internal = false; }

  bool IsDirectlyEditable() const { return state_->directlyEditable; }
  void SetIsDirectlyEditable(bool editable) { state_->directlyEditable = editable; }

  bool HasChanged() const { return state_->changed; }
  // True also marks the value unresolved and resolves it again.
  void SetHasChanged(bool changed);
  // Records the node linked now (following chains) as accepted; clears the changed flag.
  void AcceptChange();
  bool IsLinkedNodeEqualToAccepted() const;

  nxNodeType NodeType() const { return state_->nodeType; }
  void SetNodeType(nxNodeType type) { state_->nodeType = type; }

  void SetOwner(nxBase* owner, int index) {
    state_->owner = owner;
    state_->ownerIndex = index;
  }
  nxBase* Owner() const { return state_->owner; }
  int OwnerIndex() const { return state_->ownerIndex; }

  // Null while unresolved; with follow, a chained link answers for this one.
  nxBase* LinkedNode(bool follow) const;
  // Resolves the value; returns LinkedNode(follow).
  nxBase* CacheLink(bool follow);
  // The link this one forwards to, or null. Looked up afresh from the node that holds it, so a
  // node being destroyed (whose members may already be gone) is never followed.
  const nxFile* ChainedLink() const;

  // Forgets the linked node without touching its outputs; for a node that goes without telling.
  void ForgetLinkedNode() {
    state_->linked = nullptr;
    NoteLinkChange();
  }

  // Raised by everything that can change what any link resolves to: a link resolved, detached,
  // forgotten or assigned, a node made or destroyed (chained links follow live nodes only). A
  // resolution kept together with the value it was made at stays right while the value is the
  // same; during a render the network holds still, so the value does not move.
  static uint64_t LinkEpoch() { return linkEpoch_.load(std::memory_order_acquire); }
  static void NoteLinkChange() { linkEpoch_.fetch_add(1, std::memory_order_acq_rel); }

 private:
  struct State {
    nxString text;
    int32_t openMode = kNxFileUnset;
    bool external = true;
    bool internal = false;
    bool changed = true;
    bool resolved = false;
    nxBase* accepted = nullptr;
    nxBase* linked = nullptr;
    // The chained link: parameter chainIndex of chainNode.
    const nxBase* chainNode = nullptr;
    int32_t chainIndex = -1;
    bool directlyEditable = true;
    nxNodeType nodeType = kNxNodeTypeAny;
    nxBase* owner = nullptr;
    int32_t ownerIndex = -1;
  };

  // True for the value a node's parameter holds; only that one is listed among its target's
  // outputs, so copies read out of a node never move outputs.
  bool IsStoredValue() const;
  // Removes the (owner, index) pair from the cached linked node's outputs and forgets the node.
  void DetachFromLinkedNode();
  void WarnWrongType() const;

  std::unique_ptr<State> state_;
  inline static std::atomic<uint64_t> linkEpoch_{0};
};

// Plain file values with their open mode.
class nxFileForRead : public nxFile {
 public:
  nxFileForRead() : nxFile(kNxFileRead) {}
};

class nxFileForWrite : public nxFile {
 public:
  nxFileForWrite() : nxFile(kNxFileWrite) {}
};
