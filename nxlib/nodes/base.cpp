// nxBase: tree, names and paths, parameter declaration, values and the change protocol, and the
// node side of links.
#include "nxlib/nodes/base.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/network_filters.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/param_report.h"
#include "nxlib/nodes/param_text.h"
#include "nxlib/nodes/report.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"

const char* const kNxParamNoDisplayName = "#!}EMPTY{#!";
const char* const kNxUnregisteredClassName = "UNREGISTERED_CLASS";

namespace {

// Every node alive, so that notices walking a copied list skip nodes that a handler destroyed.
// Locked: helper nodes (hints, heightfields) may be made on worker threads.
std::mutex& LiveNodesMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
std::unordered_set<const nxBase*>& LiveNodes() {
  static auto* nodes = new std::unordered_set<const nxBase*>;
  return *nodes;
}

bool NoTokenCurrent() { return nxCopyCurrentUndoToken() == nxUndoToken(); }

nxString Quoted(const nxString& text) { return "\"" + text + "\""; }

nxString Formatted(const char* format, double a) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, a);
  return buffer;
}

// The component code of a vector change: 1, 2 or 3 for a single component, else 0.
template <class V>
int32_t ChangedComponent(const V& old, const V& now, int count) {
  int32_t code = 0;
  int changed = 0;
  const double a[3] = {old.x, old.y, count > 2 ? static_cast<double>(old[2]) : 0.0};
  const double b[3] = {now.x, now.y, count > 2 ? static_cast<double>(now[2]) : 0.0};
  for (int i = 0; i < count; ++i) {
    if (!(a[i] == b[i])) {
      ++changed;
      code = i + 1;
    }
  }
  return changed == 1 ? code : 0;
}

double Component(const nx2Vector& v, int i) { return i == 0 ? v.x : v.y; }

struct NameHash {
  size_t operator()(const nxString& name) const {
    return std::hash<std::string_view>()(std::string_view(name.Str(), name.Length()));
  }
};

// stem followed by n the way unique naming numbers names.
nxString Numbered(const nxString& stem, int n) { return stem + nxString().SetInt(n, "%02d"); }

// Calls f(stem length, n) for every way name reads as a stem followed by a number n of 1 or
// more printed with "%02d" ("Rock 123" is "Rock " and 123, and also "Rock 1" and 23).
template <class F>
void ForEachNumbering(const nxString& name, F f) {
  const char* text = name.Str();
  const size_t length = name.Length();
  size_t digits = length;
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  for (size_t p = digits; p + 2 <= length; ++p) {
    const size_t count = length - p;
    // "%02d" pads to two places only: "07" is a number, "007" and "00" are not.
    if (text[p] == '0' && (count != 2 || text[p + 1] == '0')) continue;
    if (count > 10) continue;
    int64_t n = 0;
    for (size_t i = p; i < length; ++i) n = n * 10 + (text[i] - '0');
    if (n < 1 || n > INT_MAX) continue;
    f(p, static_cast<int>(n));
  }
}

}  // namespace

// The children of one node by name: for each name the children that bear it in slot order (the
// first is the one a look-up finds), and for each stem of numbered names whose number 1 is taken
// the lowest number that is free, so that numbering a new node does not try every taken one.
struct nxBase::ChildIndex {
  std::unordered_map<nxString, std::vector<nxBase*>, NameHash> byName;
  std::unordered_map<nxString, int, NameHash> firstFree;

  void NameArrived(const nxString& name) {
    ForEachNumbering(name, [&](size_t stemLength, int n) {
      const nxString stem = name.SubString(0, static_cast<int>(stemLength));
      auto it = firstFree.find(stem);
      int lowest = it == firstFree.end() ? 1 : it->second;
      if (n != lowest) return;
      while (lowest < INT_MAX && byName.count(Numbered(stem, lowest)) != 0) ++lowest;
      if (it == firstFree.end()) {
        firstFree.emplace(stem, lowest);
      } else {
        it->second = lowest;
      }
    });
  }

  void NameLeft(const nxString& name) {
    if (firstFree.empty()) return;
    ForEachNumbering(name, [&](size_t stemLength, int n) {
      auto it = firstFree.find(name.SubString(0, static_cast<int>(stemLength)));
      if (it == firstFree.end() || n >= it->second) return;
      if (n == 1) {
        firstFree.erase(it);
      } else {
        it->second = n;
      }
    });
  }

  void Append(nxBase* child, const nxString& name) {
    std::vector<nxBase*>& entry = byName[name];
    entry.push_back(child);
    if (entry.size() == 1) NameArrived(name);
  }

  // Every entry of child under name; the others keep their order.
  void Drop(const nxBase* child, const nxString& name) {
    auto it = byName.find(name);
    if (it == byName.end()) return;
    std::vector<nxBase*>& entry = it->second;
    entry.erase(std::remove(entry.begin(), entry.end(), child), entry.end());
    if (entry.empty()) {
      byName.erase(it);
      NameLeft(name);
    }
  }

  void Clear() {
    byName.clear();
    firstFree.clear();
  }
};

// ---------------------------------------------------------------------------------------------
// Construction and destruction

nxBase::nxBase() {
  {
    std::lock_guard<std::mutex> lock(LiveNodesMutex());
    LiveNodes().insert(this);
  }
  nxFile::NoteLinkChange();
  guiGroup_.SetIsHidden();
  Gui(kNxGuiBeginLabelGroup);
  Param(name_, "name", nxString());
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginHidden);
  Param(guiUseNodePos_, "gui_use_node_pos", 0);
  Param(guiNodePos_, "gui_node_pos", nxVector(0, 0, 0));
  Param(guiGroup_, "gui_group", nxString());
  Gui(kNxGuiEndHidden);
  for (int i = 0; i < NumParams(); ++i) {
    if (ParamName(i).BeginsWith("gui_", true)) SetParamChangeNotification(i, false);
  }
}

nxBaseXMLFilters* nxBase::XMLFilters() {
  if (!xmlFilters_) xmlFilters_ = std::make_unique<nxBaseXMLFilters>();
  return xmlFilters_.get();
}

nxBase::~nxBase() {
  dying_ = true;
  // Chained links stop following this node from here on.
  nxFile::NoteLinkChange();
  SendAMessage(kNxNodeDestroyedMessage, this);
  if (report_) report_->OnObjectDestroy(this);
  if (parent_) parent_->OnChildStateChanged(this, "Destructor");
  // A child destroyed on its own must not stay in its parent's list (nor in that of another node
  // it was added to) as a dangling pointer. Where DestroyChild is at work, it takes the slot out
  // itself; the name stays found there until the end of this destructor, as the slot does.
  for (nxBase* holder : Holders()) {
    if (holder->childBeingDestroyed_ == this) continue;
    std::vector<nxBase*>& siblings = holder->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    holder->DropFromIndex(this);
    heldBy_.erase(std::remove(heldBy_.begin(), heldBy_.end(), holder), heldBy_.end());
  }
  // Children are destroyed in slot order; a handler adding children meanwhile adds more rounds.
  while (!children_.empty()) {
    std::vector<nxBase*> doomed;
    doomed.swap(children_);
    // Gone from this node's list at once: the index and the children's holder lists follow.
    if (childIndex_) childIndex_->Clear();
    for (nxBase* child : doomed) {
      auto held = std::find(child->heldBy_.begin(), child->heldBy_.end(), this);
      if (held != child->heldBy_.end()) child->heldBy_.erase(held);
    }
    // A child added twice holds two slots but is destroyed once, at its first.
    std::unordered_set<nxBase*> destroyed;
    for (nxBase* child : doomed) {
      if (child && destroyed.insert(child).second) nxDestroyObject(child);
    }
  }
  const std::vector<nxBase*> bundle = bundleList_;
  for (nxBase* node : bundle) {
    if (IsLiveNode(node)) node->SetBundledWith(nullptr);
  }
  SetBundledWith(nullptr);
  // Links to a node that goes without PreDestroy must not keep pointing at it.
  for (const Output& output : CopyOutputs()) {
    if (!IsLiveNode(output.node) || output.node == this || output.node->dying_) continue;
    if (output.index < 0 || output.index >= output.node->NumParams() ||
        output.node->ParamType(output.index) != kNxParamFile) {
      continue;
    }
    nxFile* link = static_cast<nxFile*>(output.node->ParamPtr(output.index));
    if (link->LinkedNode(false) == this) link->ForgetLinkedNode();
  }
  outputs_.clear();
  // The holders whose DestroyChild is destroying this node: the slot is theirs to take out, the
  // name goes now, while it can still be read.
  for (nxBase* holder : Holders()) holder->DropFromIndex(this);
  heldBy_.clear();
  {
    std::lock_guard<std::mutex> lock(LiveNodesMutex());
    LiveNodes().erase(this);
  }
  nxFile::NoteLinkChange();
}

