// apObjectReader: the base of objects read from files: file names and numbered sequences, the
// default material, MDD point caches and mesh displacers, normals after deformation, and the
// loaded scene added to render scenes.
#pragma once

#include <memory>

#include "lvlib/builtinnodes/object_generator_or_reader.h"

class apObjectReader : public apObjectGeneratorOrReader {
 public:
  explicit apObjectReader(bool renderable);
  ~apObjectReader() override;

  bool OnFirstCreate() override {
    PlaceAtStartPosition();
    return true;
  }
  void OnParamChanged(int index, nxBase* changer) override;
  bool GenerateOrRead(nxScene& scene, Context context) override;
  bool HasActiveMdd() override;
  bool HasActiveMeshDisplacer() override;

  nxTransform<double> Transform() override { return transform_; }
  nxBoundingBox BoundingBoxL() override { return boundingBox_; }
  void InitGLRenderersForNewContext(const unsigned int& context) override;

  // Reads the file at path into the empty scene, material being the triangles' default.
  virtual bool LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                        unsigned char flipNormals) = 0;
  // Whether the file last read carried normals.
  virtual bool AreThereNormals() { return false; }

  bool LoadNow();
  // The file-sequence number for the current frame.
  int SequenceFrameNumber_() const;
  void DisplaceMesh();
  void CalculateNormals();
  void UpdateMaterials();
  void GenerateLibraryPreview(const nxString&) {}

  const std::shared_ptr<nxScene>& LoadedScene() const { return scene_; }
  nxString FileFullPath() const { return file_.FullPath(); }

 private:
  nxFileForRead file_;
  int seqFirst_ = 1;
  int seqLast_ = 1000;
  int seqOffset_ = 0;
  unsigned char loopSeq_ = 1;
  unsigned char pingPongSeq_ = 0;
  unsigned char readMdd_ = 0;
  nxFileForRead mddFile_;
  unsigned char mddReverseZ_ = 0;
  nxShaderLink meshDisplacer_;
  int normalsMode_ = 2;
  nxStringHint stringHint_;
  nxLinkHint linkHint_;
  nxIntHint normalsModeHint_;
  std::shared_ptr<nxScene> scene_;
  nxBoundingBox boundingBox_;
  nxTransform<double> transform_;
  nxBase* rememberedMeshDisplacer_ = nullptr;  // compared only
  nxBase* rememberedSurfaceShader_ = nullptr;  // compared only
};
