// apGLObjectPreviewGenerator: a textured, lit 1024 x 1024 picture of an object's preview scene,
// seen from above at an angle with the object's bounding sphere filling the view.
#pragma once

#include <memory>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/matrix.h"
#include "nxlib/foundation/vector.h"

class nxBase;
class nxScene;

// Main thread, with a GL context current. No off-screen target is provided, so DoRender
// answers an empty buffer.
class apGLObjectPreviewGenerator {
 public:
  static constexpr int kSize = 1024;
  // The camera's field of view is 60 degrees: the distance at which a sphere of radius r fills
  // it is r / sin(30 degrees), the sine as computed with pi = 3.14159265358979.
  static constexpr double kSinHalfFieldOfView = 0.49999999999999956;

  // Where the camera stands for a box: its centre, the radius of its bounding sphere, the
  // distance and the near and far planes.
  struct Framing {
    nxVector centre;
    double radius = 0;
    double distance = 0;
    double nearPlane = 0;
    double farPlane = 0;
  };
  static Framing FramingFor(const nxBoundingBox& box);

  bool SetupForRender() { return false; }
  void CleanupAfterRender() {}
  // Pushes the projection matrix (DoRender pops it) and sets the model-view matrix.
  void SetupProjectionFromBBox(nxBoundingBox& box);
  void DrawObject(std::shared_ptr<nxScene> scene, const nxMatrix4x4<double>& matrix, nxBase* node);
  // 1024 x 1024 pixels of B, G, R, A bytes, rows bottom to top; empty without a target.
  std::shared_ptr<unsigned char[]> DoRender(std::shared_ptr<nxScene> scene, nxBoundingBox& box,
                                            const nxMatrix4x4<double>& matrix, nxBase* node);
};