bool nxBase::IsLiveNode(const nxBase* node) {
  if (!node) return false;
  std::lock_guard<std::mutex> lock(LiveNodesMutex());
  return LiveNodes().count(node) != 0;
}

void nxBase::PreDestroy() {
  if (parent_) parent_->PreChildStateChange(this, "PreDestroy()");
  nxDestructionNotifier::PreDestroy();
  SendAMessage(kNxNodeAboutToBeDestroyedMessage, this);
  const int outputs = NumOutputs();
  for (int i = 0; i < outputs && NumOutputs() > 0; ++i) {
    const Output output = outputs_[0];
    output.node->SetParam(output.index, nxString(), this);
    // A write that could not detach must not make this loop spin on the same entry.
    if (NumOutputs() > 0 && outputs_[0].node == output.node && outputs_[0].index == output.index) {
      DetachOutput(output.node, output.index);
    }
  }
  for (int i = 0; i < NumParams(); ++i) {
    if (ParamType(i) == kNxParamFile) SetParam(i, nxString(), this);
  }
}

bool nxBase::Init(nxBase* parent, unsigned char addToParent) {
  parent_ = parent;
  if (parent && addToParent) {
    parent->AddChild(this);
  } else if (!addToParent) {
    mayAffectPreviews_ = false;
  }
  return true;
}

bool nxBase::UserCreate(unsigned char recordUndo) {
  const bool result = OnUserCreate();
  if (nxUndoNodeCreation && recordUndo == 1) nxUndoNodeCreation(std::vector<nxBase*>{this});
  return result;
}

// ---------------------------------------------------------------------------------------------
// Bubbling notices

void nxBase::PreChildParamChange(nxBase* child, int index, nxBase* changer) {
  if (parent_) parent_->PreChildParamChange(child, index, changer);
}

void nxBase::PreChildStateChange(nxBase* child, const nxString& state) {
  if (parent_) parent_->PreChildStateChange(child, state);
}

bool nxBase::OnChildProgress(nxBase* child, unsigned int& progressId, const nxString& text,
                             float fraction, float second, unsigned char canAbort) {
  if (!parent_) return true;
  return parent_->OnChildProgress(child, progressId, text, fraction, second, canAbort);
}

void nxBase::OnChildParamChanged(nxBase* child, int index, nxBase* changer) {
  if (parent_) parent_->OnChildParamChanged(child, index, changer);
}

void nxBase::OnChildGuiParamChanged(nxBase* child, int index, nxBase* changer) {
  if (parent_) parent_->OnChildGuiParamChanged(child, index, changer);
}

void nxBase::OnChildStateChanged(nxBase* child, const nxString& state) {
  if (parent_) parent_->OnChildStateChanged(child, state);
}

bool nxBase::ReportProgress(unsigned int& progressId, const nxString& text, float fraction,
                            float second) {
  return OnChildProgress(this, progressId, text, fraction, second, 1);
}

bool nxBase::ReportProgressNoAbort(unsigned int& progressId, const nxString& text, float fraction,
                                   float second) {
  return OnChildProgress(this, progressId, text, fraction, second, 0);
}

bool nxBase::AttachParamReport(nxParamReport* report) {
  report_ = report;
  return true;
}

void nxBase::ReportParamAnimChanged(int index, nxBase* changer) {
  if (parent_) parent_->ReportChildParamAnimChanged(this, index, changer);
  if (report_) report_->OnObjectParamAnimChanged(this, index, changer);
}

void nxBase::ReportChildParamAnimChanged(nxBase* child, int index, nxBase* changer) {
  if (parent_) parent_->ReportChildParamAnimChanged(child, index, changer);
}

void nxBase::AcquireWrite(int index, nxBase* changer) {
  Root()->PreChildParamChange(this, index, changer);
}

// ---------------------------------------------------------------------------------------------
// Tree

nxBase* nxBase::Root() {
  nxBase* node = this;
  while (node->parent_) node = node->parent_;
  return node;
}

const nxBase* nxBase::Root() const {
  const nxBase* node = this;
  while (node->parent_) node = node->parent_;
  return node;
}

nxBase* nxBase::Child(const nxString& name) const {
  if (!childIndex_) return nullptr;
  const auto it = childIndex_->byName.find(name);
  return it == childIndex_->byName.end() ? nullptr : it->second.front();
}

void nxBase::IndexAddedChild(nxBase* child) {
  if (!childIndex_) childIndex_ = std::make_unique<ChildIndex>();
  childIndex_->Append(child, child->name_);
  child->heldBy_.push_back(this);
}

void nxBase::UnindexRemovedSlot(nxBase* child) {
  auto held = std::find(child->heldBy_.begin(), child->heldBy_.end(), this);
  if (held != child->heldBy_.end()) child->heldBy_.erase(held);
  // Rare (a class that keeps its nodes): the slots tell which children still bear the name.
  ReindexName(child->name_);
}

void nxBase::DropFromIndex(const nxBase* child) {
  if (childIndex_) childIndex_->Drop(child, child->name_);
}

void nxBase::ReindexName(const nxString& name) {
  if (!childIndex_) return;
  std::vector<nxBase*> bearers;
  for (nxBase* child : children_) {
    if (child->name_ == name) bearers.push_back(child);
  }
  auto it = childIndex_->byName.find(name);
  if (bearers.empty()) {
    if (it != childIndex_->byName.end()) {
      childIndex_->byName.erase(it);
      childIndex_->NameLeft(name);
    }
  } else if (it == childIndex_->byName.end()) {
    childIndex_->byName.emplace(name, std::move(bearers));
    childIndex_->NameArrived(name);
  } else {
    it->second = std::move(bearers);
  }
}

void nxBase::ReorderAfterMove(const nxBase* moved) {
  if (!childIndex_) return;
  const auto it = childIndex_->byName.find(moved->name_);
  if (it != childIndex_->byName.end() && it->second.size() > 1) ReindexName(moved->name_);
}

