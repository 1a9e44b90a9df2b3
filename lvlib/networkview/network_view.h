// apNetworkView: the OpenGL canvas that shows the node network of one group of the project
// (its top level or the inside of a group node) through its engine client, keeps the items in
// step with the nodes, places nodes without a position and follows the core hub's network
// messages. Headless the canvas never draws, but everything else runs when called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/app/ogl_button.h"
#include "lvlib/app/project.h"
#include "lvlib/networkview/node_client.h"
#include "orvane/core/commander.h"
#include "orvane/core/event.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/opengl_canvas.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/mouse_tracker.h"

class apApplicationWindow;
class apPopupMenu;
class ngBookmarkManager;
class ngNode;
class nxBase;

// Data of kNodeEnableToggledMessage.
struct apNodeEnableToggledData {
  uint8_t enabled = 0;
  nxBase* node = nullptr;
};

// Data of kNodeGuiPositionChangedMessage: the moved node and the view that moved it.
struct apNodePositionChangedData {
  nxBase* node = nullptr;
  apNetworkView* view = nullptr;
};

// Data of kNetworkNodeAddedMessage and kNodeMovedInChainMessage, built by the project.
using apAddNetworkNodeData = apNetworkNodeAddedRecord;
using apNodeChainMoveData = apNodeMovedInChainRecord;

class apNetworkView : public Orvane::OVOpenGLCanvas {
 public:
  // The most group entries a layout's history keeps.
  static constexpr int kHistorySize = 128;

  // Hidden, without client, its timer ticking once a second; listens to the core hub and
  // the hub to it.
  apNetworkView(Orvane::OVControl* container, const Orvane::OVRect& bounds,
                Orvane::OVWindow& window, std::vector<int32_t>& attributes);
  // A view outside any window's controls (headless tools and tests): no GL context, so it
  // never draws; shows the node's network at once when one is given.
  explicit apNetworkView(nxBase* shown);
  ~apNetworkView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void Redraw() override;
  void GainedFocus() override;
  // The tab key reaches the view only while the bindings give it an action.
  bool GetAcceptsTabs() override;

  // Shows the group's network in a new client; a node to centre outside it is dropped.
  void ShowNetwork(Orvane::OVWindow* window, apProject* project, nxBase* group, nxBase* centre,
                   bool allowZoom);
  // With the view's window and project; a null group keeps the shown one.
  void ShowNetwork(nxBase* group, nxBase* centre, bool allowZoom);
  void ShowNetwork(nxBase* group) { ShowNetwork(group, nullptr, false); }
  // Frames the node's item when it is in the shown network (with allowZoom the framing may
  // zoom in up to 1, else never beyond the current zoom); otherwise shows its parent's
  // network first. Nothing for null.
  void GoToNode(nxBase* node, bool allowZoom);
  // Shows the parent's network, centring the group just left; the parent, or null at the top.
  nxBase* GoUp();
  // The group shown before the current one, from the layout's history.
  void GoBack();
  bool CanGoBack() const;
  bool HasParentGroup() const;
  void Reload();
  // Releases the client's GL resources with the context current, then the client.
  void ReleaseClient();
  void FrameAllNodes(float speed, float maxZoom);
  void RequestFrameAll() { framePending_ = true; }
  void SetCanvasSize(int32_t width, int32_t height);
  // Scales the zoom by the factors and redraws; the view has one zoom for both directions, which
  // the horizontal factor scales. A factor of 1, 1 only redraws: the refresh after an edit.
  void ZoomBy(float x, float y);
  void HandleResized();
  void LayoutNetworkButtons();
  bool IsOnlyViewInWindow();
  void RequestNetworkViewTab();
  void Request3DPreviewTab();
  void HideInLayout();
  void Close();
  void ToggleMaximise();
  void UpdateMaximiseButton();

  int CountSelectedItems() const;
  // In the engine's item order.
  std::vector<nxBase*> GetSelectedNodes() const;
  void SelectNodes(const std::vector<nxBase*>& nodes, bool redraw);
  // Clears the selection of every item and asks for a redraw.
  virtual void SelectNone();
  ngNode* FindNodeItem(const void* node) const;
  static nxBase* GetItemNode(const ngNode* item) { return apNodeClient::NodeOf(item); }

