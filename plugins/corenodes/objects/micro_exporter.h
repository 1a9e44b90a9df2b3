// MicroExporter: builds a mesh of a render's micro-polygons, with normals and texture
// coordinates when asked, and writes it when the render finishes through the object writer the
// file name's extension chooses.
#pragma once

#include <memory>

#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/micro_handler.h"

class nxScene;

// Micro runs under the renderer's lock, one call at a time, so the scene takes no lock. Outside
// a render the exporter holds no scene.
class MicroExporter : public nxMicroHandler {
 public:
  static constexpr char kGroupName[] = "MicroExporter";

  MicroExporter();
  ~MicroExporter() override;

  bool OnFirstCreate() override { return true; }
  bool ShouldBeCalledBeforeCulling() override { return true; }
  void Micro(nxShadingInterface& shading, const nxRenderTri& tri) override;
  bool RenderStart(nxRenderingInterface& rendering) override;
  // Cleans the mesh up, reports its counts and writes the file of the current frame; must run
  // on the main thread (the scene maker it writes with reseeds the global generator).
  bool RenderFinish(nxRenderingInterface& rendering) override;
  bool RenderCleanup(nxRenderingInterface& rendering) override;

  // True when the micro-polygon was added or dropped by the distance test; false without a
  // scene or when the scene refuses it.
  bool Add(nxShadingInterface& shading, const nxRenderTri& tri);
  bool Cleanup();
  // The file of the current frame: the full path of filename with the frame number substituted.
  nxString OutputPath() const;
  const std::shared_ptr<nxScene>& Scene() const { return scene_; }
  int32_t Group() const { return group_; }

  unsigned char normals = 1;
  unsigned char texture_coords = 1;
  int texture_space = 0;
  double nearest_distance = 0.0;
  double farthest_distance = 1000000.0;
  nxFileForWrite filename;

 protected:
  // Initialises the new render scene; a test seam for a failed set-up.
  virtual bool InitScene(nxScene& scene);

 private:
  // The group's clean-up, its counts, and the export of the current frame's file.
  bool CleanUpAndWrite();

  std::shared_ptr<nxScene> scene_;
  int32_t group_ = 0;
  nxIntHint textureSpaceMenu_;
  nxLinkHint filenameHint_;
};

nxBase* MicroExporter_create();
void MicroExporter_destroy(nxBase* node);
