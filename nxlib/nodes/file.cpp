// nxFile: copying, file paths against the content folder, and link resolution.
#include "nxlib/nodes/file.h"

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/report.h"

namespace {
// CacheLink compares these with the whole link text, so a path that merely contains one of them
// goes to NodeByPath like any other.
const char kInputNodeText[] = "{input_node}";
const char kParentInputNodeText[] = "{parent.input_node}";

// The index of node's "input_node" file or link parameter, or -1.
int InputNodeIndex(const nxBase* node) {
  // A null node answers -1, so CacheLink can pass the parent of a root without a check of its own.
  if (!node) return -1;
  int index = 0;
  if (!node->FindParam(index, "input_node") || node->ParamType(index) != kNxParamFile) return -1;
  return index;
}

bool IsAbsolute(const nxString& text) {
  // The '\0' test comes before s[1], so an empty text is not read past its end. "C:/images" is
  // absolute by its second character.
  const char* s = text.Str();
  return s[0] == '/' || s[0] == '\\' || (s[0] != '\0' && s[1] == ':');
}
}  // namespace

nxFile::nxFile() : state_(new State) {}

nxFile::nxFile(int openMode) : state_(new State) { state_->openMode = openMode; }

nxFile::nxFile(const nxString& text, int openMode) : state_(new State) {
  state_->text = text;
  state_->openMode = openMode;
}

// The copy has the same owner and index but another address, so IsStoredValue is false for it and
// its destructor leaves the target's outputs alone.
nxFile::nxFile(const nxFile& other) : state_(new State(*other.state_)) {}

nxFile::~nxFile() {
  // A stored link that goes away must not stay on its target's outputs.
  DetachFromLinkedNode();
}

nxFile& nxFile::operator=(const nxFile& other) {
  if (this == &other) return *this;
  if (state_->owner && state_->owner != other.state_->owner) {
    nxError("Link copy error. Please report this to Brightfold Software");
  }
  *state_ = *other.state_;
  NoteLinkChange();
  return *this;
}

void nxFile::Reset() { Reset(kNxFileUnset); }

// The temporary is needed: the form called here replaces the whole state before it stores the
// text, so a reference to state_->text would read back empty.
void nxFile::Reset(int openMode) { Reset(nxString(state_->text), openMode); }

void nxFile::Reset(const nxString& text, int openMode) {
  // Forgetting the owner would leave the target listing it as an output.
  DetachFromLinkedNode();
  *state_ = State();
  state_->text = text;
  state_->openMode = openMode;
}

nxBase* nxFile::SetFileString(const nxString& text) {
  if (!state_->owner || IsNodeLink()) {
    state_->text = text;
  } else {
    const nxString folder = state_->owner->ContentFilePath();
    // With the folder "/data/proj/" (11 characters), "/data/proj/tex/rock.png" (23) keeps the 12
    // from position 11 on: "tex/rock.png".
    if (folder.Length() > 0 && text.BeginsWith(folder, true)) {
      state_->text = text.SubString(static_cast<int>(folder.Length()),
                                    static_cast<int>(text.Length() - folder.Length()));
    } else {
      state_->text = text;
    }
  }
  state_->changed = true;
  state_->resolved = false;
  return CacheLink(true);
}

nxString nxFile::FullPath() const {
  if (IsNodeLink() || !state_->owner) return state_->text;
  const nxString folder = state_->owner->ContentFilePath();
  // Joined as stored: the project names its own files, so no separator is inserted and
  // nothing is normalised.
  if (state_->text.Length() > 0 && folder.Length() > 0 && !IsAbsolute(state_->text)) {
    return folder + state_->text;
  }
  return state_->text;
}

void nxFile::SetHasChanged(bool changed) {
  state_->changed = changed;
  if (changed) {
    state_->resolved = false;
    CacheLink(true);
  }
}

void nxFile::AcceptChange() {
  state_->accepted = LinkedNode(true);
  state_->changed = false;
}