  // Items, links and placement.
  ngNode* AddNodeItem(nxBase* node, bool redraw);
  void UpdateItemName(nxBase* node, ngNode* item, bool redraw);
  void UpdateItemEnabled(nxBase* node, ngNode* item, bool redraw);
  void UpdateNodeItemInputs(nxBase* node);
  void RebuildGroupPorts(bool redraw);
  void RebuildLinks(bool redraw);
  // The connections drawn for parameter references and the shown group's external inputs,
  // read again from the nodes.
  void UpdateExternalLinks(bool redraw);
  void SetLinksDirty() { linksDirty_ = true; }
  void UpdateLinksIfDirty(bool redraw);
  // Positions n and what feeds it; x, y and z (null: the origin) carry the running position.
  void PlaceNodes(nxBase* node, int32_t* x, int32_t* y, int32_t* z, bool rebuildLinks, bool redraw,
                  bool setGroup, nxBase* group, apNetworkView* other);
  void PlaceNode(nxBase* node, bool redraw, bool setGroup, nxBase* group);
  void Rebuild();
  void RemoveNodeItem(nxBase* node, ngNode* item, bool redraw);
  void RevealNewItems(const std::set<ngNode*>& items);
  void PlaceNewItemsInView(const std::set<ngNode*>& items);
  // Moves the item and everything upstream of it, with pushNeighbours the items above too.
  void MoveNodeItem(ngNode* item, const nxVector& offset, bool pushNeighbours);
  // Canvas pixels, y down; with checkInside a point off the canvas changes nothing.
  void SetInsertionPoint(const nx2Vector& point, bool checkInside);
  static void ClearInsertionPoint() { insertionPoint.set = false; }

  // Shared by every view: the origin of newly placed nodes while set.
  struct InsertionPoint {
    bool set = false;
    float x = 0, y = 0, z = 0;
  };
  static InsertionPoint insertionPoint;

  Orvane::OVWindow* GetWindow() const { return window_; }
  apProject* GetProject() const { return project_; }
  nxBase* GetProjectNode() const;
  nxBase* GetShownGroup() const { return shownGroup_; }
  nxBase* GetShownNode() const { return shownGroup_; }
  // The node the last ShowNetwork centred, or null.
  nxBase* GetCentredNode() const { return centred_; }
  apNodeClient* GetClient() const { return client_.get(); }
  Orvane::OVTimer& GetTimer() { return timer_; }
  int32_t GetCanvasWidth() const { return canvasWidth_; }
  int32_t GetCanvasHeight() const { return canvasHeight_; }
  bool IsFramePending() const { return framePending_; }
  bool AreUpdatesSuspended() const { return updatesSuspended_; }
  bool AreLinksDirty() const { return linksDirty_; }
  bool IsMainView() const { return mainView_; }
  void SetMainView(bool on) { mainView_ = on; }
  const std::vector<int32_t>& GetPortParams() const { return portParams_; }
  const std::vector<int32_t>& GetExternalInputParams() const { return externalInputParams_; }
  LV2OGLButton& GetMaximiseButton() { return maximiseButton_; }
  LV2OGLButton& GetCloseButton() { return closeButton_; }

  // A press at a canvas point (pixels, y up): the bar button there is pressed and recorded as
  // the bar's pressed button (or none); true when there was one.
  bool PressNetworkButton(float x, float y);
  // A release: clicks the bar's pressed button only when the release lands on it too.
  void ClickNetworkButton(float x, float y);
  bool IsBarButtonPressed() const { return barButtonPressed_; }
  void SetBarButtonPressed(bool on) { barButtonPressed_ = on; }

