// The kernel, box and Gaussian blurs.
#include "nxlib/image/image_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/nodes/report.h"

namespace {

// Blurs rectangles of three-channel float images with explicit weight tables, with box averages
// taken from prefix sums, or with a Gaussian made from either. The box blur runs a horizontal pass
// and then a vertical one, through a temporary image unless one pass is enough. The Gaussian uses
// its weight table for small radii and four successive boxes for larger ones, or hands each axis
// to a child blur and mixes the source back in afterwards. Parameters must be set before
// rendering, since the weight tables and children are built at that point. Coordinates include the
// image origin, and destinations must hold the whole rectangle, because writes are not clipped.
constexpr float kTiny = 1e-6f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Offset of a kernel's first tap from the pixel being filtered: size 5 gives -2, so the taps run
// from -2 to 2; size 4 also gives -2, so they run from -2 to 1.
int KernelOrigin(int size) { return size % 2 ? -(size - 1) / 2 : -size / 2; }

// The tolerance absorbs rounding in a computed radius, so 2.9999995 counts as 3 and takes the
// prefix-sum path.
bool IsIntegral(float r) { return std::fabs(r - std::floor(r + 0.5f)) <= kTiny; }

// Running box averages along one line of pixels (a row, a column or a sheared line) through
// prefix sums: O(1) per output pixel whatever the radius. Taps beyond the line take its end
// pixels, or black.
class LineBox {
 public:
  // Replaces the previous line, so one LineBox can serve many lines without allocating anew each
  // time. Channels are indexed from r, which relies on r, g and b lying next to each other in
  // nxFCol.
  void Load(const std::vector<nxFCol>& line) {
    n_ = static_cast<int>(line.size());
    sums_.assign(static_cast<size_t>(n_ + 1) * 3, 0.0);
    for (int i = 0; i < n_; ++i) {
      const nxFCol& c = line[static_cast<size_t>(i)];
      for (int ch = 0; ch < 3; ++ch)
        sums_[static_cast<size_t>(i + 1) * 3 + ch] =
            sums_[static_cast<size_t>(i) * 3 + ch] + (&c.r)[ch];
    }
    if (n_ > 0) {
      first_ = line.front();
      last_ = line.back();
    }
  }
  // Averages the taps centre - r to centre + r. The centre may lie outside the line, since lo and
  // hi cut the window to the part that is stored.
  nxFCol Average(int centre, int r, bool black) const {
    if (n_ <= 0) return {0.0f, 0.0f, 0.0f};
    const int a = centre - r;
    const int b = centre + r;
    const int lo = std::max(a, 0);
    const int hi = std::min(b, n_ - 1);
    double s[3] = {0.0, 0.0, 0.0};
    if (lo <= hi)
      for (int ch = 0; ch < 3; ++ch)
        s[ch] =
            sums_[static_cast<size_t>(hi + 1) * 3 + ch] - sums_[static_cast<size_t>(lo) * 3 + ch];
    // Counts the taps beyond each end and gives them the end pixel's value. With 2 pixels, centre
    // 0 and r = 2, the window is -2 to 2: two taps below, two stored and one above, five in all.
    if (!black) {
      const int below = std::max(0, std::min(b, -1) - a + 1);
      const int above = std::max(0, b - std::max(a, n_) + 1);
      for (int ch = 0; ch < 3; ++ch)
        s[ch] += below * static_cast<double>((&first_.r)[ch]) +
                 above * static_cast<double>((&last_.r)[ch]);
    }
    // The divisor is the full window even when taps were left out, so with black edges the average
    // darkens towards the ends of the line.
    const double inv = 1.0 / (2.0 * r + 1.0);
    return {static_cast<float>(s[0] * inv), static_cast<float>(s[1] * inv),
            static_cast<float>(s[2] * inv)};
  }

