// The rendered image bundle: the element table, element images by request and the 8-bit
// conversion.
#include "nxlib/render/rendered_image_bundle.h"

#include <cstring>

#include "nxlib/image/image.h"
#include "nxlib/render/render_layer.h"

namespace {

// Chooses which float element images a render keeps in its list and converts two of them to 8
// bits. The table ties an element type to a layer switch, an optional visibility permission and a
// kind, and the layer request walks it from top to bottom. The feature functions add what their
// effect reads, but only where the type is absent, so they belong after the layer request, which
// adds without looking. The 8-bit conversion reads the list last and adds nothing to it.
enum ElementKind { kColour, kAlpha, kData };
// The layer permission an element depends on besides its own switch. Surface depth, position and
// normal carry kNothing, so they are still made when the layer disallows visible surfaces.
enum ElementNeeds { kNothing, kSurfaces, kAtmosphere };

// The position of a row is its element type, so a row inserted or moved shifts the meaning of the
// ones after it.
struct ElementRow {
  nxRenderLayerElementSwitch layerSwitch;
  ElementNeeds needs;
  ElementKind kind;
};

// Indexed by nxRenderElementType. 19/20 and 22/23 come with the switch of 18 and 21.
constexpr ElementRow kElements[kNxNumRenderElementTypes] = {
    {kNxLayerRgb, kNothing, kColour},
    {kNxLayerAlpha, kNothing, kAlpha},
    {kNxLayerSurfaceRgb, kSurfaces, kColour},
    {kNxLayerSurfaceAlpha, kSurfaces, kAlpha},
    {kNxLayerAtmosphereRgb, kAtmosphere, kColour},
    {kNxLayerAtmosphereAlpha, kAtmosphere, kAlpha},
    {kNxLayerCloudRgb, kAtmosphere, kColour},
    {kNxLayerCloudAlpha, kAtmosphere, kAlpha},
    {kNxLayerSurfaceDepth, kNothing, kData},
    {kNxLayerSurfacePosition, kNothing, kData},
    {kNxLayerSurfaceNormal, kNothing, kData},
    {kNxLayerSurface2dMotion, kNothing, kData},
    {kNxLayerSurfaceDiffuseColour, kSurfaces, kColour},
    {kNxLayerSurfaceEmission, kSurfaces, kColour},
    {kNxLayerSurfaceDirect, kSurfaces, kColour},
    {kNxLayerSurfaceDirectDiffuse, kSurfaces, kColour},
    {kNxLayerSurfaceDirectSpecular, kSurfaces, kColour},
    {kNxLayerSurfaceIndirect, kSurfaces, kColour},
    {kNxLayerSurfaceIndirectDiffuse, kSurfaces, kColour},
    {kNxLayerSurfaceIndirectDiffuse, kSurfaces, kColour},
    {kNxLayerSurfaceIndirectDiffuse, kSurfaces, kColour},
    {kNxLayerSurfaceIndirectSpecular, kSurfaces, kColour},
    {kNxLayerSurfaceIndirectSpecular, kSurfaces, kColour},
    {kNxLayerSurfaceIndirectSpecular, kSurfaces, kColour},
    {kNxLayerAtmosphereDirect, kAtmosphere, kColour},
    {kNxLayerAtmosphereIndirect, kAtmosphere, kColour},
    {kNxLayerCloudDepth, kAtmosphere, kData},
    {kNxLayerCloudPosition, kAtmosphere, kData},
    {kNxLayerCloud2dMotion, kAtmosphere, kData},
    {kNxLayerCloudDirect, kAtmosphere, kColour},
    {kNxLayerCloudIndirect, kAtmosphere, kColour},
    {kNxLayerSampleRate, kNothing, kData},
};

// Loops and bins count in int; this turns the number back into a type, including 32 and the bin
// numbers above it.
nxRenderElementType Type(int value) { return static_cast<nxRenderElementType>(value); }

}  // namespace

// The index of the matching name is the type itself. The result for null or an unknown name, 32,
// is also the number of the first path tracing bin, so test for it before using the result as an
// element.
nxRenderElementType nxRenderElementTypeFromString(const char* name) {
  if (name) {
    for (int i = 0; i < kNxNumRenderElementTypes; ++i)
      if (std::strcmp(name, nxRenderElementTypeString[i]) == 0) return Type(i);
  }
  return Type(kNxNumRenderElementTypes);
}

// Pairs with Delete below: images made here come from new, so the list has to be emptied with that
// deleter.
nxFImage* nxRenderedImageBundle::MakeFImage() { return new nxFImage; }

void nxRenderedImageBundle::Delete(nxFImage* image) { delete image; }

// Appends even if the type is already in the list. The null test comes before the allocation, so
// no image is created that nobody would hold.
void nxRenderedImageBundle::MakeImage(nxRenderElementType type, double exposure, bool allowsFilters,
                                      bool outputAsExtra) {
  if (!images) return;
  images->AddImage(MakeFImage(), type, exposure, allowsFilters, outputAsExtra);
}

// An image that is already there keeps its own exposure, filter and extra flags; the arguments
// passed here are then ignored. The first caller for a type therefore settles its attributes.
void nxRenderedImageBundle::MakeImageIfTypeNotFound(nxRenderElementType type, double exposure,
                                                    bool allowsFilters, bool outputAsExtra) {
  unsigned long index = 0;
  if (images && !images->FindType(type, index))
    MakeImage(type, exposure, allowsFilters, outputAsExtra);
}

