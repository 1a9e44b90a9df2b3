// The in-bucket half of the GI surface details: ambient occlusion or screen-space illumination
// over the inner two pixels of the radius, recomposed into the bucket's sub-pixel buffer.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxlib/image/image_list.h"
#include "nxlib/image/image_screen_space.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_surface_details.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"

namespace {

// Equal size and origin mean that the same offset names the same sub-pixel in both images.
bool SameRectangle(const nxImage& a, const nxImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.OriginX() == b.OriginX() &&
         a.OriginY() == b.OriginY();
}

// The GI settings' surface-detail group of the standard renderer or of the path tracer.
struct SurfaceDetailSettings {
  bool on;
  int method;
  float occlusion, bounce, radius;
};

// The two groups are never mixed: the path tracer's switch, method and weights are read together,
// or the standard ones are.
SurfaceDetailSettings SettingsOf(const nxRenderGISettings& gi, bool pathTracing) {
  if (pathTracing)
    return {gi.PT_GI_surface_details != 0, gi.PT_GI_surface_details_method,
            static_cast<float>(gi.PT_GISD_occlusion_weight),
            static_cast<float>(gi.PT_GISD_bounce_weight), static_cast<float>(gi.PT_GISD_radius)};
  return {gi.GI_surface_details != 0, gi.GI_surface_details_method,
          static_cast<float>(gi.GISD_occlusion_weight), static_cast<float>(gi.GISD_bounce_weight),
          static_cast<float>(gi.GISD_radius)};
}

}  // namespace

// Converts a radius in pixels to the sub-pixel grid the buffers use. For aa 4 and radius 24 the
// radius becomes 2, the scale 4, the outer radius 8 and the step 1.
nxBucketSurfaceDetailRing nxBucketSurfaceDetailRingFor(int aa, float radius) {
  nxBucketSurfaceDetailRing ring;
  // The bucket's margin reaches two pixels; the render does the rest on the finished image.
  ring.radius = std::min(radius, 2.0f);
  // A negative radius passes the cap unchanged and turns the pass off; zero still runs.
  ring.runs = ring.radius >= 0.0f;
  // The square is taken in 64 bits, since 65536 squared no longer fits an int.
  ring.scale = std::sqrt(static_cast<float>(static_cast<int64_t>(aa) * aa));
  ring.outerRadius = ring.scale * ring.radius;
  // The step grows with the resolution: 4 / 4.01 rounds up to 1, 8 / 4.01 to 2.
  ring.step = static_cast<int>(std::ceil(ring.scale / 4.01f));
  return ring;
}

// Copies one triple per sub-pixel out of the buffer. An image that is empty or covers another
// rectangle is set up again to match, so callers may pass a fresh one.
void nxBucketRender::CopyBufferToImage(nxFImage& image, const nxImage& buffer, int slot) {
  if (!SameRectangle(image, buffer) || !image.HasPixels())
    image.Init(buffer.OriginX(), buffer.OriginY(), buffer.Width(), buffer.Height());
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x) {
      const float* t = nxTripleAt(buffer, buffer.OriginX() + x, buffer.OriginY() + y, slot);
      image.Pixel(x, y) = nxFCol(t[0], t[1], t[2]);
    }
}

// The way back never resizes: on a mismatch or missing pixels it reports an error, returns false
// and leaves the buffer as it was.
bool nxBucketRender::CopyImageToBuffer(const nxFImage& image, nxImage& buffer, int slot) {
  if (!SameRectangle(image, buffer) || !image.HasPixels() || !buffer.HasPixels()) {
    nxError(kNxBucketCopyImageToBufferFormat);
    return false;
  }
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x) {
      float* t = nxTripleAt(buffer, buffer.OriginX() + x, buffer.OriginY() + y, slot);
      const nxFCol& c = image.Pixel(x, y);
      t[0] = c.r, t[1] = c.g, t[2] = c.b;
    }
  return true;
}