 private:
  int n_ = 0;
  // Entry i holds the channel totals of the first i pixels, so there are n_ + 1 entries and the
  // first is zero. The sum over lo to hi is entry hi + 1 minus entry lo. Doubles limit the
  // rounding error when two large totals are subtracted.
  std::vector<double> sums_;
  // An empty Load leaves these as they were, so Average returns black for an empty line before
  // reading them.
  nxFCol first_, last_;
};

struct Rect {
  int x0, y0, x1, y1;  // half-open
};

Rect Extent(const nxImage& image) {
  return {image.OriginX(), image.OriginY(), image.OriginX() + image.Width(),
          image.OriginY() + image.Height()};
}

// Negative sizes become zero, so callers can pass the difference of two clipped bounds directly.
// The image keeps the rectangle's own origin, which lets later passes address it with unchanged
// coordinates.
std::unique_ptr<nxFImage> MakeImage(int x, int y, int w, int h) {
  auto image = std::make_unique<nxFImage>();
  image->Init(x, y, std::max(w, 0), std::max(h, 0));
  image->Clear();
  return image;
}

// There is no clipping: both images must hold the whole rectangle.
void CopyRect(const nxImage& from, nxImage& to, int x, int y, int w, int h) {
  for (int py = y; py < y + h; ++py)
    std::copy(nxFColAt(from, x, py), nxFColAt(from, x, py) + w, nxFColAt(to, x, py));
}

// Horizontal box of radius r over rows of src, into dst's rectangle.
void HBoxPass(const nxImage& src, nxImage& dst, int r, bool black, int x, int y, int w, int h) {
  const Rect s = Extent(src);
  std::vector<nxFCol> line(static_cast<size_t>(s.x1 - s.x0));
  LineBox box;
  for (int py = y; py < y + h; ++py) {
    // Rows above or below the source reuse its nearest row, even with black edges, which here
    // apply only along x.
    const int row = std::min(std::max(py, s.y0), s.y1 - 1);
    std::copy(nxFColAt(src, s.x0, row), nxFColAt(src, s.x0, row) + line.size(), line.begin());
    box.Load(line);
    nxFCol* out = nxFColAt(dst, x, py);
    for (int px = x; px < x + w; ++px) out[px - x] = box.Average(px - s.x0, r, black);
  }
}

// Horizontal box along sheared lines: line L holds pixel (c, floor(c * shear) + L). Floor rather
// than truncation, so that near row 0 no pixel belongs to two lines and each is written once.
void ShearedHBoxPass(const nxImage& src, nxImage& dst, int r, float shear, bool black, int x, int y,
                     int w, int h) {
  const Rect s = Extent(src);
  auto rowOf = [shear](int c) {
    return static_cast<int>(std::floor(static_cast<float>(c) * shear));
  };
  std::vector<nxFCol> line;
  LineBox box;
  // Lines crossing the rectangle, each loaded once.
  int lMin = 0, lMax = -1;
  for (int px = x; px < x + w; ++px) {
    const int a = y - rowOf(px);
    const int b = y + h - 1 - rowOf(px);
    if (lMax < lMin) {
      lMin = a;
      lMax = b;
    } else {
      lMin = std::min(lMin, a);
      lMax = std::max(lMax, b);
    }
  }
  for (int L = lMin; L <= lMax; ++L) {
    int first = -1;
    line.clear();
    for (int c = s.x0; c < s.x1; ++c) {
      const int row = rowOf(c) + L;
      // rowOf never reverses direction as c grows, so the columns whose rows fall inside the
      // source form one run without gaps, and the box can treat them as neighbours.
      if (row < s.y0 || row >= s.y1) continue;
      if (first < 0) first = c;
      line.push_back(*nxFColAt(src, c, row));
    }
    box.Load(line);
    for (int px = x; px < x + w; ++px) {
      const int py = rowOf(px) + L;
      if (py < y || py >= y + h) continue;
      *nxFColAt(dst, px, py) =
          first < 0 ? nxFCol(0.0f, 0.0f, 0.0f) : box.Average(px - first, r, black);
    }
  }
}

// Vertical box of radius r over columns of src, mixed wet x box + dry x dryImage.
void VBoxPass(const nxImage& src, nxImage& dst, int r, bool black, float wet, float dry,
              const nxImage* dryImage, int x, int y, int w, int h) {
  const Rect s = Extent(src);
  std::vector<nxFCol> line(static_cast<size_t>(s.y1 - s.y0));
  LineBox box;
  // Without a dry image the result is still scaled by wet; only the added term drops out.
  const bool useDry = dryImage && dry != 0.0f;
  for (int px = x; px < x + w; ++px) {
    // Columns left or right of the source reuse its nearest column; black edges here apply only
    // along y.
    const int column = std::min(std::max(px, s.x0), s.x1 - 1);
    for (int row = s.y0; row < s.y1; ++row)
      line[static_cast<size_t>(row - s.y0)] = *nxFColAt(src, column, row);
    box.Load(line);
    for (int py = y; py < y + h; ++py) {
      nxFCol v = box.Average(py - s.y0, r, black);
      v = nxFCol(v.r * wet, v.g * wet, v.b * wet);
      if (useDry) {
        // The dry pixel is read just before the same position is written, so the dry image may
        // also be the destination. It is not clamped and must cover the rectangle.
        const nxFCol d = *nxFColAt(*dryImage, px, py);
        v = nxFCol(v.r + dry * d.r, v.g + dry * d.g, v.b + dry * d.b);
      }
      *nxFColAt(dst, px, py) = v;
    }
  }
}

}  // namespace