void nxBase::ReindexRenamedChild(nxBase* child, const nxString& oldName) {
  if (!childIndex_) return;
  childIndex_->Drop(child, oldName);
  const auto it = childIndex_->byName.find(child->name_);
  if (it == childIndex_->byName.end()) {
    const auto slots = std::count(child->heldBy_.begin(), child->heldBy_.end(), this);
    childIndex_->byName.emplace(child->name_,
                                std::vector<nxBase*>(static_cast<size_t>(slots), child));
    childIndex_->NameArrived(child->name_);
  } else {
    // Others already bear the new name: the child's place among them is its slot's.
    ReindexName(child->name_);
  }
}

void nxBase::NameStored(const nxString& oldName) {
  for (nxBase* holder : Holders()) holder->ReindexRenamedChild(this, oldName);
}

int nxBase::FirstFreeNumber(const nxString& stem) const {
  if (!childIndex_) return 1;
  const auto it = childIndex_->firstFree.find(stem);
  return it == childIndex_->firstFree.end() ? 1 : it->second;
}

std::vector<nxBase*> nxBase::Holders() const {
  std::vector<nxBase*> holders;
  for (nxBase* holder : heldBy_) {
    if (std::find(holders.begin(), holders.end(), holder) == holders.end()) {
      holders.push_back(holder);
    }
  }
  return holders;
}

nxBase* nxBase::FirstChildOfClass(const char* className) const {
  const nxString wanted(className);
  for (nxBase* child : children_) {
    if (child && child->RegisteredClassName() == wanted) return child;
  }
  return nullptr;
}

nxBase* nxBase::AddChild(nxBase* child) {
  if (child) {
    children_.push_back(child);
    IndexAddedChild(child);
  }
  return child;
}

nxBase* nxBase::CreateChild(const nxString& className) {
  return nxCreateObject(className, this, 1);
}

nxBase* nxBase::CreateChildLean(const nxString& className) {
  return nxCreateObjectLean(className, this, 1);
}

bool nxBase::DestroyChild(int index, bool keepOrder) {
  nxBase* child = Child(index);
  if (!child) return false;
  nxBase* const outer = childBeingDestroyed_;
  childBeingDestroyed_ = child;
  const bool destroyed = nxDestroyObject(child);
  childBeingDestroyed_ = outer;
  if (!destroyed) return false;
  // Handlers during the destruction may have moved children: find the slot again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return true;
  // A destroyed child left the index in its destructor; one that a class kept is still listed.
  const bool kept = IsLiveNode(child);
  nxBase* moved = nullptr;
  if (keepOrder) {
    children_.erase(it);
  } else {
    *it = children_.back();
    children_.pop_back();
    if (it != children_.end()) moved = *it;
  }
  if (kept) {
    UnindexRemovedSlot(child);
  } else {
    // A node held in more than one slot must not leave the others dangling.
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  }
  if (moved && moved != child) ReorderAfterMove(moved);
  return true;
}

bool nxBase::DestroyChild(const nxString& name, bool keepOrder) {
  const nxBase* child = Child(name);
  if (!child) return false;
  const auto it = std::find(children_.begin(), children_.end(), child);
  return DestroyChild(static_cast<int>(it - children_.begin()), keepOrder);
}

void nxBase::MoveLastChildBefore(const nxBase* node) {
  if (children_.size() < 2) return;
  auto it = std::find(children_.begin(), children_.end(), node);
  if (it == children_.end() || it == children_.end() - 1) return;
  std::rotate(it, children_.end() - 1, children_.end());
  ReorderAfterMove(*it);
}

nxBase* nxBase::NextSiblingOfChild(const nxBase* child) {
  nxBase* node = this;
  const nxBase* current = child;
  while (node) {
    auto it = std::find(node->children_.begin(), node->children_.end(), current);
    if (it == node->children_.end()) return nullptr;
    if (it + 1 != node->children_.end()) return *(it + 1);
    current = node;
    node = node->parent_;
  }
  return nullptr;
}

nxBase* nxBase::NextSibling() { return parent_ ? parent_->NextSiblingOfChild(this) : nullptr; }

nxBase* nxBase::NextInTree() { return NumChildren() > 0 ? Child(0) : NextSibling(); }

bool nxBase::IsDescendedFrom(const nxBase* node) const {
  if (!node) return false;
  for (const nxBase* p = parent_; p; p = p->parent_) {
    if (p == node) return true;
  }
  return false;
}

bool nxBase::IsAnAncestorOf(const nxBase* node) const {
  return node && node->IsDescendedFrom(this);
}

bool nxBase::NameExistsInTree(const nxString& name, const nxBase* skip1,
                              const nxBase* skip2) const {
  if (this != skip1 && this != skip2 && name_ == name) return true;
  for (const nxBase* child : children_) {
    if (child && child->NameExistsInTree(name, skip1, skip2)) return true;
  }
  return false;
}

bool nxBase::ClassExistsInTree(const int& classId, const nxBase* skip1, const nxBase* skip2) const {
  if (this != skip1 && this != skip2 && classId_ == classId) return true;
  for (const nxBase* child : children_) {
    if (child && child->ClassExistsInTree(classId, skip1, skip2)) return true;
  }
  return false;
}

bool nxBase::ClassExistsInTree(const nxString& className, const nxBase* skip1,
                               const nxBase* skip2) const {
  int classId = -1;
  if (!nxFindClassIdFromClassName(classId, className)) return false;
  return ClassExistsInTree(classId, skip1, skip2);
}

// ---------------------------------------------------------------------------------------------
// Names and paths

void nxBase::SetName(nxString name) {
  if (name == name_) return;
  nxString candidate;
  if (name.EndsWith("%02d", false)) {
    const nxString stem = name.SubString(0, static_cast<int>(name.Length()) - 4);
    // Every number below the highest first free one of the scope's levels is taken at some level
    // by another node, except this node's own number, which the scope skips: that one is tried
    // first, then the numbers from there on, as counting up from 1 would find them.
    int start = 1;
    for (const nxBase* node = this; node; node = node->parent_) {
      start = std::max(start, node->FirstFreeNumber(stem));
    }
    int own = 0;
    ForEachNumbering(name_, [&](size_t stemLength, int n) {
      if (stemLength == stem.Length() && std::memcmp(name_.Str(), stem.Str(), stemLength) == 0) {
        own = n;
      }
    });
    if (own > 0 && own < start && !NodeInScope(Numbered(stem, own), this, nullptr)) {
      candidate = Numbered(stem, own);
    } else {
      for (int n = start;; ++n) {
        candidate = Numbered(stem, n);
        if (!NodeInScope(candidate, this, nullptr) || n == INT_MAX) break;
      }
    }
  } else {
    candidate = name;
    if (candidate.Length() == 0) candidate += "_1";
    while (NodeInScope(candidate, this, nullptr)) candidate += "_1";
  }
  const nxString old = name_;
  name_ = candidate;
  NameStored(old);
  SendAMessage(kNxNodeRenamedMessage, this);
}

nxString nxBase::ParentPathInc() const {
  if (!parent_) return nxString();
  if (parent_->IsRoot()) return "/";
  return parent_->NameAndPath() + "/";
}

nxString nxBase::NameAndPath() const { return ParentPathInc() + name_; }

nxString nxBase::ParentPath() const {
  if (!parent_ || parent_->IsRoot()) return nxString();
  return parent_->NameAndPath();
}

nxBase* nxBase::NodeInScope(const nxString& name, const nxBase* skip1, const nxBase* skip2) const {
  if (name.Length() == 0) return nullptr;
  for (const nxBase* node = this; node; node = node->parent_) {
    nxBase* found = node->Child(name);
    if (found && found != skip1 && found != skip2) return found;
  }
  return nullptr;
}

