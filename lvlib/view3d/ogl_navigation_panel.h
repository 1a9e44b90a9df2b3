// LV2OGLNavigationPanel: the navigation pad drawn with OpenGL in a 3D preview canvas's top-right
// corner; collapsed to a toggle button until clicked, its commands aimed at its own canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/app/ogl_overlay_drawing.h"
#include "lvlib/view3d/navigation_window.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "orvane/input/mouse_tracker.h"
#include "orvane/resources/bitmap.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVMouseEvent;
}
class apSeeViewGLWidget;

class LV2OGLNavigationPanel : public Orvane::OVMessenger {
 public:
  static constexpr int32_t kWidth = 180;
  static constexpr int32_t kHeight = 195;
  // The region of the toggle (collapsed) and of the close button (expanded).
  static constexpr int kToggleRegion = -1;
  static constexpr const char* kShowText = "Click to show the navigation controls.";
  static constexpr const char* kHideText = "Click to hide the navigation controls.";

  explicit LV2OGLNavigationPanel(apSeeViewGLWidget* canvas);
  ~LV2OGLNavigationPanel() override;
  LV2OGLNavigationPanel(const LV2OGLNavigationPanel&) = delete;
  LV2OGLNavigationPanel& operator=(const LV2OGLNavigationPanel&) = delete;

  // Each answers whether the event's point lies on the panel; the canvas skips its own handling
  // of a press, release or move the panel answered true for.
  virtual bool HandleMouseDown(const Orvane::OVMouseEvent& event);
  virtual bool HandleMouseUp(const Orvane::OVMouseEvent& event);
  virtual bool HandleMouseMove(const Orvane::OVMouseEvent& event);
  virtual bool ContainsPoint(const Orvane::OVMouseEvent& event);

  // With the canvas's context current.
  void Draw();
  // What Draw issues, in panel coordinates with y upwards (0 to 195); empty on an empty canvas.
  LV2OGLDrawList ComputeDrawing();

  // A canvas point (y downwards) as a panel point: the panel's top-right corner is the
  // canvas's.
  Orvane::OVPoint ToPanelPoint(const Orvane::OVPoint& canvasPoint) const;
  bool ContainsLocalPoint(const Orvane::OVPoint& point) const;
  int HitTest(const Orvane::OVPoint& point) const;
  void SendClickMove(const Orvane::OVPoint& point);
  void HandleTrackedMouseUp(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleTrackedMouseMoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  bool IsExpanded() const { return expanded_; }
  uint32_t GetSpeed() const { return speed_; }
  int GetPressedId() const { return pressedId_; }
  int GetPressOrigin() const { return pressOrigin_; }
  int GetLastTooltipId() const { return lastTooltipId_; }
  apSeeViewGLWidget* GetCanvas() const { return canvas_; }
  Orvane::OVMouseTracker& GetMouseTracker() { return tracker_; }
  // The pictures the inside and hit tests read.
  Orvane::OVBitmap* GetHitMap() const { return hitMap_.get(); }
  Orvane::OVBitmap* GetTogglePicture() const { return togglePicture_.get(); }
  Orvane::OVBitmap* GetExpandedBackground() const { return background_.get(); }

 private:
  void LoadTextures();
  void EndPress();
  int32_t CanvasWidth() const;

  apSeeViewGLWidget* canvas_;                        // not owned: the panel lives in it
  std::unique_ptr<Orvane::OVBitmap> hitMap_;         // "nav_panel_hit"
  std::unique_ptr<Orvane::OVBitmap> togglePicture_;  // also the collapsed panel's hit area
  std::unique_ptr<Orvane::OVBitmap> background_;     // the expanded pad, its alpha the inside
  Orvane::OVBitmapOpenGLTexture toggleTextures_[2];  // released, pressed
  Orvane::OVBitmapOpenGLTexture backgroundTexture_;
  Orvane::OVBitmapOpenGLTexture buttonTextures_[kLV2NavPadPictureCount][2];
  Orvane::OVBitmapOpenGLTexture closeTextures_[2];
  std::vector<std::unique_ptr<Orvane::OVBitmapOpenGLTexture>> speedTextures_;  // steps 1 to 5
  Orvane::OVRect buttonRects_[kLV2NavPadButtonCount] = {};
  Orvane::OVRect closeRect_ = {};
  Orvane::OVRect speedStrip_ = {};
  bool expanded_ = false;
  int lastTooltipId_ = 0;
  uint32_t speed_ = 0;
  int pressedId_ = 0;
  int pressOrigin_ = 0;
  Orvane::OVMouseTracker tracker_;
};
