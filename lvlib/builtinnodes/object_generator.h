// apObjectGenerator: the base of objects built by code: one private scene per variation, built
// lazily by the derived node's Generate and added to render scenes as a named child scene.
#pragma once

#include <memory>
#include <vector>

#include "lvlib/builtinnodes/object_generator_or_reader.h"

class apObjectGenerator : public apObjectGeneratorOrReader {
 public:
  explicit apObjectGenerator(bool renderable);
  ~apObjectGenerator() override;

  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool GenerateOrRead(nxScene& scene, Context context) override;
  bool HasActiveMdd() override { return false; }

  bool IsPreviewEnabled() override;
  bool SupportsPreviewDisplayOptions() override { return true; }
  nxManRgb GetPreviewColour() override { return displayOptions_.GetPreviewColour(); }
  nxTransform<double> Transform() override { return transform_; }
  nxBoundingBox BoundingBoxL() override { return boundingBox_; }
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
  void InitGLRenderersForNewContext(const unsigned int& context) override;

  // Fills the empty scene with the object's geometry, its triangles using material.
  virtual bool Generate(nxScene& scene, unsigned int material, unsigned char flipNormals) = 0;

  void DeclareObjectGeneratorTabbedParams() { DeclareObjectGeneratorAndReaderTabbedParams(true); }
  void SetTransformFromParams(const nxVector& translate, const nxVector& rotate,
                              const nxVector& scale);
  void UpdateMaterials();

  size_t NumVariationSlots() const { return scenes_.size(); }
  const std::shared_ptr<nxScene>& VariationScene(size_t slot) const { return scenes_[slot]; }
  bool IsVariationGenerated(size_t slot) const { return generatedBits_[slot]; }

 private:
  void ClearGenerated();

  std::vector<std::shared_ptr<nxScene>> scenes_;
  std::vector<bool> generatedBits_;
  nxBoundingBox boundingBox_;
  nxTransform<double> transform_;
  nxBase* rememberedSurfaceShader_ = nullptr;  // compared only, never used
};
