// The screen-space post effects of a finished render: SSGI or ambient occlusion of the indirect
// diffuse light, 2D motion blur and the image list's post filter.
#include "nxlib/render/render_post_effects.h"

#include <algorithm>
#include <memory>

#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_op.h"
#include "nxlib/image/image_screen_space.h"
#include "nxlib/image/image_vector_blur.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

// Reworks the images of a render target in place, in three separate passes. ProcessScreenspaceGI
// takes the indirect diffuse light out of the combined images, alters it by SSGI or ambient
// occlusion, and adds it back. Process2dMotionBlur blurs the images of the list along one shared
// set of vectors, and Process2dPostEffects hands the list to its assigned filter. A pass that
// lacks what it needs returns without touching an image; one that runs to its end sets
// processedPixelsDirty.
nxFImage* Find(const nxFImageList& list, nxRenderElementType type) {
  unsigned long i = 0;
  return list.FindType(type, i) ? list.Image(i) : nullptr;
}

// dst op= src per pixel and channel over the extent the two share.
template <class Op>
void Combine(nxFImage& dst, const nxFImage& src, Op op) {
  // Bounds are in shared picture coordinates with exclusive ends: origins 0 and 10 with widths of
  // 100 give x from 10 to 99. Images that do not overlap leave the loops empty.
  const int x0 = std::max(dst.OriginX(), src.OriginX());
  const int y0 = std::max(dst.OriginY(), src.OriginY());
  const int x1 = std::min(dst.OriginX() + dst.Width(), src.OriginX() + src.Width());
  const int y1 = std::min(dst.OriginY() + dst.Height(), src.OriginY() + src.Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      nxFCol& d = *nxFColAt(dst, x, y);
      const nxFCol& s = *nxFColAt(src, x, y);
      d = nxFCol(op(d.r, s.r), op(d.g, s.g), op(d.b, s.b));
    }
}

void Subtract(nxFImage* dst, const nxFImage& src) {
  // An image may be absent from the list, so a null destination is skipped and callers can pass
  // the result of Find directly.
  if (dst) Combine(*dst, src, [](float a, float b) { return a - b; });
}
void Add(nxFImage* dst, const nxFImage& src) {
  if (dst) Combine(*dst, src, [](float a, float b) { return a + b; });
}

// The surface-detail settings the render uses: the path tracer's set with path tracing on
// surfaces, the standard set otherwise.
struct SurfaceDetails {
  bool on;
  int method;
  double occlusion, bounce, radius;
  bool falloff;
};

// Both initialiser lists fill SurfaceDetails by position, so a new or moved field has to be
// changed in all three places.
SurfaceDetails Choose(const nxRenderGISettings& g, bool pathTracing) {
  if (pathTracing)
    return {g.PT_GI_surface_details != 0,
            g.PT_GI_surface_details_method,
            g.PT_GISD_occlusion_weight,
            g.PT_GISD_bounce_weight,
            g.PT_GISD_radius,
            g.PT_GISD_falloff != 0};
  return {g.GI_surface_details != 0,
          g.GI_surface_details_method,
          g.GISD_occlusion_weight,
          g.GISD_bounce_weight,
          g.GISD_radius,
          g.GISD_falloff != 0};
}

}  // namespace

void nxRender::ProcessScreenspaceGI(int n) {
  if (!giSettings_) return;
  const SurfaceDetails sd = Choose(*giSettings_, pathTracingOnSurfaces_);
  if (!sd.on || (sd.method != 0 && sd.method != 1)) return;
  nxRenderTarget& target = RenderTarget(n);
  // Below 2 the radius would be smaller than the minRadius used further down; the two numbers
  // belong together.
  if (!target.images || static_cast<float>(sd.radius) < 2.0f) return;
  const nxFImageList& list = *target.images;
  nxFImage* pos = Find(list, lvSurfPos);
  nxFImage* normal = Find(list, lvSurfNormal);
  nxFImage* indirect = Find(list, lvSurfIndirectDiff);
  // Checked before the subtraction, so an early return leaves no image without its indirect light.
  if (!pos || !normal || !indirect) return;

  const nxView& view = *target.view;
  // Limits the work to the part of the view window that the indirect image covers: a window from 0
  // to 1920 and an image at 100 with width 800 give rx = 100 and rw = 800.
  const int rx = std::max(view.windowX0, indirect->OriginX());
  const int ry = std::max(view.windowY0, indirect->OriginY());
  const int rw = std::min(view.windowX1, indirect->OriginX() + indirect->Width()) - rx;
  const int rh = std::min(view.windowY1, indirect->OriginY() + indirect->Height()) - ry;

  nxFImage* surfRgb = Find(list, lvSurfRgb);
  nxFImage* albedo = Find(list, lvSurfDiffCol);
  // The images present decide between the two effects, not sd.method: without surface colour or
  // albedo, ambient occlusion is used.
  const bool ssgi = surfRgb && albedo;
  std::unique_ptr<nxFImage> beauty;
  // Copied before the subtraction, so the source colour still contains the indirect light.
  if (ssgi) beauty = std::make_unique<nxFImage>(*surfRgb);

  nxFImage* rgb = Find(list, lvRgb);
  nxFImage* surfIndirect = Find(list, lvSurfIndirect);
  // Must happen while indirect still holds the old light. For a pixel of 0.9 with 0.3 indirect and
  // a factor of 0.5, the result is 0.9 - 0.3 + 0.15 = 0.75.
  Subtract(rgb, *indirect);
  Subtract(surfRgb, *indirect);
  Subtract(surfIndirect, *indirect);

  const float occlusion = static_cast<float>(sd.occlusion);
  const float bounce = static_cast<float>(sd.bounce);
  const float radius = static_cast<float>(sd.radius);
  const float minRadius = 2.0f;
  if (ssgi) {
    // Written into a copy and copied back: every thread reads the unchanged indirect light.
    nxFImage result(*indirect);
    nxImageSSGI op;
    op.SetSourcePos(*pos);
    op.SetSourceNormal(*normal);
    op.SetSourceBeauty(*beauty);
    op.SetSourceIndirectDiffuse(*indirect);
    op.SetSourceAlbedo(*albedo);
    op.SetView(view, 1.0f);
    op.SetGIParams(occlusion, bounce, minRadius, radius, sd.falloff, 1);
    op.destination = &result;
    op.OperateThreaded(slots_, false, true, true, rx, ry, rw, rh);
    *indirect = result;
    // Frees the full image copy as soon as the operation is done with it.
    beauty.reset();
  } else {
    nxFImage factor;
    factor.Init(pos->OriginX(), pos->OriginY(), pos->Width(), pos->Height());
    // Pixels outside the processed area keep the factor 1 and so their light unchanged.
    factor.Fill(nxFCol(1.0f, 1.0f, 1.0f));
    nxImageGenerateAO op;
    op.SetSourcePos(*pos);
    op.SetSourceNormal(*normal);
    op.SetView(view, 1.0f);
    op.SetAOParams(occlusion, minRadius, radius, sd.falloff, 1);
    op.destination = &factor;
    op.OperateThreaded(slots_, false, true, true, rx, ry, rw, rh);
    Combine(*indirect, factor, [](float a, float b) { return a * b; });
  }

  Add(rgb, *indirect);
  Add(surfRgb, *indirect);
  Add(surfIndirect, *indirect);
  target.processedPixelsDirty = true;
}

