// apPreviewHandler: what the 3D preview asks of a node it shows: box, handle and handle moves.
#pragma once

#include <memory>
#include <vector>

#include "lvlib/preview/gl_renderer_manager.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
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
  // A highlighted node shows its three move axes highlighted too.
  virtual void SetIsHighlighted(bool highlighted) {
    isHighlighted_ = highlighted;
    SetIsTXHighlighted(highlighted);
    SetIsTYHighlighted(highlighted);
    SetIsTZHighlighted(highlighted);
  }
  // Handle parts under the pointer: move axes, rotation rings and grab point, scale axes and
  // the centre scale grab.
  virtual bool IsTXHighlighted() const { return highlight_[kTX]; }
  virtual void SetIsTXHighlighted(bool on) { highlight_[kTX] = on; }
  virtual bool IsTYHighlighted() const { return highlight_[kTY]; }
  virtual void SetIsTYHighlighted(bool on) { highlight_[kTY] = on; }
  virtual bool IsTZHighlighted() const { return highlight_[kTZ]; }
  virtual void SetIsTZHighlighted(bool on) { highlight_[kTZ] = on; }
  virtual bool IsRXHighlighted() const { return highlight_[kRX]; }
  virtual void SetIsRXHighlighted(bool on) { highlight_[kRX] = on; }
  virtual bool IsRYHighlighted() const { return highlight_[kRY]; }
  virtual void SetIsRYHighlighted(bool on) { highlight_[kRY] = on; }
  virtual bool IsRZHighlighted() const { return highlight_[kRZ]; }
  virtual void SetIsRZHighlighted(bool on) { highlight_[kRZ] = on; }
  virtual bool IsRotGrabHighlighted() const { return highlight_[kRotGrab]; }
  virtual void SetIsRotGrabHighlighted(bool on) { highlight_[kRotGrab] = on; }
  virtual bool IsSXHighlighted() const { return highlight_[kSX]; }
  virtual void SetIsSXHighlighted(bool on) { highlight_[kSX] = on; }
  virtual bool IsSYHighlighted() const { return highlight_[kSY]; }
  virtual void SetIsSYHighlighted(bool on) { highlight_[kSY] = on; }
  virtual bool IsSZHighlighted() const { return highlight_[kSZ]; }
  virtual void SetIsSZHighlighted(bool on) { highlight_[kSZ] = on; }
  // True only when all three scale axes are highlighted.
  virtual bool IsScaleCentreGrabHighlighted() const {
    return IsSXHighlighted() && IsSYHighlighted() && IsSZHighlighted();
  }
  // Every highlight off; the selection stays.
  virtual void RemoveAllHighlighting() {
    isHighlighted_ = false;
    for (bool& flag : highlight_) flag = false;
  }

  // Manipulation modes and axis masks.
  static constexpr int kManipTranslate = 1;
  static constexpr int kManipRotate = 2;
  static constexpr int kManipScale = 4;
  static constexpr int kAllAxes = 7;
  virtual int GetManipMode() const { return manipMode_; }
  virtual void SetManipMode(const int& mode) { manipMode_ = mode; }
  virtual int GetTranslationAxes() { return kAllAxes; }
  // What handle interaction works on; the node itself by default.
  virtual nxTransform<double> TransformForInteraction() { return Transform(); }
  virtual nxBoundingBox BoundingBoxLForInteraction() { return BoundingBoxL(); }
  virtual nxBoundingBox BoundingBoxTForInteraction() { return BoundingBoxT(); }
  virtual bool ShouldShowTransformPanel() { return true; }
  virtual nxVector TransformPanelPositionT() { return HandlePositionT(); }

  // The handle of the current mode; the axis cross while not selected.
  virtual bool DrawHandle(const nxView& view);
  virtual bool DrawBaseHandle(const nxView& view);
  // Hit tests of the move axes, the rotation rings and the scale axes; the flags name the axes
  // hit. The base handle has no parts to hit.
  virtual bool IntersectHandle(const nxView& view, const nxRay& ray, bool& x, bool& y, bool& z) {
    return false;
  }
  virtual bool IntersectRotationHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                                       bool& z, bool& grab, nxVector& hit) {
    return false;
  }
  virtual bool IntersectScaleHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                                    bool& z) {
    return false;
  }

  // Every renderer of the context, kind by kind through the virtual removers.
  void RemoveGLRenderersForContext(const unsigned int& context) {
    RemoveBoundingBoxRendererForContext(context);
    RemoveWireframeRendererForContext(context);
    RemoveBillboardRendererForContext(context);
    RemoveTexturedRendererForContext(context);
    RemoveSkeletonRendererForContext(context);
  }
  virtual void RemoveBoundingBoxRendererForContext(const unsigned int& context) {
    RendererManager().RemoveBoundingBoxRenderer(context);
  }
  virtual void RemoveBillboardRendererForContext(const unsigned int& context) {
    RendererManager().RemoveBillboardRenderer(context);
  }
  virtual void RemoveTexturedRendererForContext(const unsigned int& context) {
    RendererManager().RemoveTexturedRenderer(context);
  }
  virtual void RemoveSkeletonRendererForContext(const unsigned int& context) {
    RendererManager().RemoveSkeletonRenderer(context);
  }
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
  enum HighlightPart { kTX, kTY, kTZ, kRX, kRY, kRZ, kRotGrab, kSX, kSY, kSZ, kNumParts };
  bool highlight_[kNumParts] = {};
  int manipMode_ = kManipTranslate;
};
