// ngClient: the network engine of one view: its interaction state, its queries on items, links
// and group frames, and the document reached only through the virtual operations a concrete
// client supplies (their order is part of the contract).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>

#include "lvlib/networkview/ng_box.h"
#include "lvlib/networkview/ng_group_node_tree.h"
#include "lvlib/networkview/ng_link.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/ng_node_collection.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/core/timer.h"
#include "orvane/input/cursor.h"
#include "ovmessenger/messenger.h"

class ngBookmarkManager;
class ngItem;
class ngNodeController;
class ngRenderer;

namespace Orvane {
class OVMouseEvent;
}

// Action codes of the network view's input bindings that the engine tells apart.
enum : uint32_t {
  kNgDefaultClickAction = 16,    // networkViewDefaultClick
  kNgAddToSelectionAction = 17,  // networkViewAddToSelectionClick
  kNgScrollAction = 19,          // networkViewScrollKey
  kNgZoomAction = 20,            // networkViewZoomKey
  kNgZoomInAction = 21,          // networkViewZoomInKey
  kNgZoomOutAction = 22,         // networkViewZoomOutKey
  kNgWindowedZoomAction = 31,    // networkViewWindowedZoomKey
};

// What the engine writes back into the action code to tell the view what is happening.
enum : uint32_t {
  kNgActionSelectRectangle = 26,
  kNgActionConnect = 27,
  kNgActionMoveItems = 28,
  kNgActionReconnect = 29,
  kNgActionResize = 30,
};

class ngClient : public Orvane::OVMessenger {
 public:
  // Ports and external inputs every client has room for, numbered from 0.
  static constexpr int kPortSlots = 16;

  ngClient();
  ngClient(const ngClient&) = delete;
  ngClient& operator=(const ngClient&) = delete;
  ~ngClient() override;

  // What a concrete client supplies, in this order.
  // The document object an item stands for, or null.
  virtual void* GetClientObject(ngNode* item) = 0;
  // The frame whose document object holds the item's object; null for top level.
  virtual ngNode* GetGroupItem(ngNode* item) = 0;
  // The item's object joins the frame's object (null: top level) in the document.
  virtual void SetItemGroup(ngNode* group, ngNode* item) = 0;
  virtual void ReservedHookA() = 0;
  virtual void ReservedHookB() = 0;
  virtual void OnItemMoved(ngNode* item) = 0;
  virtual void OnItemResized(ngNode* item) = 0;
  virtual void Connect(const ngLinkSource& source, const ngLinkTarget& target) = 0;
  virtual void Disconnect(const ngLinkTarget& target) = 0;
  // Sets *circular when the refusal is because of a cycle.
  virtual bool CanConnect(const ngLinkSource& source, const ngLinkTarget& target,
                          bool* circular) = 0;
  virtual void DeleteItem(ngNode* item) = 0;
  virtual bool CanDeleteItem(ngNode* item) = 0;
  virtual void SetItemEnabled(ngNode* item, bool on) = 0;
  virtual bool CanEnableItem(ngNode* item) = 0;
  virtual void OnZoomChanged() = 0;
  virtual void OnViewMoved() = 0;
  virtual void Redraw() = 0;
  virtual void ShowResizeCursorVertical() = 0;
  virtual void ShowResizeCursorHorizontal() = 0;
  virtual void ShowResizeCursorDiagonalTopLeft() = 0;
  virtual void ShowResizeCursorDiagonalTopRight() = 0;
  virtual void ShowDefaultCursor() = 0;
  // Hover of items and bar buttons; x and y in canvas pixels, point in network units.
  virtual void UpdateHover(double x, double y, const nx2Vector& point);
  virtual void BeginItemHover(ngNode* /*item*/) {}
  virtual void EndItemHover(ngNode* /*item*/) {}
  virtual void BeginButtonHover(ngItem* /*button*/) {}
  virtual void EndButtonHover(ngItem* /*button*/) {}
  // Follows the frame under a drag: the drop group, marked (blinking) only while moving.
  virtual void UpdateDropTarget(const nx2Vector& point);
  virtual void BeginDropTarget(ngNode* /*group*/) {}
  virtual void EndDropTarget(ngNode* /*group*/) {}
  // A press reached the engine, before it acts on it.
  virtual void OnMousePressed(const Orvane::OVMouseEvent* /*event*/) {}
  // The document object and input number behind a target.
  virtual void* GetTargetObject(const ngLinkTarget& target, int* input) = 0;
  virtual void* GetTargetParam(const ngLinkTarget& target, int* number, int* param) = 0;
  virtual void* GetSourceObject(const ngLinkSource& source, int* output) = 0;
  // The zoom times 1.1 to the power of steps, within [0.01, 10].
  virtual void ZoomAbout(const nx2Vector& point, double steps);
  // Takes the items out of their frames, deleting a frame only when all its items were given.
  virtual void Ungroup(const std::set<ngNode*>& items, const unsigned char& record) = 0;
  // 100 milliseconds, repeating; each tick asks for a redraw so the drop target blinks.
  virtual void StartDropTargetTimer();
  // Stops the timer and asks for one more redraw.
  virtual void StopDropTargetTimer();

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Pointer handlers: x and y in canvas pixels with y up; the action is read and may be
  // overwritten with what the engine is doing (kNgAction...).
  void MousePressed(uint32_t& action, const Orvane::OVMouseEvent* event, double x, double y);
  void MouseDragged(uint32_t& action, const Orvane::OVMouseEvent* event, double x, double y);
  void MouseReleased(uint32_t& action, const Orvane::OVMouseEvent* event, double x, double y);
  // The pass run before every redraw: hovered ports, lit states, cursors, overlap warnings
  // and the link preview.
  void UpdateAndDraw();

