// Installs nxBucketRender as the bucket renderer of every render that is not given its own.
#include <memory>

#include "nxlib/render/bucket_render.h"
#include "nxlib/render/render.h"

namespace {

const bool kInstalled = [] {
  nxRender::SetDefaultBucketRenderFactory(
      [](nxRender&, int) { return std::make_unique<nxBucketRender>(); },
      nxBucketRenderPausingOrAborting);
  return true;
}();

}  // namespace
