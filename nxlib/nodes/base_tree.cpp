// nxBase: the tree of children, names and paths, tags, bundles and content folders.
#include "nxlib/nodes/base.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "nxlib/nodes/base_internal.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"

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
    nxbase_detail::ForEachNumbering(name_, [&](size_t stemLength, int n) {
      if (stemLength == stem.Length() && std::memcmp(name_.Str(), stem.Str(), stemLength) == 0) {
        own = n;
      }
    });
    if (own > 0 && own < start && !NodeInScope(nxbase_detail::Numbered(stem, own), this, nullptr)) {
      candidate = nxbase_detail::Numbered(stem, own);
    } else {
      for (int n = start;; ++n) {
        candidate = nxbase_detail::Numbered(stem, n);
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
  nxOutMsg("Content path for children of " + nxbase_detail::Quoted(NameAndPath()) + " set to " +
           nxbase_detail::Quoted(folder));
}

nxString nxBase::AbsoluteContentFilePathForChildren() const {
  if (contentPathForChildren_.Length() > 0) return contentPathForChildren_;
  if (parent_) return parent_->AbsoluteContentFilePathForChildren();
  return orphanedContentPath_;
}

nxString nxBase::ContentFilePath() const {
  return parent_ ? parent_->AbsoluteContentFilePathForChildren() : orphanedContentPath_;
}
