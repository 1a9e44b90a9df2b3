// The render node's images: the bundle set-up before each frame, the post and display filters,
// the OCIO switch, the layered EXR of the render elements and the project's image set.
#include <algorithm>
#include <memory>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/rendernode/layered_exr.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_post_filter.h"

namespace {

// Builds the images a frame renders into and the filters that turn them into what is shown.
// SetupImages is the centre: it empties the last bundle of the project's image set, makes new
// filters from the node's settings, lists the float images that the layer and the enabled effects
// need, and attaches the display filters to the byte images. Filters are heap objects passed by
// raw pointer, so the receiver of one from a Create method must end it with DestroyFilter.
// apWriteLayeredExr later picks images out of a float list and hands them to the layered writer
// class.
constexpr char kLayeredWriterClass[] = "layered_image_writer_exr";

// The tone-map controls that OCIO replaces, in this order.
constexpr const char* kToneMapControls[] = {
    "soft_clip_effect", "soft_clip_softness", "compensate_soft_clip",   "contrast",
    "contrast_adjust",  "pure_gamma",         "srgb_with_custom_gamma", "srgb"};

// A null layer, a failed GetParam and a stored 0 all count as off.
bool LayerSwitch(const nxRenderLayer* layer, const char* name) {
  unsigned char on = 0;
  return layer && layer->GetParam(name, on, nxWhoSystem) && on != 0;
}

}  // namespace

// ---- the project's set ----

void apRenderedImageSet::ClearBundle(nxRenderedImageBundle& bundle) {
  // The post filter is reached through the list, so it is destroyed and its slot set to null
  // before the list itself is deleted.
  if (bundle.images) {
    bundle.images->DeleteImages(&nxRenderedImageBundle::Delete);
    apRenderNode::DestroyFilter(bundle.images->AssignedPostFilter());
    bundle.images->AssignPostFilter(nullptr);
    delete bundle.images;
    bundle.images = nullptr;
  }
  delete bundle.colourImage;
  delete bundle.alphaImage;
  delete bundle.byteImages;
  // Back to null, so that clearing the same bundle again, by the next set-up or by the set's
  // destructor, deletes nothing twice.
  bundle.colourImage = bundle.alphaImage = nullptr;
  bundle.byteImages = nullptr;
  bundle.pixelAspect = 1.0f;
}

// ClearBundle leaves the display filters alone; they end here after the byte images that point at
// them are gone.
void apRenderedImageSet::ClearBundleAndFilters(nxRenderedImageBundle& bundle) {
  ClearBundle(bundle);
  apRenderNode::DestroyFilter(bundle.colourFilter);
  apRenderNode::DestroyFilter(bundle.alphaFilter);
  bundle.colourFilter = bundle.alphaFilter = nullptr;
}

apRenderedImageSet::~apRenderedImageSet() {
  for (nxRenderedImageBundle& bundle : bundles) ClearBundleAndFilters(bundle);
}

// ---- filters ----

void apRenderNode::DestroyFilter(nxFColFilter* filter) { delete filter; }
// The overload is chosen by the pointer's declared type, so a bare nullptr would be ambiguous. A
// typed null pointer does nothing.
void apRenderNode::DestroyFilter(nxImageListFilter* filter) { delete filter; }

// An effect that is switched off is passed as amount 0: bloom_amount 0.3 with bloom off gives
// bloomAmount 0. Softness and size go through unchanged. The caller owns the result.
nxRenderPostImageFilter* apRenderNode::CreatePostFilter() const {
  auto* filter = new nxRenderPostImageFilter;
  filter->bloomAmount = static_cast<float>(bloom ? bloom_amount : 0.0);
  filter->starburstAmount = static_cast<float>(starburst ? starburst_amount : 0.0);
  filter->starburstSoftness = static_cast<float>(starburst_softness);
  filter->atmoBloomAmount = static_cast<float>(experimental_atmo_bloom ? atmo_bloom_amount : 0.0);
  filter->atmoBloomSize = static_cast<float>(atmo_bloom_size);
  filter->width = image_width;
  filter->height = image_height;
  return filter;
}

nxFColFilter* apRenderNode::CreateBrightfoldToneMapFilter() const {
  const bool contrastOn = contrast != 0;
  return new nxSoftClipContrastFColFilter(soft_clip_effect != 0, soft_clip_softness,
                                          compensate_soft_clip != 0, contrastOn, contrast_adjust,
                                          1.0);
}

// The custom-gamma switch is tested first and so wins over srgb. With gamma_correction 1.8, both
// switches on give the sRGB filter with 1.8, srgb alone gives it with 2.2, and neither gives the
// plain gamma filter with 1.8.
nxFColFilter* apRenderNode::CreateGammaCorrectionFilter() const {
  if (srgb_with_custom_gamma) return new nxGammaCorrectionFColFilter_sRGB(gamma_correction);
  if (srgb) return new nxGammaCorrectionFColFilter_sRGB(2.2);
  return new nxGammaCorrectionFColFilter(gamma_correction);
}

// Uses the project's OCIO view when OCIO is enabled and the filter can be made. Without a project,
// with OCIO off or when OCIO returns no filter, it falls through to the node's own tone map
// followed by gamma.
nxFColFilter* apRenderNode::CreateToneMapAndDisplayFilter() const {
  if (apProject* project = Project(); project && project->IsOcioEnabled()) {
    nxString role, display, view;
    project->GetParam("ocio_role_for_rendering", role, nxWhoSystem);
    project->GetParam("ocio_display", display, nxWhoSystem);
    project->GetParam("ocio_view", view, nxWhoSystem);
    if (auto filter = nxMakeOcioDisplayFilter(role.Str(), display.Str(), view.Str()))
      return filter.release();
  }
  return new nxConcatFColFilter(true, CreateBrightfoldToneMapFilter(),
                                CreateGammaCorrectionFilter());
}

