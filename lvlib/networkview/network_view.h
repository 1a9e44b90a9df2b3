// apNetworkView: the main window's node network view: shows the network of one node (the
// project at first) through its engine client and follows the core's network messages.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/networkview/node_client.h"
#include "ovmessenger/messenger.h"

class ngNode;
class nxBase;

// Data of kNodeEnableToggledMessage.
struct apNodeEnableToggledData {
  uint8_t enabled = 0;
  nxBase* node = nullptr;
};

class apNetworkView : public Orvane::OVMessenger {
 public:
  // Listens to the core hub; shows the network of the node.
  explicit apNetworkView(nxBase* shown);
  ~apNetworkView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  void ShowNetwork(nxBase* node) { client_->SetShownNode(node); }
  // Shows the network of group (the shown one stays for null) with centre as the node in
  // view; `rebuild` rebuilds the items at once.
  void ShowNetwork(nxBase* group, nxBase* centre, bool rebuild);
  nxBase* GetShownNode() const { return client_->GetShownNode(); }
  // Frames the node's item when the node is in the shown network (with allowZoom the framing
  // may zoom in up to 1, else never beyond the current zoom); otherwise shows its parent's
  // network first. Nothing for null.
  void GoToNode(nxBase* node, bool allowZoom);
  // Shows the parent's network, framing the group just left; the parent, or null at the top.
  nxBase* GoUp();
  // A press at a canvas point (pixels, y up): the bar button there is pressed and recorded as
  // the bar's pressed button (or none); true when there was one.
  bool PressNetworkButton(float x, float y);
  // A release: clicks the bar's pressed button only when the release lands on it too.
  void ClickNetworkButton(float x, float y);
  bool IsBarButtonPressed() const { return barButtonPressed_; }
  void SetBarButtonPressed(bool on) { barButtonPressed_ = on; }
  // The node the view was last asked to centre, or null.
  nxBase* GetCentredNode() const { return centred_; }
  apNodeClient* GetClient() const { return client_.get(); }
  // The item of a node in the shown network, or null.
  ngNode* FindNodeItem(const void* node) const;
  // Between the begin and end update messages, then a redraw.
  void UngroupNodes(const std::set<nxBase*>& nodes, const unsigned char& record);
  // Flips the enabled state of every item whose node has "enable", announcing each, as one
  // undo entry unless an operation is already being recorded.
  void ToggleEnabled(const std::vector<ngNode*>& items);

 private:
  std::unique_ptr<apNodeClient> client_;
  bool barButtonPressed_ = false;
  nxBase* centred_ = nullptr;  // not owned
};