nxBase* nxBase::NodeByPath(const nxString& path) const {
  // Resolved segment by segment rather than recursively, so a long path from a file cannot
  // exhaust the stack. An empty segment finds nothing: no node answers to an empty name.
  const char* p = path.Str();
  if (*p == '\0') return nullptr;
  if (!std::strchr(p, '/')) return NodeInScope(path, nullptr, nullptr);
  const nxBase* node = nullptr;
  bool first = true;
  if (*p == '/') {
    node = Root();
    ++p;
    first = false;
  }
  for (;;) {
    const char* end = std::strchr(p, '/');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length == 0) return nullptr;
    const nxString segment(std::string(p, length));
    node = first ? NodeInScope(segment, nullptr, nullptr) : node->Child(segment);
    first = false;
    if (!node) return nullptr;
    if (!end) return const_cast<nxBase*>(node);
    p = end + 1;
  }
}

nxString nxBase::RegisteredClassName() const {
  return classId_ < 0 ? nxString(kNxUnregisteredClassName) : nxClassNameFromId(classId_);
}

nxString nxBase::RegisteredClassDisplayName() const {
  return classId_ < 0 ? nxString(kNxUnregisteredClassName) : nxClassDisplayNameFromId(classId_);
}

// ---------------------------------------------------------------------------------------------
// Tags, bundles, content folders

bool nxBase::DeclareTrue(const nxString& tag) {
  tags_.push_back(tag);
  return true;
}

