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
  bool GenerateOrRead(nxScene& scene, Context context) override;
  bool HasActiveMdd() override { return false; }

  nxTransform<double> Transform() override { return transform_; }
  nxBoundingBox BoundingBoxL() override { return boundingBox_; }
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
