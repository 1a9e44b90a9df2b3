// What the render node's buttons do.
#include "lvlib/rendernode/render_node_buttons.h"

#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_node.h"

apRenderNode* apRenderNodeButton::RenderNode() const { return dynamic_cast<apRenderNode*>(node_); }

void RenderNode_RenderButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->StartRenderCurrent(0);
}
void RenderNode_RenderFileButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->StartRenderCurrent(1);
}
void RenderNode_RenderSequenceButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->StartRenderSequence();
}
void RenderNode_PreviewButton::OnClick() {
  // The 3D preview window has no display in this build.
}
void RenderNode_CustomiseSamplingButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->OpenPixelSampler();
}
void RenderNode_GISettingsButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->OpenGISettings();
}
void RenderNode_BucketControlsButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->OpenBucketControls();
}
void RenderNode_SubdivSettingsButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->OpenSubdivSettings();
}
void RenderNode_CheckSettingsButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->CheckSettingsForAnimation();
}
void RenderNode_ExrWriterOptionsButton::OnClick() {
  // The options dialog answers cancelled without a display: the parameters stay.
}
void RenderNode_TiffWriterOptionsButton::OnClick() {}