  // Hit tests on network points, edges included; the first item in list order wins.
  static bool HitBox(const ngNode& item, const nx2Vector& point);
  static bool HitTitle(const ngNode& item, const nx2Vector& point);
  ngNode* FindItemAtTitle(const nx2Vector& point) const;
  // Mode 0 shows the cursor of the edge under the point; mode 1 starts resizing there. True
  // when an edge is under the point.
  bool TestResizeEdges(ngNode* item, const nx2Vector& point, int mode);
  // The port under the point: only the nearer of the best output and the best input is
  // kept, the output on a tie; the other comes back empty.
  void FindNearestPorts(const nxVector& point, ngLinkSource& source, ngLinkTarget& target);

  // Called once by the concrete client's constructor; none of the three is owned.
  void Attach(ngNodeCollection* collection, ngRenderer* renderer, ngNodeController* controller);
  ngNodeCollection& Items() { return *collection_; }
  const ngNodeCollection& Items() const { return *collection_; }
  ngRenderer* GetRenderer() const { return renderer_; }
  ngNodeController* GetController() const { return controller_; }
  ngBookmarkManager* GetBookmarks() const { return bookmarks_.get(); }
  // For drawing the buttons: the bar stays alive for the call.
  std::shared_ptr<ngBookmarkManager> GetBookmarksShared() const { return bookmarks_; }

  // Counts are at least 0; storage grows past 16 when asked, keeping the numbering.
  int32_t GetPortCount() const { return portCount_; }
  void SetPortCount(int32_t count);
  // Null outside the storage.
  ngPortID* GetPort(int32_t i);
  nxString GetPortName(int32_t i) const;
  void SetPortName(int32_t i, const nxString& name);
  int32_t GetExternalInputCount() const { return externalInputCount_; }
  void SetExternalInputCount(int32_t count);
  ngExternalInput* GetExternalInput(int32_t i);
  nxString GetExternalInputName(int32_t i) const;
  void SetExternalInputName(int32_t i, const nxString& name);

  ngNode* CreateItem() { return collection_->CreateItem(); }
  // The engine's item only; the document is the client's DeleteItem.
  void RemoveItem(ngNode* item);
  // Drops every interaction record that points at the item (null: at any item), so that
  // nothing points at an item after it is gone.
  void ForgetItem(const ngNode* item);
  void SelectAll();
  // Lit states stay.
  void DeselectAll();
  void SelectItems(const std::set<ngNode*>& items);
  void CollectSelected(std::set<ngNode*>& items) const;
  // Moves the item and everything feeding it by the offset, with pushNeighbours also the
  // items just above them; frames reaching below the item grow instead of moving.
  void PushUpstream(ngNode* item, const nxVector& offset, bool pushNeighbours);

  // The link would close a cycle among the document objects.
  bool IsCircular(const ngLinkSource& source, const ngLinkTarget& target);
  // Stores the source in the target unless circular; true only when the source changed.
  bool SetLinkSource(const ngLinkSource& source, const ngLinkTarget& target);
  // Empties the item's input source, or the external input's source.
  void ClearLinkTarget(const ngLinkTarget& target);
  const ngLinkTarget& GetHoveredTarget() const { return hoverTarget_; }
  bool IsHoveredTarget(const ngLinkTarget& target) const { return target == hoverTarget_; }
  bool IsHoveredSource(const ngLinkSource& source) const { return source == hoverSource_; }

  void ZoomAt(uint32_t action, int steps, double x, double y);
  // Margins of 90 pixels left and 30 elsewhere, never beyond maxZoom.
  void FrameAll(float speed, float maxZoom);
  // Zoom capped at 1 with capAtOne, else at the current zoom.
  void FrameItem(ngNode* item, bool capAtOne, float speed);
  // The selection or zoom rectangle, sorted, z 0.
  ngBox GetRectangle() const;
  // The option all renderers share: whether clipped node texts are drawn.
  void SetRendererDrawFlag(bool on);