bool nxFile::IsLinkedNodeEqualToAccepted() const { return LinkedNode(true) == state_->accepted; }

nxBase* nxFile::LinkedNode(bool follow) const {
  if (!state_->resolved) return nullptr;
  if (follow) {
    // A chain that can be followed decides the answer, even when that is null; the node of this
    // link's own counts only without one.
    if (const nxFile* chained = ChainedLink()) return chained->LinkedNode(true);
  }
  return state_->linked;
}

const nxFile* nxFile::ChainedLink() const {
  const nxBase* node = state_->chainNode;
  // IsLiveNode must come first: the calls after it go through the node, which may be gone.
  if (!node || !nxBase::IsLiveNode(node) || node->IsBeingDestroyed()) return nullptr;
  if (node->ParamType(state_->chainIndex) != kNxParamFile) return nullptr;
  return static_cast<const nxFile*>(node->ParamPtr(state_->chainIndex));
}

bool nxFile::IsStoredValue() const {
  const nxBase* owner = state_->owner;
  const int index = state_->ownerIndex;
  // The range is checked before the index is used. A value given an owner with index -1 resolves
  // paths through it but is never a stored one.
  return owner && index >= 0 && index < owner->NumParams() &&
         owner->ParamType(index) == kNxParamFile && owner->ParamPtr(index) == this;
}

void nxFile::DetachFromLinkedNode() {
  if (state_->linked && IsNodeLink() && IsStoredValue()) {
    state_->linked->DetachOutput(state_->owner, state_->ownerIndex);
  }
  state_->linked = nullptr;
  NoteLinkChange();
}

void nxFile::WarnWrongType() const {
  if (state_->owner) {
    nxWarning("Wrong type of node in " + state_->owner->Name() + " link to " + state_->text);
  } else {
    nxWarning("Wrong type of node in unknown node link to " + state_->text);
  }
}

nxBase* nxFile::CacheLink(bool follow) {
  State& s = *state_;
  // Set before the search, so a link that finds nothing counts as resolved too, and answers null.
  s.resolved = true;
  NoteLinkChange();
  if (s.owner && IsNodeLink()) {
    // Done before the new search, so each early return below leaves the old target without this
    // output and the link without a node.
    DetachFromLinkedNode();
    s.chainNode = nullptr;
    s.chainIndex = -1;
    if (s.text == kParentInputNodeText) {
      const nxBase* parent = s.owner->Parent();
      const int index = InputNodeIndex(parent);
      if (index < 0) return nullptr;
      s.chainNode = parent;
      s.chainIndex = index;
    } else if (s.text == kInputNodeText) {
      const int index = InputNodeIndex(s.owner);
      if (index >= 0) {
        s.chainNode = s.owner;
        s.chainIndex = index;
      }
      if (!IsHidden()) SetIsInternal();
    } else {
      nxBase* found = s.owner->NodeByPath(s.text);
      if (!found) return nullptr;
      // The kind is checked before the node is stored or told of an output, so a refused node gets
      // neither; the text stays for a later try.
      if (s.nodeType != kNxNodeTypeAny && !found->IsTrue(nxAssertStringFromNodeType(s.nodeType))) {
        WarnWrongType();
        return nullptr;
      }
      s.linked = found;
      if (!IsHidden()) {
        if (found->Parent() == s.owner) {
          SetIsInternal();
        } else {
          SetIsExternal();
        }
      }
      if (IsStoredValue()) found->AttachOutput(s.owner, s.ownerIndex);
    }
  }
  const nxFile* chained = ChainedLink();
  // Declared kinds are compared, not the node at the end of the chain: a shader link refuses an
  // "input_node" of kind kNxNodeTypeAny even if that one links to a shader.
  if (chained && s.nodeType != kNxNodeTypeAny && chained->NodeType() != s.nodeType) {
    s.chainNode = nullptr;
    s.chainIndex = -1;
    WarnWrongType();
  }
  return LinkedNode(follow);
}