// Builds a box with fractional ends, scaled to sum to 1. For rx = 1.5 and ry = 0 the table is 5 by
// 1 with raw weights 0.5, 1, 1, 1, 0.5; their sum is 4, which leaves 0.125, 0.25, 0.25, 0.25,
// 0.125.
void nxBuildBoxKernel(nxFilterKernel& kernel, float rx, float ry) {
  const int w = 2 * static_cast<int>(std::ceil(rx)) + 1;
  const int h = 2 * static_cast<int>(std::ceil(ry)) + 1;
  kernel.Allocate(w, h);
  float sum = 0.0f;
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < w; ++k) {
      const float ox = static_cast<float>(k + KernelOrigin(w));
      const float oy = static_cast<float>(r + KernelOrigin(h));
      const float v = Clamp01(rx + 1.0f + ox) * Clamp01(rx + 1.0f - ox) * Clamp01(ry + 1.0f + oy) *
                      Clamp01(ry + 1.0f - oy);
      kernel.At(k, r) = v;
      sum += v;
    }
  if (sum > 0.0f)
    for (int i = 0; i < w * h; ++i) kernel.weights[static_cast<size_t>(i)] /= sum;
}

// Tabulates a Gaussian with deviations sx and sy, blended with the unblurred pixel by mix. The
// table reaches 2.57 deviations to each side, rounded up: sx = 1 gives 3 taps a side and a width
// of 7.
void nxBuildGaussianKernel(nxFilterKernel& kernel, float sx, float sy, float mix) {
  constexpr float kReach = 2.57f;
  const int w = 2 * static_cast<int>(std::ceil(kReach * std::fabs(sx))) + 1;
  const int h = 2 * static_cast<int>(std::ceil(kReach * std::fabs(sy))) + 1;
  auto guard = [](float s) { return std::fabs(s) <= kTiny ? (s < 0.0f ? -kTiny : kTiny) : s; };
  const float gx = guard(sx);
  const float gy = guard(sy);
  kernel.Allocate(w, h);
  float sum = 0.0f;
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < w; ++k) {
      const float ox = static_cast<float>(k + KernelOrigin(w)) / gx;
      const float oy = static_cast<float>(r + KernelOrigin(h)) / gy;
      const float v = std::exp(-(ox * ox + oy * oy) / 2.0f) / 6.2831855f;
      kernel.At(k, r) = v;
      sum += v;
    }
  // The blur weights are scaled to sum to mix, and the centre then receives the other 1 - mix.
  // With mix = 0.25 the blur contributes 0.25, the centre gains 0.75 and the total stays 1.
  for (int i = 0; i < w * h; ++i) {
    float& v = kernel.weights[static_cast<size_t>(i)];
    if (sum > 0.0f) v /= sum;
    v *= mix;
  }
  kernel.At(w / 2, h / 2) += 1.0f - mix;
}

// ---- kernel blur

bool nxImageKernelBlur::CheckImage(const nxImage* image) {
  return image && image->HasPixels() && image->BytesPerChannel() == 4;
}

