// LightSourceMaker: a point light, or a spherical area light with a radius, at a position,
// optionally with a visible glowing sphere of the same radius.
#pragma once

#include <memory>

#include "lvlib/builtinnodes/light_record.h"
#include "lvlib/builtinnodes/scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/view.h"

class LightSourceMaker : public apSceneMaker, public apPreviewHandler {
 public:
  LightSourceMaker();
  ~LightSourceMaker() override;

  bool OnCreate() override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  // The light when either switch is on, then the glowing sphere; false only when the sphere
  // cannot be added.
  bool Make(nxScene& scene, Context context) override;

  // --- Preview; the box uses the signed radius.
  bool IsPreviewEnabled() override { return IsEnabled(); }
  nxBoundingBox BoundingBoxL() override {
    const nxVector r(sourceRadius_, sourceRadius_, sourceRadius_);
    return nxBoundingBox(sourceCentre_ - r, sourceCentre_ + r);
  }
  nxVector HandlePositionL() override { return sourceCentre_; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }

  const std::shared_ptr<nxView>& CurrentView() const { return view_; }
  nxShader* GeometryShader() const { return geometryShader_.get(); }
  nxShader* ConstantShader() const { return constantShader_.get(); }

 private:
  unsigned char lightSurfaces_ = 1;
  unsigned char lightAtmosphere_ = 1;
  nxVector sourceCentre_;
  double sourceRadius_ = 0;
  nxVector rotate_;  // only for motion import
  nxManRgb colour_;
  double strength_ = 1;
  double maxDistance_ = 1e6;
  apLightSwitches switches_;
  int softShadowSamples_ = 9;
  unsigned char visibleObject_ = 0;

  nxDoubleHint radiusHint_;
  nxDoubleHint strengthHint_;
  nxDoubleHint maxDistanceHint_;
  nxIntHint samplesHint_;

  apPoolShader geometryShader_;
  apPoolShader constantShader_;
  std::shared_ptr<nxView> view_;
};