  // Editing commands. Each answers true when it ran at all.
  static constexpr Orvane::OVSignature kGroupCommand = {Orvane::OVFourCharCode("APLV"), 84};
  static constexpr Orvane::OVSignature kUngroupCommand = {Orvane::OVFourCharCode("APLV"), 85};
  static constexpr uint8_t kPasteKindPaste = 0;
  static constexpr uint8_t kPasteKindDuplicate = 1;
  static constexpr uint8_t kDeleteKindDelete = 0;
  static constexpr uint8_t kDeleteKindCut = 1;
  bool HandleCommand(const Orvane::OVCommand& command) override;
  // Cut, Copy, Delete, Deselect, Duplicate, group and ungroup with a selection, Select All
  // always, Paste with text on the clipboard.
  bool EnableMenuItems() override;
  // The selected nodes in item order as clip text.
  nxString GetSelectionClipText() const;
  virtual bool CopyAsClipText();
  virtual bool Cut();
  virtual bool Duplicate();
  virtual bool SelectAll();
  virtual bool DeselectAll();
  // The clipboard's text inserted into the shown group, the new items moved into view, as one
  // undo entry unless an operation is already being recorded.
  virtual bool Paste(uint8_t kind);
  virtual bool DeleteSelected(uint8_t cut);
  virtual bool DeleteItems(const std::set<ngNode*>& items);
  // A new group frame around the selection: 40 wider on each side, 60 below and 70 above.
  virtual bool GroupSelected();
  virtual bool UngroupSelected();
  // Between the begin and end update messages, then a redraw.
  virtual bool UngroupItems(const std::set<ngNode*>& items, const unsigned char& record);
  virtual bool UngroupGroupsOfNodes(const std::set<nxBase*>& nodes, const unsigned char& record);
  virtual bool ToggleEnableSelected();
  // Flips the enabled state of every item whose node has "enable", announcing each, as one
  // undo entry unless an operation is already being recorded.
  void ToggleEnabled(const std::vector<ngNode*>& items);
  // Asks the clip dialog about the selected nodes and writes the clip file it describes.
  void SaveSelectedNodesAsClip();
  std::vector<ngNode*> SelectedItemsInOrder() const;

  // Input. Event positions have y down; the engine and the bar get (x, height - 1 - y).
  static constexpr uint32_t kPaletteEntryDragType = Orvane::OVFourCharCode("NCCN");
  static constexpr uint32_t kLibraryItemDragType = Orvane::OVFourCharCode("LSLI");
  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseWheelMoved(Orvane::OVMouseEvent& event) override;
  bool KeyDown(Orvane::OVKeyEvent& event) override;
  // A palette entry ("NCCN") is accepted; a library item ("LSLI") is read and refused.
  void DragEntered(Orvane::OVDragDropEvent& event) override;
  void DragWithin(Orvane::OVDragDropEvent& event) override;
  // A palette entry makes its node (or its preset's nodes) at the drop point.
  void DragDropped(Orvane::OVDragDropEvent& event) override;
  // The bar's button under the pointer, else the node there (its network, or its parameters).
  void OpenAtPointer();
  // Canvas point, y down: the chooser of an input port under it, a node's menu, or the
  // background menu.
  void ContextClickAt(int32_t x, int32_t y);
  void ContextClick();
  int32_t GetInputAction() const { return inputAction_; }
  bool IsShiftDown() const { return shift_ != 0; }
  bool IsAltDown() const { return alt_ != 0; }
  bool IsControlDown() const { return control_ != 0; }
  bool IsGLButtonPressed() const { return glButtonPressed_; }
  Orvane::OVMouseTracker& GetMouseTracker() { return mouseTracker_; }
  // The parameter index of the node's input-th external-link parameter, -1 for none.
  static int ParamIndexOfInput(const nxBase* node, int32_t input);

  // Context menus: built as models, shown at the pointer, then answered.
  void BuildNetworkContextMenu(nxBase* group, apPopupMenu& menu);
  void BuildNodeContextMenu(nxBase* node, apPopupMenu& menu);
  void BuildShaderContextMenu(nxBase* node, apPopupMenu& menu);
  void BuildHeightfieldContextMenu(nxBase* node, apPopupMenu& menu);
  void ShowNetworkContextMenu(nxBase* group);
  void ShowNodeContextMenu(nxBase* node);
  void ShowShaderContextMenu(nxBase* node);
  void ShowHeightfieldContextMenu(nxBase* node);
  void HandleNetworkMenuAnswer(nxBase* group, int32_t answer);
  // With chain, a class answer inserts a node of the class after the node (shader and
  // heightfield menus); without, it replaces the node (node menu).
  void HandleNodeMenuAnswer(nxBase* node, int32_t answer, bool chain);
  // A node of the class in the node's network, in its place and group, with its "translate",
  // "rotate" and "scale"; the node is deleted. The new node, or null.
  nxBase* ReplaceNode(nxBase* node, const nxString& className);
  // A node of the class after the node in its chain, the node and its inputs moved up.
  nxBase* InsertIntoChain(nxBase* node, const nxString& className);
  void SaveObjectFile(nxBase* node);
  void SaveHeightfieldFile(nxBase* node);
  // The link menu for a node link, else a file chooser (a save chooser for a written file).
  void EditInputParameter(nxBase* node, int param);

