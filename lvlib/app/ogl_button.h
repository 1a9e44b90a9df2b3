// LV2OGLButton: a 16 x 16 image button drawn with OpenGL over a GL canvas, which forwards its
// mouse events and drawing to it and hears its action and enter/exit messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lvlib/app/ogl_overlay_drawing.h"
#include "lvlib/bindings/input_action.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVBitmap;
class OVBitmapOpenGLTexture;
class OVMouseEvent;
class OVOpenGLCanvas;
}  // namespace Orvane

class LV2OGLButton : public Orvane::OVMessenger {
 public:
  static constexpr int32_t kSize = 16;

  LV2OGLButton();
  explicit LV2OGLButton(Orvane::OVOpenGLCanvas* canvas);
  ~LV2OGLButton() override;
  LV2OGLButton(const LV2OGLButton&) = delete;
  LV2OGLButton& operator=(const LV2OGLButton&) = delete;

  void SetCanvas(Orvane::OVOpenGLCanvas* canvas);
  Orvane::OVOpenGLCanvas* GetCanvas() const { return canvas_; }
  void LoadImage(const std::string& folder, const std::string& name);
  // The resource name of the image last loaded.
  const std::string& GetImageName() const { return imageName_; }
  void LoadHighlightImage(const std::string& folder, const std::string& name);
  void SetLabel(const std::string& label) { label_ = label; }
  const std::string& GetLabel() const { return label_; }
  // Places the left edge at x and the bottom edge at y (canvas coordinates, y downwards).
  void SetPosition(const Orvane::OVPoint& position);

  // Sixteen columns from the left edge and seventeen rows from the bottom row; on a hit the
  // rectangle (left, top, 16, 16) is filled. False without a canvas.
  bool GetRect(int32_t x, int32_t y, Orvane::OVRect& rect) const;
  // What Draw issues; an empty list without a canvas or on an empty canvas.
  LV2OGLDrawList ComputeDrawing() const;
  void Draw();

  // Each answers whether the event hit the button; false without event or canvas.
  bool HandleMouseDown(Orvane::OVMouseEvent* event, const LV2InputDomain& domain);
  bool HandleMouseMove(Orvane::OVMouseEvent* event, const LV2InputDomain& domain);
  bool HandleMouseUp(Orvane::OVMouseEvent* event, const LV2InputDomain& domain);

  bool IsPressed() const { return pressed_ != 0; }
  bool IsHovered() const { return hovered_ != 0; }
  bool IsToggled() const { return toggled_ != 0; }
  // Shown pressed (the highlight image) whatever was clicked, as a mode button's owner decides.
  void SetToggled(bool on) { toggled_ = on ? 1 : 0; }
  bool IsTooltipShown() const { return tooltipShown_ != 0; }
  Orvane::OVBitmapOpenGLTexture* GetImageTexture() const { return imageTexture_.get(); }
  Orvane::OVBitmapOpenGLTexture* GetHighlightTexture() const { return highlightTexture_.get(); }

  // Set by the owner: the distance of an unplaced button's left edge from the canvas's right
  // edge, 1 for clickable, and whether a click flips the toggled state.
  int32_t rightOffset = 0;
  int32_t enabled = 1;
  unsigned char toggleMode = 0;

 private:
  // Whether the press counts: the domain's default click, or any press in other domains.
  static bool IsDefaultClick(Orvane::OVMouseEvent& event, const LV2InputDomain& domain);
  void SetupImageTexture();
  void SetupHighlightTexture();
  void SetupTexture(Orvane::OVBitmapOpenGLTexture& texture, Orvane::OVBitmap& bitmap);
  void RequestCanvasRedraw();

  Orvane::OVOpenGLCanvas* canvas_ = nullptr;  // not owned
  std::unique_ptr<Orvane::OVBitmap> image_;
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> imageTexture_;
  std::unique_ptr<Orvane::OVBitmap> highlightImage_;
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> highlightTexture_;
  unsigned char pressed_ = 0;
  unsigned char hovered_ = 0;
  unsigned char toggled_ = 0;
  unsigned char placed_ = 0;
  Orvane::OVPoint position_{0, 0};
  std::string label_;
  std::string imageName_;
  unsigned char tooltipShown_ = 0;
};