bool nxBase::IsTrue(const nxString& tag) const {
  if (tag.Length() == 0) return true;
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void nxBase::SetBundledWith(nxBase* partner) {
  if (bundlePartner_ && IsLiveNode(bundlePartner_)) bundlePartner_->RemoveBundledNode(this);
  bundlePartner_ = partner;
  if (partner) partner->InsertBundledNode(this);
}

void nxBase::RemoveBundledNode(nxBase* node) {
  bundleList_.erase(std::remove(bundleList_.begin(), bundleList_.end(), node), bundleList_.end());
}

void nxBase::SetAbsoluteContentFilePathForChildren(const nxString& folder) {
  contentPathForChildren_ = folder;
  nxOutMsg("Content path for children of " + Quoted(NameAndPath()) + " set to " + Quoted(folder));
}

nxString nxBase::AbsoluteContentFilePathForChildren() const {
  if (contentPathForChildren_.Length() > 0) return contentPathForChildren_;
  if (parent_) return parent_->AbsoluteContentFilePathForChildren();
  return orphanedContentPath_;
}

nxString nxBase::ContentFilePath() const {
  return parent_ ? parent_->AbsoluteContentFilePathForChildren() : orphanedContentPath_;
}

// ---------------------------------------------------------------------------------------------
// Declaration

bool nxBase::DeclareParam(nxParamType type, void* member, const char* name, void* hint) {
  ParamRecord record;
  record.type = type;
  record.member = member;
  record.name = name;
  record.displayName = kNxParamNoDisplayName;
  record.displayNameShorter = kNxParamNoDisplayName;
  record.hint = static_cast<nxParamHint*>(hint);
  if (!record.hint) {
    if (type == kNxParamInt) record.hint = nxDefaultIntHint();
    if (type == kNxParamDouble || type == kNxParamFloat) record.hint = nxDefaultDoubleHint();
  }
  if (nxIsGuiParamType(type)) record.changeNotification = false;
  params_.push_back(std::move(record));
  if (!groupStack_.empty()) AddParamToParamGroup(NumParams() - 1, groupStack_.back());
  return true;
}

bool nxBase::Param(int& member, const char* name, int defaultValue, nxIntHint* hint) {
  DeclareParam(kNxParamInt, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(double& member, const char* name, const double& defaultValue,
                   nxDoubleHint* hint) {
  DeclareParam(kNxParamDouble, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(float& member, const char* name, const float& defaultValue, nxDoubleHint* hint) {
  DeclareParam(kNxParamFloat, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(nxVector& member, const char* name, const nxVector& defaultValue,
                   nxVectorHint* hint) {
  DeclareParam(kNxParamVector, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(nxManRgb& member, const char* name, const nxManRgb& defaultValue,
                   nxFColHint* hint) {
  DeclareParam(kNxParamFCol, &member, name, static_cast<nxParamHint*>(hint));
  member.r = defaultValue.r;
  member.g = defaultValue.g;
  member.b = defaultValue.b;
  if (defaultValue.tag != 0) member.tag = defaultValue.tag;
  return true;
}

bool nxBase::Param(nxString& member, const char* name, const nxString& defaultValue,
                   nxStringHint* hint) {
  DeclareParam(kNxParamString, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  if (hint && (hint->GetStyleFlags() &
               (nxStringHint::kNxStringStyleStatic | nxStringHint::kNxStringStyleSeparator))) {
    SetParamShouldBeSaved(NumParams() - 1, false);
  }
  return true;
}

bool nxBase::Param(nxPtr& member, const char* name, const nxPtr& defaultValue, nxPtrHint* hint) {
  DeclareParam(kNxParamPtr, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(unsigned char& member, const char* name, unsigned char defaultValue,
                   nxBoolHint* hint) {
  DeclareParam(kNxParamBool, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Param(nxFile& member, const char* name, const nxString& defaultValue,
                   nxLinkHint* hint) {
  DeclareParam(kNxParamFile, &member, name, static_cast<nxParamHint*>(hint));
  member.SetOwner(this, NumParams() - 1);
  member.SetFileString(defaultValue);
  return true;
}

bool nxBase::Param(nx2Vector& member, const char* name, const nx2Vector& defaultValue,
                   nx2VectorHint* hint) {
  DeclareParam(kNxParam2Vector, &member, name, static_cast<nxParamHint*>(hint));
  member = defaultValue;
  return true;
}

bool nxBase::Gui(nxGuiHint entry) {
  return DeclareParam(static_cast<nxParamType>(kNxParamGuiLayout + entry), nullptr, "", nullptr);
}

bool nxBase::Gui(nxGuiHint entry, int count) {
  for (int i = 0; i < count; ++i) Gui(entry);
  return true;
}

bool nxBase::PushButton(nxGuiPushButton& button, const char* name) {
  DeclareParam(kNxParamPushButton, &button, name, nullptr);
  button.Bind(this, name);
  return true;
}

bool nxBase::AddGuiAction(std::vector<nxString>& triggers, std::vector<nxString>& targets,
                          const nxGuiActionPreset& preset) {
  const std::vector<nxString>& constTriggers = triggers;
  const std::vector<nxString>& constTargets = targets;
  return AddGuiAction(constTriggers, constTargets, preset);
}

bool nxBase::AddGuiAction(const std::vector<nxString>& triggers,
                          const std::vector<nxString>& targets, const nxGuiActionPreset& preset) {
  if (!guiActions_) guiActions_ = std::make_unique<nxGuiActionList>(this);
  return guiActions_->Add(triggers, targets, preset);
}

bool nxBase::GuiTab(const char* label, const char* name) {
  guiTabLabels_.push_back(std::make_unique<nxString>(label));
  return DeclareParam(kNxParamGuiTab, guiTabLabels_.back().get(), name, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Lookup, display names, flags, groups

bool nxBase::FindParam(int& index, const char* name) const {
  index = 0;
  if (!name || name[0] == '\0') return false;
  const nxString wanted(name);
  for (size_t i = 0; i < params_.size(); ++i) {
    if (params_[i].name == wanted) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

nxParamType nxBase::ParamType(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].type
                           : static_cast<nxParamType>(-1);
}

nxString nxBase::ParamName(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].name : nxString();
}

void* nxBase::ParamPtr(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].member : nullptr;
}

nxParamHint* nxBase::ParamHint(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].hint : nullptr;
}

bool nxBase::GetWidget(int index, void** out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (nxIsGuiParamType(ParamType(index))) {
    *out = ParamPtr(index);
    return true;
  }
  nxWarning("GetParam: Not a widget, parameter: " + Quoted(ParamName(index)) +
            " in class: " + RegisteredClassName());
  return false;
}

bool nxBase::FindParamByAnyInputIndex(int& index, int n) const {
  for (int i = 0, seen = 0; i < NumParams(); ++i) {
    if (ParamType(i) == kNxParamFile && seen++ == n) {
      index = i;
      return true;
    }
  }
  return false;
}

bool nxBase::FindParamByExternalInputIndex(int& index, int n) const {
  for (int i = 0, seen = 0; i < NumParams(); ++i) {
    if (IsParamExternalLink(i) && seen++ == n) {
      index = i;
      return true;
    }
  }
  return false;
}

bool nxBase::FindParamByInternalInputIndex(int& index, int n) const {
  for (int i = 0, seen = 0; i < NumParams(); ++i) {
    if (IsParamInternalLink(i) && seen++ == n) {
      index = i;
      return true;
    }
  }
  return false;
}

bool nxBase::IsParamExternalLink(int index) const {
  return ParamType(index) == kNxParamFile && static_cast<nxFile*>(ParamPtr(index))->IsExternal();
}

bool nxBase::IsParamInternalLink(int index) const {
  return ParamType(index) == kNxParamFile && static_cast<nxFile*>(ParamPtr(index))->IsInternal();
}

bool nxBase::IsParamStaticText(int index) const {
  if (ParamType(index) != kNxParamString || index <= 0) return false;
  for (int i = index - 1; i >= 0 && ParamType(i) >= kNxParamGuiLayout; --i) {
    if (ParamType(i) == kNxParamGuiLayout + kNxGuiStaticText) return true;
  }
  return false;
}

nxString nxBase::ParamDisplayName(int index) const {
  if (!ValidIndex(index)) return nxString();
  const ParamRecord& record = params_[static_cast<size_t>(index)];
  if (record.displayName != kNxParamNoDisplayName) return record.displayName;
  return record.name.Humanized();
}

nxString nxBase::ParamDisplayNameShorter(int index) const {
  if (!ValidIndex(index)) return nxString();
  const ParamRecord& record = params_[static_cast<size_t>(index)];
  if (record.displayNameShorter != kNxParamNoDisplayName) return record.displayNameShorter;
  return ParamDisplayName(index);
}

void nxBase::SetParamDisplayName(int index, nxString text) {
  SetParamDisplayNames(index, text, text);
}

void nxBase::SetParamDisplayNames(int index, const nxString& text, const nxString& shorter) {
  if (!ValidIndex(index)) return;
  params_[static_cast<size_t>(index)].displayName = text;
  params_[static_cast<size_t>(index)].displayNameShorter = shorter;
}

bool nxBase::GetParamShouldBeSaved(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].shouldBeSaved;
}

bool nxBase::GetParamShouldBeSaved(const char* name) const {
  int index = 0;
  return !FindParam(index, name) || GetParamShouldBeSaved(index);
}

void nxBase::SetParamShouldBeSaved(int index, bool save) {
  if (ValidIndex(index)) params_[static_cast<size_t>(index)].shouldBeSaved = save;
}

void nxBase::SetParamShouldBeSaved(const char* name, bool save) {
  int index = 0;
  if (FindParam(index, name)) SetParamShouldBeSaved(index, save);
}

void nxBase::SetParamReadLimits(const char* name, double lo, double hi) {
  int index = 0;
  if (!FindParam(index, name)) return;
  ParamRecord& record = params_[static_cast<size_t>(index)];
  record.readLimited = true;
  record.readLo = lo;
  record.readHi = hi;
}

void nxBase::SetParamGuiEnabled(int index, bool enabled) {
  if (!ValidIndex(index)) return;
  params_[static_cast<size_t>(index)].guiEnabled = enabled;
  int32_t data = index;
  SendAMessage(enabled ? kNxParamGuiEnabledMessage : kNxParamGuiDisabledMessage, &data);
}

void nxBase::SetParamGuiEnabled(const char* name, bool enabled) {
  int index = 0;
  if (FindParam(index, name)) SetParamGuiEnabled(index, enabled);
}

bool nxBase::IsParamGuiEnabled(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].guiEnabled;
}

void nxBase::SetParamGuiActivated(int index, bool activated) {
  if (!ValidIndex(index)) return;
  params_[static_cast<size_t>(index)].guiActivated = activated;
  int32_t data = index;
  SendAMessage(kNxParamGuiActivatedMessage, &data);
  if (ParamChangeNotification(index)) CallParamChanged(index, nxWhoSystem, false);
}

void nxBase::SetParamGuiActivated(const char* name, bool activated) {
  int index = 0;
  if (FindParam(index, name)) SetParamGuiActivated(index, activated);
}

bool nxBase::IsParamGuiActivated(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].guiActivated;
}

bool nxBase::ParamChangeNotification(int index) const {
  return ValidIndex(index) && params_[static_cast<size_t>(index)].changeNotification;
}

void nxBase::SetParamChangeNotification(int index, bool on) {
  if (ValidIndex(index)) params_[static_cast<size_t>(index)].changeNotification = on;
}

void nxBase::AddParamToParamGroup(int index, int group) {
  const int type = ParamType(index);
  if (type < 0 || type > 11) return;
  groups_[group].insert(index);
}

void nxBase::AddParamToParamGroup(const nxString& name, int group) {
  int index = 0;
  if (FindParam(index, name.Str())) AddParamToParamGroup(index, group);
}

bool nxBase::IsParamInParamGroup(int index, int group) const {
  auto it = groups_.find(group);
  return it != groups_.end() && it->second.count(index) != 0;
}

std::set<int> nxBase::GetParamsInParamGroup(int group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? std::set<int>() : it->second;
}

nxAnimate* nxBase::ParamAnim(int index) {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].anim.get() : nullptr;
}

const nxAnimate* nxBase::ParamAnim(int index) const {
  return ValidIndex(index) ? params_[static_cast<size_t>(index)].anim.get() : nullptr;
}

std::unique_ptr<nxAnimate>& nxBase::ParamAnimSlot(int index) {
  return params_[static_cast<size_t>(index)].anim;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool nxBase::WarnWrongType(const char* operation, int index, int usedType) const {
  nxWarning(nxString(operation) + ": Wrong type for parameter: " + Quoted(ParamName(index)) +
            " in class: " + RegisteredClassName() + ". Expected type " +
            nxString().SetInt(ParamType(index), "%d") + ", got type " +
            nxString().SetInt(usedType, "%d"));
  return false;
}

bool nxBase::WarnUnknownParam(const char* operation, const char* name) const {
  nxWarning(nxString(operation) + ": Unknown parameter: " + Quoted(name) +
            " in class: " + RegisteredClassName());
  return false;
}

namespace {
template <class T>
const T& Member(void* member) {
  return *static_cast<const T*>(member);
}
}  // namespace

bool nxBase::GetParam(int index, int& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamInt) return WarnWrongType("GetParam", index, kNxParamInt);
  out = Member<int>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, double& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamDouble) return WarnWrongType("GetParam", index, kNxParamDouble);
  out = Member<double>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, float& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamFloat) {
    out = Member<float>(ParamPtr(index));
  } else if (ParamType(index) == kNxParamDouble) {
    out = static_cast<float>(Member<double>(ParamPtr(index)));
  } else {
    return WarnWrongType("GetParam", index, kNxParamFloat);
  }
  return true;
}

bool nxBase::GetParam(int index, nxVector& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamVector) return WarnWrongType("GetParam", index, kNxParamVector);
  out = Member<nxVector>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, nxManRgb& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFCol) return WarnWrongType("GetParam", index, kNxParamFCol);
  const nxManRgb& stored = Member<nxManRgb>(ParamPtr(index));
  out.r = stored.r;
  out.g = stored.g;
  out.b = stored.b;
  if (stored.tag != 0) out.tag = stored.tag;
  return true;
}

bool nxBase::GetParam(int index, nxString& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamString) {
    out = Member<nxString>(ParamPtr(index));
  } else if (ParamType(index) == kNxParamFile) {
    out = Member<nxFile>(ParamPtr(index)).LinkString();
  } else {
    return WarnWrongType("GetParam", index, kNxParamString);
  }
  return true;
}

bool nxBase::GetParam(int index, nxPtr& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamPtr) return WarnWrongType("GetParam", index, kNxParamPtr);
  out = Member<nxPtr>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, unsigned char& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamBool) return WarnWrongType("GetParam", index, kNxParamBool);
  out = Member<unsigned char>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, nxFile& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFile) return WarnWrongType("GetParam", index, kNxParamFile);
  // Cleared first so that the copy between owners is not reported.
  out.SetOwner(nullptr, -1);
  out = Member<nxFile>(ParamPtr(index));
  return true;
}

bool nxBase::GetParam(int index, nx2Vector& out, const nxBase* changer) const {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParam2Vector) {
    return WarnWrongType("GetParam", index, kNxParam2Vector);
  }
  out = Member<nx2Vector>(ParamPtr(index));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

template <class T, class Equal, class Store, class Undo>
bool nxBase::WriteValue(int index, const T& value, nxBase* changer, bool forced, Equal equal,
                        Store store, Undo undo) {
  T* member = static_cast<T*>(ParamPtr(index));
  const bool same = equal(*member, value);
  if (!forced && same) return false;
  AcquireWrite(index, changer);
  if (!same) {
    if (NoTokenCurrent()) undo(*member);
    store(*member, value);
    SetParamKeyIfPreferred(index);
  }
  if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
  ReleaseWrite();
  return true;
}

namespace {
template <class T>
bool Equal(const T& a, const T& b) {
  return a == b;
}
template <class T>
void Assign(T& member, const T& value) {
  member = value;
}
}  // namespace

bool nxBase::SetParam(int index, const int& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamInt) return WarnWrongType("SetParam", index, kNxParamInt);
  return WriteValue(index, value, changer, forced, Equal<int>, Assign<int>, [&](const int& old) {
    if (nxUndoNodeParamInt) nxUndoNodeParamInt(this, index, &old, changer);
  });
}

bool nxBase::SetParam(int index, const double& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamFloat) {
    return SetParam(index, static_cast<float>(value), changer, forced);
  }
  if (ParamType(index) != kNxParamDouble) return WarnWrongType("SetParam", index, kNxParamDouble);
  return WriteValue(index, value, changer, forced, Equal<double>, Assign<double>,
                    [&](const double& old) {
                      if (nxUndoNodeParamDouble) nxUndoNodeParamDouble(this, index, &old, changer);
                    });
}

