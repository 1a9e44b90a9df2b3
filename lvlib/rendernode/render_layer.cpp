// The application's render layer.
#include "lvlib/rendernode/render_layer.h"

#include "nxlib/render/render_gi_settings.h"

namespace {
constexpr char kGISettingsClass[] = "render_GI_settings";
}  // namespace

nxRenderGISettings* apRenderLayer::OpenGISettingsEditor() {
  nxRenderGISettings* gi = GetGISettings();
  if (gi == nullptr) gi = dynamic_cast<nxRenderGISettings*>(CreateChild(kGISettingsClass));
  // The parameter view shows nothing in this build; the settings are what the click leaves.
  return gi;
}
