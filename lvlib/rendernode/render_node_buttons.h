// The render node's push buttons: each sets its label and starts one operation of its node.
#pragma once

#include "nxlib/nodes/gui_push_button.h"

class apRenderNode;

// The buttons' base: the label and the render node the button belongs to.
class apRenderNodeButton : public nxGuiPushButton {
 public:
  const nxString& Label() const { return text_; }

 protected:
  explicit apRenderNodeButton(const char* label) { text_ = label; }
  // Null before the button is declared on a render node.
  apRenderNode* RenderNode() const;
};

#define AP_RENDER_NODE_BUTTON(Name, label) \
  class Name : public apRenderNodeButton { \
   public:                                 \
    Name() : apRenderNodeButton(label) {}  \
    void OnClick() override;               \
  };

AP_RENDER_NODE_BUTTON(RenderNode_RenderButton, "Render Image")
AP_RENDER_NODE_BUTTON(RenderNode_RenderFileButton, "Render To Disk")
AP_RENDER_NODE_BUTTON(RenderNode_RenderSequenceButton, "Render Sequence")
AP_RENDER_NODE_BUTTON(RenderNode_PreviewButton, "Preview (F4)")
AP_RENDER_NODE_BUTTON(RenderNode_CustomiseSamplingButton, "Edit Sampling...")
AP_RENDER_NODE_BUTTON(RenderNode_GISettingsButton, "GI Settings...")
AP_RENDER_NODE_BUTTON(RenderNode_BucketControlsButton, "Bucket Controls...")
AP_RENDER_NODE_BUTTON(RenderNode_SubdivSettingsButton, "Subdiv Settings...")
// Its label stays empty.
AP_RENDER_NODE_BUTTON(RenderNode_CheckSettingsButton, "")
AP_RENDER_NODE_BUTTON(RenderNode_ExrWriterOptionsButton, "EXR Options...")
AP_RENDER_NODE_BUTTON(RenderNode_TiffWriterOptionsButton, "TIFF Options...")

#undef AP_RENDER_NODE_BUTTON