void nxRenderedImageBundle::MakeImagesRequestedByRenderLayerElements(const nxRenderLayer& layer,
                                                                     double exposure,
                                                                     bool colourFilters,
                                                                     bool alphaFilters) {
  // Starts at type 2: the main colour and alpha images are not made here even when the layer's rgb
  // and alpha switches are on.
  for (int value = lvSurfRgb; value < kNxNumRenderElementTypes; ++value) {
    const ElementRow& row = kElements[value];
    if (!layer.ElementSwitch(row.layerSwitch)) continue;
    if (row.needs == kSurfaces && !layer.AllowSurfacesVisible()) continue;
    if (row.needs == kAtmosphere && !layer.AllowAtmosphereVisible()) continue;
    switch (row.kind) {
      case kColour:
        // The diffuse colour stays at exposure 1.0 while the other colour elements take the
        // caller's. With exposure 2.0, type 12 gets 1.0 and type 18 gets 2.0.
        MakeImage(Type(value), value == lvSurfDiffCol ? 1.0 : exposure, colourFilters, true);
        break;
      case kAlpha:
        MakeImage(Type(value), 1.0, alphaFilters, true);
        break;
      case kData:
        // Depths, positions, normals and the like are numbers rather than colours, so they ignore
        // both the exposure and the filter flags of the caller.
        MakeImage(Type(value), 1.0, false, true);
        break;
    }
  }
}

void nxRenderedImageBundle::MakeImagesNeededByElementalAdaptivePathTracing(double exposure,
                                                                           bool allowsFilters) {
  for (int value : {lvAtmoRgb, lvCloudRgb, lvSurfEmit, lvSurfDirect, lvSurfIndirectDiffRefl,
                    lvSurfIndirectDiffTrans, lvSurfIndirectSpecRefl, lvSurfIndirectSpecTrans})
    MakeImageIfTypeNotFound(Type(value), exposure, allowsFilters, false);
}

void nxRenderedImageBundle::MakeImagesNeededByBinnedAdaptivePathTracing(double exposure,
                                                                        bool allowsFilters) {
  unsigned long index = 0;
  // Looking up the first bin is enough, because the loop below adds all 27 together, as types 32
  // to 58.
  if (!images || images->FindType(Type(kNxFirstBinnedPathTracingType), index)) return;
  for (int i = 0; i < kNxNumBinnedPathTracingTypes; ++i)
    MakeImage(Type(kNxFirstBinnedPathTracingType + i), exposure, allowsFilters, false);
}

void nxRenderedImageBundle::MakeImagesNeededBySsaoOrSsgi(bool ssao, bool ssgi, double exposure,
                                                         bool allowsFilters) {
  if (!ssao && !ssgi) return;
  // Position and normal hold geometry, so they get exposure 1.0 and no filters whatever the caller
  // passes.
  MakeImageIfTypeNotFound(lvSurfPos, 1.0, false, false);
  MakeImageIfTypeNotFound(lvSurfNormal, 1.0, false, false);
  MakeImageIfTypeNotFound(lvSurfIndirectDiff, exposure, allowsFilters, false);
  if (ssgi) {
    MakeImageIfTypeNotFound(lvSurfRgb, exposure, allowsFilters, false);
    MakeImageIfTypeNotFound(lvSurfDiffCol, 1.0, allowsFilters, false);
  }
}

void nxRenderedImageBundle::MakeImagesNeededByAtmoBloom(double exposure, bool colourFilters,
                                                        bool alphaFilters) {
  // Only the indirect light takes the exposure; the two alphas stay at 1.0 and follow the alpha
  // filter flag.
  MakeImageIfTypeNotFound(lvAtmoIndirect, exposure, colourFilters, false);
  MakeImageIfTypeNotFound(lvAtmoAlpha, 1.0, alphaFilters, false);
  MakeImageIfTypeNotFound(lvCloudAlpha, 1.0, alphaFilters, false);
}

void nxRenderedImageBundle::MakeImagesNeededBy2dMotionBlur(bool clouds) {
  MakeImageIfTypeNotFound(lvSurf2dMotion, 1.0, false, false);
  if (clouds) {
    MakeImageIfTypeNotFound(lvCloud2dMotion, 1.0, false, false);
    // Made without filters. If this runs before the bloom request, cloud alpha stays unfiltered
    // even when the bloom allows alpha filters.
    MakeImageIfTypeNotFound(lvCloudAlpha, 1.0, false, false);
  }
}

void nxRenderedImageBundle::SetBytePixelsFromFloatPixels(int frame, int threads) {
  if (!images) return;
  // Colour uses the even seed and alpha the odd one after it: frame 3 gives 6 and 7, frame 4 gives
  // 8 and 9, so neighbouring frames and the two images never share a seed.
  const long seed = 2 * static_cast<long>(frame);
  unsigned long index = 0;
  // The index is valid only when FindType succeeds, hence the order of the tests. Without a target
  // or a source image the step is skipped and the old bytes remain.
  if (colourImage && images->FindType(lvRgb, index))
    colourImage->SetBytePixelsFromFloatPixels(*images->Image(index), colourFilter, seed, threads);
  if (alphaImage && images->FindType(lvAlpha, index))
    alphaImage->SetBytePixelsFromFloatPixels(*images->Image(index), alphaFilter, seed + 1, threads);
}
