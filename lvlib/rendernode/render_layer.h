// apRenderLayer ("render_layer", also "render_element"): the application's render layer, which
// opens the editor of the layer's own GI settings.
#pragma once

#include "nxlib/render/render_layer.h"

class nxRenderGISettings;

class apRenderLayer : public nxRenderLayer {
 public:
  static constexpr const char* kClassName = "render_layer";
  static constexpr const char* kOldClassName = "render_element";

  // The layer's "GI Settings..." button: the GI settings whose view it opened, or null.
  nxBase* OpenGISettings() override;
  // The layer's GI settings, made as a "render_GI_settings" child when it has none, with their
  // parameter view opened, floating, through the project at the root of the layer's tree;
  // null when none can be made.
  nxRenderGISettings* OpenGISettingsEditor();
};
