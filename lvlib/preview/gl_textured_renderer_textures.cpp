// The textured renderer's textures: the default shader behind a material, its preview image and
// one shared GL texture per shader.
#include "lvlib/preview/gl_textured_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lvlib/preview/gl_texture_data_cache.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "orvane/core/utilities.h"

namespace {

// Picks for a material the default shader that stands in for it in the preview, paints that
// shader's colour and opacity into a float image and uploads it as a GL texture. BuildTextures
// drives the work: for each material batch it asks FindPreviewShader, then MakePreviewImage, which
// sizes the image before filling it. The resulting names are remembered per shader, so batches
// with the same shader share one texture. PrintMaterial stands apart and only logs a material's
// shader tree.
constexpr const char* kDefaultShader = "default_shader";

// The scene's material of a triangle's index, null for none or one out of range.
const nxMaterial* MaterialOf(const nxScene& scene, uint32_t index) {
  // Indices count from 1: with 3 materials, 1 to 3 are looked up, while 0 and 4 give null.
  return index == 0 || index > scene.NumMaterials() ? nullptr : scene.GetPMaterial(index);
}

bool IsClass(const nxBase* node, const char* name) {
  // Null counts as no match, so a failed link can be passed in untested.
  return node && node->RegisteredClassName() == nxString(name);
}

// The node a shader-link parameter links to, or null.
nxBase* LinkedShader(const nxBase& node, int index) {
  nxFile link(kNxFileNodeLink);
  link.SetNodeType(kNxNodeTypeShader);
  if (!node.GetParam(index, link, nxWhoSystem)) return nullptr;
  return link.LinkedNode(true);
}

nxBase* LinkedShader(const nxBase& node, const char* name) {
  int index = -1;
  // A shader without a parameter of that name gives null, the same answer as an empty link.
  return node.FindParam(index, name) ? LinkedShader(node, index) : nullptr;
}

// The image-map children a default shader keeps for its colour and opacity images, reached
// through the keys that shader answers (its class lives in a plug-in).
nxBase* ImageChild(nxBase* shader, const char* key) {
  // The answer is cast unchecked, so the shader must be non-null and of a class that answers the
  // key with a node.
  return static_cast<nxBase*>(shader->RequestMember(key));
}

const nxImage* LoadedImage(nxBase* child) {
  if (!child) return nullptr;
  const auto* image = static_cast<const nxImage*>(child->RequestMember("image"));
  // An image without pixels is reported as null, so callers need a single test before they read
  // pixel addresses.
  return image && image->HasPixels() ? image : nullptr;
}

}  // namespace

// Follows at most one link: a parts or multi shader that leads to anything but a default shader
// gives null, and the material's batch then gets no texture.
nxBase* apGLTexturedRendererImp::FindPreviewShader(const nxMaterial* material) {
  if (!material || !material->surfaceShader) return nullptr;
  nxBase* shader = material->surfaceShader;
  const nxString shaderClass = shader->RegisteredClassName();
  if (shaderClass == nxString(kDefaultShader)) return shader;
  if (shaderClass == nxString("parts_shader")) {
    nxBase* result = nullptr;
    for (int i = 0; i < shader->NumChildren(); ++i) {
      nxBase* part = shader->Child(i);
      if (!IsClass(part, "object_part")) continue;
      nxString name;
      // Parts are matched to the material by name, so a part whose name can't be read is passed
      // over.
      if (!part->GetParam("part", name, nxWhoSystem) || !(name == material->name)) continue;
      nxBase* linked = LinkedShader(*part, "shader");
      // A later matching part wins; one linking another class leaves the result.
      if (IsClass(linked, kDefaultShader)) result = linked;
    }
    return result;
  }
  if (shaderClass == nxString("multi_shader")) {
    // The slot is named after the material's id, not its index in the scene: id 3 reads
    // "shader_3".
    const std::string param = "shader_" + std::to_string(static_cast<int32_t>(material->id));
    nxBase* linked = LinkedShader(*shader, param.c_str());
    return IsClass(linked, kDefaultShader) ? linked : nullptr;
  }
  return nullptr;
}

void apGLTexturedRendererImp::PreviewImageSize(nxBase* shader, int& width, int& height) {
  width = height = 1;
  if (!shader) return;
  nxBase* child = ImageChild(shader, "colour_image_shader");
  // The opacity child sets the size only when there is no colour child at all; a colour child
  // whose image has no pixels leaves 1 by 1.
  if (!child) child = ImageChild(shader, "opacity_image_shader");
  const nxImage* image = LoadedImage(child);
  if (!image) return;
  width = image->Width() > 0 ? image->Width() : 1;
  height = image->Height() > 0 ? image->Height() : 1;
}

std::unique_ptr<nxF4Image> apGLTexturedRendererImp::MakePreviewImage(nxBase* shader) {
  if (!IsClass(shader, kDefaultShader)) return nullptr;
  int w = 1, h = 1;
  PreviewImageSize(shader, w, h);
  auto image = std::make_unique<nxF4Image>();
  image->Init(0, 0, w, h, 4, 4);
  // Filling comes after Init because FillPreviewImage returns at once on an image without pixels.
  FillPreviewImage(shader, *image);
  return image;
}