void nxImageKernelBlur::Render(int x, int y, int width, int height) {
  const nxImage* src = Source(0);
  if (!kernel_ || !nxIsFColImage(destination) || !nxIsFColImage(src)) return;
  std::unique_ptr<nxFImage> temp;
  nxImage* out = destination;
  // In place, results go to a temporary first; otherwise later pixels would gather neighbours that
  // are already blurred.
  if (static_cast<const nxImage*>(destination) == src) {
    temp = MakeImage(x, y, width, height);
    out = temp.get();
  }
  const Rect s = Extent(*src);
  const int k0 = KernelOrigin(kernel_->width);
  const int r0 = KernelOrigin(kernel_->height);
  for (int py = y; py < y + height; ++py)
    for (int px = x; px < x + width; ++px) {
      float sum[3] = {0.0f, 0.0f, 0.0f};
      float weights = 0.0f;
      for (int r = 0; r < kernel_->height; ++r) {
        const int sy = py + r + r0;
        if (sy < s.y0 || sy >= s.y1) continue;
        for (int k = 0; k < kernel_->width; ++k) {
          const int sx = px + k + k0;
          if (sx < s.x0 || sx >= s.x1) continue;
          const float w = kernel_->At(k, r);
          const nxFCol& c = *nxFColAt(*src, sx, sy);
          sum[0] += w * c.r;
          sum[1] += w * c.g;
          sum[2] += w * c.b;
          weights += w;
        }
      }
      // Taps outside the source were skipped, so dividing by the weight actually gathered keeps
      // edges from darkening. With weights 0.25, 0.5, 0.25 at the left edge, 0.75 is gathered and
      // the sum is divided by that. If no tap landed, the sum is zero and the pixel comes out
      // black.
      const float inv = weights != 0.0f ? 1.0f / weights : 1.0f;
      *nxFColAt(*out, px, py) = nxFCol(sum[0] * inv, sum[1] * inv, sum[2] * inv);
    }
  if (temp) CopyRect(*temp, *destination, x, y, width, height);
}

// ---- box blur

nxImageBoxBlur::nxImageBoxBlur() {
  nxBuildBoxKernel(horizontalKernel_, radiusX_, 0.0f);
  nxBuildBoxKernel(verticalKernel_, 0.0f, radiusY_);
}

nxImageBoxBlur::~nxImageBoxBlur() = default;

void nxImageBoxBlur::SetBlurSource(const nxFImage& image) { SetSource(0, &image); }
void nxImageBoxBlur::SetBlurDrySource(const nxFImage& image) { SetSource(1, &image); }

// Rebuilds both one-dimensional kernels, which must follow the radii because the passes use them
// whenever a radius is fractional.
void nxImageBoxBlur::SetBlurParams(float radiusX, float radiusY, float shear, float fourth,
                                   float dry, float wet, bool blackEdges) {
  radiusX_ = radiusX;
  radiusY_ = radiusY;
  shear_ = shear;
  fourth_ = fourth;
  dry_ = dry;
  wet_ = wet;
  blackEdges_ = blackEdges;
  nxBuildBoxKernel(horizontalKernel_, radiusX, 0.0f);
  nxBuildBoxKernel(verticalKernel_, 0.0f, radiusY);
}

bool nxImageBoxBlur::CheckImage(const nxImage* image) { return nxIsFColImage(image); }

// Refuses to work in place: it reports an error and leaves the image unchanged. Render avoids this
// by going through a temporary.
void nxImageBoxBlur::FastHBlur(const nxFImage& source, nxFImage& destination, int radius,
                               bool blackEdges, int x, int y, int width, int height) {
  if (&source == &destination) {
    nxOutError("FastHBlur: dest == source");
    return;
  }
  HBoxPass(source, destination, radius, blackEdges, x, y, width, height);
}

void nxImageBoxBlur::ShearedHBlur(const nxFImage& source, nxFImage& destination, int radius,
                                  float shear, bool blackEdges, int x, int y, int width,
                                  int height) {
  if (&source == &destination) {
    nxOutError("ShearedHBlur: dest == source");
    return;
  }
  ShearedHBoxPass(source, destination, radius, shear, blackEdges, x, y, width, height);
}

void nxImageBoxBlur::FastVBlur(const nxFImage& source, nxFImage& destination, int radius,
                               bool blackEdges, float wet, float dry, const nxFImage* dryImage,
                               int x, int y, int width, int height) {
  if (&source == &destination) {
    nxOutError("FastVBlur: dest == source");
    return;
  }
  VBoxPass(source, destination, radius, blackEdges, wet, dry, dryImage, x, y, width, height);
}

