// apNodeClient: the network engine's client for the project's nodes. Every engine item stands
// for one node; every engine edit (moves, sizes, links, enable states, groups, zoom and pan)
// is written back into node parameters, and every engine question is answered from the nodes.
#pragma once

#include <array>
#include <memory>
#include <set>

#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_node_controller.h"
#include "lvlib/networkview/ng_renderer.h"
#include "nxlib/foundation/string.h"

class apApplicationWindow;
class apNetworkView;
class nxBase;

namespace Orvane {
class OVTooltip;
}

// What an item of this client carries: the node it stands for (not owned).
class apNodeClientData : public ngClientData {
 public:
  explicit apNodeClientData(nxBase* node_) : node(node_) {}
  ~apNodeClientData() override;
  void* GetClientObject() const override { return node; }
  nxBase* node;
};

// Minimum x, y, z, then maximum x, y, z.
using apItemsBox = std::array<double, 6>;

class apNodeClient : public ngClient {
 public:
  // Owns its collection, renderer and controller and attaches them to the engine; the view's
  // application window is taken now.
  explicit apNodeClient(apNetworkView* view);
  ~apNodeClient() override;

  // The engine's operations on the project's nodes.
  void* GetClientObject(ngNode* item) override { return NodeOf(item); }
  // The item of the node named by the item's node's "gui_group".
  ngNode* GetGroupItem(ngNode* item) override;
  void SetItemGroup(ngNode* group, ngNode* item) override;
  void ReservedHookA() override {}
  void ReservedHookB() override {}
  // "gui_node_pos" and "gui_use_node_pos" follow the item, announced to every other view.
  void OnItemMoved(ngNode* item) override;
  // "gui_node_size" follows the item, announced.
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
  // Zoom and pan live on the view's project node.
  void OnZoomChanged() override;
  void OnViewMoved() override;
  void Redraw() override;
  void ShowResizeCursorVertical() override;
  void ShowResizeCursorHorizontal() override;
  void ShowResizeCursorDiagonalTopLeft() override;
  void ShowResizeCursorDiagonalTopRight() override;
  void ShowDefaultCursor() override;
  // The item tooltip: shown only while the engine is idle.
  void BeginItemHover(ngNode* item) override;
  void EndItemHover(ngNode* item) override;
  void BeginButtonHover(ngItem* button) override;
  void EndButtonHover(ngItem*) override {}
  void OnMousePressed(const Orvane::OVMouseEvent* event) override;
  // For an item: its node and input number; otherwise the shown group and the external
  // input's index.
  void* GetTargetObject(const ngLinkTarget& target, int* input) override;
  void* GetTargetParam(const ngLinkTarget& target, int* number, int* param) override;
  void* GetSourceObject(const ngLinkSource& source, int* output) override;
  // The network point under the canvas point stays under it.
  void ZoomAbout(const nx2Vector& point, double steps) override;
  void Ungroup(const std::set<ngNode*>& items, const unsigned char& record) override;

  void ReleaseGLResources();
  apNetworkView* GetView() const { return view_; }
  apApplicationWindow* GetWindow() const { return window_; }
  Orvane::OVTooltip* GetTooltip() const { return tooltip_.get(); }
  // The node's item, or null.
  void SetItemNode(ngNode* item, nxBase* node);
  ngNode* FindItem(const void* node) const { return Items().FindItem(node); }
  ngNode* FindNodeItem(const void* node) const { return FindItem(node); }
  // The item's node; null for none and for a node that no longer exists.
  static nxBase* NodeOf(const ngNode* item);
  // Removes the items whose node no longer exists.
  void DropStaleItems();
  // The view's shown group, or null.
  nxBase* GetShownGroup() const;
  // Drops the item of a node that left the tree.
  void ForgetNode(const nxBase* node);

  // The text a link parameter of target holds so that it finds the source again.
  nxString MakeLinkText(const ngLinkSource& source, nxBase* target) const;
  // Writes the link into the node parameter the target stands for; nothing when it stands
  // for none.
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
  // Removes the node from the project with every update; the removal's answer.
  bool DeleteNode(nxBase* node);

  // Snapshots around an insertion: the nodes shown, then the items whose node was not.
  void GetAllItemNodes(std::set<nxBase*>& nodes) const;
  void GetItemsNotIn(const std::set<nxBase*>& snapshot, std::set<ngNode*>& items) const;
  // Placing inserted items in the visible part of the view.
  apItemsBox GetItemsBox(const std::set<ngNode*>& items) const;
  void FitViewToItems(const std::set<ngNode*>& items);
  void RevealItems(const std::set<ngNode*>& items);
  void CentreItemsInView(const std::set<ngNode*>& items);
  // The engine's update-and-draw pass.
  void DrawNetwork();

 private:
  void DestroyTooltip();

  apNetworkView* view_;          // not owned
  apApplicationWindow* window_;  // not owned
  // Destroyed in this order before the engine part.
  std::unique_ptr<ngNodeCollection> ownCollection_;
  std::unique_ptr<ngRenderer> ownRenderer_;
  std::unique_ptr<ngNodeController> ownController_;
  std::unique_ptr<Orvane::OVTooltip> tooltip_;
};
