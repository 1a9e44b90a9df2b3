// The default shader: the standard surface of new objects, with base colour, translucency,
// luminosity, metalness, Fresnel reflectivity, roughness, opacity and displacement, each
// optionally modulated by an image and a function.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/terrain/displacement_direction_params.h"

class ReflectiveShader;

// Shade and Displace run on every render thread at once; they write the shading interface and
// the reflective child's record of the calling thread. Parameter changes, which create and feed
// the children, run on the main thread outside rendering.
class DefaultShader : public nxShader {
 public:
  // The image slots, in the order the children are kept and visited.
  enum Slot : int {
    kColourSlot,
    kMetalnessSlot,
    kTranslucencySlot,
    kLuminositySlot,
    kReflectivitySlot,
    kRoughnessSlot,
    kOpacitySlot,
    kDisplacementSlot,
    kNumSlots
  };

  DefaultShader();
  ~DefaultShader() override;

  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  // "colour_image_shader" and "opacity_image_shader": the image-map child (an nxBase*) of the
  // colour or opacity image, null while that image names no file. Read by the textured preview.
  void* RequestMember(const char* name) override;

  // Copies the specular settings to the reflective child.
  void UpdateReflectionParams();
  // A new image-map child, or null.
  nxShader* CreateImageMapShader(bool convertToLinear, bool unpremultiply);
  void DestroyImageMapShader(int slot);
  // Creates, feeds or destroys one slot's child for the file.
  void SendFilenameToImageMapShader(nxBase* changer, int slot, const nxFile& file,
                                    bool convertToLinear, bool unpremultiply, bool alphaAsColour);

  // The slot's child, or null; the reflective child, or null when it could not be made.
  nxShader* ImageChild(int slot) const { return slots_[slot]; }
  ReflectiveShader* ReflectiveChild() const { return reflective_; }

  // --- Parameters, in declaration order
  nxManRgb diffuseColour;
  nxFileForRead colourImage;
  nxShaderLink colourFunction;
  nxManRgb translucency;
  nxFileForRead translucencyImage;
  nxShaderLink translucencyFunction;
  nxManRgb luminosity;
  nxFileForRead luminosityImage;
  nxShaderLink luminosityFunction;
  double specularRoughness = 0.8;
  nxFileForRead specularRoughnessImage;
  unsigned char invertSpecularRoughnessImage = 0;
  unsigned char remapSpecularRoughnessImage = 0;
  unsigned char convertSpecularRoughnessImageToLinear = 1;
  nxShaderLink specularRoughnessFunction;
  int specularRoughnessModel = 1;
  double metalness = 0.0;
  nxFileForRead metalnessImage;
  nxShaderLink metalnessFunction;
  nxManRgb reflectivity;
  nxFileForRead reflectivityImage;
  nxShaderLink reflectivityFunction;
  nxManRgb reflectionTint;
  double indexOfRefraction = 1.5;
  int displacementDirection = 1;
  double displacementMultiplier = 0.01;
  nxFileForRead displacementImage;
  unsigned char convertDisplacementImageToLinear = 1;
  nxShaderLink displacementFunction;
  double displacementOffset = 0.0;
  nxManRgb opacity;
  nxFileForRead opacityImage;
  unsigned char useAlphaChannel = 0;
  unsigned char invertOpacityImage = 0;
  nxShaderLink opacityFunction;
  unsigned char alphaFromColour = 0;
  nxManRgb alphaKey;
  double keyTolerance = 0.1;
  int imageProjection = 4;
  nxCameraLink projectionCamera;
  unsigned char unpremultiplyColour = 0;
  unsigned char unpremultiplyMetalness = 0;
  unsigned char unpremultiplyTranslucency = 0;
  unsigned char unpremultiplyLuminosity = 0;
  unsigned char unpremultiplyReflectivity = 0;
  unsigned char unpremultiplySpecularRoughness = 0;

 private:
  // Where a slot's child comes from and what it is given.
  struct SlotSource {
    const nxFile* image;
    const unsigned char* convertToLinear;  // null: the slot's fixed choice
    bool fixedConvertToLinear;
    const unsigned char* unpremultiply;  // null: never
  };
  SlotSource Source(int slot) const;
  void FeedSlot(int slot, nxBase* changer);

  nxLinkHint imageHint_;
  nxDoubleHint roughnessHint_;
  nxDoubleHint iorHint_;
  nxDoubleHint displacementMultiplierHint_;
  nxDoubleHint keyToleranceHint_;
  nxIntHint modelMenu_;
  nxDisplacementDirectionParams directionMenu_;
  nxIntHint projectionMenu_;

  nxShader* slots_[kNumSlots] = {};         // owned, destroyed with nxDestroyObject
  nxBase* reflectiveNode_ = nullptr;        // owned, destroyed with nxDestroyObject
  ReflectiveShader* reflective_ = nullptr;  // the same node, when it is a reflective shader
};

nxBase* DefaultShader_create();
void DefaultShader_destroy(nxBase* node);
