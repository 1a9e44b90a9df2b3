// apSeeViewCropRegionManip: draws the active render node's crop region over the full 3D
// preview and drags its corners, edges or the whole region.
#pragma once

#include <vector>

namespace Orvane {
class OVMouseEvent;
}
class apSeeViewGLWidget;
class LV2PreferencesManager;
class nxBase;

class apSeeViewCropRegionManip {
 public:
  // Handle codes, held by the canvas while one is grabbed; 0 is none.
  enum Handle : int {
    kNoHandle = 0,
    kTopLeft = 'F',
    kTopRight = 'G',
    kBottomLeft = 'H',
    kBottomRight = 'I',
    kTopMiddle = 'J',
    kLeftMiddle = 'K',
    kBottomMiddle = 'L',
    kRightMiddle = 'M',
    kCentre = 'N',
  };
  // The drawn handles' half-size; also the pick tolerance from the first draw on.
  static constexpr float kHandleHalfSize = 4.0f;

  // The region in canvas pixels (y downwards), single precision as drawn and picked.
  struct Geometry {
    float xLeft = 0.0f, xRight = 0.0f, yTop = 0.0f, yBottom = 0.0f, xMid = 0.0f, yMid = 0.0f;
  };
  // What Draw issues: line loops at one depth, in canvas pixels.
  struct Drawing {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    float depth = 0.0f;
    int width = 0, height = 0;
    // The region first, then the nine handles; four corners each.
    std::vector<std::vector<float>> loops;
  };

  apSeeViewCropRegionManip() = default;
  explicit apSeeViewCropRegionManip(apSeeViewGLWidget* canvas) : canvas_(canvas) {}

  void SetCanvas(apSeeViewGLWidget* canvas) { canvas_ = canvas; }
  apSeeViewGLWidget* GetCanvas() const { return canvas_; }

  // Empty when nothing is to be drawn: no canvas, not the full preview, cropping off.
  Drawing ComputeDrawing(nxBase* renderNode, const LV2PreferencesManager* preferences);
  void Draw(nxBase* renderNode, const LV2PreferencesManager* preferences);
  // The handle under the pointer; press: the event is a button press.
  int HitTest(const Orvane::OVMouseEvent& event, bool press);
  // The cursor shown over a handle.
  static int CursorTypeFor(int handle, bool pressed);
  void SetCursor(int handle, bool pressed) const;
  // Moves the canvas's grabbed handle by a pointer movement in pixels.
  void Drag(float dx, float dy);

  Geometry ComputeGeometry() const;
  bool IsCropOn() const { return cropOn_; }
  float GetHandleHalfWidth() const { return halfWidth_; }
  float GetHandleHalfHeight() const { return halfHeight_; }

 private:
  // Reads "do_crop_region" and, when on, the four values.
  bool ReadCrop(nxBase* renderNode);
  nxBase* ActiveRenderNode() const;

  apSeeViewGLWidget* canvas_ = nullptr;  // not owned: the owning canvas
  bool cropOn_ = false;
  double left_ = 0.0, right_ = 0.0, top_ = 0.0, bottom_ = 0.0;
  float halfWidth_ = 0.01f, halfHeight_ = 0.01f;
};
