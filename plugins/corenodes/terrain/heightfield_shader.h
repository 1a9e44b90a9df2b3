// The heightfield shader: displaces and colours a surface by a heightfield node, laid flat or
// geo-referenced on a planet, with border fade, masks, flattening and fractal detail.
#pragma once

#include <memory>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/planet/planet_lookup.h"

class HeightfieldShader;
class nxHeightfield;

// Opens a heightfield view of the linked heightfield.
class HeightfieldShader_ViewButton : public nxGuiPushButton {
 public:
  HeightfieldShader_ViewButton() { text_ = "View heightfield"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
  HeightfieldShader* shader = nullptr;  // not owned
};

class HeightfieldShader_PreviewHandler : public apPreviewHandler {
 public:
  explicit HeightfieldShader_PreviewHandler(HeightfieldShader* shader) : shader_(shader) {}
  bool IsPreviewEnabled() override;
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override;
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 2; }  // Y only
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 0; }
  nxTransform<double> Transform() override;
  int GetTranslationAxes() override { return 5; }  // X and Z

 private:
  HeightfieldShader* shader_;  // not owned
};

// Displace and Shade run on every render thread at once: all working values are locals and the
// parameters are only read. The planet of geo-referenced placement is found on the controlling
// thread in StartRender.
class HeightfieldShader : public nxSurfaceShader {
 public:
  // The planet a geo-referenced heightfield lies on.
  using Planet = PlanetPlacement;

  HeightfieldShader();
  ~HeightfieldShader() override;

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override;
  bool OnUserCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override;
  void* RequestMember(const char* name) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override;
  bool StartRender(nxRenderingInterface& ri) override;
  bool FinishRender(nxRenderingInterface& ri) override;

  // The placement: the heightfield, the sample position and a weight in 0..1. 0 when the shader
  // cannot work here; 1 with weight 0 when the point is left alone.
  int Setup(nxShadingInterface& si, nxHeightfield*& hf, double& x, double& y, double& weight) const;
  int DisplaceHeightfield(nxShadingInterface& si) const;
  void OpenView();

  // The 3D preview's questions.
  nxBoundingBox PreviewBoundingBoxLocal();
  nxVector PreviewHandlePositionLocal();
  nxTransform<double> PreviewTransform();
  void MoveHandlePosition(const nxVector& delta, nxBase* changer);
  void MoveHandleRotation(const nxVector& delta, nxBase* changer);

  // The planet of the shared lookup (FindPlanet of planet_lookup.h).
  Planet FindPlanet() const;

  // --- Parameters, in declaration order
  unsigned char showBBoxInPreview = 1;
  nxHeightfieldLink heightfield;
  unsigned char flipX = 0;
  unsigned char flipY = 0;
  unsigned char positionCentre = 1;
  unsigned char positionLowerLeft = 0;
  unsigned char positionUpperLeft = 0;
  nx2Vector position;
  double rotation = 0.0;
  int locateIn = 2;
  double borderBlending = 0.1;
  unsigned char stitchableBorder = 0;
  unsigned char applyColourAndShade = 0;
  nxManRgb diffuseColour{1.0f, 1.0f, 1.0f, 100};
  nxManRgb ambientLightColour{0.0f, 0.0f, 0.0f, 100};
  unsigned char shadeByLight = 1;
  unsigned char shadeByHeight = 0;
  int displacementDirection = 2;
  double heightMultiplier = 1.0;
  unsigned char flattenSurfaceFirst = 1;
  int flattenSurfaceTo = 2;
  int interpolationMethod = 3;
  unsigned char addFractalDetail = 1;
  double fractalAmount = 0.5;
  double fractalScaleAdjust = 4.0;
  double fractalVariation = 1.5;
  double fractalRoughness = 1.0;
  double fractalFlowFactor = 0.0;
  unsigned char blendByHeightfield = 0;
  nxHeightfieldLink blendingHeightfield;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 1;
  unsigned char invertBlendShader = 0;

 private:
  // The lookup chosen by "interpolation_method".
  double Lookup(const nxHeightfield& hf, double x, double y) const;
  // Moves (x, y) by the fractal detail.
  void AddFractalDetail(const nxHeightfield& hf, double& x, double& y) const;
  // The planet for a shading point: the one found at render start, else a search now.
  Planet CurrentPlanet() const { return renderPlanetValid_ ? renderPlanet_ : FindPlanet(); }
  nxHeightfield* LinkedHeightfield() const;
  nxHeightfield* LinkedMaskHeightfield() const;

  HeightfieldShader_ViewButton viewButton_;
  nxDoubleHint hintMax2_, hintMax360_, hintMax4_;
  nxIntHint locateInMenu_, directionMenu_, flattenMenu_, interpolationMenu_;
  int rotationIndex_ = -1;
  int positionCentreIndex_ = -1;
  int positionLowerLeftIndex_ = -1;
  int positionUpperLeftIndex_ = -1;
  std::unique_ptr<HeightfieldShader_PreviewHandler> previewHandler_;
  // Written in StartRender and FinishRender on the controlling thread, read by the workers.
  Planet renderPlanet_;
  bool renderPlanetValid_ = false;
};

nxBase* HeightfieldShader_create();
void HeightfieldShader_destroy(nxBase* node);