// Picks the cheapest method for the radius: a copy for none, prefix sums for a whole radius and
// the weight table for a fractional one. Shear takes effect only with whole radii.
void nxImageBoxBlur::HorizontalPass(const nxFImage& source, nxFImage& out, int x, int y, int width,
                                    int height) const {
  if (width <= 0 || height <= 0) return;
  if (radiusX_ < kTiny) {
    CopyRect(source, out, x, y, width, height);
  } else if (IsIntegral(radiusX_)) {
    // Rounds rather than truncates, since a radius accepted as 3 may be stored as 2.9999995.
    const int r = static_cast<int>(std::floor(radiusX_ + 0.5f));
    if (shear_ != 0.0f)
      ShearedHBlur(source, out, r, shear_, blackEdges_, x, y, width, height);
    else
      FastHBlur(source, out, r, blackEdges_, x, y, width, height);
  } else {
    // Renormalises at the edges; black edges play no part.
    nxImageKernelBlur pass;
    pass.SetBlurSource(source);
    pass.SetBlurDestination(out);
    pass.SetBlurKernel(horizontalKernel_);
    pass.Render(x, y, width, height);
  }
}

// Also applies the wet/dry mix, so a zero radius can skip the work only when the mix is neutral.
// Otherwise it runs a box of radius 0, whose average is the pixel itself, and the mix is applied
// to that.
void nxImageBoxBlur::VerticalPass(const nxFImage& source, nxFImage& out, const nxFImage* dryImage,
                                  int x, int y, int width, int height) const {
  const bool mix = dry_ != 0.0f || wet_ != 1.0f;
  const bool noV = radiusY_ < kTiny;
  if (noV && !mix) {
    CopyRect(source, out, x, y, width, height);
  } else if (noV || IsIntegral(radiusY_)) {
    const int r = noV ? 0 : static_cast<int>(std::floor(radiusY_ + 0.5f));
    FastVBlur(source, out, r, blackEdges_, wet_, dry_, dryImage, x, y, width, height);
  } else {
    if (mix) nxWarning("nxImageBoxBlur: wet/dry mix not supported for non-integer radius");
    nxImageKernelBlur pass;
    pass.SetBlurSource(source);
    pass.SetBlurDestination(out);
    pass.SetBlurKernel(verticalKernel_);
    pass.Render(x, y, width, height);
  }
}

void nxImageBoxBlur::Render(int x, int y, int width, int height) {
  if (!CheckImage(destination) || !CheckImage(Source(0))) return;
  const auto& source = *static_cast<const nxFImage*>(Source(0));
  const nxImage* dryAny = dry_ != 0.0f ? Source(1) : nullptr;
  // A dry image of the wrong format is dropped; the vertical pass then still scales by wet but
  // adds nothing.
  const nxFImage* dryImage = CheckImage(dryAny) ? static_cast<const nxFImage*>(dryAny) : nullptr;
  const bool inPlace = static_cast<const nxImage*>(destination) == &source;
  // With only one active direction, and the destination distinct from the source, a single pass
  // writes straight to the destination.
  if (!inPlace && radiusX_ >= kTiny && radiusY_ == 0.0f && dry_ == 0.0f && wet_ == 1.0f) {
    HorizontalPass(source, *destination, x, y, width, height);
    return;
  }
  if (!inPlace && radiusX_ == 0.0f && !(dry_ != 0.0f && dryImage == &source)) {
    VerticalPass(source, *destination, dryImage, x, y, width, height);
    return;
  }
  // Both passes through a temporary whose rows stop at the source's, so that the vertical
  // pass's edges are the source's edges.
  const Rect s = Extent(source);
  // The vertical pass reads this many rows beyond the rectangle, so the horizontal pass must fill
  // them too. For y = 10, height 5 and radius 1.5 the margin is 2, giving rows 8 to 16 before
  // clipping to the source.
  const int margin = static_cast<int>(std::ceil(std::max(radiusY_, 0.0f)));
  const int t0 = std::max(y - margin, s.y0);
  const int t1 = std::min(y + height + margin, s.y1);
  std::unique_ptr<nxFImage> temp = MakeImage(x, t0, width, t1 - t0);
  if (!temp->HasPixels()) return;
  // The horizontal result is complete before the destination is written, which is what allows the
  // destination to be the source.
  HorizontalPass(source, *temp, x, t0, width, t1 - t0);
  VerticalPass(*temp, *destination, dryImage, x, y, width, height);
}

// ---- Gaussian blur

nxImageGaussianBlur::nxImageGaussianBlur() {
  // Creates no children, so until SetBlurParams is called Render uses the table or the four boxes
  // directly.
  nxBuildGaussianKernel(kernel_, radiusX_, radiusY_, mix_);
}

