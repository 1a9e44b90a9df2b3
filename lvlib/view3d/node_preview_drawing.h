// The preview canvas's node drawing: which preview-handler drawings are made for which nodes,
// in which order, colour and GL state, by the canvas's object display mode.
#pragma once

#include "lvlib/app/ogl_overlay_drawing.h"

class apGLStateFlags;
class apPreviewHandler;
class nxBase;
class nxView;

// The object display modes of a canvas.
enum apObjectDisplayMode : int {
  kObjectsHidden = 1,
  kObjectsBoundingBox = 2,
  kObjectsWireframe = 3,
  kObjectsSmoothShaded = 4,
  kObjectsTextured = 5,
};

// The node's preview handler, or null.
apPreviewHandler* apNodePreviewHandler(nxBase* node);
// The handler's preview colour (white where it does not apply to the display mode), each
// channel raised to 1/2.2, alpha 1.
LV2OGLColour apNodePreviewColour(apPreviewHandler& handler, int displayMode);

void apDrawNodePreviewForDisplayMode(nxBase* node, int displayMode, const nxView& view,
                                     unsigned int context);
void apDrawNodePreview(nxBase* node, int displayMode, const nxView& view, unsigned int context,
                       const apGLStateFlags& lighting);
// Every node of the project but the excluded one; outside the full preview only cameras.
void apDrawProjectNodePreviews(bool shapes, bool box, bool symbol, bool handles, nxBase* project,
                               nxBase* excluded, int displayMode, bool fullPreview,
                               bool camerasOnly, const nxView& view, unsigned int context,
                               const apGLStateFlags& lighting);
void apDrawNodePreviewInColour(bool shapes, bool box, bool symbol, bool handle, nxBase* node,
                               const LV2OGLColour& colour, int displayMode, bool fullPreview,
                               const nxView& view, unsigned int context,
                               const apGLStateFlags& lighting);
