// ngRenderer: the view transform of one network view (pan and zoom of the network plane, the
// canvas size), the engine's geometric answers (node and port boxes, port positions) and the
// framing animation. Drawing joins it with the network drawing.
#pragma once

#include "lvlib/networkview/ng_box.h"
#include "lvlib/networkview/ng_link.h"
#include "nxlib/foundation/vector.h"

class ngClient;
class ngNode;
class ngNodeCollection;
class ngNodeController;

class ngRenderer {
 public:
  ngRenderer() = default;
  ngRenderer(const ngRenderer&) = delete;
  ngRenderer& operator=(const ngRenderer&) = delete;

  // None owned.
  void Init(ngClient* client, ngNodeCollection* collection, ngNodeController* controller);
  ngClient* GetClient() const { return client_; }
  ngNodeCollection* GetCollection() const { return collection_; }
  ngNodeController* GetController() const { return controller_; }

  // Stores the canvas size in pixels.
  void SetViewport(int width, int height, bool apply);
  int GetViewportWidth() const { return viewportWidth_; }
  int GetViewportHeight() const { return viewportHeight_; }

  // Pixels per network unit.
  double GetZoom() const { return zoom_; }
  void SetZoom(double zoom) { zoom_ = zoom; }
  // The network point shown at the canvas centre.
  const nxVector& GetPan() const { return pan_; }
  void SetPan(const nxVector& pan) { pan_ = pan; }

  // Pixels have their origin at the canvas's bottom left, y up; z is the pan's.
  nxVector ScreenToWorld(double x, double y) const;
  nx2Vector WorldToScreen(double x, double y, double z) const;

  static ngBox GetNodeBox(const ngNode& item);
  // Frames and notes are picked by the 20-unit band below their top edge; others whole.
  static ngBox GetNodeHitBox(const ngNode& item);
  // Inputs sit above the top edge, outputs below the bottom edge; near moves the point to
  // the edge. Targets and sources without an item sit along the canvas's bottom and top.
  nxVector GetInputPortPosition(const ngLinkTarget& target, bool near) const;
  nxVector GetOutputPortPosition(const ngLinkSource& source, bool near) const;
  ngBox GetInputPortBox(const ngLinkTarget& target) const;
  ngBox GetOutputPortBox(const ngLinkSource& source) const;

  void SetDragLine(const nxVector& from, const nxVector& to, bool accept, bool reject,
                   bool circular);
  void ClearDragLine() { dragLineShown_ = false; }
  bool IsDragLineShown() const { return dragLineShown_; }

  // Texture fonts when set, bitmap fonts otherwise; the next draw makes them.
  void SetTextAntialiased(bool on) { textAntialiased_ = on; }
  bool IsTextAntialiased() const { return textAntialiased_; }
  // With the GL context current: the fonts and textures go; the next draw makes them again.
  void ReleaseGLResources() {}

  // Shared by every renderer: node titles are cut to fit with "...".
  static void SetClipNodeText(bool on);
  static bool GetClipNodeText();

  // Starts a view animation towards the box with margins in pixels; a time constant of 1000
  // arrives at the next step.
  void AnimateTo(const ngBox& box, float left, float bottom, float right, float top,
                 float timeConstant, float maxZoom);
  // One step: pan and zoom decay towards the target and the client hears of both.
  void AnimateStep();
  bool IsAnimating() const { return animating_; }
  void StopAnimation() { animating_ = false; }
  const nxVector& GetAnimationTargetPan() const { return targetPan_; }
  float GetAnimationTargetZoom() const { return targetZoom_; }

 private:
  ngClient* client_ = nullptr;
  ngNodeCollection* collection_ = nullptr;
  ngNodeController* controller_ = nullptr;
  bool animating_ = false;
  float timeConstant_ = 0.0f;
  nxVector targetPan_;
  float targetZoom_ = 1.0f;
  bool dragLineShown_ = false;
  bool textAntialiased_ = true;
  nxVector dragStart_, dragEnd_;
  bool dragAccept_ = false, dragReject_ = false, dragCircular_ = false;
  nxVector pan_;
  double zoom_ = 1.0;
  int viewportWidth_ = 100;
  int viewportHeight_ = 100;
};