bool nxBase::SetParam(int index, const float& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) == kNxParamDouble) {
    return SetParam(index, static_cast<double>(value), changer, forced);
  }
  if (ParamType(index) == kNxParamFCol) {
    WarnWrongType("SetParam", index, kNxParamFloat);
    return SetParam(index, nxManRgb(value, value, value, 0), changer, forced);
  }
  if (ParamType(index) != kNxParamFloat) return WarnWrongType("SetParam", index, kNxParamFloat);
  return WriteValue(index, value, changer, forced, Equal<float>, Assign<float>,
                    [&](const float& old) {
                      const double wide = old;
                      if (nxUndoNodeParamDouble) nxUndoNodeParamDouble(this, index, &wide, changer);
                    });
}

bool nxBase::SetParam(int index, const nxVector& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamVector) return WarnWrongType("SetParam", index, kNxParamVector);
  return WriteValue(index, value, changer, forced, Equal<nxVector>, Assign<nxVector>,
                    [&](const nxVector& old) {
                      const int32_t component = ChangedComponent(old, value, 3);
                      if (nxUndoNodeParamVector) {
                        nxUndoNodeParamVector(this, index, &old, &component, changer);
                      }
                    });
}

bool nxBase::SetParam(int index, const nxManRgb& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFCol) return WarnWrongType("SetParam", index, kNxParamFCol);
  auto equal = [](const nxManRgb& a, const nxManRgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && (a.tag == b.tag || a.tag == 0 || b.tag == 0);
  };
  auto store = [](nxManRgb& member, const nxManRgb& v) {
    member.r = v.r;
    member.g = v.g;
    member.b = v.b;
    if (v.tag != 0) member.tag = v.tag;
  };
  return WriteValue(index, value, changer, forced, equal, store, [&](const nxManRgb& old) {
    if (nxUndoNodeParamFCol) nxUndoNodeParamFCol(this, index, &old, changer);
  });
}

bool nxBase::SetParam(int index, const nxPtr& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamPtr) return WarnWrongType("SetParam", index, kNxParamPtr);
  return WriteValue(index, value, changer, forced, Equal<nxPtr>, Assign<nxPtr>,
                    [&](const nxPtr& old) {
                      if (nxUndoNodeParamPtr) nxUndoNodeParamPtr(this, index, &old, changer);
                    });
}

bool nxBase::SetParam(int index, const unsigned char& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamBool) return WarnWrongType("SetParam", index, kNxParamBool);
  return WriteValue(index, value, changer, forced, Equal<unsigned char>, Assign<unsigned char>,
                    [&](const unsigned char& old) {
                      if (nxUndoNodeParamBool) nxUndoNodeParamBool(this, index, &old, changer);
                    });
}

bool nxBase::SetParam(int index, const nx2Vector& value, nxBase* changer, bool forced) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParam2Vector) {
    return WarnWrongType("SetParam", index, kNxParam2Vector);
  }
  return WriteValue(index, value, changer, forced, Equal<nx2Vector>, Assign<nx2Vector>,
                    [&](const nx2Vector& old) {
                      int32_t component = 0;
                      int changed = 0;
                      for (int i = 0; i < 2; ++i) {
                        if (!(Component(old, i) == Component(value, i))) {
                          ++changed;
                          component = i + 1;
                        }
                      }
                      if (changed != 1) component = 0;
                      if (nxUndoNodeParam2Vector) {
                        nxUndoNodeParam2Vector(this, index, &old, &component, changer);
                      }
                    });
}

void nxBase::RefuseCircularLink(const nxBase* found, int index) const {
  nxInfoMsg(found->Name() + " couldn't be connected to the " + ParamDisplayName(index) +
            " input of " + Name() +
            " because this would cause a circular path in the node network.");
}