void apGLTexturedRendererImp::FillPreviewImage(nxBase* shader, nxF4Image& image) {
  if (!shader || !image.HasPixels()) return;
  constexpr float kInverseGamma = 0.45454544f;
  nxManRgb diffuse(1, 1, 1), opacity(1, 1, 1);
  unsigned char useAlpha = 0, invert = 0;
  // The results of these reads are not checked; white and 0 are the starting values.
  shader->GetParam("diffuse_colour", diffuse, nxWhoSystem);
  shader->GetParam("opacity", opacity, nxWhoSystem);
  shader->GetParam("use_alpha_channel", useAlpha, nxWhoSystem);
  shader->GetParam("invert_opacity_image", invert, nxWhoSystem);
  // The diffuse colour is raised to 1/2.2 before use, so 0.5 becomes about 0.73. Image pixels are
  // multiplied by this result without a conversion of their own.
  const float dr = std::pow(diffuse.r, kInverseGamma);
  const float dg = std::pow(diffuse.g, kInverseGamma);
  const float db = std::pow(diffuse.b, kInverseGamma);
  const nxImage* ci = LoadedImage(ImageChild(shader, "colour_image_shader"));
  const nxImage* oi = LoadedImage(ImageChild(shader, "opacity_image_shader"));
  const int w = image.Width();
  const int h = image.Height();
  // Pixels outside the images' overlap keep the flat result.
  image.Fill(nxF4Col(dr, dg, db, 1.0f));
  // Alpha comes from the opacity image's alpha channel or its luminance; inverted, 0.25 becomes
  // 0.75. Call it only where oi is non-null, as colour below needs ci.
  auto opacityAlpha = [&](int x, int y) {
    const nxF4Col p = oi->F4ColFromPixel(oi->PixelAddress(x, y));
    const float a = useAlpha == 1 ? p.a : apGLLuminance(p.r, p.g, p.b);
    return invert == 1 ? 1.0f - a : a;
  };
  auto colour = [&](int x, int y, float a) {
    const nxF4Col p = ci->F4ColFromPixel(ci->PixelAddress(x, y));
    return nxF4Col(p.r * dr, p.g * dg, p.b * db, a);
  };
  if (ci && oi) {
    // Images are matched pixel for pixel, not scaled. With a 256 by 256 colour image and a 128 by
    // 128 opacity image, only the 128 by 128 corner at the origin gets image data.
    const int xs = std::min({w, ci->Width(), oi->Width()});
    const int ys = std::min({h, ci->Height(), oi->Height()});
    for (int y = 0; y < ys; ++y)
      for (int x = 0; x < xs; ++x) image.Pixel(x, y) = colour(x, y, opacityAlpha(x, y));
  } else if (ci) {
    // Only a colour image on its own takes its alpha from the opacity parameter, one value for the
    // whole overlap.
    const float a = apGLLuminance(opacity.r, opacity.g, opacity.b);
    const int xs = std::min(w, ci->Width());
    const int ys = std::min(h, ci->Height());
    for (int y = 0; y < ys; ++y)
      for (int x = 0; x < xs; ++x) image.Pixel(x, y) = colour(x, y, a);
  } else if (oi) {
    const int xs = std::min(w, oi->Width());
    const int ys = std::min(h, oi->Height());
    for (int y = 0; y < ys; ++y)
      for (int x = 0; x < xs; ++x) image.Pixel(x, y) = nxF4Col(dr, dg, db, opacityAlpha(x, y));
  }
}

void apGLTexturedRendererImp::BuildTextures() {
  nxBase* node = owner_ ? owner_->Node() : nullptr;
  // A renderer without an owner goes on with a null node, but an owner that has no node stops the
  // build.
  if (owner_ && !node) return;
  for (const auto& sceneBatches : batches_) {
    const SceneRef& scene = sceneBatches.first;
    for (const auto& batch : sceneBatches.second) {
      const uint32_t index = batch.first;
      const nxMaterial* material = MaterialOf(*scene, index);
      nxBase* shader = FindPreviewShader(material);
      if (!shader) continue;
      // The key goes to the texture calls below; sharing is decided by the shader pointer, not by
      // this text.
      const nxString key = apGLTextureDataCache::NodeKeyText(shader) + " " + material->name;
      auto shared = shaderTextures_.find(shader);
      // When two materials lead to one shader, the second batch takes the first's GL name and no
      // image is made.
      if (shared != shaderTextures_.end() && shared->second != 0) {
        SetBatchTexture(scene, index, shared->second);
        continue;
      }
      std::unique_ptr<nxF4Image> image = MakePreviewImage(shader);
      if (!image) continue;
      auto texture = std::make_shared<apGLTexture>();
      texture->SetFromImage(node, key, image.get());
      texture->LimitSize(node, key);
      const uint32_t name = texture->CreateGLTexture();
      // A name of 0 is not recorded, so a later batch with this shader tries again. The texture
      // object is kept in either case.
      if (name != 0) {
        shaderTextures_[shader] = name;
        SetBatchTexture(scene, index, name);
        textureNames_.push_back(name);
      }
      textures_.push_back(std::move(texture));
    }
  }
}

void apGLTexturedRendererImp::PrintMaterial(const nxScene& scene, uint32_t index) {
  const nxMaterial* material = MaterialOf(scene, index);
  if (!material || !material->surfaceShader) return;
  nxBase* shader = material->surfaceShader;
  Orvane::OVPrintMessage(std::string(shader->Name().Str()) + " : " +
                         shader->RegisteredClassName().Str());
  if (!IsClass(shader, "parts_shader")) return;
  // Lists each object part and its linked shader whatever the class or material name, so it also
  // shows links that FindPreviewShader rejects.
  for (int i = 0; i < shader->NumChildren(); ++i) {
    nxBase* part = shader->Child(i);
    if (!IsClass(part, "object_part")) continue;
    Orvane::OVPrintMessage(std::string("\t") + part->Name().Str());
    if (nxBase* linked = LinkedShader(*part, "shader"))
      Orvane::OVPrintMessage(std::string("\t\t") + linked->Name().Str());
  }
}
