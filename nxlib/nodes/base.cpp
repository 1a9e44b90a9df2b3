// nxBase: construction and destruction, and the notices that bubble up the tree. The tree,
// names, parameters, values, text forms and links are in the base_*.cpp files beside it.
#include "nxlib/nodes/base.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "nxlib/nodes/base_internal.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_filters.h"
#include "nxlib/nodes/node_serial.h"
#include "nxlib/nodes/param_report.h"
#include "nxlib/nodes/undo_hooks.h"

const char* const kNxParamNoDisplayName = "#!}EMPTY{#!";
const char* const kNxUnregisteredClassName = "UNREGISTERED_CLASS";

namespace {

// Every node alive with its serial, so that notices walking a copied list skip nodes that a
// handler destroyed, and so that a node made where a destroyed one lay is never taken for it.
// Locked: helper nodes (hints, heightfields) may be made on worker threads.
std::mutex& LiveNodesMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
std::unordered_map<const nxBase*, uint64_t>& LiveNodes() {
  static auto* nodes = new std::unordered_map<const nxBase*, uint64_t>;
  return *nodes;
}
// The last serial given, under the same lock; 64 bits never run out within a process.
uint64_t lastSerial = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

nxBase::nxBase() {
  {
    std::lock_guard<std::mutex> lock(LiveNodesMutex());
    LiveNodes()[this] = ++lastSerial;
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

uint64_t nxNodeSerial(const nxBase* node) {
  if (!node) return 0;
  std::lock_guard<std::mutex> lock(LiveNodesMutex());
  const auto found = LiveNodes().find(node);
  return found != LiveNodes().end() ? found->second : 0;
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