bool nxBase::SetParam(int index, const nxString& textIn, nxBase* changer) {
  if (!ValidIndex(index)) return false;
  nxString text = textIn;
  const int type = ParamType(index);
  if (IsNameParam(index)) {
    if (text.Length() == 0) text += "_1";
    while (NodeInScope(text, this, nullptr)) text += "_1";
  }
  if (type == kNxParamString) {
    nxString* member = static_cast<nxString*>(ParamPtr(index));
    const nxString old = *member;
    AcquireWrite(index, changer);
    if (text != old) {
      *member = text;
      if (IsNameParam(index)) NameStored(old);
      if (NoTokenCurrent() && nxUndoNodeParamString) {
        nxUndoNodeParamString(this, index, &old, changer);
      }
      if (IsNameParam(index)) SendAMessage(kNxNodeRenamedMessage, this);
      SetParamKeyIfPreferred(index);
    }
    if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
    ReleaseWrite();
    return true;
  }
  if (type != kNxParamFile) return WarnWrongType("SetParam", index, kNxParamString);

  nxFile* file = static_cast<nxFile*>(ParamPtr(index));
  const nxString old = file->LinkString();
  bool change = false;
  bool store = true;
  if (file->IsNodeLink()) {
    nxBase* found = NodeByPath(text);
    if (found && found->IsCircularLink(this)) {
      RefuseCircularLink(found, index);
      return false;
    }
    // Between two paths that name no node the target stays none, but what the node asks for
    // changed: its handlers must hear of it (to report the missing input, or to drop what the
    // old path had made).
    if (found != file->LinkedNode(true) || (!found && text != old)) {
      change = true;
      AcquireWrite(index, changer);
    } else if (text == old) {
      store = false;
    }
  } else if (text == old) {
    store = false;
  } else {
    change = true;
    AcquireWrite(index, changer);
  }
  if (store) {
    if (NoTokenCurrent() && nxUndoNodeParamString) {
      nxUndoNodeParamString(this, index, &old, changer);
    }
    file->SetLinkString(text);
  }
  SetParamKeyIfPreferred(index);
  if (change) {
    if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
    ReleaseWrite();
  } else if (ParamChangeNotification(index)) {
    CallParamChanged(index, changer, true);
  }
  return true;
}

bool nxBase::SetParam(int index, const nxFile& value, nxBase* changer) {
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFile) return WarnWrongType("SetParam", index, kNxParamFile);
  nxFile copy(value);
  copy.SetOwner(this, index);
  if (copy.IsNodeLink()) {
    nxBase* target = copy.LinkedNode(true);
    if (target && target->IsCircularLink(this)) {
      RefuseCircularLink(target, index);
      return false;
    }
  }
  AcquireWrite(index, changer);
  nxFile* stored = static_cast<nxFile*>(ParamPtr(index));
  if (NoTokenCurrent() && nxUndoNodeParamFile) nxUndoNodeParamFile(this, index, stored, changer);
  // The old target must forget this node before the assignment replaces its pointer.
  stored->Reset(stored->LinkString(), stored->OpenMode());
  stored->SetOwner(this, index);
  *stored = copy;
  // The copy came without being listed: resolving again lists the stored value.
  copy.SetOwner(nullptr, -1);
  stored->SetHasChanged(true);
  SetParamKeyIfPreferred(index);
  if (ParamChangeNotification(index)) CallParamChanged(index, changer, false);
  ReleaseWrite();
  return true;
}

bool nxBase::SetParam(const char* name, const nxString& text, nxBase* changer) {
  int index = 0;
  if (!FindParam(index, name)) return WarnUnknownParam("SetParam", name);
  return SetParam(index, text, changer);
}

bool nxBase::SetParam(const char* name, const nxFile& value, nxBase* changer) {
  int index = 0;
  if (!FindParam(index, name)) return WarnUnknownParam("SetParam", name);
  return SetParam(index, value, changer);
}

void nxBase::CallParamChanged(int index, nxBase* changer, bool skipHandlers) {
  if (!ValidIndex(index)) return;
  if (!skipHandlers) {
    if (IsNameParam(index) || ParamName(index).BeginsWith("gui_", true)) {
      OnGuiParamChanged(index, changer);
    } else {
      OnParamChanged(index, changer);
    }
  }
  if (report_) report_->OnObjectParamChanged(this, index, changer);
  if (guiActions_) guiActions_->ParamChanged(ParamName(index));
}

void nxBase::OnParamChanged(int index, nxBase* changer) {
  for (const Output& output : CopyOutputs()) {
    if (IsLiveNode(output.node)) output.node->OnDependencyParamChanged(this, index, this, changer);
  }
  if (parent_) parent_->OnChildParamChanged(this, index, changer);
}

void nxBase::OnGuiParamChanged(int index, nxBase* changer) {
  if (IsNameParam(index)) {
    for (const Output& output : CopyOutputs()) {
      if (!IsLiveNode(output.node)) continue;
      const bool near = output.node == parent_ || output.node->parent_ == parent_;
      output.node->SetParam(output.index, near ? Name() : NameAndPath(), this);
    }
  }
  if (parent_) parent_->OnChildGuiParamChanged(this, index, changer);
}

void nxBase::OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) {
  for (const Output& output : CopyOutputs()) {
    if (IsLiveNode(output.node))
      output.node->OnDependencyParamChanged(origin, index, this, changer);
  }
}

// ---------------------------------------------------------------------------------------------
// Text forms

bool nxBase::GetStringFromParam(int index, nxString& out, nxBase* changer) {
  out = nxString();
  if (!ValidIndex(index)) return false;
  void* member = ParamPtr(index);
  char buffer[128];
  switch (ParamType(index)) {
    case kNxParamInt:
      out.SetInt(Member<int>(member), "%d");
      return true;
    case kNxParamDouble:
      out = Formatted("%.10g", Member<double>(member));
      return true;
    case kNxParamVector: {
      const nxVector& v = Member<nxVector>(member);
      std::snprintf(buffer, sizeof(buffer), "%.10g %.10g %.10g", v.x, v.y, v.z);
      out = buffer;
      return true;
    }
    case kNxParamFCol: {
      const nxManRgb& c = Member<nxManRgb>(member);
      std::snprintf(buffer, sizeof(buffer), "%.10g %.10g %.10g", static_cast<double>(c.r),
                    static_cast<double>(c.g), static_cast<double>(c.b));
      out = buffer;
      return true;
    }
    case kNxParamString:
      out = Member<nxString>(member);
      return true;
    case kNxParamPtr:
      return false;
    case kNxParamBool:
      out.SetInt(Member<unsigned char>(member), "%d");
      return true;
    case kNxParamFile:
      out = Member<nxFile>(member).LinkString();
      return true;
    case kNxParam2Vector: {
      const nx2Vector& v = Member<nx2Vector>(member);
      std::snprintf(buffer, sizeof(buffer), "%.10g %.10g", v.x, v.y);
      out = buffer;
      return true;
    }
    case kNxParamFloat:
      out = Formatted("%.10g", static_cast<double>(Member<float>(member)));
      return true;
    default:
      if (ParamType(index) == kNxParamPushButton || ParamType(index) == kNxParamGuiTab ||
          ParamType(index) >= kNxParamGuiLayout) {
        return false;
      }
      nxError("GetStringFromParam: Bad parameter type!");
      return false;
  }
}

bool nxBase::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  int index = 0;
  if (!FindParam(index, name)) return WarnUnknownParam("SetParamFromString", name);
  return SetParamFromString(index, text, changer);
}

