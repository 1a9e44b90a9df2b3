// What the render node's buttons do.
#include "lvlib/rendernode/render_node_buttons.h"

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/writer_options_dialogs.h"
#include "nxlib/image/image_writer.h"

// Connects the render node's buttons to the operations of the node they sit on. A click asks
// RenderNode() for the button's node and, if there is one, makes a single call on it; without a
// node the click does nothing. The EXR and TIFF buttons share one template, which copies the
// node's writer settings into a format record, runs the chosen dialog on it and stores the result
// back as parameters.
template <class Dialog>
void apRenderNode::OpenImageWriterOptions() {
  nxImageWriterFormatInfo info;
  info.SetExrRequiredOptions(static_cast<nxImageWriterFormatInfo::ExrPixelType>(exr_pixel_type));
  info.SetTiffRequiredOptions(
      tiff_bits, static_cast<nxImageWriterFormatInfo::TiffCompression>(tiff_compression));
  // Without a core the dialog gets a null window instead of the lookup being made through a null
  // pointer.
  LV2Core* core = LV2Core::Instance();
  apApplicationWindow* window = core ? core->GetApplicationWindow() : nullptr;
  // A dialog that returns false ends the call here, so the node's parameters keep their values.
  if (!apRunWriterOptionsDialog<Dialog>(window, window, &info, false, false)) return;
  // Whichever dialog ran, these three are written back; info was filled with the node's own values
  // above.
  SetParam("exr_pixel_type", static_cast<int>(info.GetExrPixelType()), this, true);
  SetParam("tiff_bits", info.GetTiffBitsPerChannel(), this, true);
  SetParam("tiff_compression", static_cast<int>(info.GetTiffCompression()), this, true);
}

// The template's body is in this source file, so other files can link only against the dialogs
// instantiated here.
template void apRenderNode::OpenImageWriterOptions<apSaveEXROptionsDialog>();
template void apRenderNode::OpenImageWriterOptions<apSaveTIFFOptionsDialog>();

// The cast gives null for an unset node_ and for a node of another class.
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
  // The root is a project only for a node inside one; otherwise the cast gives null and nothing
  // opens.
  if (apRenderNode* node = RenderNode())
    if (auto* project = dynamic_cast<apProject*>(node->Root())) project->OpenSeeView();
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
  if (apRenderNode* node = RenderNode()) node->OpenImageWriterOptions<apSaveEXROptionsDialog>();
}
void RenderNode_TiffWriterOptionsButton::OnClick() {
  if (apRenderNode* node = RenderNode()) node->OpenImageWriterOptions<apSaveTIFFOptionsDialog>();
}
