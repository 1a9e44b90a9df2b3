// The screen-space post effects of a finished render: SSGI or ambient occlusion of the indirect
// diffuse light, 2D motion blur and the image list's post filter.
#include <memory>

#include "nxlib/image/image_list.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"

void nxRender::ProcessScreenspaceGI(int n) {}

void nxRender::Process2dMotionBlur(int n) {}

void nxRender::Process2dPostEffects(int n) {
  nxRenderTarget& target = RenderTarget(n);
  if (!target.images) return;
  nxImageListFilter* filter = target.images->AssignedPostFilter();
  if (!filter) return;
  nxOutMsg("Process2dPostEffects...");
  filter->Render(*target.images, slots_);
  target.processedPixelsDirty = true;
  nxOutMsg("Process2dPostEffects: done");
}
