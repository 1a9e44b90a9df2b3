// The image map shader: projects an image file onto the scene as colour, opacity or
// displacement, through one of seven projections.
#pragma once

#include <memory>

#include "nxlib/image/image.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class nxFColFilter;

// Setup, Displace and Shade run on the render's worker threads and only read the members and
// the loaded image; loading and parameter reactions run on the thread that changes parameters.
// A subclass may build the node without the interface, declare its own layout from the group
// declarations, and replace loading, the lookup set-up and the size report.
class ImageMapShader : public nxSurfaceShader {
 public:
  ImageMapShader();
  // The interface is declared only when declareInterface is 1.
  explicit ImageMapShader(unsigned char declareInterface);
  ~ImageMapShader() override;

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override;
  bool OnUserCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return applyDisplacement != 0; }
  bool HasShade() override { return applyColour != 0; }
  // A numbered image is read again for the frame about to render.
  bool StartRender(nxRenderingInterface& ri) override;
  // "image": the loaded image (an nxImage*), null without one. Read by the textured preview.
  void* RequestMember(const char* name) override;

  // Drops the image and reads "image_filename" for frame; false for an empty name or a failed
  // read (the reader reports why).
  virtual bool LoadImage(int frame);
  // The node its messages name: itself, or the surface it is the internal image map of.
  const nxBase* ReportedNode() const;
  // The lookup position in pixels and the per-channel weight of the effect; false when the
  // shader cannot work at this point.
  virtual bool Setup(nxShadingInterface& si, double& x, double& y, nxFCol& mask);
  // "image_size_info" from the loaded image.
  virtual void UpdateImageSizeInfo();

  // The parameter groups, without tabs or the trailing layout entry.
  void DeclareColourParams();
  void DeclareDisplacementParams();
  void DeclareEffectsParams();
  void DeclareMaskParams();

  // "size" 500 along the image's longer side, the other by its aspect; (500, 500) without one.
  void SetSizeFromImageAspect();

  const nxImage* Image() const { return image_.get(); }
  // The frame the image was read for.
  int LoadedFrame() const { return loadedFrame_; }

  // --- Parameters, in declaration order
  nxFileForRead imageFilename;
  int projectionType = 0;
  nxCameraLink projectionCamera;
  unsigned char positionCenter = 0;
  unsigned char positionLowerLeft = 1;
  nxVector position;
  nx2Vector size{1.0, 1.0};
  unsigned char lockSizeToImageAspectRatio = 1;
  nxString imageSizeInfo{"0 x 0"};
  unsigned char flipX = 0;
  unsigned char flipY = 0;
  unsigned char repeatX = 0;
  unsigned char repeatY = 0;
  unsigned char applyColour = 1;
  unsigned char smoothInterpolation = 1;
  unsigned char unpremultiply = 0;
  unsigned char convertToLinear = 1;
  unsigned char dataIsLinear = 0;
  double conversionGamma = 2.2;
  unsigned char multiplyRGB = 0;
  nxVector rgbMultiplier{1.0, 1.0, 1.0};
  unsigned char offsetRGB = 0;
  nxVector rgbOffsetValue;
  unsigned char applyDisplacement = 0;
  double displacementAmplitude = 1.0;
  double displacementOffset = 0.0;
  unsigned char smoothDispInterpolation = 1;
  unsigned char convertDispToLinear = 0;
  unsigned char dispDataIsLinear = 1;
  double dispConversionGamma = 2.2;
  unsigned char hasDispParamBug = 1;
  unsigned char alphaAsOpacity = 0;
  unsigned char alphaAsColour = 0;
  unsigned char createTransparency = 0;
  nxManRgb transparencyKey{0.0f, 0.0f, 0.0f, 100};
  double keyTolerance = 0.1;
  unsigned char invertAlpha = 0;
  unsigned char useAlphaDirectly = 0;
  unsigned char translucent = 0;
  double translucencyAmount = 1.0;
  nxManRgb translucencyTint{1.0f, 1.0f, 1.0f, 100};
  double borderBlending = 0.0;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 1;
  unsigned char invertBlendShader = 0;
  unsigned char useOcio = 0;

 protected:
  // The whole interface in its order.
  void SetupUI();
  // The colour transform of the colour tab; there is none to make.
  void UpdateColourTransform() {}

  // "position_center" and "position_lower_left" side by side, then "position" and "size".
  void DeclarePlacementParams();
  // "flip_x" and "flip_y" side by side.
  void DeclareFlipParams();
  // The displacement parameters, ending with "has_disp_param_bug" only when asked.
  void DeclareDisplacementGroup(bool withCompatibilitySwitch);
  // The end of a lookup's set-up, from image coordinates (u, v): the mask shader's weight on
  // the mask when "blend_by_shader" is on, then the flips and repeats and the pixel position
  // in the loaded image.
  void ApplyMaskShader(nxShadingInterface& si, double u, double v, nxFCol& mask) const;
  void ToPixels(double u, double v, double& x, double& y) const;

  std::unique_ptr<nxImage> image_;
  nxBase* camera_ = nullptr;  // not owned; the camera the link resolved to when it last changed
  int loadedFrame_ = 0;
  // Set up by every constructor, with or without the interface.
  nxDoubleHint gammaHint_;
  nxIntHint projectionMenu_;
  nxLinkHint imageLinkHint_;

 private:
  void EnableConversionGamma();
  bool IsNumberedName() const;

  nxDoubleHint toleranceHint_;
  nxStringHint sizeInfoHint_;
  // Always empty: colour management of the lookups is the project's 8-bit texture transform.
  std::unique_ptr<nxFColFilter> colourTransform_;
};

nxBase* ImageMapShader_create_colour();
nxBase* ImageMapShader_create_displacement();
void ImageMapShader_destroy(nxBase* node);
