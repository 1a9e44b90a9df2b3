// nxImageGenerateAO and nxImageSSGI: ambient occlusion and one bounce of screen-space
// illumination estimated from a frame's position and normal images.
#pragma once

#include "nxlib/image/image.h"
#include "nxlib/image/image_op.h"

class nxView;

// Writes an occlusion factor in [0, 1] (1 unoccluded) into every channel of its destination.
// Sources: 0 world positions, 1 unit normals.
class nxImageGenerateAO : public nxImageApplyOp {
 public:
  nxImageGenerateAO() = default;
  ~nxImageGenerateAO() override = default;
  void SetView(const nxView& view, float pixelScale) {
    view_ = &view;
    pixelScale_ = pixelScale;
  }
  void SetAOParams(const float& strength, const float& minRadius, const float& maxRadius,
                   bool falloff, int step);
  void SetSourcePos(const nxFImage& image) { SetSource(0, &image); }
  void SetSourceNormal(const nxFImage& image) { SetSource(1, &image); }
  // Present with 4-byte channels; Render also needs three channels.
  static bool CheckImage(const nxImage* image) {
    return image && image->HasPixels() && image->BytesPerChannel() == 4;
  }
  void Render(int x, int y, int width, int height) override;

 private:
  const nxView* view_ = nullptr;  // not owned
  float pixelScale_ = 1.0f;
  float strength_ = 1.0f;
  float minRadius_ = 0.0f;
  float maxRadius_ = 16.0f;
  int step_ = 1;
  bool falloff_ = false;
};

// Darkens its destination by occlusion and adds the light the occluders bounce. Sources: 0
// world positions, 1 normals, 2 beauty, 3 indirect diffuse, 4 albedo.
class nxImageSSGI : public nxImageApplyOp {
 public:
  nxImageSSGI() = default;
  ~nxImageSSGI() override = default;
  void SetView(const nxView& view, float pixelScale) {
    view_ = &view;
    pixelScale_ = pixelScale;
  }
  void SetGIParams(const float& strength, const float& bounceStrength, const float& minRadius,
                   const float& maxRadius, bool falloff, int step);
  void SetSourcePos(const nxFImage& image) { SetSource(0, &image); }
  void SetSourceNormal(const nxFImage& image) { SetSource(1, &image); }
  void SetSourceBeauty(const nxFImage& image) { SetSource(2, &image); }
  void SetSourceIndirectDiffuse(const nxFImage& image) { SetSource(3, &image); }
  void SetSourceAlbedo(const nxFImage& image) { SetSource(4, &image); }
  // Present with 4-byte channels; Render also needs three channels.
  static bool CheckImage(const nxImage* image) {
    return image && image->HasPixels() && image->BytesPerChannel() == 4;
  }
  void Render(int x, int y, int width, int height) override;

 private:
  const nxView* view_ = nullptr;  // not owned
  float pixelScale_ = 1.0f;
  float strength_ = 1.0f;
  float bounceStrength_ = 1.0f;
  float minRadius_ = 0.0f;
  float maxRadius_ = 16.0f;
  int step_ = 1;
  bool falloff_ = false;
};
