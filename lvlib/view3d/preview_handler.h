// apPreviewHandler: what the 3D preview asks of a node it shows: box, handle and handle moves.
#pragma once

#include <memory>
#include <vector>

#include "lvlib/preview/gl_renderer_manager.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_report.h"

class nxBase;
class nxView;

// The record of kPreviewDisplayModeQueryMessage: the view of that context writes its object
// display mode (0 Hidden ... 4 Textured) into answer.
struct apPreviewDisplayModeQuery {
  int answer = 1;
  unsigned int context = 0;
};

// Second base of the placeable nodes. Local-space answers; the world-space ones go through
// Transform(). Each handler owns the GL renderer manager of its node.
class apPreviewHandler : public nxPreviewHandler {
 public:
  apPreviewHandler();
  ~apPreviewHandler() override;

  virtual bool IsPreviewEnabled() = 0;
  virtual nxBoundingBox BoundingBoxL() = 0;
  virtual nxVector HandlePositionL() = 0;
  virtual void MoveHandlePositionT(const nxVector& delta, nxBase* changer) = 0;
  virtual int GetRotationAxes() = 0;
  virtual void MoveHandleRotationT(const nxVector& delta, nxBase* changer) = 0;
  virtual int GetScaleAxes() = 0;
  // Local to world; identity unless the node moves its preview.
  virtual nxTransform<double> Transform() { return nxTransform<double>(); }
  virtual nxVector HandleRotation() { return nxVector(0, 0, 0); }
  virtual nxVector HandleScale() { return nxVector(1, 1, 1); }
  virtual void MoveHandleScaleT(const nxVector& delta, nxBase* changer) {}
  virtual bool Draw(const nxView& view) { return false; }
  // False when the preview is disabled; true without drawing while ms_showDefaultBBoxes is off.
  virtual bool DrawBoundingBox(const nxView& view, const unsigned int& context);
  virtual bool DrawWireframe(const nxView& view, const unsigned int& context) { return false; }
  virtual bool DrawSmoothShaded(const nxView& view, const unsigned int& context) { return false; }
  virtual bool DrawTextured(const nxView& view, const unsigned int& context) { return false; }
  // One renderer of the manager by index; nothing by default.
  virtual bool DrawWireframeAtIndex(const nxView& view, const unsigned long& index,
                                    const unsigned int& context) {
    return false;
  }
  virtual bool DrawSmoothShadedAtIndex(const nxView& view, const unsigned long& index,
                                       const unsigned int& context) {
    return false;
  }
  virtual bool DrawTextured(const nxView& view, const unsigned long& index,
                            const unsigned int& context) {
    return false;
  }
  virtual bool SupportsPreviewDisplayOptions() { return false; }
  virtual void DisplayModeChanged(const unsigned int& context) {}
  // True: the preview draws the node in its flat preview colour in that display mode.
  virtual bool ShouldUsePreviewColourForRender(int displayMode) { return true; }
  virtual void RemoveWireframeRendererForContext(const unsigned int& context) {
    RendererManager().RemoveMeshLinesRenderer(context);
  }
  // Asks the views (message 10059); 1 (Bounding Box) when none answers.
  virtual int GetCurrentPreviewObjectDisplayMode(const unsigned int& context);
  virtual void AddMeshLinesRenderer(std::vector<std::shared_ptr<apGLMeshLinesRenderer>> list,
                                    const unsigned int& context);
  virtual void AddSkeletonRenderer(std::vector<std::shared_ptr<apGLSkeletonRenderer>> list,
                                   const unsigned int& context);
  virtual void InitGLRenderersForNewContext(const unsigned int& context) {}
  virtual bool IsSelected() const { return isSelected_; }
  virtual void SetIsSelected(bool selected) { isSelected_ = selected; }
  virtual bool IsHighlighted() const { return isHighlighted_; }
  virtual void SetIsHighlighted(bool highlighted) { isHighlighted_ = highlighted; }
  // Opaque white.
  virtual nxManRgb GetPreviewColour() {
    nxManRgb white(1.0f, 1.0f, 1.0f, 100);
    return white;
  }

  // The eight corners of the local box moved to world space and enclosed again.
  nxBoundingBox BoundingBoxT() { return Transform().BoundingBox(BoundingBoxL()); }
  nxVector HandlePositionT() { return Transform().Point(HandlePositionL()); }
  // Where interaction (snapping, dragging) takes the handle from; the world handle by default.
  virtual nxVector HandlePositionTForInteraction() { return HandlePositionT(); }

  apGLRendererManager& RendererManager() { return *rendererManager_; }

  // Whether the default DrawBoundingBox draws; the 3D view's menu flips it.
  static bool ms_showDefaultBBoxes;

 private:
  std::unique_ptr<apGLRendererManager> rendererManager_;
  bool isSelected_ = false;
  bool isHighlighted_ = false;
};
