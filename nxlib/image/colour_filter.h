// Colour filters: the float and byte filter interfaces and the built-in display filters.
#pragma once

#include "nxlib/foundation/vector.h"

// Maps one float colour to another; the base is the identity. Immutable after construction,
// so one filter serves every thread at once.
class nxFColFilter {
 public:
  virtual ~nxFColFilter() = default;
  virtual nxFCol operator()(const nxFCol& colour) const { return colour; }
};

// Maps one byte colour to another; the base is the identity. Without a virtual destructor:
// byte filters are destroyed through their own type.
class nxBColFilter {
 public:
  virtual nxBCol operator()(const nxBCol& colour) const { return colour; }
};

// A pure power law, v' = max(v, 0)^(1/gamma).
class nxGammaCorrectionFColFilter : public nxFColFilter {
 public:
  explicit nxGammaCorrectionFColFilter(const double& gamma);
  ~nxGammaCorrectionFColFilter() override = default;
  nxFCol operator()(const nxFCol& colour) const override;

 private:
  float exponent_;
};

// The sRGB encoding after an extra power 2.2/gamma; gamma 2.2 gives the plain sRGB curve.
class nxGammaCorrectionFColFilter_sRGB : public nxFColFilter {
 public:
  explicit nxGammaCorrectionFColFilter_sRGB(double gamma);
  ~nxGammaCorrectionFColFilter_sRGB() override = default;
  nxFCol operator()(const nxFCol& colour) const override;

 private:
  float exponent_;
};

// Scales each channel's distance from the luminance: 1 keeps, 0 gives grey.
class nxSaturationFColFilter : public nxFColFilter {
 public:
  explicit nxSaturationFColFilter(const double& saturation);
  ~nxSaturationFColFilter() override = default;
  nxFCol operator()(const nxFCol& colour) const override;

 private:
  float saturation_;
};

// Exposure, an optional soft clip of 0..inf onto 0..1, then an S-curve contrast (clamping to 0..1).
class nxSoftClipContrastFColFilter : public nxFColFilter {
 public:
  nxSoftClipContrastFColFilter(bool softClip, const double& softness, bool compensate,
                               const bool& contrastOn, const double& contrast,
                               const double& exposure);
  ~nxSoftClipContrastFColFilter() override = default;
  nxFCol operator()(const nxFCol& colour) const override;

 private:
  float exposure_;
  float softClip_;         // k; 0 turns the soft clip off
  float inverseSoftClip_;  // 1/k, guarded
  float contrast_;         // c; 1 only clamps
};

namespace nxColourConvert {
// Linear wide-gamut (Adobe RGB 1998 primaries) to linear Rec. 709, with a slight saturation lift.
class InternalWideGamut_to_Linear709_FColFilter : public nxFColFilter {
 public:
  InternalWideGamut_to_Linear709_FColFilter() = default;
  ~InternalWideGamut_to_Linear709_FColFilter() override = default;
  nxFCol operator()(const nxFCol& colour) const override;
};
}  // namespace nxColourConvert

// second(first(colour)); when it owns the filters it destroys both (first, then second).
class nxConcatFColFilter : public nxFColFilter {
 public:
  nxConcatFColFilter(bool ownsFilters, const nxFColFilter* first, const nxFColFilter* second);
  ~nxConcatFColFilter() override;
  nxConcatFColFilter(const nxConcatFColFilter&) = delete;
  nxConcatFColFilter& operator=(const nxConcatFColFilter&) = delete;
  nxFCol operator()(const nxFCol& colour) const override;

 private:
  bool ownsFilters_;
  const nxFColFilter* first_;   // owned when ownsFilters_
  const nxFColFilter* second_;  // owned when ownsFilters_
};
