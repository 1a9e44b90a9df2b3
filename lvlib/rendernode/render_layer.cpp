// The application's render layer.
#include "lvlib/rendernode/render_layer.h"

#include "lvlib/app/project.h"
#include "nxlib/render/render_gi_settings.h"

namespace {
// Opens the editor of a render layer's GI settings: the first child found is reused, otherwise one
// is created under this class name, and it is returned even without a project to show it.
constexpr char kGISettingsClass[] = "render_GI_settings";
}  // namespace

nxRenderGISettings* apRenderLayer::OpenGISettingsEditor() {
  nxRenderGISettings* gi = GetGISettings();
  if (gi == nullptr) gi = dynamic_cast<nxRenderGISettings*>(CreateChild(kGISettingsClass));
  if (auto* project = dynamic_cast<apProject*>(Root()); project && gi)
    project->OpenParamView(gi, true, nullptr);
  return gi;
}

nxBase* apRenderLayer::OpenGISettings() { return OpenGISettingsEditor(); }
