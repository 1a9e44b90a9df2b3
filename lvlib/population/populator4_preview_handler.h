// Populator4PreviewHandler: the 3D preview's handler of a population node: its drawing by
// distance (full geometry, billboards, points, boxes), the marks of instance editing, and the
// area handles, which stand for the single selected instance while the population is edited.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/preview/billboard_update_state.h"
#include "lvlib/preview/mesh_lines_lod_renderer.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/system_time.h"

class Populator4;
class Populator4InstancePreviewHandler;
struct Populator4Instance;

class Populator4PreviewHandler : public apPreviewHandler {
 public:
  explicit Populator4PreviewHandler(Populator4* node);
  ~Populator4PreviewHandler() override;

  // --- Handles: the population's area, or the single selected instance while editing.
  bool IsPreviewEnabled() override;
  // The flat area box in area space.
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override;
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override;
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override;
  nxTransform<double> Transform() override;
  nxTransform<double> TransformForInteraction() override;
  int GetManipMode() const override;
  void SetManipMode(const int& mode) override;
  int GetTranslationAxes() override { return kAllAxes; }
  nxBoundingBox BoundingBoxLForInteraction() override;
  nxBoundingBox BoundingBoxTForInteraction() override;
  nxVector HandlePositionTForInteraction() override;
  nxVector HandleRotation() override;
  nxVector HandleScale() override;
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  bool DrawHandle(const nxView& view) override;
  bool IntersectHandle(const nxView& view, const nxRay& ray, bool& x, bool& y, bool& z) override;
  bool IntersectRotationHandle(const nxView& view, const nxRay& ray, bool& x, bool& y, bool& z,
                               bool& grab, nxVector& hit) override;
  bool IntersectScaleHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                            bool& z) override;
  bool IsSelected() const override;
  void SetIsSelected(bool selected) override;
  bool IsHighlighted() const override;
  void SetIsHighlighted(bool on) override;
  bool IsTXHighlighted() const override;
  void SetIsTXHighlighted(bool on) override;
  bool IsTYHighlighted() const override;
  void SetIsTYHighlighted(bool on) override;
  bool IsTZHighlighted() const override;
  void SetIsTZHighlighted(bool on) override;
  bool IsRXHighlighted() const override;
  void SetIsRXHighlighted(bool on) override;
  bool IsRYHighlighted() const override;
  void SetIsRYHighlighted(bool on) override;
  bool IsRZHighlighted() const override;
  void SetIsRZHighlighted(bool on) override;
  bool IsRotGrabHighlighted() const override;
  void SetIsRotGrabHighlighted(bool on) override;
  bool IsSXHighlighted() const override;
  void SetIsSXHighlighted(bool on) override;
  bool IsSYHighlighted() const override;
  void SetIsSYHighlighted(bool on) override;
  bool IsSZHighlighted() const override;
  void SetIsSZHighlighted(bool on) override;
  bool IsScaleCentreGrabHighlighted() const override;
  void RemoveAllHighlighting() override;
  bool ShouldShowTransformPanel() override;
  nxVector TransformPanelPositionT() override;

  // --- Drawing, per GL context.
  bool DrawBoundingBox(const nxView& view, const unsigned int& context) override;
  bool DrawWireframe(const nxView& view, const unsigned int& context) override;
  bool DrawWireframeAtIndex(const nxView& view, const unsigned long& index,
                            const unsigned int& context) override;
  bool DrawSmoothShaded(const nxView& view, const unsigned int& context) override;
  bool DrawSmoothShadedAtIndex(const nxView& view, const unsigned long& index,
                               const unsigned int& context) override;
  bool DrawTextured(const nxView& view, const unsigned int& context) override;
  bool DrawTextured(const nxView& view, const unsigned long& index,
                    const unsigned int& context) override;
  bool SupportsPreviewDisplayOptions() override { return true; }
  void DisplayModeChanged(const unsigned int& context) override;
  void InitGLRenderersForNewContext(const unsigned int& context) override;
  void RemoveWireframeRendererForContext(const unsigned int& context) override;
  bool ShouldUsePreviewColourForRender(int displayMode) override;
  nxManRgb GetPreviewColour() override;

  // --- Instance editing in the 3D preview.
  // The current instance becomes the one under the ray, unless the ray is over a part of the
  // single selected instance's handle.
  void PickInstance(const nxRay& ray);
  // The end of a click; grabbed: the click took hold of a handle.
  void HandleMouseEvent(Orvane::OVMouseEvent& event, const bool& grabbed);
  void HandleClickAction(const LV2InputAction& action, const bool& grabbed);
  uint32_t FirstSelectedInstanceId() const;
  size_t SelectedInstanceCount() const;
  int32_t FirstSelectedInstanceSlot() const;

  // --- Billboards
  // Whether the context's billboard texture needs rendering again; sets up the state.
  bool UpdateBillboardState(const unsigned int& context);
  // The same with the project root given.
  bool UpdateBillboardState(const unsigned int& context, nxBase* projectRoot);
  bool BillboardHighlightChanged(const unsigned int& context) const;
  // At least 1000 ms since the last check, or the highlight changed.
  bool IsBillboardCheckDue(const unsigned int& context) const;
  const apGLBillboardUpdateState* BillboardState(const unsigned int& context) const;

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
  Populator4InstancePreviewHandler* InstanceHandler() const { return instanceHandler_.get(); }

  // Milliseconds between billboard texture checks.
  static constexpr int32_t kBillboardCheckInterval = 1000;

 private:
  enum class DrawMode { kWireframe, kSmoothShaded, kTextured };
  // The frame shared by the three drawing modes.
  bool DrawFrame(const nxView& view, const unsigned int& context, DrawMode mode);
  void DrawDetailedInstance(const nxView& view, const unsigned int& context, DrawMode mode,
                            int32_t slot);
  void UpdateBillboardTexture(const unsigned int& context, DrawMode mode);
  void DrawBillboards(const nxView& view, const unsigned int& context, DrawMode mode,
                      const std::vector<int32_t>& slots);
  void DrawInstancePoints(const std::vector<int32_t>& slots, const nxFCol& colour);
  void DrawMarkedInstances(const nxView& view, const unsigned int& context);
  void DrawInstanceBox(const nxView& view, const unsigned int& context, int32_t slot,
                       const nxFCol& colour);
  void DrawInstanceBoundingBoxes(const nxView& view, const unsigned int& context);
  bool HandlesGoToInstance() const { return editing_ && instanceHandler_ != nullptr; }
  void ClearCurrentInstance();

  Populator4* node_;  // the owner
  std::unique_ptr<Populator4InstancePreviewHandler> instanceHandler_;
  std::vector<std::unique_ptr<apGLMeshLinesLodRenderer>> lodRenderers_;
  uint32_t billboardA_ = 0;  // smooth shaded and textured
  uint32_t billboardB_ = 0;  // wireframe
  nxSystemTime lastBillboardCheck_;
  std::map<int, apGLBillboardUpdateState> billboardStates_;
  bool editing_ = false;
};