nxImageGaussianBlur::~nxImageGaussianBlur() = default;

void nxImageGaussianBlur::SetBlurSource(const nxFImage& image) { SetSource(0, &image); }

bool nxImageGaussianBlur::CheckImage(const nxImage* image) { return nxIsFColImage(image); }

void nxImageGaussianBlur::SetBlurParams(float radiusX, float radiusY, float mix, float shear,
                                        float fifth, bool blackEdges) {
  radiusX_ = radiusX;
  radiusY_ = radiusY;
  mix_ = mix;
  shear_ = shear;
  fifth_ = fifth;
  blackEdges_ = blackEdges;
  nxBuildGaussianKernel(kernel_, radiusX, radiusY, mix);
  // Each child gets one zero radius and therefore creates no children of its own, which ends the
  // recursion. Children use mix 1 because Render blends the source back in itself; passing mix on
  // would apply it twice.
  if (radiusX != 0.0f && radiusY != 0.0f) {
    if (!left_) left_ = std::make_unique<nxImageGaussianBlur>();
    if (!right_) right_ = std::make_unique<nxImageGaussianBlur>();
    left_->SetBlurParams(radiusX, 0.0f, 1.0f, shear, fifth, blackEdges);
    right_->SetBlurParams(0.0f, radiusY, 1.0f, shear, fifth, blackEdges);
  } else {
    left_.reset();
    right_.reset();
  }
}

// Chooses four odd widths whose variances, (w * w - 1) / 12 each, add up to about sigma squared.
// For sigma = 2, ideal is 3.6, so wl = 3 and wu = 5; m = 3 gives widths 3, 3, 3, 5 and a variance
// of (8 + 8 + 8 + 24) / 12 = 4. A sigma of 0 gives four widths of 1, which blur nothing.
void nxImageGaussianBlur::BoxWidths(float sigma, int widths[4]) {
  constexpr int n = 4;
  const float s2 = 12.0f * sigma * sigma;
  const float ideal = std::sqrt(s2 / n + 1.0f);
  int wl = static_cast<int>(std::floor(ideal));
  // An even width has no centre pixel and would shift the image, so the lower width steps down to
  // an odd one.
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const int m = static_cast<int>(
      std::floor((s2 - n * wl * wl - 4.0f * n * wl - 3.0f * n) / (-4.0f * wl - 4.0f) + 0.5f));
  for (int i = 0; i < n; ++i) widths[i] = i < m ? wl : wu;
}

void nxImageGaussianBlur::Render(int x, int y, int width, int height) {
  const nxImage* src = Source(0);
  if (!CheckImage(destination) || !CheckImage(src)) return;
  if (shear_ == 0.0f && fifth_ == 0.0f && radiusX_ != 0.0f && radiusY_ != 0.0f && left_ && right_) {
    const auto* source = static_cast<const nxFImage*>(src);
    // The horizontal pass covers the rows the vertical one reads, so that its edges are the
    // source's and a rectangle inside the image blurs as it would within the whole image.
    const Rect s = Extent(*source);
    const int reach = right_->VerticalReach();
    const int a0 = std::max(y - reach, s.y0);
    // The lower bound a0 keeps the height from going negative when the rectangle lies outside the
    // source's rows.
    const int a1 = std::max(std::min(y + height + reach, s.y1), a0);
    std::unique_ptr<nxFImage> a = MakeImage(x, a0, width, a1 - a0);
    std::unique_ptr<nxFImage> b;
    nxFImage* out = destination;
    // The final add still needs the unblurred source, so an in-place blur puts the vertical result
    // in a second temporary.
    if (static_cast<const nxImage*>(destination) == src) {
      b = MakeImage(x, y, width, height);
      out = b.get();
    }
    left_->SetBlurSource(*source);
    left_->SetBlurDestination(*a);
    left_->OperateThreaded(NumThreads(), false, true, false, x, a0, width, a1 - a0);
    right_->SetBlurSource(*a);
    right_->SetBlurDestination(*out);
    right_->OperateThreaded(NumThreads(), true, false, true, x, y, width, height);
    a.reset();
    // Blends 1 - mix_ of the source with mix_ of the blur. Unless the blur is in place, the front
    // image is the destination itself.
    nxImageAdd add;
    add.SetSourceBack(*source);
    add.SetSourceFront(*out);
    add.destination = destination;
    add.SetBackMultiplier(nxFCol(1.0f - mix_, 1.0f - mix_, 1.0f - mix_));
    add.SetFrontMultiplier(nxFCol(mix_, mix_, mix_));
    add.Render(x, y, width, height);
    return;
  }
  // Whole box widths match small deviations poorly: a radius of 1 would give widths 1, 1, 1, 3
  // with a variance of 0.67 instead of 1. Below 1.5 the table is at most 9 taps wide, so the exact
  // sum stays affordable.
  if (std::fabs(radiusX_) < 1.5f && std::fabs(radiusY_) < 1.5f)
    RenderAccurateButSlow(x, y, width, height);
  else
    RenderFastApprox(x, y, width, height);
}

