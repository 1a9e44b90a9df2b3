// apGLBillboardUpdateState: what a population's billboard textures were rendered for: the
// project's sun, the node's preview colour and its highlighting.
#pragma once

#include "nxlib/image/man_rgb.h"

class nxBase;

// Made, set up and compared by its user; holds no resources and needs no GL context. Main thread.
class apGLBillboardUpdateState {
 public:
  apGLBillboardUpdateState() = default;
  apGLBillboardUpdateState(const apGLBillboardUpdateState& other) { *this = other; }
  // Every member; the colour tag only when the source's is not 0.
  apGLBillboardUpdateState& operator=(const apGLBillboardUpdateState& other);
  ~apGLBillboardUpdateState() = default;

  // Exact comparison of the sun, the colour and the highlight; colour tags agree when equal or
  // either is 0. Whether a state was set up is not compared.
  bool operator==(const apGLBillboardUpdateState& other) const;
  bool operator!=(const apGLBillboardUpdateState& other) const { return !(*this == other); }

  // From the open project (none: the state stays not set up) and the node.
  void Setup(nxBase* node);
  // The same with the project's root given.
  void Setup(nxBase* node, nxBase* projectRoot);

  // Marks the state as not set up, so that its next check re-renders.
  void Invalidate() { initialised_ = 0; }
  bool IsInitialised() const { return initialised_ != 0; }
  bool SunFound() const { return sunFound_ != 0; }
  double SunHeading() const { return sunHeading_; }
  double SunElevation() const { return sunElevation_; }
  bool UsePreviewColour() const { return usePreviewColour_ != 0; }
  const nxManRgb& PreviewColour() const { return previewColour_; }
  bool Highlighted() const { return highlighted_ != 0; }
  // Sets the colour as it stands, tag 0 included, which no parameter read can give.
  void SetPreviewColourForTests(const nxManRgb& colour) { previewColour_ = colour; }

 private:
  unsigned char initialised_ = 0;
  unsigned char sunFound_ = 0;
  double sunHeading_ = 0.0;
  double sunElevation_ = 0.0;
  unsigned char usePreviewColour_ = 0;
  nxManRgb previewColour_{1.0f, 1.0f, 1.0f, 100};
  unsigned char highlighted_ = 0;
};