// Replaces the indirect diffuse light and keeps the composites consistent: the old light is
// subtracted from them, the new light computed, then added back. An rgb of 1 holding 0.5 of
// indirect becomes 0.5, and with a new value of 0.4 ends at 0.9. Each early return comes before
// the first write, so a skipped pass changes nothing.
void nxBucketRender::ApplySurfaceDetails() {
  const nxRenderGISettings* gi = render_ ? render_->GISettings() : nullptr;
  const nxFImageList* list = currentTarget_ ? currentTarget_->images : nullptr;
  if (!gi || !list || !state_ || !currentTarget_->view) return;
  const bool pathTracing = state_->context && state_->context->pathTracing;
  const SurfaceDetailSettings sd = SettingsOf(*gi, pathTracing);
  if (!sd.on || (sd.method != 0 && sd.method != 1)) return;
  const nxBucketSurfaceDetailRing ring = nxBucketSurfaceDetailRingFor(AA(), sd.radius);
  if (!ring.runs) return;
  unsigned long posSlot = 0, normalSlot = 0, indirectSlot = 0;
  if (!list->FindType(lvSurfPos, posSlot) || !list->FindType(lvSurfNormal, normalSlot) ||
      !list->FindType(lvSurfIndirectDiff, indirectSlot))
    return;
  const nxBucketRenderSettings& st = *settings_;
  // All reads and writes below go to this one buffer; the post-blur buffer is chosen only outside
  // the prepass with postBlurDof on.
  nxImage& B = !st.inPrePass && st.postBlurDof ? postBlurBuffer_ : sampleBuffer_;
  if (!B.HasPixels()) return;

  nxFImage ID;
  CopyBufferToImage(ID, B, static_cast<int>(indirectSlot));
  unsigned long beautySlot = 0, albedoSlot = 0;
  // The choice rests on these two images only, whatever the method says.
  const bool ssgi =
      list->FindType(lvSurfRgb, beautySlot) && list->FindType(lvSurfDiffCol, albedoSlot);
  nxFImage BE;
  // Taken before the subtraction below, because lvSurfRgb is one of the composites: the
  // illumination must see the beauty with its indirect light still in it.
  if (ssgi) CopyBufferToImage(BE, B, static_cast<int>(beautySlot));

  static constexpr nxRenderElementType kComposites[3] = {lvRgb, lvSurfRgb, lvSurfIndirect};
  // Uses ID as it stands at the time of the call, so the first call removes the old light and the
  // second adds the new. Composites absent from the list are skipped.
  auto recompose = [&](bool add) {
    for (nxRenderElementType type : kComposites) {
      unsigned long slot = 0;
      if (!list->FindType(type, slot)) continue;
      nxFImage W;
      CopyBufferToImage(W, B, static_cast<int>(slot));
      if (add)
        W += ID;
      else
        W -= ID;
      CopyImageToBuffer(W, B, static_cast<int>(slot));
    }
  };
  // Must run while ID still holds the old values, or the composites would lose an amount they
  // never contained.
  recompose(false);

  nxFImage P, N;
  CopyBufferToImage(P, B, static_cast<int>(posSlot));
  CopyBufferToImage(N, B, static_cast<int>(normalSlot));
  const float k = ring.scale;
  const int step = ring.step;
  const nxView& view = *currentTarget_->view;

  if (ssgi) {
    nxFImage AL;
    CopyBufferToImage(AL, B, static_cast<int>(albedoSlot));
    // The operator reads neighbours of the image it would write: it writes a copy instead.
    nxFImage result(ID);
    nxImageSSGI op;
    op.destination = &result;
    op.SetSourcePos(P);
    op.SetSourceNormal(N);
    op.SetSourceBeauty(BE);
    op.SetSourceIndirectDiffuse(ID);
    op.SetSourceAlbedo(AL);
    op.SetView(view, k);
    op.SetGIParams(sd.occlusion, sd.bounce, 0.0f, ring.outerRadius, false, step);
    op.Render(ID.OriginX(), ID.OriginY(), ID.Width(), ID.Height());
    // ID has to take the result, since the final recompose adds ID and not the buffer's slot.
    ID = result;
    CopyImageToBuffer(ID, B, static_cast<int>(indirectSlot));
    BE.Cleanup();
  } else {
    nxFImage AO;
    AO.Init(P.OriginX(), P.OriginY(), P.Width(), P.Height());
    // White is neutral in the multiplication below, so a pixel the operator leaves alone keeps its
    // indirect light.
    AO.Fill(nxFCol(1.0f, 1.0f, 1.0f));
    nxImageGenerateAO op;
    op.destination = &AO;
    op.SetAOParams(sd.occlusion, 0.0f, ring.outerRadius, false, step);
    op.SetSourcePos(P);
    op.SetSourceNormal(N);
    op.SetView(view, k);
    op.Render(AO.OriginX(), AO.OriginY(), AO.Width(), AO.Height());
    P.Cleanup();
    N.Cleanup();
    // Occlusion only scales the light: 0.5 under an occlusion value of 0.8 becomes 0.4. The bounce
    // weight plays no part in this branch.
    ID *= AO;
    CopyImageToBuffer(ID, B, static_cast<int>(indirectSlot));
    AO.Cleanup();
  }
  recompose(true);
  // The whole buffer counts as changed, and only a pass that ran to its end gets here.
  MarkAllDirty(bucketView_.get());
}
