// Populator4PreviewHandler: the 3D preview's handler of a population node: its area box and
// handle, the level-of-detail renderers of its variations and its billboard states.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "lvlib/preview/mesh_lines_lod_renderer.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/system_time.h"

class Populator4;

class Populator4PreviewHandler : public apPreviewHandler {
 public:
  explicit Populator4PreviewHandler(Populator4* node);
  ~Populator4PreviewHandler() override;

  bool IsPreviewEnabled() override;
  // The flat area box in area space.
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 0; }
  nxTransform<double> Transform() override;
  bool SupportsPreviewDisplayOptions() override { return true; }
  nxManRgb GetPreviewColour() override;

  // The node's variation scenes changed: one renderer per variation, or none.
  void ResetLodRenderers(const int& count);
  void ReleaseLodRenderers();
  // Every billboard state forgotten and the next texture check due at once.
  void ResetBillboards();

  size_t NumLodRenderers() const { return lodRenderers_.size(); }
  bool IsEditing() const { return editing_; }
  void SetEditing(bool editing) { editing_ = editing; }
  uint32_t BillboardSlotA() const { return billboardA_; }
  uint32_t BillboardSlotB() const { return billboardB_; }
  const nxSystemTime& LastBillboardCheck() const { return lastBillboardCheck_; }

 private:
  Populator4* node_;  // the owner
  std::vector<std::unique_ptr<apGLMeshLinesLodRenderer>> lodRenderers_;
  uint32_t billboardA_ = 0;
  uint32_t billboardB_ = 0;
  nxSystemTime lastBillboardCheck_;
  // Per GL context; the billboard state type joins with the billboard drawing.
  std::map<int, bool> billboardStates_;
  bool editing_ = false;
};
