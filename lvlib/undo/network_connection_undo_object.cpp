// Recording and undoing link drags of the network view.
#include "lvlib/undo/network_connection_undo_object.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_link.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/node_client.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/nodes/base.h"

namespace {
constexpr uint64_t kConnectionBaseSize = 161;
constexpr uint64_t kConnectionMinimumSize = 408;
constexpr int32_t kLinkDragUndoKind = 9;

// An empty path stands for "no node": it comes back without a client and for an item that has no
// project node. IsSet() then treats such an end as missing unless it has a port or an external
// input.
nxString PathOf(const apNodeClient* client, const ngNode* item) {
  nxBase* node = client ? apNodeClient::NodeOf(item) : nullptr;
  return node ? node->NameAndPath() : nxString();
}

// Copies an engine link end into plain values, so that the record holds no pointer into the view.
// Each call makes a new port object, and two records taken from the same port therefore compare
// unequal.
LV2UndoLinkSource SourceRecord(const apNodeClient* client, const ngLinkSource& source) {
  LV2UndoLinkSource record;
  record.nodePath = PathOf(client, source.node);
  record.number = source.output;
  if (source.port) {
    record.port = std::make_shared<LV2UndoNetworkInput>();
    record.port->portNumber = source.port->GetNumber();
  }
  return record;
}

LV2UndoLinkTarget TargetRecord(const apNodeClient* client, const ngLinkTarget& target) {
  LV2UndoLinkTarget record;
  record.nodePath = PathOf(client, target.node);
  record.number = target.input;
  if (target.external) {
    record.externalInput = std::make_shared<LV2UndoNetworkOutput>();
    record.externalInput->index = target.external->GetIndex();
    // The external input's own source is recorded with it, so that Target() can rebuild the input
    // together with what feeds it.
    record.externalInput->source = SourceRecord(client, ngLinkSource(*target.external));
  }
  return record;
}

// Engine terms of records for the length of one Perform: the ports and external inputs made
// for them live here.
class EngineTerms {
 public:
  // Looks the node up anew at undo time. The result is null for an empty path, a node that is
  // gone, a missing view or a node the view has no item for, so callers must test it.
  ngNode* ItemOf(const nxString& path) {
    apNetworkView* view = LV2UndoObject::GetNetworkView();
    nxBase* node = path.Length() > 0 ? LV2UndoObject::FindNode(path) : nullptr;
    return view && node ? view->FindNodeItem(node) : nullptr;
  }
  ngLinkSource Source(const LV2UndoLinkSource& record) {
    ngLinkSource source(ItemOf(record.nodePath), record.number);
    if (record.port) {
      // The link ends get raw pointers to these objects. Each object has its own heap allocation,
      // so the pointers stay valid when the vector grows.
      ports_.push_back(std::make_unique<ngPortID>());
      ports_.back()->SetNumber(record.port->portNumber);
      source.port = ports_.back().get();
    }
    return source;
  }
  ngLinkTarget Target(const LV2UndoLinkTarget& record) {
    ngLinkTarget target(ItemOf(record.nodePath), record.number);
    if (record.externalInput) {
      externals_.push_back(std::make_unique<ngExternalInput>());
      externals_.back()->SetIndex(record.externalInput->index);
      // Source() may add a port of its own to ports_, which keeps the nested port alive as long as
      // the external input that uses it.
      externals_.back()->SetSource(Source(record.externalInput->source));
      target.external = externals_.back().get();
    }
    return target;
  }

 private:
  std::vector<std::unique_ptr<ngPortID>> ports_;
  std::vector<std::unique_ptr<ngExternalInput>> externals_;
};

// Restores one recorded link, first in the view's terms and then on the node. If either record is
// unset it does nothing, so callers may pass the empty start of a newly drawn link.
void Relink(apNodeClient* client, EngineTerms& terms, const LV2UndoLinkSource& sourceRecord,
            const LV2UndoLinkTarget& targetRecord) {
  if (!client || !sourceRecord.IsSet() || !targetRecord.IsSet()) return;
  const ngLinkSource source = terms.Source(sourceRecord);
  const ngLinkTarget target = terms.Target(targetRecord);
  // A node the view does not show cannot be linked from here.
  if (!target.node && !target.external) return;
  // Connecting an external input then always counts as a change.
  if (!target.node) target.external->ClearSource();
  // The node is written only when SetLinkSource() returns true.
  if (client->SetLinkSource(source, target)) client->ApplyLinkToNode(source, target);
}
}  // namespace