bool nxBase::ReportUnreadableText(int index, const nxString& text, const char* expected) const {
  // A project read from a file names the node whose value did not read.
  const nxString named = Name().Length() != 0 ? Name() + ": " : nxString();
  nxOutError(named + text + ": " + expected + ParamName(index));
  return false;
}

double nxBase::HeldToReadLimits(int index, double value) const {
  const ParamRecord& record = params_[static_cast<size_t>(index)];
  if (!record.readLimited || (value >= record.readLo && value <= record.readHi)) return value;
  const bool bounded = std::isfinite(record.readLo);
  const double held = value > record.readHi || !bounded ? record.readHi : record.readLo;
  char text[200];
  if (bounded) {
    std::snprintf(text, sizeof text,
                  " %.10g lies outside its range of %.10g to %.10g, so %.10g is used.", value,
                  record.readLo, record.readHi, held);
  } else {
    std::snprintf(text, sizeof text, " %.10g lies above its limit of %.10g, so %.10g is used.",
                  value, record.readHi, held);
  }
  nxErrorWarningData data;
  data.node = const_cast<nxBase*>(this);
  nxWarning(Name() + ": " + ParamName(index) + text, &data);
  return held;
}

bool nxBase::SetParamFromString(int index, const nxString& text, nxBase* changer) {
  if (!ValidIndex(index)) return false;
  const int type = ParamType(index);
  if (nxIsNumericParamType(type)) {
    nxParamTextValue value;
    const char* expected = nullptr;
    if (!nxReadParamText(type, text.Str(), value, &expected)) {
      return ReportUnreadableText(index, text, expected);
    }
    const double* v = value.v;
    switch (type) {
      case kNxParamInt:
        return SetParam(index, static_cast<int>(HeldToReadLimits(index, v[0])), changer, true);
      case kNxParamDouble:
        return SetParam(index, HeldToReadLimits(index, v[0]), changer, true);
      case kNxParamVector:
        return SetParam(index, nxVector(v[0], v[1], v[2]), changer, true);
      case kNxParamFCol: {
        // No colour is infinite or no number: every formula that takes one would pass it on to
        // the pixels. The parameter keeps its value, its default in a project being read.
        if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) {
          nxString kept;
          GetStringFromParam(index, kept, nxWhoSystem);
          nxErrorWarningData data;
          data.node = this;
          nxWarning(Name() + ": " + ParamName(index) + " \"" + text +
                        "\" is not a colour, so it stays " + kept + ".",
                    &data);
          return false;
        }
        return SetParam(
            index,
            nxManRgb(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])),
            changer, true);
      }
      case kNxParamBool:
        return SetParam(index, static_cast<unsigned char>(v[0]), changer, true);
      case kNxParam2Vector:
        return SetParam(index, nx2Vector(v[0], v[1]), changer, true);
      default:
        return SetParam(index, static_cast<float>(HeldToReadLimits(index, v[0])), changer, true);
    }
  }
  switch (type) {
    case kNxParamString:
    case kNxParamFile:
      return SetParam(index, text, changer);
    case kNxParamPtr:
      nxError("SetParamFromString: Unsupported parameter type: pointer!");
      return false;
    case kNxParamPushButton:
      nxError("SetParamFromString: Unsupported parameter type: widget!");
      return false;
    default:
      nxError("SetParamFromString: Bad parameter type!");
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Frames

namespace {
double RootReal(const nxBase* node, const char* name) {
  const nxBase* root = node->Root();
  int index = 0;
  if (!root->FindParam(index, name)) return 0.0;
  if (root->ParamType(index) == kNxParamDouble) return Member<double>(root->ParamPtr(index));
  if (root->ParamType(index) == kNxParamFloat) return Member<float>(root->ParamPtr(index));
  return 0.0;
}

int FloorToInt(double v) {
  const double f = std::floor(v);
  if (!(f >= INT_MIN)) return INT_MIN;
  if (f > INT_MAX) return INT_MAX;
  return static_cast<int>(f);
}
}  // namespace

double nxBase::GetCurrentFrame() const { return RootReal(this, "current_frame"); }
int nxBase::GetStartFrame() const { return FloorToInt(RootReal(this, "start_frame")); }
int nxBase::GetEndFrame() const { return FloorToInt(RootReal(this, "end_frame")); }

// ---------------------------------------------------------------------------------------------
// Links and outputs

nxBase* nxBase::LinkedNode(const nxString& paramName) const {
  int index = 0;
  if (!FindParam(index, paramName.Str())) return nullptr;
  if (ParamType(index) != kNxParamFile) {
    WarnWrongType("GetParam", index, kNxParamFile);
    return nullptr;
  }
  return static_cast<const nxFile*>(ParamPtr(index))->LinkedNode(true);
}

nxBase* nxBase::OutputNode(int i) const {
  return (i >= 0 && i < NumOutputs()) ? outputs_[static_cast<size_t>(i)].node : nullptr;
}

int nxBase::OutputParamIndex(int i) const {
  return (i >= 0 && i < NumOutputs()) ? outputs_[static_cast<size_t>(i)].index : -1;
}

void nxBase::AttachOutput(nxBase* node, int index) {
  for (const Output& output : outputs_) {
    if (output.node == node && output.index == index) return;
  }
  outputs_.push_back({node, index});
}

int nxBase::DetachOutput(nxBase* node, int index) {
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    if (it->node == node && it->index == index) {
      outputs_.erase(it);
      break;
    }
  }
  return NumOutputs();
}

bool nxBase::IsLinkedToImpl(const nxBase* node, const nxString* paramName,
                            std::set<const nxBase*>& visited) const {
  // Each node is searched once, so shared downstream paths cost no more than the graph.
  if (!visited.insert(this).second) return false;
  for (const Output& output : outputs_) {
    if (output.node == node && (!paramName || output.node->ParamName(output.index) == *paramName)) {
      return true;
    }
  }
  for (const Output& output : outputs_) {
    if (output.node->IsLinkedToImpl(node, paramName, visited)) return true;
  }
  return false;
}

bool nxBase::IsLinkedTo(const nxBase* node) const {
  if (!node) return false;
  std::set<const nxBase*> visited;
  return IsLinkedToImpl(node, nullptr, visited);
}

bool nxBase::IsLinkedTo(const nxBase* node, const nxString& paramName) const {
  if (!node) return false;
  std::set<const nxBase*> visited;
  return IsLinkedToImpl(node, &paramName, visited);
}

namespace {
constexpr char kNodeCycles[] = "Node cycles!";
}  // namespace

bool nxBase::IsCircularLink(const nxBase* node) const {
  if (!node) return false;
  if (node == this || node->IsLinkedTo(this)) {
    nxOutMsg(kNodeCycles);
    return true;
  }
  return false;
}

void nxBase::ReportCircularLink(const nxBase* found, int index) const {
  nxOutMsg(kNodeCycles);
  RefuseCircularLink(found, index);
}

void nxBase::TriggerAllNodeLinks() {
  for (int i = 0; i < NumParams(); ++i) {
    if (ParamType(i) != kNxParamFile) continue;
    const nxFile* link = static_cast<const nxFile*>(ParamPtr(i));
    // A text read before its node existed and refused now as a loop is dropped: kept, it would
    // name the refused node to whoever looks the link up by its text, and be saved again.
    if (link->IsNodeLink() && !SetParam(i, link->LinkString(), this)) SetParam(i, nxString(), this);
  }
  const std::vector<nxBase*> children = children_;
  for (nxBase* child : children) {
    if (IsLiveNode(child)) child->TriggerAllNodeLinks();
  }
}
