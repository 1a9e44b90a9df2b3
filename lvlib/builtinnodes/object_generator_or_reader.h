// apObjectGeneratorOrReader: the shared base of generated and file-read objects: surface-shader,
// rendering, transform and import parameters, population mode, preview options, mesh
// displacers, and the frame-change rebuild decision of Make.
#pragma once

#include "lvlib/builtinnodes/scene_maker.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/material.h"

class nxShader;

class apObjectGeneratorOrReader : public apSceneMaker, public apPreviewHandler {
 public:
  // Frame moves at or below this do not rebuild a deforming object.
  static constexpr double kFrameTolerance = 1e-6;

  explicit apObjectGeneratorOrReader(bool renderable);
  ~apObjectGeneratorOrReader() override;

  // Clears the generated flag when an MDD or mesh displacer is active and the frame moved,
  // then GenerateOrRead.
  bool Make(nxScene& scene, Context context) override;
  virtual bool GenerateOrRead(nxScene& scene, Context context) = 0;
  virtual bool HasActiveMdd() = 0;
  virtual bool HasActiveMeshDisplacer() = 0;

  // The preview and handles, the same for generated and read objects.
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool IsPreviewEnabled() override;
  bool SupportsPreviewDisplayOptions() override { return true; }
  nxManRgb GetPreviewColour() override { return displayOptions_.GetPreviewColour(); }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  nxVector HandleRotation() override { return rotate_; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 7; }
  nxVector HandleScale() override { return scale_; }
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  bool Draw(const nxView&) override { return false; }
  bool DrawBoundingBox(const nxView& view, const unsigned int& context) override;
  bool DrawWireframe(const nxView& view, const unsigned int& context) override;
  bool DrawSmoothShaded(const nxView& view, const unsigned int& context) override;
  bool DrawTextured(const nxView& view, const unsigned int& context) override;

  void DeclareObjectGeneratorAndReaderTabbedParams(bool forGenerator);

  // Moves every point along its direction from the local origin with the displacer(s); with
  // storeHistory the points before the move become the historical points.
  static void MovePointsWithMeshDisplacer(nxScene& scene, bool storeHistory, nxShader& displacer);
  static void MovePointsWithMeshDisplacers(nxScene& scene, bool storeHistory, nxShader& first,
                                           nxShader& second);
  static void StoreHistoricPoints(nxScene& scene) { scene.MakeHistoricalPoints(); }

  bool IsRenderable() const { return renderable_; }
  bool IsGenerated() const { return generated_; }
  double GeneratedAtFrame() const { return generatedAtFrame_; }
  int PopulationMode() const { return populationMode_; }
  const apPreviewDisplayOptions& DisplayOptions() const { return displayOptions_; }

 protected:
  // The default material: both surface shaders from the node the "surface_shader" text names.
  nxMaterial DefaultMaterial() const;
  // The material's shaders and switches from the node's current settings.
  void ApplyMaterialSettings(nxMaterial& material, nxShader* shader) const;
  // The node "surface_shader" resolves to (following chains), when it is a shader.
  nxShader* LinkedSurfaceShader() const;
  // "name", population mode, the preview switches, visibility, transform, angular and display
  // options: the parameters that move or hide the object without touching its geometry.
  bool IsPlacementParam(int index) const;
  // A new object starts in front of the active camera: its constructor runs before the node has
  // a parent, when no camera can be found.
  void PlaceAtStartPosition();
  // The switches that only change the materials.
  bool IsMaterialSwitchParam(int index) const;
  bool IsSurfaceShaderParam(int index) const { return ParamPtr(index) == &surfaceShader_; }
  bool IsPopulationModeParam(int index) const { return ParamPtr(index) == &populationMode_; }
  void ReportProgressText(const char* suffix, float fraction);
  void ReportProgressDone();

  int populationMode_ = 0;
  unsigned char showBoundingBox_ = 1;
  unsigned char showWireframe_ = 1;
  apPreviewDisplayOptions displayOptions_;
  nxShaderLink surfaceShader_;
  double displacementTolerance_ = 0.0;
  unsigned char smoothPolygonsAtTerminator_ = 1;
  unsigned char shadowBumpsAtTerminator_ = 1;
  nxVector translate_;
  nxVector rotate_;
  nxVector scale_{1, 1, 1};
  unsigned char useSmoothNormals_ = 1;
  unsigned char flipNormals_ = 0;
  unsigned char doubleSided_ = 1;
  nxIntHint populationModeHint_;
  nxDoubleHint displacementToleranceHint_;
  bool renderable_;
  bool generated_ = false;
  double generatedAtFrame_ = 0.0;
  unsigned int progressId_ = 0;
};

// A pointer, count or number as a standard text stream prints it, for the debug lines and the
// raster information of the geo-referenced heightfield.
nxString apDebugText(const void* pointer);
nxString apDebugText(long value);
nxString apDebugText(double value);
