// SpotlightMaker: a point light whose beam is shaped by a cone, and SpotlightShader, the beam
// shape the lighting code evaluates at each lit point.
#pragma once

#include <memory>

#include "lvlib/builtinnodes/light_record.h"
#include "lvlib/builtinnodes/scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/shader.h"

// Owned by its spotlight, outside the node network. Shade runs on every render thread at once
// and only reads the parameters and the beam view, which change on the editing thread.
class SpotlightShader : public nxColourShader {
 public:
  SpotlightShader();
  ~SpotlightShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Cutil = the beam factor at the lit point Pt, three times.
  bool Shade(nxShadingInterface& si) override;
  // The beam factor at world point p: edge, shape, penumbra and distance falloff.
  double BeamFactor(const nxVector& p) const;
  // Rebuilds the beam view from "position", "rotation" and "outer_angle".
  void UpdateView();
  const nxView& BeamView() const { return *beamView_; }

  // Full inside the inner half-angle, none from the outer one, linear between (degrees).
  static double EdgeFactor(double t, double outerHalf, double innerHalf);
  // The distance falloff at distance l from a light of aperture width a and falloff power p.
  static double DistanceFactor(double l, double aperture, double power);

  nxVector position;
  nxVector rotation;  // degrees
  int shape = 0;      // 1 square, otherwise circle
  double apertureWidth = 1;
  double falloffPower = 1;
  double outerAngle = 90;
  double innerAngle = 20;
  double penumbraGamma = 1;
  unsigned char sCurveOnPenumbra = 1;
  unsigned char reverseGammaCurve = 0;

 private:
  std::unique_ptr<nxView> beamView_;
};

class SpotlightMaker : public apSceneMaker, public apPreviewHandler, public apViewObject {
 public:
  SpotlightMaker();
  ~SpotlightMaker() override;

  // The beam's outer angle in degrees as used, and the view zoom that goes with it.
  static void BeamZoom(double outerAngle, double& angleUsed, double& zoom);

  // Only the node's own reaction: the beam parameters go to the shader and the view follows.
  void OnParamChanged(int index, nxBase* changer) override;
  // "source_centre" in older projects is "position".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  // A point light carrying the beam shader; no visible object. Always true.
  bool Make(nxScene& scene, Context context) override;

  // Creates the shader when missing and copies the beam parameters into it.
  void UpdateShader();

  // --- apViewObject: the view looks along the beam.
  void SetupView() override;
  bool DoYouSupportExposure() override { return false; }
  // Takes the source's position, rotation and view settings; false without a source.
  bool CopyViewObject(apViewObject* source, bool withExtra) override;

  // --- Preview
  bool IsPreviewEnabled() override { return IsEnabled(); }
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return position; }
  nxVector HandleRotation() override { return rotation; }
  int GetRotationAxes() override { return 7; }
  int GetScaleAxes() override { return 0; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  bool Draw(const nxView& view) override;

  SpotlightShader* Shader() const { return shader_.get(); }
  const std::shared_ptr<nxView>& CurrentLightView() const { return lightView_; }

 private:
  unsigned char lightSurfaces_ = 1;
  unsigned char lightAtmosphere_ = 1;
  nxManRgb colour_;
  double strength_ = 1;
  double maxDistance_ = 1e6;
  int shape_ = 0;
  double apertureWidth_ = 0;
  double falloffPower_ = 2;
  double outerAngle_ = 90;
  double innerAngle_ = 45;
  double penumbraGamma_ = 1;
  unsigned char sCurveOnPenumbra_ = 1;
  unsigned char reverseGammaCurve_ = 0;
  apLightSwitches switches_;
  nxString softShadowsSeparator_;
  int softShadowSamples_ = 9;

  nxDoubleHint strengthHint_;
  nxDoubleHint maxDistanceHint_;
  nxIntHint shapeHint_;
  nxDoubleHint apertureHint_;
  nxDoubleHint falloffHint_;
  nxDoubleHint angleHint_;  // shared by both angles
  nxStringHint separatorHint_;
  nxIntHint samplesHint_;

  std::unique_ptr<SpotlightShader> shader_;
  std::shared_ptr<nxView> lightView_;
};
