// The built-in colour filters' arithmetic, single precision unless noted.
#include "nxlib/image/colour_filter.h"

#include <cmath>

namespace {

constexpr double kTinyGamma = 1e-12;

// Negative and NaN channels count as 0 (a NaN fails the comparison).
inline float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }

// numerator / value, or a huge exponent of the value's sign when it is within 1e-12 of 0.
float GuardedExponent(double numerator, double value) {
  if (std::fabs(value) > kTinyGamma) return static_cast<float>(numerator / value);
  return static_cast<float>(value >= 0.0 ? numerator * 1e12 : -numerator * 1e12);
}

}  // namespace

nxGammaCorrectionFColFilter::nxGammaCorrectionFColFilter(const double& gamma)
    : exponent_(GuardedExponent(1.0, gamma)) {}

nxFCol nxGammaCorrectionFColFilter::operator()(const nxFCol& c) const {
  return {powf(NonNegative(c.r), exponent_), powf(NonNegative(c.g), exponent_),
          powf(NonNegative(c.b), exponent_)};
}

nxGammaCorrectionFColFilter_sRGB::nxGammaCorrectionFColFilter_sRGB(double gamma)
    : exponent_(GuardedExponent(2.2, gamma)) {}

nxFCol nxGammaCorrectionFColFilter_sRGB::operator()(const nxFCol& c) const {
  auto encode = [this](float v) {
    v = NonNegative(v);
    if (exponent_ != 1.0f) v = powf(v, exponent_);
    // IEC 61966-2-1; the exponent is 1/2.4 in single precision.
    return v <= 0.0031308f ? 12.92f * v : 1.055f * powf(v, 0.41666666f) - 0.055f;
  };
  return {encode(c.r), encode(c.g), encode(c.b)};
}

nxSaturationFColFilter::nxSaturationFColFilter(const double& saturation)
    : saturation_(static_cast<float>(saturation)) {}

nxFCol nxSaturationFColFilter::operator()(const nxFCol& c) const {
  // These luminance weights (0.2125, 0.0724) are the system's own, not Rec. 709's.
  const float y = 0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b;
  return {(c.r - y) * saturation_ + y, (c.g - y) * saturation_ + y, (c.b - y) * saturation_ + y};
}

nxSoftClipContrastFColFilter::nxSoftClipContrastFColFilter(bool softClip, const double& softness,
                                                           bool compensate, const bool& contrastOn,
                                                           const double& contrast,
                                                           const double& exposure)
    : exposure_(static_cast<float>(exposure)),
      softClip_(0.0f),
      inverseSoftClip_(1.0f),
      contrast_(1.0f) {
  if (softClip) {
    softClip_ = static_cast<float>(softness);
    // Keeps mid-tones at their brightness once the clip has bent the curve.
    if (compensate)
      exposure_ = static_cast<float>(std::exp(0.25 * softness * softness) * exposure_);
  }
  if (contrastOn) contrast_ = static_cast<float>(std::exp(contrast));
  if (std::fabs(softClip_) > 1e-12f) {
    inverseSoftClip_ = 1.0f / softClip_;
  } else {
    inverseSoftClip_ = softClip_ >= 0.0f ? 1e12f : -1e12f;
  }
}

nxFCol nxSoftClipContrastFColFilter::operator()(const nxFCol& c) const {
  auto apply = [this](float v) {
    float x = NonNegative(v) * exposure_;
    // Maps 0..inf onto 0..1 with slope 1 at the origin.
    if (softClip_ != 0.0f) x = powf(1.0f - expf(-powf(x, inverseSoftClip_)), softClip_);
    if (contrast_ != 0.0f) {
      x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
      x = x < 0.5f ? 0.5f * powf(2.0f * x, contrast_)
                   : 1.0f - 0.5f * powf(2.0f * (1.0f - x), contrast_);
    }
    return x;
  };
  return {apply(c.r), apply(c.g), apply(c.b)};
}

namespace nxColourConvert {

nxFCol InternalWideGamut_to_Linear709_FColFilter::operator()(const nxFCol& c) const {
  const float x = 0.57667f * c.r + 0.18556f * c.g + 0.18823f * c.b;
  const float y = 0.29734f * c.r + 0.62736f * c.g + 0.07529f * c.b;
  const float z = 0.02703f * c.r + 0.07069f * c.g + 0.99134f * c.b;
  const float r = 3.2406254f * x - 1.5372080f * y - 0.4986286f * z;
  const float g = -0.9689307f * x + 1.8757561f * y + 0.0415175f * z;
  const float b = 0.0557101f * x - 0.2040211f * y + 1.0569959f * z;
  const float mean = (r + g + b) * 0.33333334f;
  const float lift = 1.0869565f;  // 1/0.92
  return {(r - mean) * lift + mean, (g - mean) * lift + mean, (b - mean) * lift + mean};
}

}  // namespace nxColourConvert

nxConcatFColFilter::nxConcatFColFilter(bool ownsFilters, const nxFColFilter* first,
                                       const nxFColFilter* second)
    : ownsFilters_(ownsFilters), first_(first), second_(second) {}

nxConcatFColFilter::~nxConcatFColFilter() {
  if (!ownsFilters_) return;
  delete first_;
  delete second_;
}

nxFCol nxConcatFColFilter::operator()(const nxFCol& colour) const {
  // A missing filter is passed over as the identity.
  const nxFCol once = first_ ? (*first_)(colour) : colour;
  return second_ ? (*second_)(once) : once;
}
