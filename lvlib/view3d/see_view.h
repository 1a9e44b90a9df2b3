// apSeeView: the 3D preview pane holding the canvas and its camera menu button, as far as
// applying the menu's choice to the canvas goes; apSeeViewSwitchCamButton: that button.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orvane/control.h"
#include "orvane/menu_panel_button.h"

class apSeeViewGLWidget;
class nxBase;

// Item ids: 200 + choice for the canvas's choices 0 to 7, from 500 the project's camera and
// spotlight nodes.
class apSeeViewSwitchCamButton : public Orvane::OVMenuPanelButton {
 public:
  static constexpr uint32_t kFirstChoiceItem = 200;
  static constexpr uint32_t kLastChoiceItem = 207;
  static constexpr uint32_t kFirstNodeItem = 500;

  apSeeViewSwitchCamButton() = default;
  explicit apSeeViewSwitchCamButton(Orvane::OVWindow& window)
      : Orvane::OVMenuPanelButton(Orvane::OVRect(), std::string(), nullptr, 0, 0, window, 0) {}
  ~apSeeViewSwitchCamButton() override;
};

class apSeeView : public Orvane::OVControl {
 public:
  apSeeView() = default;
  explicit apSeeView(Orvane::OVWindow& window) : Orvane::OVControl(window, 0) {}
  // A preview pane of its own in the window, over the bounds.
  apSeeView(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apSeeView() override;

  // Points the preview at a project and, for a node preview, its node (null: the docked
  // preview of the whole project).
  void SetupForProject(void* window, void* project, nxBase* node) {
    window_ = window;
    project_ = project;
    node_ = node;
  }
  void* GetProject() const { return project_; }
  nxBase* GetNode() const { return node_; }

  // Neither is owned here.
  void SetCanvas(apSeeViewGLWidget* canvas) { canvas_ = canvas; }
  apSeeViewGLWidget* GetCanvas() const { return canvas_; }
  void SetSwitchCamButton(apSeeViewSwitchCamButton* button) { button_ = button; }
  apSeeViewSwitchCamButton* GetSwitchCamButton() const { return button_; }

  void ClearCameraMenuNodes() { menuNodes_.clear(); }
  void AddCameraMenuNode(uint32_t itemId, nxBase* node) { menuNodes_[itemId] = node; }
  // The menu entry naming this node, 0 when none does.
  uint32_t CameraMenuItemFor(const nxBase* node) const;

  // Applies the camera button's chosen entry to the canvas: a preset choice by number, a
  // "camera" node looked through as a camera, any other node as a view object.
  void ApplyCameraMenuChoice();

 private:
  apSeeViewGLWidget* canvas_ = nullptr;
  apSeeViewSwitchCamButton* button_ = nullptr;
  std::map<uint32_t, nxBase*> menuNodes_;  // not owned
  void* window_ = nullptr;                 // not owned
  void* project_ = nullptr;                // not owned
  nxBase* node_ = nullptr;                 // not owned
};
