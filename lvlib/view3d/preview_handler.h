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

  // The virtual operations keep one order, which the node plug-in's handlers derive from.
  virtual bool IsPreviewEnabled() = 0;
  virtual nxBoundingBox BoundingBoxL() = 0;
  virtual nxVector HandlePositionL() = 0;
  virtual void MoveHandlePositionT(const nxVector& delta, nxBase* changer) = 0;
  virtual int GetRotationAxes() = 0;
  virtual void MoveHandleRotationT(const nxVector& delta, nxBase* changer) = 0;
  virtual int GetScaleAxes() = 0;
  // Local to world; identity unless the node moves its preview.
  virtual nxTransform<double> Transform() { return nxTransform<double>(); }
  // What handle interaction works on; the node itself by default.
  virtual nxTransform<double> TransformForInteraction() { return Transform(); }
  // Manipulation modes and axis masks.
  static constexpr int kManipTranslate = 1;
  static constexpr int kManipRotate = 2;
  static constexpr int kManipScale = 4;
  static constexpr int kAllAxes = 7;
  virtual int GetManipMode() const { return m_manipMode; }
  virtual void SetManipMode(const int& mode) { m_manipMode = mode; }
  virtual int GetTranslationAxes() { return kAllAxes; }
  virtual nxBoundingBox BoundingBoxLForInteraction() { return BoundingBoxL(); }
  virtual nxBoundingBox BoundingBoxTForInteraction() { return BoundingBoxT(); }
  // Where interaction (snapping, dragging) takes the handle from; the world handle by default.
  virtual nxVector HandlePositionTForInteraction() { return HandlePositionT(); }
  // Euler angles in degrees about X, Y and Z.
  virtual nxVector HandleRotation() { return nxVector(0, 0, 0); }
  virtual nxVector HandleScale() { return nxVector(1, 1, 1); }
  virtual void MoveHandleScaleT(const nxVector& delta, nxBase* changer) {}
  virtual bool Draw(const nxView& view) { return false; }
  // False when the preview is disabled; true without drawing while ms_showDefaultBBoxes is off.
  virtual bool DrawBoundingBox(const nxView& view, const unsigned int& context);
  virtual bool DrawWireframe(const nxView& view, const unsigned int& context) { return false; }
  // One renderer of the manager by index; nothing by default.
  virtual bool DrawWireframeAtIndex(const nxView& view, const unsigned long& index,
                                    const unsigned int& context) {
    return false;
  }
  virtual bool DrawSmoothShaded(const nxView& view, const unsigned int& context) { return false; }
  virtual bool DrawSmoothShadedAtIndex(const nxView& view, const unsigned long& index,
                                       const unsigned int& context) {
    return false;
  }
  virtual bool DrawTextured(const nxView& view, const unsigned int& context) { return false; }
  virtual bool DrawTextured(const nxView& view, const unsigned long& index,
                            const unsigned int& context) {
    return false;
  }
  // --- Handles. Drawing answers false when the preview is disabled. The handle of the current
  // mode; the axis cross while not selected.
  virtual bool DrawHandle(const nxView& view);
  virtual bool DrawTranslationHandle(const nxView& view);
  virtual bool DrawRotationHandle(const nxView& view);
  virtual bool DrawScaleHandle(const nxView& view);
  // A dotted orange line from a point to the closest planet point, while a drop-point flag is
  // set and the open project has such a point.
  virtual void DrawDropPoint(const nxView& view, const nxVector& from);
  // Hit tests; the flags name the axes hit. The move boxes are all tested whatever the mask.
  virtual bool IntersectHandle(const nxView& view, const nxRay& ray, bool& x, bool& y, bool& z);
  // Never sets grab.
  virtual bool IntersectRotationHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                                       bool& z, bool& grab, nxVector& hit);
  // The centre ball sets all three.
  virtual bool IntersectScaleHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                                    bool& z);
  virtual bool DrawBaseHandle(const nxView& view);
  virtual bool DrawRotationHandleDefaultMode(const nxView& view, const double& size);
  virtual bool IntersectRotationHandleDefaultMode(const nxView& view, const nxRay& ray,
                                                  const double& size, bool& x, bool& y, bool& z,
                                                  bool& grab, nxVector& hit);
  virtual bool SupportsPreviewDisplayOptions() { return false; }
  // Asks the views (message 10059); 1 (Bounding Box) when none answers.
  virtual int GetCurrentPreviewObjectDisplayMode(const unsigned int& context);
  virtual void DisplayModeChanged(const unsigned int& context) {}
  virtual void AddMeshLinesRenderer(std::vector<std::shared_ptr<apGLMeshLinesRenderer>> list,
                                    const unsigned int& context);
  virtual void AddSkeletonRenderer(std::vector<std::shared_ptr<apGLSkeletonRenderer>> list,
                                   const unsigned int& context);
  virtual void InitGLRenderersForNewContext(const unsigned int& context) {}
  // Every renderer of the context, kind by kind through the virtual removers.
  virtual void RemoveGLRenderersForContext(const unsigned int& context) {
    RemoveBoundingBoxRendererForContext(context);
    RemoveWireframeRendererForContext(context);
    RemoveBillboardRendererForContext(context);
    RemoveTexturedRendererForContext(context);
    RemoveSkeletonRendererForContext(context);
  }
  virtual void RemoveBoundingBoxRendererForContext(const unsigned int& context) {
    RendererManager().RemoveBoundingBoxRenderer(context);
  }
  virtual void RemoveWireframeRendererForContext(const unsigned int& context) {
    RendererManager().RemoveMeshLinesRenderer(context);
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
  virtual bool IsSelected() const { return m_isSelected; }
  virtual void SetIsSelected(bool selected) { m_isSelected = selected; }
  virtual bool IsHighlighted() const { return m_isHighlighted; }
  // A highlighted node shows its three move axes highlighted too.
  virtual void SetIsHighlighted(bool highlighted) {
    m_isHighlighted = highlighted;
    SetIsTXHighlighted(highlighted);
    SetIsTYHighlighted(highlighted);
    SetIsTZHighlighted(highlighted);
  }
  // Handle parts under the pointer: move axes, rotation rings and grab point, scale axes.
  virtual bool IsTXHighlighted() const { return m_isTXHighlighted; }
  virtual void SetIsTXHighlighted(bool on) { m_isTXHighlighted = on; }
  virtual bool IsTYHighlighted() const { return m_isTYHighlighted; }
  virtual void SetIsTYHighlighted(bool on) { m_isTYHighlighted = on; }
  virtual bool IsTZHighlighted() const { return m_isTZHighlighted; }
  virtual void SetIsTZHighlighted(bool on) { m_isTZHighlighted = on; }
  virtual bool IsRXHighlighted() const { return m_isRXHighlighted; }
  virtual void SetIsRXHighlighted(bool on) { m_isRXHighlighted = on; }
  virtual bool IsRYHighlighted() const { return m_isRYHighlighted; }
  virtual void SetIsRYHighlighted(bool on) { m_isRYHighlighted = on; }
  virtual bool IsRZHighlighted() const { return m_isRZHighlighted; }
  virtual void SetIsRZHighlighted(bool on) { m_isRZHighlighted = on; }
  virtual bool IsRotGrabHighlighted() const { return m_isRotGrabHighlighted; }
  virtual void SetIsRotGrabHighlighted(bool on) { m_isRotGrabHighlighted = on; }
  virtual bool IsSXHighlighted() const { return m_isSXHighlighted; }
  virtual void SetIsSXHighlighted(bool on) { m_isSXHighlighted = on; }
  virtual bool IsSYHighlighted() const { return m_isSYHighlighted; }
  virtual void SetIsSYHighlighted(bool on) { m_isSYHighlighted = on; }
  virtual bool IsSZHighlighted() const { return m_isSZHighlighted; }
  virtual void SetIsSZHighlighted(bool on) { m_isSZHighlighted = on; }
  // True only when all three scale axes are highlighted (the flags themselves).
  virtual bool IsScaleCentreGrabHighlighted() const {
    return m_isSXHighlighted && m_isSYHighlighted && m_isSZHighlighted;
  }
  // Every highlight off; the selection stays.
  virtual void RemoveAllHighlighting() {
    m_isHighlighted = false;
    m_isTXHighlighted = m_isTYHighlighted = m_isTZHighlighted = false;
    m_isRXHighlighted = m_isRYHighlighted = m_isRZHighlighted = false;
    m_isRotGrabHighlighted = false;
    m_isSXHighlighted = m_isSYHighlighted = m_isSZHighlighted = false;
  }
  // True: the preview draws the node in its flat preview colour in that display mode.
  virtual bool ShouldUsePreviewColourForRender(int displayMode) { return true; }
  // Opaque white.
  virtual nxManRgb GetPreviewColour() {
    nxManRgb white(1.0f, 1.0f, 1.0f, 100);
    return white;
  }
  virtual bool ShouldShowTransformPanel() { return true; }
  virtual nxVector TransformPanelPositionT() { return HandlePositionT(); }

  // The handle size of the current mode at the handle's distance; raw: half the view's width
  // there, in scene units.
  double CalculateHandleSize(const nxView& view, double& raw);
  double CalculateHandleSize(const nxView& view) {
    double raw = 0;
    return CalculateHandleSize(view, raw);
  }

  // Of exactly two move boxes hit, the nearer stays (the later axis on equal distances); none,
  // one or all three stay as they are.
  static void KeepNearerMoveAxis(bool& x, bool& y, bool& z, double dx, double dy, double dz);

  // The eight corners of the local box moved to world space and enclosed again.
  nxBoundingBox BoundingBoxT() { return Transform().BoundingBox(BoundingBoxL()); }
  nxVector HandlePositionT() { return Transform().Point(HandlePositionL()); }

  apGLRendererManager& RendererManager() { return *m_rendererManager; }

  // Whether the default DrawBoundingBox draws; the 3D view's menu flips it.
  static bool ms_showDefaultBBoxes;

  // Written directly by the 3D view (its show-drop-point action) and by its transform panel
  // (while the drop button is held).
  bool m_showDropPoint = false;
  bool m_showDropPointFromPanel = false;

 private:
  std::unique_ptr<apGLRendererManager> m_rendererManager;
  bool m_isSelected = false;
  bool m_isHighlighted = false;
  bool m_isTXHighlighted = false, m_isTYHighlighted = false, m_isTZHighlighted = false;
  bool m_isRXHighlighted = false, m_isRYHighlighted = false, m_isRZHighlighted = false;
  bool m_isRotGrabHighlighted = false;
  bool m_isSXHighlighted = false, m_isSYHighlighted = false, m_isSZHighlighted = false;
  int m_manipMode = kManipTranslate;
};
