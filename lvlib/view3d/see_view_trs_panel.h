// apSeeViewTRSPanel: the translate, rotate, scale and drop-to-terrain buttons a 3D preview
// shows beside the selected node's handle.
#pragma once

#include <memory>
#include <vector>

#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVMouseEvent;
}
class apPreviewHandler;
class apSeeViewGLWidget;
class LV2OGLButton;
class nxBase;
class nxView;

class apSeeViewTRSPanel : public Orvane::OVMessenger {
 public:
  enum ButtonIndex { kTranslateButton = 0, kRotateButton, kScaleButton, kDropButton };
  // The panel spans four buttons 24 pixels apart.
  static constexpr float kButtonSpacing = 24.0f;

  apSeeViewTRSPanel();
  ~apSeeViewTRSPanel() override;
  apSeeViewTRSPanel(const apSeeViewTRSPanel&) = delete;
  apSeeViewTRSPanel& operator=(const apSeeViewTRSPanel&) = delete;

  void SetCanvas(apSeeViewGLWidget* canvas);
  // Remembers the node and its preview handler (none without node).
  void SetNode(nxBase* node);
  nxBase* GetNode() const { return node_; }
  apPreviewHandler* GetHandler() const { return handler_; }
  void SetShown(bool shown) { shown_ = shown; }
  // The canvas's rule for its selected node: shown and bound to the node when its handler asks
  // for the panel and is enabled, objects are not hidden (display mode 1) and, outside the full
  // preview, the node is a camera; otherwise hidden with no node. Answers whether it is shown.
  bool ShowForSelection(nxBase* selected, int objectDisplayMode, bool fullPreview);
  bool IsShown() const { return shown_; }
  const std::vector<std::shared_ptr<LV2OGLButton>>& GetButtons() const { return buttons_; }

  // The panel's top-left corner for a handle projected to (px, py), py upwards from the bottom,
  // within the canvas rectangle; false when no panel is to be drawn.
  static bool PlacePanel(float px, float py, const Orvane::OVRect& rect, float& x, float& y);
  // Places and draws the buttons; false when hidden or placed off the canvas.
  bool Draw(const nxView& view, const Orvane::OVRect& rect);
  bool HandleMouseDown(Orvane::OVMouseEvent& event);
  bool HandleMouseMove(Orvane::OVMouseEvent& event);
  bool HandleMouseUp(Orvane::OVMouseEvent& event);
  void UpdateButtonStates();

 private:
  void HandleButtonMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void SetMode(int mode);
  void DropToTerrain();

  apSeeViewGLWidget* canvas_ = nullptr;  // not owned
  nxBase* node_ = nullptr;               // not owned
  apPreviewHandler* handler_ = nullptr;  // the node's
  bool shown_ = false;
  std::vector<std::shared_ptr<LV2OGLButton>> buttons_;
};