// Rows the vertical pass reads above and below each pixel. The 1.5 test must match the one in
// Render, or the rows prepared for that pass would not fit the method it uses. For a radius of 2
// the widths 3, 3, 3, 5 reach 1 + 1 + 1 + 2 = 5 rows.
int nxImageGaussianBlur::VerticalReach() const {
  if (std::fabs(radiusX_) < 1.5f && std::fabs(radiusY_) < 1.5f) return kernel_.height / 2;
  int w[4];
  BoxWidths(radiusY_, w);
  int reach = 0;
  for (int i = 0; i < 4; ++i) reach += (w[i] - 1) / 2;
  return reach;
}

void nxImageGaussianBlur::RenderAccurateButSlow(int x, int y, int width, int height) {
  const nxImage* src = Source(0);
  if (!CheckImage(destination) || !CheckImage(src)) return;
  // A kernel blur of this call's own, so that threads rendering at once share nothing.
  nxImageKernelBlur pass;
  pass.SetBlurSource(*static_cast<const nxFImage*>(src));
  pass.SetBlurDestination(*destination);
  pass.SetBlurKernel(kernel_);
  pass.Render(x, y, width, height);
}

// Approximates the Gaussian with four box blurs: three build up in a temporary, and the fourth
// writes the destination and applies the mix.
void nxImageGaussianBlur::RenderFastApprox(int x, int y, int width, int height) {
  const nxImage* src = Source(0);
  if (!CheckImage(destination) || !CheckImage(src)) return;
  const auto* source = static_cast<const nxFImage*>(src);
  int wx[4], wy[4];
  BoxWidths(radiusX_, wx);
  BoxWidths(radiusY_, wy);
  int mx = 0, my = 0;
  // The margin is the sum of all four box radii. Where the temporary is cut inside the source,
  // each unsheared pass spoils only its own radius from the cut, so the errors never reach the
  // requested rectangle.
  for (int i = 0; i < 4; ++i) {
    mx += (wx[i] - 1) / 2;
    my += (wy[i] - 1) / 2;
  }
  const Rect s = Extent(*src);
  const int t0x = std::max(x - mx, s.x0);
  const int t0y = std::max(y - my, s.y0);
  const int t1x = std::min(x + width + mx, s.x1);
  const int t1y = std::min(y + height + my, s.y1);
  std::unique_ptr<nxFImage> temp = MakeImage(t0x, t0y, t1x - t0x, t1y - t0y);
  if (!temp->HasPixels()) return;
  nxImageBoxBlur box;
  box.SetBlurSource(*source);
  box.SetBlurDestination(*temp);
  for (int i = 0; i < 3; ++i) {
    box.SetBlurParams(static_cast<float>((wx[i] - 1) / 2), static_cast<float>((wy[i] - 1) / 2),
                      shear_, fifth_, 0.0f, 1.0f, blackEdges_);
    box.Render(t0x, t0y, t1x - t0x, t1y - t0y);
    // From the second round on, the temporary is both source and destination, which the box blur
    // handles with a temporary of its own.
    box.SetBlurSource(*temp);
  }
  box.SetBlurDrySource(*source);
  // Only this last pass mixes: wet is mix_ and dry is 1 - mix_, taken from the untouched source.
  // Mixing in an earlier round would let the later boxes blur the dry part as well.
  box.SetBlurParams(static_cast<float>((wx[3] - 1) / 2), static_cast<float>((wy[3] - 1) / 2),
                    shear_, fifth_, 1.0f - mix_, mix_, blackEdges_);
  box.SetBlurDestination(*destination);
  box.Render(x, y, width, height);
}
