// apNodeClient: the network engine's client for the project's nodes: one item per child of
// the node whose network is shown, one input per node-link parameter, and the translation of
// engine edits (links, enable states, groups) back into the nodes.
#pragma once

#include <memory>
#include <set>

#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_node_controller.h"
#include "lvlib/networkview/ng_renderer.h"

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
  // Owns its collection, renderer and controller and attaches them to the engine.
  explicit apNodeClient(nxBase* shown);
  ~apNodeClient() override;

  // The engine's operations on the project's nodes.
  void* GetClientObject(ngNode* item) override { return NodeOf(item); }
  // The item of the node named by the item's node's "gui_group".
  ngNode* GetGroupItem(ngNode* item) override;
  void SetItemGroup(ngNode* group, ngNode* item) override;
  void ReservedHookA() override {}
  void ReservedHookB() override {}
  // "gui_node_pos" and "gui_use_node_pos" follow the item.
  void OnItemMoved(ngNode* item) override;
  // "gui_node_size" follows the item.
  void OnItemResized(ngNode* item) override;
  void Connect(const ngLinkSource& source, const ngLinkTarget& target) override;
  void Disconnect(const ngLinkTarget& target) override;
  bool CanConnect(const ngLinkSource& source, const ngLinkTarget& target, bool* circular) override;
  void DeleteItem(ngNode* item) override;
  bool CanDeleteItem(ngNode* item) override;
  // The node's "enable", and the item's input flags: a disabled item's inputs are inactive
  // but for a main input; an enabled one's follow their parameters' activation.
  void SetItemEnabled(ngNode* item, bool on) override;
  bool CanEnableItem(ngNode* item) override;
  // The view's zoom, offset and redraws are the view's to keep; this client holds no view.
  void OnZoomChanged() override {}
  void OnViewMoved() override {}
  void Redraw() override {}
  void ShowResizeCursorVertical() override;
  void ShowResizeCursorHorizontal() override;
  void ShowResizeCursorDiagonalTopLeft() override;
  void ShowResizeCursorDiagonalTopRight() override;
  void ShowDefaultCursor() override;
  // For an item: its node and input number; otherwise the shown node and the external
  // input's index.
  void* GetTargetObject(const ngLinkTarget& target, int* input) override;
  void* GetTargetParam(const ngLinkTarget& target, int* number, int* param) override;
  void* GetSourceObject(const ngLinkSource& source, int* output) override;
  void Ungroup(const std::set<ngNode*>& items, const unsigned char& record) override;

  nxBase* GetShownNode() const { return shown_; }
  void SetShownNode(nxBase* node);
  // Makes the items again from the shown node's children and their links.
  void Rebuild();
  // The item of a node of the shown network, or null.
  ngNode* FindNodeItem(const void* node) const { return Items().FindItem(node); }
  static nxBase* NodeOf(const ngNode* item);
  // Drops the item of a node that left the tree.
  void ForgetNode(const nxBase* node);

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
  // Destroyed before the engine part, the collection first.
  std::unique_ptr<ngNodeController> ownController_;
  std::unique_ptr<ngRenderer> ownRenderer_;
  std::unique_ptr<ngNodeCollection> ownCollection_;
};
