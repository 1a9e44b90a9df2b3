// A render node as far as the preview canvas reads it, for the canvas's tests.
#pragma once

#include "nxlib/nodes/base.h"

namespace lvpreviewtest {

// Hands each of its public fields to Param under a parameter name, with a start value; a test
// picks only the image size when constructing it.
class ImageNode : public nxBase {
 public:
  explicit ImageNode(int imageWidth = 1920, int imageHeight = 1080) {
    Param(width, "image_width", imageWidth);
    Param(height, "image_height", imageHeight);
    Param(aspect, "pixel_aspect_ratio", 1.0);
    Param(region, "ray_detail_region", 2);
    Param(padding, "ray_detail_region_padding", 0.0);
    Param(giQuality, "GI_sample_quality", 2.0);
    Param(giBlur, "GI_blur_radius", 8.0);
    Param(shadows, "do_shadows", 1);
    Param(rayShadows, "do_ray_traced_shadows", 1);
    Param(surfaces, "surfaces_visible", 1);
    Param(atmosphere, "atmosphere_visible", 1);
  }
  // These initializers run before the constructor body and repeat the values passed to Param
  // there, so change both together.
  double giQuality = 2.0, giBlur = 8.0;
  unsigned char shadows = 1, rayShadows = 1, surfaces = 1, atmosphere = 1;
  int width = 1920, height = 1080, region = 2;
  double aspect = 1.0, padding = 0.0;
};

}  // namespace lvpreviewtest
