// Planet: a whole planet as a displaced sphere with a linked surface shader and atmosphere,
// built into its own sub-scene, with a 3D-preview handle for its centre and rotation.
#pragma once

#include "lvlib/builtinnodes/sub_scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

// Everything runs on the editing thread. Other nodes read "centre", "radius", "surface_shader"
// and "lat_long_at_apex" by name, so those names are fixed.
class Planet : public apSubSceneMaker, public apPreviewHandler {
 public:
  Planet();
  ~Planet() override;

  // Makes the two internal shaders; the first planet becomes the active shadable object.
  bool OnCreate() override;
  // Placed before the camera, with a power fractal surface and an atmosphere as children.
  bool OnFirstCreate() override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  // "center" and "rotate" in older projects are "centre" and "rotation".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;

  bool MakeSurface(nxScene& scene) override;
  bool MakeNonSurface(nxScene& scene) override;
  void UpdateMaterials(nxScene& scene) override;
  void UpdateShaderTransforms() override;

  // --- Preview
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return centre_; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  nxVector HandleRotation() override { return rotation_; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 0; }
  bool IsPreviewEnabled() override { return showBoxInPreview_ && IsEnabled(); }
  nxManRgb GetPreviewColour() override { return nxManRgb(0.25f, 0.75f, 0.75f, 100); }

  // R·c of the texture table: c turned by the planet's rotation.
  nxVector RotateByPlanet(const nxVector& c) const;

  nxShader* BodyShader() const { return bodyShader_; }
  nxShader* TextureTransformShader() const { return textureTransform_; }

 private:
  // The node a link names from the planet, or null.
  nxBase* Resolve(const nxShaderLink& link) const;

  unsigned char showBoxInPreview_ = 1;
  unsigned char renderSurface_ = 1;
  unsigned char translateTextures_ = 0;
  unsigned char renderAtmosphere_ = 1;
  unsigned char rotateTextures_ = 0;
  nx2Vector latLongAtApex_;
  nxVector centre_;
  nxVector rotation_;
  double radius_ = 6378000.0;
  nxShaderLink surfaceShader_;
  nxShaderLink atmosphereShader_;
  double displacementTolerance_ = 1.0;
  nxDoubleHint radiusHint_;
  nxDoubleHint toleranceHint_;
  // Internal nodes: the planet is their parent but not their owner in the tree; destroyed here.
  nxShader* bodyShader_ = nullptr;
  nxShader* textureTransform_ = nullptr;
  nxBase* bodyNode_ = nullptr;
  nxBase* transformNode_ = nullptr;
};

nxBase* Planet_create();
void Planet_destroy(nxBase* node);