  // Places an added node (kNetworkNodeAddedMessage; the main window calls it directly): next to
  // its reference when one is given, the reference's network shown first on request.
  void HandleNodeAdded(apAddNetworkNodeData* data);

 private:
  void Init(int32_t width, int32_t height);
  void HandleTimer();
  void RestartTimer(uint32_t milliseconds);
  // kRebroadcastMessage to the hub, which hands the inner message to every view.
  void Rebroadcast(uint32_t id, void* data);
  void FillItemInputs(nxBase* node, ngNode* item, const std::vector<int>& params);
  // The link source a link text names: a port by its parent or own form, else the item of
  // the node it resolves to. False when the target is to stay unchanged.
  bool LinkSourceFor(const nxFile& link, bool ownForm, const std::vector<nxString>& forms,
                     ngLinkSource& source);

  void HandleNodeRenamed(nxBase* node);
  void HandleEnableParamChanged(nxBase* node);
  void HandleEnableToggled(const apNodeEnableToggledData* data);
  void HandleNodePositionChanged(const apNodePositionChangedData* data);
  void HandleNodeSizeChanged(nxBase* node);
  void HandleNodeColourChanged(nxBase* node);
  void HandleLinkParamsChanged(const std::set<nxBase*>* nodes);
  void HandleNodeMovedInChain(apNodeChainMoveData* data);
  void HandleMakeRoom(nxBase* node);
  void HandleNodesPasted(const std::set<nxBase*>* nodes);
  void HandleClipInserted();
  void HandlePreferencesChanged();
  int32_t FlipY(int32_t y) const { return canvasHeight_ - 1 - y; }
  void RecordModifiers(uint32_t modifiers);
  void RecordPointer(const Orvane::OVMouseEvent& event);
  ngBookmarkManager* GetBar() const;
  bool AcceptsDrag(Orvane::OVDragDropEvent& event);
  void ShowBackgroundMenuAt(int32_t x, int32_t y);
  static void AnnounceNewNode(apProject& project, nxBase* node);
  void AddNodeMenuHead(nxBase* node, apPopupMenu& menu, bool previewWindow);
  void AddNodeMenuClipItems(nxBase* node, apPopupMenu& menu);
  void UngroupInBatch(const std::function<void()>& ungroup);

  Orvane::OVWindow* window_ = nullptr;  // not owned
  apProject* project_ = nullptr;        // not owned
  nxBase* shownGroup_ = nullptr;        // not owned
  std::vector<int32_t> portParams_;
  std::vector<int32_t> externalInputParams_;
  Orvane::OVTimer timer_;
  Orvane::OVMouseTracker mouseTracker_;
  std::unique_ptr<apNodeClient> client_;
  bool linksDirty_ = false;
  int32_t canvasWidth_ = 0;
  int32_t canvasHeight_ = 0;
  bool framePending_ = false;
  bool updatesSuspended_ = false;
  bool mainView_ = false;
  int32_t pointerX_ = 0, pointerY_ = 0;
  int32_t shift_ = 0, control_ = 0, alt_ = 0;
  int32_t inputAction_ = 0;
  LV2OGLButton maximiseButton_;
  LV2OGLButton closeButton_;
  bool glButtonPressed_ = false;
  bool barButtonPressed_ = false;
  nxBase* centred_ = nullptr;  // not owned
};

// The main window's view: made in the window's preview area at its lower content's bounds (as
// large as the project's stored view size in a window without one), showing the group (the
// project for null) with the node to centre, and marked as the main view. The window puts it in
// as the lower content.
std::unique_ptr<apNetworkView> apMakeMainNetworkView(apApplicationWindow& window,
                                                     apProject* project, nxBase* group = nullptr,
                                                     nxBase* centre = nullptr);