bool LV2UndoLinkSource::operator==(const LV2UndoLinkSource& other) const {
  // Compares the port pointers, not the port numbers. A copied undo object shares its ports with
  // the first and can still be equal to it.
  return nodePath == other.nodePath && number == other.number && port == other.port;
}

bool LV2UndoLinkTarget::operator==(const LV2UndoLinkTarget& other) const {
  if (!(nodePath == other.nodePath) || number != other.number) return false;
  // Two targets without an external input match here, and one with against one without does not.
  // When both have one, index and source are compared by value, so the objects need not be shared.
  if (!externalInput || !other.externalInput) return !externalInput && !other.externalInput;
  return externalInput->index == other.externalInput->index &&
         externalInput->source == other.externalInput->source;
}

LV2NetworkConnectionUndoObject::~LV2NetworkConnectionUndoObject() = default;

LV2NetworkConnectionUndoObject& LV2NetworkConnectionUndoObject::operator=(
    const LV2NetworkConnectionUndoObject& other) {
  // The base part is copied first, then each field by hand. A new field has to be added here as
  // well, although the defaulted copy constructor would pick it up by itself.
  LV2UndoObject::operator=(other);
  isConnect = other.isConnect;
  source = other.source;
  startTarget = other.startTarget;
  target = other.target;
  formerSource = other.formerSource;
  return *this;
}

void LV2NetworkConnectionUndoObject::Set(apNodeClient* client, const ngLinkSource& source_,
                                         const ngLinkTarget& startTarget_,
                                         const ngLinkTarget& target_,
                                         const ngLinkSource& formerSource_,
                                         const bool& isConnect_) {
  // The engine ends are needed only during this call, since the records keep paths and numbers.
  // The description is built last because it reads the new source and target.
  source = SourceRecord(client, source_);
  startTarget = TargetRecord(client, startTarget_);
  target = TargetRecord(client, target_);
  formerSource = SourceRecord(client, formerSource_);
  isConnect = isConnect_;
  UpdateDescription();
}

void LV2NetworkConnectionUndoObject::UpdateDescription() {
  const std::string from = source.nodePath.Str();
  const std::string to = target.nodePath.Str();
  // The text names `target` for a disconnect too, so the caller has to pass the input that was let
  // go there as well as in startTarget, which is the one Perform() links again.
  SetDescription(isConnect ? "Connect the output of " + from + " to " + to
                           : "Disconnect " + from + " from " + to);
}

bool LV2NetworkConnectionUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  if (!LV2UndoObject::IsThisYou(other)) return false;
  const auto* that = dynamic_cast<const LV2NetworkConnectionUndoObject*>(other.get());
  return that && that->isConnect == isConnect && that->source == source &&
         that->startTarget == startTarget && that->target == target &&
         that->formerSource == formerSource;
}

void LV2NetworkConnectionUndoObject::Perform() {
  apNetworkView* view = GetNetworkView();
  apNodeClient* client = view ? view->GetClient() : nullptr;
  if (!client) return;
  LV2UndoManager* manager = LV2UndoManager::Current();
  bool taken = false;
  nxUndoToken token;
  // The token spans all the relinking below and is given back at the end only if `taken` says that
  // this call got it.
  if (manager) token = manager->StartUndoToken(nxUndoOperation(kLinkDragUndoKind), taken);
  // Must live until the last client call, because the link ends made below point into it.
  EngineTerms terms;
  if (isConnect) {
    // Empties the input the link was dropped on, then puts back what was there before. Take a link
    // from A moved from C to D, where B fed D: D is cleared, A goes back to C, and B goes back to
    // D.
    const ngLinkTarget now = terms.Target(target);
    // When the view shows another network, neither is found and nothing is cleared.
    if (now.node || now.external) {
      // The two calls belong together: one clears the link in the view's terms, the other clears
      // it on the node.
      client->ClearLinkTarget(now);
      client->ClearNodeLink(now);
    }
    // With equal start and target there is no earlier input to return the link to.
    if (!(startTarget == target)) Relink(client, terms, source, startTarget);
    if (formerSource.IsSet()) Relink(client, terms, formerSource, target);
  } else {
    Relink(client, terms, source, startTarget);
  }
  if (manager && taken) manager->ClearUndoToken(token);
}

uint64_t LV2NetworkConnectionUndoObject::GetSize() const {
  // The paths count only once they total more than 247 characters, as 161 + 247 = 408. One path of
  // 300 gives 461, while an empty entry reports 408.
  const uint64_t size = kConnectionBaseSize + source.nodePath.Length() +
                        startTarget.nodePath.Length() + target.nodePath.Length() +
                        formerSource.nodePath.Length();
  return std::max(size, kConnectionMinimumSize);
}
