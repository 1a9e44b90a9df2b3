// ShapeShader: a flat square, ellipse or regular polygon on the terrain, tested in plan in its
// own turned frame, that paints a main and an edge colour and lifts the surface inside it.
#pragma once

#include <vector>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/terrain/displacement_direction_params.h"

// Displace and Shade run on every render thread at once and only read the node's members,
// which parameter changes rebuild on the main thread.
class ShapeShader : public nxSurfaceShader, public apPreviewHandler {
 public:
  enum Shape { kSquare = 0, kCircle = 1, kPolygon = 2 };
  enum Profile { kNone = 0, kSmoothStep = 1, kBevel = 2, kRadius = 3, kStroke = 4 };

  ShapeShader();

  bool OnCreate() override { return true; }
  // New nodes look the shape up in terrain space; files without the keys keep the final one.
  bool OnFirstCreate() override;
  bool OnUserCreate() override { return true; }
  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return applyDisplacement != 0; }
  bool HasShade() override { return applyColour != 0; }

  // --- Preview handler: answers in the shape's frame (centre at position, turned about Y)
  nxTransform<double> Transform() override;
  nxBoundingBox BoundingBoxL() override { return boundingBox_; }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 2; }  // Y only
  nxVector HandleRotation() override { return nxVector(0, rotation, 0); }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 5; }  // X and Z
  bool Draw(const nxView& view) override;
  bool IsPreviewEnabled() override { return showBBoxInPreview != 0 && IsEnabled(); }

  // Hit tests of a point in the shape's frame: whether it is inside, and the edge value (1
  // inside where no edge applies, 0 to 1 across the edge band of width W, 0 outside).
  bool HitTestSquare(const nxVector& p, double W, int profile, double& out) const;
  bool HitTestCircle(const nxVector& p, double W, int profile, double& out) const;
  bool HitTestPoly(const nxVector& p, double W, int profile, double& out) const;
  // The test of the current type_of_shape; false for an unknown type.
  bool HitTest(const nxVector& p, double W, int profile, double& out) const;
  // The point of the shading interface in the shape's frame, in plan (Y is 0).
  nxVector LocalPoint(nxShadingInterface& si, int positionKey) const;

  static double SmoothStep(double x);
  static double Radius(double x);
  static double Stroke(double a, double b) { return a < b ? 0.0 : 1.0; }

  const std::vector<nxVector>& Corners() const { return corners_; }
  double ColourEdgeWidthInUnits() const { return wc_; }
  double DisplacementEdgeWidthInUnits() const { return wd_; }

  // --- Parameters, in declaration order
  unsigned char showBBoxInPreview = 1;
  unsigned char drawShapeEdgesInPreview = 1;
  int typeOfShape = kSquare;
  nxVector position;
  nx2Vector size{1000, 1000};
  double rotation = 0.0;
  int polygonSides = 5;
  unsigned char applyColour = 1;
  unsigned char applyMainColour = 1;
  nxManRgb colour{1.0f, 1.0f, 1.0f, 100};
  unsigned char applyEdgeColour = 1;
  nxManRgb edgeColour{0.0f, 0.0f, 0.0f, 100};
  int colourEdgeProfile = kNone;
  double colourEdgeWidth = 50.0;
  int colourEdgeUnits = 0;
  int colourPositionKey = 0;
  unsigned char applyDisplacement = 0;
  unsigned char displaceRelativeToSurface = 1;
  unsigned char displaceRelativeToShaderPosition = 0;
  int displacementDirection = 1;
  double displacementAmplitude = 1.0;
  double displacementOffset = 0.0;
  int displacementEdgeProfile = kNone;
  double displacementEdgeWidth = 50.0;
  int displacementEdgeUnits = 0;
  int displacementPositionKey = 0;

 private:
  void SetupCornersSquare();
  void SetupCornersCircle();
  void SetupCornersPoly();
  void SetupCorners();
  void SetupBoundingBox();
  void SetupDimensions();
  void SetupRotation();
  void TransformAndAddPoint(const nxVector& p) { corners_.push_back(p); }
  // Point (0, 0, hz) turned by degrees about Y, its X scaled to the ellipse.
  nxVector EllipsePoint(double degrees) const;
  // q with its major-axis component divided by the axis ratio: the ellipse becomes a circle.
  nxVector ScaledToCircle(const nxVector& q) const;

  nxTransform<double> forward_;
  nxTransform<double> inverse_;
  std::vector<nxVector> corners_;
  nxBoundingBox boundingBox_;
  double hx_ = 500.0, hz_ = 500.0, radius_ = 500.0, ratio_ = 1.0;
  double wc_ = 50.0, wd_ = 50.0;

  nxDoubleHint rotationHint_, widthHint_;
  nxIntHint sidesHint_, shapeMenu_, colourProfileMenu_, displacementProfileMenu_, unitsMenu_,
      keyMenu_;
  nxDisplacementDirectionParams directionMenu_;
};

nxBase* ShapeShader_create();
void ShapeShader_destroy(nxBase* node);