void nxRender::Process2dMotionBlur(int n) {
  nxRenderTarget& target = RenderTarget(n);
  if (!motionBlur2D_ || !target.images) return;
  nxFImageList& list = *target.images;
  nxFImage* surface = Find(list, lvSurf2dMotion);
  // Surface vectors are required even when cloud vectors exist, since the cloud vectors are only
  // laid over them.
  if (!surface) {
    nxWarning("Process2dMotionBlur: Unable to find surface motion vectors image");
    return;
  }
  nxFImage* cloud = Find(list, lvCloud2dMotion);
  nxFImage* cloudAlpha = Find(list, lvCloudAlpha);
  const nxFImage* vectors = surface;
  // Declared outside the branch because vectors may point to it until the blurred vectors are
  // made.
  nxFImage composited;
  if (cloud && cloudAlpha) {
    nxOutMsg("Process2dMotionBlur: compositing cloud vectors over surface vectors");
    composited.Init(surface->OriginX(), surface->OriginY(), surface->Width(), surface->Height());
    const nxMaxToGreyFColFilter largestAlpha;
    nxImageComposite composite;
    composite.SetSourceBack(*surface);
    composite.SetSourceFront(*cloud);
    composite.SetSourceFrontAlpha(*cloudAlpha);
    // Takes a pointer, so largestAlpha has to live until Render has finished.
    composite.SetAlphaFilter(true, &largestAlpha);
    composite.destination = &composited;
    composite.Render(composited.OriginX(), composited.OriginY(), composited.Width(),
                     composited.Height());
    vectors = &composited;
  } else {
    nxOutMsg("Process2dMotionBlur: using surface motion vectors (no cloud vectors present)");
  }
  nxOutMsg("Process2dMotionBlur: performing motion blur");
  nxImageVectorBlur blur;
  nxFImage blurred;
  // Made once and kept apart from the list. The loop also reaches the motion vector images stored
  // there, and blurring them does not alter the vectors used for later images.
  blur.CreateBlurredVectors(*vectors, blurred);
  blur.SetBlurVectors(blurred);
  for (unsigned long i = 0; i < list.NumImages(); ++i) {
    nxFImage* image = list.Image(i);
    if (!image || !image->HasPixels()) continue;
    nxFImage filler;
    // Has to come before Render: source and destination are the same image, so its unblurred
    // pixels are gone afterwards.
    blur.CreateFillerImage(*image, blurred, filler);
    blur.SetBlurSource(*image);
    blur.SetBlurDestination(*image);
    blur.SetBlurFiller(filler);
    blur.Render(image->OriginX(), image->OriginY(), image->Width(), image->Height());
  }
  target.processedPixelsDirty = true;
  nxOutMsg("Process2dMotionBlur: done");
}

void nxRender::Process2dPostEffects(int n) {
  nxRenderTarget& target = RenderTarget(n);
  if (!target.images) return;
  nxImageListFilter* filter = target.images->AssignedPostFilter();
  // With no filter assigned the images are unchanged, so the dirty flag is left as it was.
  if (!filter) return;
  nxOutMsg("Process2dPostEffects...");
  filter->Render(*target.images, slots_);
  target.processedPixelsDirty = true;
  nxOutMsg("Process2dPostEffects: done");
}
