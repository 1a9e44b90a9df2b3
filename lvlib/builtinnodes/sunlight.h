// SunlightMaker: a directional sun at a heading and elevation, with soft shadows and a visible
// disc far away in its direction.
#pragma once

#include <memory>

#include "lvlib/builtinnodes/light_record.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene_maker.h"

class SunlightMaker : public nxSceneMaker, public apPreviewHandler {
 public:
  // The sun's handle and disc sit this far from the eye; its view ten times farther.
  static constexpr double kDiscDistance = 1e8;
  static constexpr double kViewDistance = 1e9;

  SunlightMaker();
  ~SunlightMaker() override;

  bool OnCreate() override;
  bool OnFirstCreate() override { return true; }
  // "color" in older projects is "colour".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  // The light, then the disc; false only when the disc's sphere cannot be added.
  bool Make(nxScene& scene, Context context) override;

  // --- Preview: the handle sits on the sun; dragging it turns heading and elevation.
  bool IsPreviewEnabled() override { return IsEnabled(); }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(0, 0, 0), nxVector(0, 0, 0));
  }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  nxTransform<double> Transform() override;
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }

  // The unit vector towards the sun for a heading and elevation in degrees.
  static nxVector SunDirection(double headingDegrees, double elevationDegrees);

  // The view made by the latest Make, shared with the light records of the scenes made since.
  const std::shared_ptr<nxView>& CurrentView() const { return view_; }
  nxShader* GeometryShader() const { return geometryShader_.get(); }
  nxShader* ConstantShader() const { return constantShader_.get(); }

 private:
  unsigned char lightSurfaces_ = 1;
  unsigned char lightAtmosphere_ = 1;
  double heading_ = -60;
  double elevation_ = 25;
  nxManRgb colour_;
  double strength_ = 1;
  apLightSwitches switches_;
  nxString softShadowsSeparator_;
  double softShadowDiameter_ = 0.5;
  int softShadowSamples_ = 9;
  unsigned char softShadowSampleJitter_ = 1;
  nxString sunDiscSeparator_;
  unsigned char visibleDisc_ = 0;
  double angularDiameter_ = 0.5;

  nxDoubleHint headingHint_;
  nxDoubleHint elevationHint_;
  nxDoubleHint strengthHint_;
  nxDoubleHint diameterHint_;  // shared by both diameters
  nxIntHint samplesHint_;
  nxStringHint separatorHint_;

  apPoolShader geometryShader_;
  apPoolShader constantShader_;
  std::shared_ptr<nxView> view_;
};
