// ShaderArray: one linked shader repeated over a grid of columns and rows, each instance
// evaluated on a copy of the render state with the point expressed relative to that instance.
#pragma once

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/terrain/displacement_direction_params.h"

class nxRenderState;

// Displace and Shade run on every render thread at once; they work on render-state copies and
// only read the node's members, which parameter changes update on the main thread.
class ShaderArray : public nxSurfaceShader, public apPreviewHandler {
 public:
  ShaderArray();

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override { return true; }
  bool OnUserCreate() override { return true; }
  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override;
  bool HasShade() override;

  // --- Preview handler: answers in the array's frame (origin at position, turned about Y)
  nxTransform<double> Transform() override;
  nxBoundingBox BoundingBoxL() override { return gridBounds_; }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 2; }  // Y only
  nxVector HandleRotation() override { return nxVector(0, rotation, 0); }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 5; }  // X and Z
  bool Draw(const nxView& view) override;
  bool IsPreviewEnabled() override { return IsEnabled(); }

  // True when the point of state lies in the effect area (always, without the limit).
  bool CheckEffectArea(const nxRenderState& state) const;
  void DisplaceItem(int i, int j, nxRenderState& state, nxShader* shader) const;
  void ShadeItem(int i, int j, nxRenderState& state, nxShader* shader) const;
  // The origin of instance (i, j) in the array's unturned frame.
  nxVector ItemPosition(int i, int j) const {
    return position + nxVector(i * columnSpacing, 0.0, j * rowSpacing);
  }
  // P and Pt of local become positions relative to the instance, in the turned frame.
  void SetupLocalStatePreOperation(const nxRenderState& state, const nxVector& itemPosition,
                                   nxRenderState& local) const;
  // Moves the results of local back into state: positions turned back, normals as they are,
  // and the requested output groups.
  void SetupStatePostOperation(const nxRenderState& local, const nxVector& itemPosition,
                               nxRenderState& state) const;

  const nxBoundingBox& GridBounds() const { return gridBounds_; }
  const nxBoundingBox& EffectBounds() const { return effectBounds_; }

  // --- Parameters, in declaration order
  nxVector position;
  double rotation = 0.0;
  nxString layoutSeparator;
  int numberOfColumns = 2;
  double columnSpacing = 1000.0;
  int numberOfRows = 2;
  double rowSpacing = 1000.0;
  unsigned char limitEffectArea = 1;
  double boundaryPadding = 1000.0;
  nxString shaderSeparator;
  nxShaderLink shader;
  unsigned char useShaderColourForDisplacement = 0;
  int displacementDirection = 1;
  double displacementAmplitude = 1.0;
  double displacementOffset = 0.0;
  unsigned char previewAllInstances = 0;

 private:
  template <typename ItemOp>
  bool ForEachItem(nxShadingInterface& si, ItemOp op);
  // Counts below 1 become 1 and a negative padding 0, without change notices.
  void ValidateParams();
  void SetupBounds();
  void SetupEffectBounds();
  void SetupRotation();

  nxTransform<double> forward_;
  nxTransform<double> inverse_;
  nxBoundingBox gridBounds_;
  nxBoundingBox effectBounds_;
  nxDoubleHint rotationHint_;
  nxStringHint separatorHint_;
  nxDisplacementDirectionParams directionMenu_;
};

nxBase* ShaderArray_create();
void ShaderArray_destroy(nxBase* node);
