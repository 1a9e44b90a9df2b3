// The post filters: blur sequences, the atmospheric bloom's coverage and the HDR operator.
#include "nxlib/render/render_post_filter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/image/image.h"
#include "nxlib/image/image_blur.h"
#include "nxlib/nodes/report.h"

namespace {

// Turns the filters' settings into lists of Gaussian blur steps and applies them to float images
// in order, each step reading what the one before it wrote. The glare filter works on the first
// image of a list, after running the atmospheric filter if that has an amount. The atmospheric
// filter exchanges one light element inside the main image for a bloomed version, and the HDR
// operator blurs a log luminance image to tell local detail from the surrounding level. Blur
// widths double from one scale to the next.
constexpr float kScales[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
constexpr float kTan30 = 0.57735f;
constexpr float kOneMinusTan30 = 0.42265f;

float Diagonal(int w, int h) {
  return std::sqrt(static_cast<float>(w) * static_cast<float>(w) +
                   static_cast<float>(h) * static_cast<float>(h));
}

// Row copies of src's pixels over dst's rectangle; both must cover it.
bool CopyRectangle(const nxImage& src, nxImage& dst) {
  // A mismatch is reported and leaves dst untouched. The atmospheric filter ignores the result, so
  // its cleared images would then stand for zero coverage.
  if (src.BytesPerPixel() != dst.BytesPerPixel()) {
    nxError(kNxCopyRectangleBytesDiffer);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(dst.Width()) * dst.BytesPerPixel();
  for (int row = 0; row < dst.Height(); ++row) {
    // PixelAddress counts from its image's own origin, so with dst starting at 10 and src at 4 the
    // copy begins at src column 6.
    const int y = dst.OriginY() + row;
    std::copy(src.PixelAddress(dst.OriginX() - src.OriginX(), y - src.OriginY()),
              src.PixelAddress(dst.OriginX() - src.OriginX(), y - src.OriginY()) + rowBytes,
              dst.PixelAddress(0, row));
  }
  return true;
}

// image += sign x other over image's own rectangle.
void AddInPlace(nxFImage& image, const nxFImage& other, float sign) {
  nxImageAdd add;
  add.destination = &image;
  add.SetSourceBack(image);
  add.SetSourceFront(other);
  add.SetFrontMultiplier(nxFCol(sign, sign, sign));
  add.Render(image.OriginX(), image.OriginY(), image.Width(), image.Height());
}

float Luminance(const nxFCol& c) { return (c.r + c.g + c.b) * 0.33333334f; }

constexpr float kLogLimit = 13.815511f;  // ln 1e6

void LogLuminanceRuns(nxFColVec& d, const nxFColVec& s, const nxFColVec&) {
  for (int k = 0; k < d.count; ++k) {
    const float m = Luminance(s.pixels[k]);
    // The limits are tested before the logarithm is taken because black or negative pixels have no
    // finite one; results stay within about -13.8 to 13.8.
    const float v = m >= 1e6f ? kLogLimit : (m <= 1e-6f ? -kLogLimit : std::log(m));
    d.pixels[k] = nxFCol(v, v, v);
  }
}

void ToneMapRuns(nxFColVec& d, const nxFColVec& s, const nxFColVec& g) {
  for (int k = 0; k < d.count; ++k) {
    const nxFCol c = s.pixels[k];
    const float m = Luminance(c);
    if (m <= 1e-6f) {
      d.pixels[k] = nxFCol(0.0f, 0.0f, 0.0f);
      continue;
    }
    const float l = std::log(std::min(m, 1e6f));
    const float i = m > 1e6f ? 1e-6f : 1.0f / m;
    // b is the blurred log luminance around the pixel. In a flat area of luminance 1, l and b are
    // both 0, t is 2 x 0.7143 - 2 = -0.571, and the pixel ends near 0.565.
    const float b = g.pixels[k].r;
    // Local detail l - b raised by 1.8, the whole compressed by 1/1.4 about the level -2.
    float t = ((l - b) * 1.8f + b + 2.0f) * 0.71428573f - 2.0f;
    t = std::min(13.0f, std::max(-13.0f, t));
    const float scale = i * std::exp(t);
    d.pixels[k] = nxFCol(c.r * scale, c.g * scale, c.b * scale);
  }
}

}  // namespace

void nxRunPostBlurSteps(nxFImage& image, const std::vector<nxPostBlurStep>& steps, int numThreads) {
  for (const nxPostBlurStep& s : steps) {
    nxImageGaussianBlur blur;
    blur.SetBlurParams(s.sigmaX, s.sigmaY, s.strength, s.shearH, s.shearV, s.zeroOutside);
    blur.SuggestNumThreads(numThreads);
    blur.SetBlurSource(image);
    blur.SetBlurDestination(image);
    blur.Render(image.OriginX(), image.OriginY(), image.Width(), image.Height());
  }
}

// ---- image post filter

std::vector<nxPostBlurStep> nxRenderPostImageFilter::BlurSteps() const {
  std::vector<nxPostBlurStep> steps;
  if (bloomAmount == 0.0f && starburstAmount == 0.0f) return steps;
  const float base = Diagonal(width, height) / 2000.0f;
  if (starburstAmount != 0.0f) {
    // Full strength is reached at an amount of 40; 10 gives 0.25.
    const float a = std::min(1.0f, 0.025f * starburstAmount);
    // Rises from 0 at softness 0 towards 1 (0.993 at softness 1) and moves the slopes of the
    // sheared streaks, for instance the third step's from 0.577 to almost 1.
    const float e = 1.0f - std::exp(-5.0f * starburstSoftness);
    const float soft = starburstSoftness;
    for (float scale : kScales) {
      const float r = base * scale;
      const float r2 = 0.70710677f * r;
      const float r3 = 1.4142135f * r;
      steps.push_back({soft * r, r, a, 0.0f, 0.0f, true});
      steps.push_back({r2, 0.6f * soft * r3, 0.9f * a, kTan30 - 0.1f * e, 1.0f, false});
      steps.push_back({r, 0.5f * soft * r, 0.1f * a, kTan30 + kOneMinusTan30 * e, 1.0f, false});
      steps.push_back({r2, 0.8f * soft * r3, 0.96f * a, -kTan30 - 0.05f * e, 1.0f, false});
      steps.push_back({r, 0.1f * soft * r, 0.04f * a, kOneMinusTan30 * e - kTan30, 1.0f, false});
    }
  }
  if (bloomAmount != 0.0f) {
    const float strength = std::min(1.0f, 0.1f * bloomAmount);
    for (float scale : kScales)
      steps.push_back({base * scale, base * scale, strength, 0.0f, 0.0f, false});
  }
  return steps;
}

void nxRenderPostImageFilter::Render(nxFImageList& images, int numThreads) {
  if (atmoBloomAmount != 0.0f) {
    nxRenderPostAtmoFilter atmo;
    atmo.strength = atmoBloomAmount;
    // width and height are the filter's own fields, not the image's. At their default 0 the radii
    // are 0 and the atmospheric filter returns at once. A size of 1 with a diagonal of 2000 gives
    // 20 pixels.
    atmo.radiusX = atmo.radiusY = 0.01f * atmoBloomSize * Diagonal(width, height);
    atmo.Render(images, numThreads);
  }
  const std::vector<nxPostBlurStep> steps = BlurSteps();
  if (steps.empty() || images.NumImages() == 0 || !images.Image(0)) return;
  nxRunPostBlurSteps(*images.Image(0), steps, numThreads);
}

// ---- atmospheric bloom

std::vector<nxPostBlurStep> nxRenderPostAtmoFilter::BlurSteps() const {
  constexpr float kStrengths[] = {1.0f, 0.75f, 0.56f, 0.46f, 0.32f, 0.24f};
  std::vector<nxPostBlurStep> steps;
  for (int i = 0; i < 6; ++i)
    steps.push_back({radiusX * kScales[i], radiusY * kScales[i], kStrengths[i], 0.0f, 0.0f, false});
  return steps;
}

void nxRenderPostAtmoFilter::Render(nxFImageList& images, int numThreads) {
  if (strength == 0.0f || (radiusX <= 1e-6f && radiusY <= 1e-6f)) return;
  unsigned long iRgb = 0, iAtmoAlpha = 0, iCloudAlpha = 0, iAtmoIndirect = 0;
  // All four elements are looked up before any pixel is changed, so a missing one leaves the list
  // untouched.
  if (!images.FindType(lvRgb, iRgb) || !images.FindType(lvAtmoAlpha, iAtmoAlpha) ||
      !images.FindType(lvCloudAlpha, iCloudAlpha) ||
      !images.FindType(lvAtmoIndirect, iAtmoIndirect)) {
    nxError(kNxAtmoFilterMissingElements);
    return;
  }
  nxFImage& rgb = *images.Image(iRgb);
  nxFImage& atmoIndirect = *images.Image(iAtmoIndirect);
  const int x = rgb.OriginX(), y = rgb.OriginY(), w = rgb.Width(), h = rgb.Height();
  if (w <= 0 || h <= 0) return;

  // Coverage U: the atmosphere's alpha (its first channel) united with the cloud alpha.
  auto u = std::make_unique<nxFImage>();
  u->Init(x, y, w, h);
  u->Clear();
  {
    nxFImage v;
    v.Init(x, y, w, h);
    v.Clear();
    CopyRectangle(*images.Image(iAtmoAlpha), *u);
    CopyRectangle(*images.Image(iCloudAlpha), v);
    // Strength 1 gives the plain union: alphas of 0.5 and 0.5 yield 0.75. At strength 0.5, p is 2
    // and the same alphas yield 0.469, while full coverage yields the strength itself. The
    // fallback avoids dividing by a nearly zero strength.
    const float p = std::fabs(strength) > 1e-6f ? 1.0f / strength : (strength < 0 ? -1e6f : 1e6f);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        nxFCol& a = u->Pixel(col, row);
        a.g = a.b = a.r;
        const nxFCol& c = v.Pixel(col, row);
        float* ak = &a.r;
        const float* ck = &c.r;
        for (int k = 0; k < 3; ++k)
          ak[k] = (1.0f - std::pow(1.0f - ak[k], p) * std::pow(1.0f - ck[k], p)) * strength;
      }
  }

  // F: the bloomed beauty.
  nxFImage f;
  f.Init(x, y, w, h);
  f.Clear();
  const std::vector<nxPostBlurStep> steps = BlurSteps();
  {
    // The first blur goes from rgb into f, which keeps the main image intact for the exchange
    // below; the other five run in place on f.
    const nxPostBlurStep& s = steps.front();
    nxImageGaussianBlur blur;
    blur.SetBlurParams(s.sigmaX, s.sigmaY, s.strength, s.shearH, s.shearV, s.zeroOutside);
    blur.SuggestNumThreads(numThreads);
    blur.SetBlurSource(rgb);
    blur.SetBlurDestination(f);
    blur.Render(x, y, w, h);
  }
  nxRunPostBlurSteps(f, std::vector<nxPostBlurStep>(steps.begin() + 1, steps.end()), numThreads);

  // The main image takes the bloomed atmosphere light in place of its earlier one.
  AddInPlace(rgb, atmoIndirect, -1.0f);
  nxImageComposite composite;
  composite.SetSourceBack(atmoIndirect);
  composite.SetSourceFront(f);
  composite.SetSourceFrontAlpha(*u);
  composite.SetIsFrontPremultiplied(false);
  composite.destination = &atmoIndirect;
  composite.Render(x, y, w, h);
  AddInPlace(rgb, atmoIndirect, 1.0f);
}

// ---- HDR

void nxRenderPostHdrFilter::SetSourceImage(const nxFImage& image) { SetSource(0, &image); }

std::vector<nxPostBlurStep> nxRenderPostHdrFilter::BlurSteps(float base) {
  constexpr float kStrengths[] = {1.0f, 0.95f, 0.85f, 0.74f, 0.62f,
                                  0.5f, 0.38f, 0.26f, 0.15f, 0.05f};
  std::vector<nxPostBlurStep> steps;
  for (int i = 0; i < 10; ++i)
    steps.push_back(
        {base * kScales[i], base * kScales[i], std::min(1.0f, kStrengths[i]), 0.0f, 0.0f, false});
  return steps;
}

void nxRenderPostHdrFilter::Render(int x, int y, int width, int height) {
  const auto* s = static_cast<const nxFImage*>(Source(0));
  if (!nxIsFColImage(s) || !nxIsFColImage(destination)) return;
  // Measured on the whole source, so rendering only part of it uses the same blur widths.
  const float base = Diagonal(s->Width(), s->Height()) / 2000.0f;

  nxFImage g;
  g.Init(x, y, width, height);
  g.Clear();
  nxImageBinaryOp logOp;
  logOp.SetSourceBack(*s);
  logOp.SetSourceFront(*s);
  logOp.SetOperator(LogLuminanceRuns);
  logOp.destination = &g;
  logOp.OperateThreaded(NumThreads(), false, false, false, x, y, width, height);

  if (base > 1e-6f) nxRunPostBlurSteps(g, BlurSteps(base), NumThreads());

  // The logarithms are finished in g by now, and ToneMapRuns copies each source pixel before
  // writing, so destination may be the source itself.
  nxImageBinaryOp toneOp;
  toneOp.SetSourceBack(*s);
  toneOp.SetSourceFront(g);
  toneOp.SetOperator(ToneMapRuns);
  toneOp.destination = destination;
  toneOp.OperateThreaded(NumThreads(), false, false, false, x, y, width, height);
}