  // Group frames.
  bool IsInsideGroup(ngNode* item, ngNode* frame);
  bool IsDirectlyInGroup(ngNode* item, ngNode* frame);
  bool HasSelectedAncestor(ngNode* item);
  int CountItemsInGroup(ngNode* frame);
  void BuildGroupTree(const std::set<ngNode*>& items, ngGroupNodeTree& tree);
  void BuildGroupTreeOfAll(ngGroupNodeTree& tree);
  // The one frame all top-level members share (null: top level); false when they differ.
  bool CommonGroup(const ngGroupNodeTree& tree, ngNode*& frame);
  void MoveToGroup(const ngGroupNodeTree& tree, ngNode* frame);
  // The first item whose box holds the point, in x and y, edges included.
  ngNode* FindItemAt(const nx2Vector& point) const;
  ngNode* FindDropGroup(const nx2Vector& point, const std::set<ngNode*>& selected);
  ngNode* ChooseGroup(const std::set<ngNode*>& candidates);
  // The frame takes every item lying strictly inside it, as one "Group Capture Nodes" entry.
  void CaptureIntoGroup(ngNode* frame);
  // The frame's members move to its own frame, as one "Group Release Nodes" entry.
  void ReleaseFromGroup(ngNode* frame);
  // Puts the items into the frame, recording nothing for undo; the moved ones go into moved.
  void AssignToGroup(ngNode* frame, const ngBox& box, const std::set<ngNode*>& items,
                     std::set<ngNode*>& moved);
  bool CheckOverlapWarning(ngNode* item, const std::set<ngNode*>& frames);
  // Every item's overlap warning from scratch.
  void UpdateOverlapWarnings();

  ngNode* GetDropGroup() const { return dropGroup_; }
  bool IsMoving() const { return moving_; }
  void SetMoving(bool on) { moving_ = on; }
  uint32_t GetLastAction() const { return lastAction_; }
  bool IsLinking() const { return linking_; }
  bool IsLinkValid() const { return linkValid_; }
  bool IsLinkRefused() const { return linkRefused_; }
  bool IsSelecting() const { return selecting_; }
  bool IsZoomSelecting() const { return zoomSelecting_; }
  bool IsPressHeld() const { return pressHeld_; }
  ngNode* GetPressedItem() const { return pressedItem_; }
  ngNode* GetResizeItem() const { return resizeItem_; }
  ngNode* GetHoveredItem() const { return hoverNode_; }
  ngItem* GetHoveredButton() const { return hoverButton_; }
  const ngLinkSource& GetHoveredSource() const { return hoverSource_; }
  const nxUndoToken& GetHeldUndoToken() const { return undoToken_; }
  Orvane::OVTimer& GetDropTargetTimer() { return timer_; }

 protected:
  // Gives up the recorded drop group: ended, unmarked, the timer stopped.
  void EndDropGroup();
  // The network point under a canvas point.
  nxVector ToNetwork(double x, double y) const;
  void StartLinkDrag(const ngLinkSource& source);
  // Holds a kind-9 undo token for the link drag unless one is held.
  void HoldLinkUndoToken();
  void ReleaseResize();
  void ReleaseMove();
  // Ends a link drag; a drop with any action but the default click counts as on nothing.
  void ReleaseLink(uint32_t action);

  ngNodeCollection* collection_ = nullptr;
  ngRenderer* renderer_ = nullptr;
  ngNodeController* controller_ = nullptr;
  std::shared_ptr<ngBookmarkManager> bookmarks_;
  int32_t portCount_ = 0;
  std::deque<ngPortID> ports_;  // a deque: links keep pointers to its elements
  int32_t externalInputCount_ = 0;
  std::deque<ngExternalInput> externalInputs_;
  uint32_t lastAction_ = 0;
  nx2Vector pointer_;
  nx2Vector pressPoint_;
  ngNode* pressedItem_ = nullptr;
  bool moving_ = false;
  bool pressHeld_ = false;
  bool linking_ = false;
  ngLinkSource linkSource_;
  ngLinkTarget linkTarget_;
  nxVector linkStart_, linkEnd_;
  bool linkValid_ = false, linkRefused_ = false, linkCircular_ = false;
  bool relinking_ = false;
  ngNode* resizeItem_ = nullptr;
  bool resizeLeft_ = false, resizeRight_ = false, resizeBottom_ = false, resizeTop_ = false;
  ngLinkSource relinkSource_;
  ngLinkTarget relinkTarget_;
  ngLinkSource hoverSource_;
  ngLinkTarget hoverTarget_;
  ngLinkTarget startTarget_;
  nxUndoToken undoToken_;
  ngNode* hoverNode_ = nullptr;
  ngNode* dropGroup_ = nullptr;
  ngItem* hoverButton_ = nullptr;
  bool selecting_ = false;
  bool zoomSelecting_ = false;
  nx2Vector rectangleStart_, rectangleEnd_;
  Orvane::OVTimer timer_;
  Orvane::OVCursor zoomCursor_;
};
