// apNodeClient: the network engine's client for the project's nodes: one item per child of
// the node whose network is shown, one input per node-link parameter, and the translation of
// engine edits (links, enable states, groups) back into the nodes.
#pragma once

#include <set>

#include "lvlib/networkview/ng_client.h"

class nxBase;

// What an item of this client carries: the node it stands for.
class apNodeClientData : public ngClientData {
 public:
  explicit apNodeClientData(nxBase* node_) : node(node_) {}
  ~apNodeClientData() override;
  void* GetClientObject() const override { return node; }
  nxBase* node;
};

class apNodeClient : public ngClient {
 public:
  explicit apNodeClient(nxBase* shown) : shown_(shown) {}
  ~apNodeClient() override;

  nxBase* GetShownNode() const { return shown_; }
  void SetShownNode(nxBase* node);
  // Makes the items again from the shown node's children and their links.
  void Rebuild();
  // The item of a node of the shown network, or null.
  ngNode* FindNodeItem(const void* node) const { return items_.FindItem(node); }
  static nxBase* NodeOf(const ngNode* item);
  // Drops the item of a node that left the tree.
  void ForgetNode(const nxBase* node);

  // Connects the source to the target in the engine unless the link would be circular; true
  // only when the source differed.
  bool SetLinkSource(const ngLinkSource& source, const ngLinkTarget& target);
  // Writes the link into the node parameter the target stands for; nothing when it stands for
  // none.
  void ApplyLinkToNode(const ngLinkSource& source, const ngLinkTarget& target);
  // Ends a link drag from source, begun on startTarget (empty for a new link), dropped on
  // target (onInput) or on nothing: the link leaves its start, joins the target, and the
  // change is one undo entry. A drop back on its start changes and records nothing.
  void DropLink(const ngLinkSource& source, const ngLinkTarget& startTarget,
                const ngLinkTarget& target, bool onInput);
  // Empties the node parameter the target stands for.
  void ClearNodeLink(const ngLinkTarget& target);
  // The item's node "enable" := on (forced), and the item drawn so.
  void SetNodeEnabled(ngNode* item, bool on);

  // Takes the nodes out of their groups and deletes every group left without members; with
  // record not 0 the change is one "Ungroup" undo entry.
  void UngroupNodes(const std::set<nxBase*>& nodes, const unsigned char& record);
  // The nodes of the whole project tree whose network group is the group.
  static int CountNodesInGroup(nxBase* group);
  // The node's "gui_group" := the group's name, empty for none.
  static void SetNodeGroup(nxBase* group, nxBase* node);
  // Removes the node from the project with every update.
  void DeleteNode(nxBase* node);

 private:
  // The node-link parameter behind the target's input, or -1.
  int TargetParam(const ngLinkTarget& target, nxBase*& node) const;

  nxBase* shown_;
};
