// LV2NodeChooserButton: a panel button bound to one node class; pressing it creates a node of
// that class in the network view the user worked in last.
#pragma once

#include <string>

#include "nxlib/foundation/string.h"
#include "orvane/controls/panel_button.h"

class LV2NodeChooserButton : public Orvane::OVPanelButton {
 public:
  static constexpr char kKindName[] = "lv2nodechooserbtn";
  static constexpr int32_t kDragImageSize = 16;
  static constexpr uint32_t kDragActions = 2;

  LV2NodeChooserButton();
  LV2NodeChooserButton(const Orvane::OVRect& bounds, const std::string& text,
                       Orvane::OVWindow& window, unsigned char visible);
  ~LV2NodeChooserButton() override;

  // Creates the node, then sends kOVActionMessage as every panel button does.
  void Action() override;
  // A drag with empty text and an outlined image; it carries no class.
  bool DragShouldStart(Orvane::OVDragStartInfo& info) override;
  // Colour drags are accepted and dropped without effect.
  void DragEntered(Orvane::OVDragDropEvent& event) override;
  void DragWithin(Orvane::OVDragDropEvent& event) override;
  void DragExited(Orvane::OVDragDropEvent& event) override;
  void DragDropped(Orvane::OVDragDropEvent& event) override;

  // A node of the class in the active network view's group, placed as palette nodes are;
  // nothing without a view, a main window with a project, a group, or a registered class.
  virtual void CreateNode();

 protected:
  nxString className_;  // set by the panel that holds the button
};
