// HeightfieldDisplacementShader: the older shader that lays a heightfield flat in the
// horizontal plane and lifts surface points straight up by its heights, with fractal detail,
// border fade, masks and an optional colour. Kept so that older projects still render.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class HeightfieldDisplacementShader;
class nxHeightfield;

// Opens the node preview of the shader's heightfield.
class HeightfieldDisplacement_ViewButton : public nxGuiPushButton {
 public:
  HeightfieldDisplacement_ViewButton() { text_ = "View heightfield"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
  HeightfieldDisplacementShader* shader = nullptr;  // not owned
};

// The 3D preview's handle: the heightfield's box, moved in X and Z.
class HeightfieldDisplacement_PreviewHandler : public apPreviewHandler {
 public:
  explicit HeightfieldDisplacement_PreviewHandler(HeightfieldDisplacementShader* shader)
      : shader_(shader) {}
  bool IsPreviewEnabled() override;
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override;
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }

 private:
  HeightfieldDisplacementShader* shader_;  // not owned
};

// During a render, Displace and Shade run on every render thread at once and read only the
// copy of the links StartRender takes, so a link changed during a render takes effect at the
// next one and no render thread sees a node change under it. FinishRender drops that copy.
// Outside a render (a heightfield sampling this shader, a test) each shading call resolves the
// links itself, under a lock.
class HeightfieldDisplacementShader : public nxSurfaceShader {
 public:
  HeightfieldDisplacementShader();
  ~HeightfieldDisplacementShader() override;

  bool OnCreate() override { return true; }
  // A node made new gets a heightfield load node beside it, bundled and linked.
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  // "preview_handler": the preview handler; "heightfield": the resolved heightfield node.
  void* RequestMember(const char* key) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return shadeByLight != 0 || shadeByHeight != 0; }
  bool StartRender(nxRenderingInterface& ri) override;
  bool FinishRender(nxRenderingInterface& ri) override;

  // Places the shading point on the heightfield (hx, hy in sample spacings) and weighs the
  // effect there. 0 when a link is missing or a heightfield fails; 1 with weight 0 where the
  // point is left alone.
  int Setup(nxShadingInterface& si, double& hx, double& hy, double& weight);
  // Moves (x, y) by the fractal warp of the detail settings.
  void AddFractalDetail(double& x, double& y);
  // The offset the octaves move (x0, y0) by.
  void OctaveSum(double x0, double y0, double& ox, double& oy) const;

  // Re-resolves every link that reports a change.
  void ResolveLinks();
  nxHeightfield* ResolvedHeightfield() const { return resolved_.field; }

  // --- Preview support
  nxBoundingBox PreviewBoundingBox();
  nxVector PreviewHandlePosition();
  void MoveHandlePosition(const nxVector& offset, nxBase* who);
  void OpenView();

  // --- Parameters, in declaration order
  nxHeightfieldLink heightfield;
  unsigned char flipX = 0;
  unsigned char flipY = 0;
  unsigned char positionCenter = 0;
  unsigned char positionLowerLeft = 1;
  nx2Vector position;
  nxManRgb diffuseColor{1.0f, 1.0f, 1.0f, 100};
  nxManRgb ambientLightColor{0.0f, 0.0f, 0.0f, 100};  // saved with the project, never read
  unsigned char shadeByLight = 1;
  unsigned char shadeByHeight = 0;
  double heightMultiplier = 1.0;
  unsigned char flattenSurfaceFirst = 1;
  unsigned char addFractalDetail = 1;
  double fractalAmount = 0.5;
  double fractalScaleAdjust = 2.0;
  double fractalVariation = 1.0;
  double fractalRoughness = 1.0;
  double fractalFlowFactor = 0.0;
  double borderBlending = 0.1;
  unsigned char blendByHeightfield = 0;
  nxHeightfieldLink blendingHeightfield;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 1;
  unsigned char invertBlendShader = 0;

 private:
  // The heightfields the box and handle need, computed; false when one is missing or fails.
  bool PreviewHeightfields();

  HeightfieldDisplacement_ViewButton viewButton_;
  nxDoubleHint hintMax2_, hintMax4_;
  std::unique_ptr<HeightfieldDisplacement_PreviewHandler> previewHandler_;
  struct Links {
    nxHeightfield* field = nullptr;
    nxHeightfield* mask = nullptr;
    nxShader* maskShader = nullptr;
  };
  // Written by ResolveLinks on the main thread, read by the preview and member requests.
  Links resolved_;
  // The links of the render under way: written by StartRender alone, read by render threads.
  Links render_;
  std::atomic<bool> rendering_{false};
  // Guards the resolution of the links and resolved_ while it is written.
  std::mutex linkMutex_;

  void ResolveLinksLocked();
  // The links a shading call uses: the render's copy during a render, else resolved now.
  Links CurrentLinks();
  int SetupWith(const Links& links, nxShadingInterface& si, double& hx, double& hy,
                double& weight) const;
  void FractalDetailOn(const nxHeightfield* field, double& x, double& y) const;
};

nxBase* HeightfieldDisplacementShader_create();
void HeightfieldDisplacementShader_destroy(nxBase* node);