// Stores the switch and greys out the controls that OCIO replaces. Where OCIO is not available it
// returns at once and changes nothing.
void apRenderNode::SetShouldUseOcio(bool use) {
  if (!nxHasOcio()) return;
  SetParam("use_ocio_tonemap_and_display", static_cast<unsigned char>(use ? 1 : 0), this, true);
  for (const char* name : kToneMapControls) SetParamGuiEnabled(name, !use);
  // Gamma needs more than OCIO being off: pure_gamma or the custom sRGB gamma must be in use too,
  // read as they stand at this call.
  SetParamGuiEnabled("gamma_correction", !use && (pure_gamma || srgb_with_custom_gamma));
}

// ---- the bundle of a frame ----

void apRenderNode::SetupImages(nxBase* camera, nxRenderLayer* layer, bool ssao, bool ssgi,
                               bool elementalAdaptive, bool binnedAdaptive) {
  double exposure = 1.0;
  if (camera) camera->GetParam("light_exposure", exposure, nxWhoSystem);
  apProject* project = Project();
  // The bundle lives in the project's set, so a node without a project has nowhere to put images.
  if (project == nullptr) return;
  apRenderedImageSet& set = project->RenderedImageSet();
  // The last bundle is reused; one is added only to an empty set, so repeated set-ups do not make
  // the set grow.
  if (set.bundles.empty()) set.bundles.emplace_back();
  nxRenderedImageBundle& bundle = set.bundles.back();
  // Clearing comes before the filters are destroyed below, because the old byte images still point
  // at them.
  apRenderedImageSet::ClearBundle(bundle);
  bundle.pixelAspect = static_cast<float>(RenderPixelAspect());

  DestroyFilter(bundle.colourFilter);
  DestroyFilter(bundle.alphaFilter);
  bundle.colourFilter = CreateToneMapAndDisplayFilter();
  bundle.alphaFilter = CreateGammaCorrectionFilter();

  // Without a layer the alpha is the only element written.
  const bool rgbExtra = layer ? LayerSwitch(layer, "rgb") : false;
  const bool alphaExtra = layer ? LayerSwitch(layer, "alpha") : true;
  // RGB is made first and alpha second, so they are at indexes 0 and 1. The camera's exposure
  // applies to RGB, while alpha gets a fixed 1.0.
  bundle.images = new nxFImageList(nxRenderedImageBundle::MakeFImage(), exposure, true, rgbExtra);
  bundle.images->AddImage(nxRenderedImageBundle::MakeFImage(), lvAlpha, 1.0, true, alphaExtra);

  if (layer) bundle.MakeImagesRequestedByRenderLayerElements(*layer, exposure, false, false);
  if (elementalAdaptive) bundle.MakeImagesNeededByElementalAdaptivePathTracing(exposure, false);
  if (binnedAdaptive) bundle.MakeImagesNeededByBinnedAdaptivePathTracing(exposure, false);
  if (ssao || ssgi) bundle.MakeImagesNeededBySsaoOrSsgi(ssao, ssgi, exposure, false);
  // The switch alone is not enough: with an amount of 0 the effect would add nothing, so no images
  // are made for it.
  if (experimental_atmo_bloom && atmo_bloom_amount != 0.0)
    bundle.MakeImagesNeededByAtmoBloom(exposure, false, false);
  // Only method 0 needs motion images here. Cloud motion is added when the atmosphere is visible
  // on the node and, if there is a layer, the layer allows it as well.
  if (motion_blur && motion_blur_method == 0) {
    const bool clouds =
        atmosphere_visible && (!layer || LayerSwitch(layer, "allow_atmosphere_visible"));
    bundle.MakeImagesNeededBy2dMotionBlur(clouds);
  }
  // From here the filter belongs to the bundle, and ClearBundle destroys it.
  bundle.images->AssignPostFilter(CreatePostFilter());

  bundle.colourImage = new nxBImage;
  bundle.alphaImage = new nxBImage;
  bundle.byteImages = new nxBImageList(bundle.colourImage, bundle.alphaImage, nullptr, nullptr);
  // The byte images borrow the bundle's filters: index 0 takes the colour filter and index 1 the
  // alpha filter.
  if (bundle.byteImages->NumImages() > 0) bundle.byteImages->SetFilter(0, bundle.colourFilter);
  if (bundle.byteImages->NumImages() > 1) bundle.byteImages->SetFilter(1, bundle.alphaFilter);
}

// ---- layered EXR ----

bool apWriteLayeredExr(const char* filename, const nxFImageList& images,
                       const nxImageWriterFormatInfo* info) {
  std::vector<nxLayeredImageWriter::LayerDesc> layers;
  unsigned long rgb = 0;
  // The main picture is the layer with the empty name and comes first. If RGB is also flagged as
  // an extra element, the loop adds it a second time under its type name.
  if (images.FindType(lvRgb, rgb)) layers.push_back({nxString(), images.Image(rgb)});
  for (unsigned long i = 0; i < images.NumImages(); ++i) {
    if (images.ShouldOutputAsExtraRenderElement(i))
      layers.push_back({nxString(images.TypeString(i)), images.Image(i)});
  }
  // The writing side refuses a missing class or one that is not a layered writer.
  return nxWriteLayersWithClass(kLayeredWriterClass, nxString(filename), layers.data(),
                                static_cast<int>(layers.size()), info);
}
