// The clip data of a selection: categories and the connections across its edge.
#include "lvlib/networkview/clip_data.h"

#include <algorithm>

#include "nxlib/foundation/console.h"
#include "nxlib/nodes/base.h"

namespace {

// Matches a selection's nodes to category groups by walking out through their gui groups, and
// lists the selection's outputs and incoming links as connection records. Both connection getters
// share one pass, ComputeConnections, which fills both lists and sets computed_, so whichever
// getter runs first fixes the selection for both. Outputs are scanned first, because the nodes
// found to feed an outside node are where the main-input chains are then traced back from.
constexpr char kMainInput[] = "input_node";

apClipConnection Connection(const nxBase& node, int index, bool first, bool second) {
  apClipConnection c;
  c.path = node.NameAndPath();
  c.index = index;
  c.connected = first ? 1 : 0;
  c.preferred = second ? 1 : 0;
  return c;
}

}  // namespace

apClipData::apClipData()
    : categories_{"Atmosphere", "Cameras", "Lighting", "Objects",
                  "Renderers",  "Shaders", "Terrain",  "Water"} {}

std::vector<nxString> apClipData::GetCategoriesOfNodes(const std::set<nxBase*>& selection) const {
  std::vector<nxString> found;
  for (nxBase* node : selection) {
    if (!node) continue;
    // A group chain that loops back stops once it revisits a group.
    std::set<nxBase*> seen;
    for (nxBase* group = node->GuiGroupNode(); group && seen.insert(group).second;
         group = group->GuiGroupNode()) {
      // The comparison is exact, so it relies on Humanized to turn a group named "lighting" into
      // "Lighting". The humanized name is also what is returned.
      const nxString name = group->Name().Humanized();
      if (std::find(categories_.begin(), categories_.end(), std::string(name.Str())) !=
          categories_.end()) {
        found.push_back(name);
        break;
      }
    }
  }
  return found;
}

std::vector<apClipConnection> apClipData::GetInputConnections(const std::set<nxBase*>& selection) {
  if (!computed_) ComputeConnections(selection);
  return incoming_;
}

std::vector<apClipConnection> apClipData::GetOutputConnections(const std::set<nxBase*>& selection) {
  if (!computed_) ComputeConnections(selection);
  return outgoing_;
}

void apClipData::ComputeConnections(const std::set<nxBase*>& selection) {
  // Clearing first lets a direct call work out a new selection, while the getters come here only
  // until computed_ is set.
  incoming_.clear();
  outgoing_.clear();
  auto selected = [&](nxBase* node) { return selection.count(node) != 0; };

  // Outgoing, remembering the nodes that feed a node outside.
  std::set<nxBase*> feedsOutside;
  for (nxBase* n : selection) {
    if (!n) continue;
    const int k = n->NumOutputs();
    if (k < 1) {
      outgoing_.push_back(Connection(*n, -1, false, false));
      continue;
    }
    for (int i = 0; i < k; ++i) {
      nxBase* o = n->OutputNode(i);
      // In P -> Q -> R -> T with Q and R selected, Q's output gives connected 1 and preferred 0,
      // R's gives 1 and 1.
      const bool outside = o && !selected(o);
      if (outside) feedsOutside.insert(n);
      outgoing_.push_back(Connection(*n, i, o != nullptr, outside));
    }
  }

  // Incoming: empty links at once, links from outside after, main inputs last.
  struct Link {
    nxBase* node;
    int param;
    nxBase* source;
  };
  std::vector<Link> links;
  for (nxBase* n : selection) {
    if (!n) continue;
    for (int j = 0; j < n->NumParams(); ++j) {
      if (!n->IsParamExternalLink(j)) continue;
      nxBase* m = n->LinkedNode(n->ParamName(j));
      if (!m)
        incoming_.push_back(Connection(*n, j, false, false));
      else
        links.push_back({n, j, m});
    }
  }
  std::vector<Link> mainInputs;
  for (const Link& l : links) {
    // A link between two selected nodes does not cross the edge and gets no record.
    if (selected(l.source)) continue;
    if (l.node->ParamName(l.param) == nxString(kMainInput))
      mainInputs.push_back(l);
    else
      incoming_.push_back(Connection(*l.node, l.param, true, false));
  }
  if (!mainInputs.empty() && !feedsOutside.empty()) {
    // Where each chain that leaves the selection enters it.
    for (nxBase* x : feedsOutside) {
      // v is the node being looked at and u the one it feeds. From R in that chain, u = R and v =
      // Q; Q is selected, so u = Q and v = P; P is outside, which makes Q the entry.
      nxBase* u = x;
      nxBase* v = x->LinkedNode(nxString(kMainInput));
      bool ended = v == nullptr;
      std::set<nxBase*> walked;
      while (!ended && selected(v)) {
        nxBase* w = v->LinkedNode(nxString(kMainInput));
        // Without a further main input the chain starts inside the selection, and a node walked
        // before means a loop. Neither has an entry.
        if (!w || !walked.insert(v).second) {
          ended = true;
          break;
        }
        u = v;
        v = w;
      }
      if (ended) continue;
      nxPrintDebugMessage(nxString("Link: ") + v->NameAndPath());
      nxPrintDebugMessage(nxString("Prev node: ") + u->NameAndPath());
      for (const Link& l : mainInputs)
        if (l.node == u) {
          incoming_.push_back(Connection(*u, l.param, true, true));
          break;
        }
    }
  }
  // This lists the preferred entries a second time, so Q above appears as 1, 1 and then as 1, 0.
  for (const Link& l : mainInputs) incoming_.push_back(Connection(*l.node, l.param, true, false));
  computed_ = true;
}
