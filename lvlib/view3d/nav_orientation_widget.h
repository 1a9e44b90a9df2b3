// LV2NavOrientationWidget and its two kinds, drawn in a 3D preview's top-left corner: the
// compass rose turned with the camera's heading and marking the enabled suns, and the X, Y, Z
// axes turned with the camera's full rotation.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/vector.h"

namespace Orvane {
class OVBitmapOpenGLTexture;
}
class apSeeViewGLWidget;
class apViewObject;
class nxBase;

class LV2NavOrientationWidget {
 public:
  explicit LV2NavOrientationWidget(apSeeViewGLWidget* canvas) : canvas_(canvas) {}
  virtual ~LV2NavOrientationWidget() = default;
  LV2NavOrientationWidget(const LV2NavOrientationWidget&) = delete;
  LV2NavOrientationWidget& operator=(const LV2NavOrientationWidget&) = delete;

  // With the canvas's context current.
  virtual void Draw(apViewObject* view) = 0;
  apSeeViewGLWidget* GetCanvas() const { return canvas_; }

 protected:
  // The owner's "rotation" (x pitch, y heading, z bank); false without one.
  static bool ReadRotation(apViewObject* view, nxVector& rotation);
  // Whether the canvas is at least 1 by 1; its size in w and h.
  bool CanvasSize(int& w, int& h) const;
  // The widgets move right while the exposure slider is shown.
  bool SliderShown() const;

  apSeeViewGLWidget* canvas_;  // not owned
};

class LV2OGLNavAxes : public LV2NavOrientationWidget {
 public:
  // What Draw issues.
  struct Drawing {
    bool drawn = false;
    int viewportX = 0, viewportY = 0, viewportSize = 0;
    // About Z, then X, then Y (degrees).
    double rotateZ = 0.0, rotateX = 0.0, rotateY = 0.0;
  };
  using LV2NavOrientationWidget::LV2NavOrientationWidget;
  Drawing ComputeDrawing(apViewObject* view) const;
  void Draw(apViewObject* view) override;
};

class LV2OGLNavCompass : public LV2NavOrientationWidget {
 public:
  // The rose's half-size and the markers' distance from its centre, in pixels.
  static constexpr float kRoseHalfSize = 16.0f;
  static constexpr float kMarkerRadius = 20.0f;
  struct Drawing {
    bool drawn = false;
    int width = 0, height = 0;
    // The rose's centre, y upwards from the bottom, and its turn (the camera heading).
    float centreX = 0.0f, centreY = 0.0f;
    double roseAngle = 0.0;
    // The sun headings in walk order, and where each marker lands on the canvas (y upwards).
    std::vector<double> sunHeadings;
    std::vector<nxVector> markers;
  };

  explicit LV2OGLNavCompass(apSeeViewGLWidget* canvas);
  ~LV2OGLNavCompass() override;

  Drawing ComputeDrawing(apViewObject* view) const;
  void Draw(apViewObject* view) override;
  // The heading of every enabled sun of the main window's project, in tree order.
  static void CollectSunHeadings(std::vector<double>& headings);
  // The same from a given root, itself included.
  static void CollectSunHeadingsFrom(nxBase* root, std::vector<double>& headings);
  Orvane::OVBitmapOpenGLTexture* GetRoseTexture() const { return rose_.get(); }

 private:
  void LoadTextures();
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> rose_;
};
