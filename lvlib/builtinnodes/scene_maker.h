// apSceneMaker: the base of scene makers with a position of their own: transform from
// parameters, angular position, motion-file import and the start position before the camera.
#pragma once

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/scene_maker.h"

class apSceneMaker;
class nxShader;

// Imports the owner's motion file as one undo step.
class SceneMaker_ImportButton : public nxGuiPushButton {
 public:
  SceneMaker_ImportButton() { text_ = "Import chan file"; }
  void OnClick() override;
  apSceneMaker* owner = nullptr;  // set by DeclareImportMotionFileParams
};

class apSceneMaker : public nxSceneMaker {
 public:
  // Degrees to radians with pi taken as 3.14159265358979.
  static constexpr double kDegToRad = 0.017453292519943278;

  apSceneMaker(nxString positionParamName, nxString rotationParamName, nxString scaleParamName);
  ~apSceneMaker() override;

  void OnParamChanged(int index, nxBase* changer) override;

  // T * RotY(+y) * RotX(-x) * RotZ(-z) * S, angles in degrees; also the scene's transform when
  // a scene is given, and then its box into `box` when one is given.
  static void SetTransformFromParams(nxTransform<double>& out, nxScene* scene, nxBoundingBox* box,
                                     const nxVector& translate, const nxVector& rotate,
                                     const nxVector& scale);

  void DeclareImportMotionFileParams(bool withSeparator);
  void DeclareAngularPositionParams();
  // The "Angular Position", "Surface Shaders" and "Import" tabs of the solids made from a shape.
  void DeclareSolidTabs(nxShaderLink& surfaceShader, double& displacementTolerance,
                        nxDoubleHint* toleranceHint);
  bool IsAngularPositionParam(void* member) const {
    return member == &heading_ || member == &elevation_ || member == &distance_;
  }
  // 10 * distance in front of the project's active camera; the origin without one.
  nxVector RecommendedStartPosition(double distance);
  // Keys position and rotation from the file of "import_motion_filename"; true on success.
  bool ImportMotionFile();

  // linked, or when it is null the shader of materials whose surface_shader resolves to no
  // shader: one "default_shader" with class defaults, made by class name on first need, outside
  // the node tree and never saved. Null without that class: the material stays without shader.
  nxShader* SurfaceShaderOrDefault(nxShader* linked) const;
  // The shader a surface_shader link resolves to, or that default shader: what every surface's
  // materials are given, so that an unresolved link never renders a surface black.
  nxShader* SurfaceShaderOrDefault(const nxFile& link) const;

  const nxString& PositionParamName() const { return positionParamName_; }
  const nxString& RotationParamName() const { return rotationParamName_; }
  const nxString& ScaleParamName() const { return scaleParamName_; }

 private:
  bool reentrancyGuard_ = false;
  nxString importSeparator_;
  nxStringHint importSeparatorHint_;
  nxVector importOffset_;
  double importScale_ = 1.0;
  nxFileForRead importMotionFile_;
  SceneMaker_ImportButton importButton_;
  nxString positionParamName_;
  nxString rotationParamName_;
  nxString scaleParamName_;
  bool angularDeclared_ = false;
  nxDoubleHint headingHint_;
  nxDoubleHint elevationHint_;
  nxDoubleHint distanceHint_;
  double heading_;
  double elevation_;
  double distance_;
  // Made on first need by the const material updates; owned, destroyed with nxDestroyObject.
  mutable nxBase* defaultSurfaceShader_ = nullptr;
};
