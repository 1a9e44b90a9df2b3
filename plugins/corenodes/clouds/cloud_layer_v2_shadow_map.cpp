// The cloud layer's 2D shadow map: a top-down map of the layer's vertical opacity over the local
// sphere's square, softened by a cone blur, that answers shadow rays with one lookup.
#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace {

constexpr char kGenerating[] = "Generating 2D shadow map for ";
constexpr char kBlurring[] = "Blurring";
constexpr char kFinished[] = "Finished generating 2D shadow map";
constexpr char kAborted[] = "Aborted generating 2D shadow map";
constexpr char kBlurProgress[] = "Blurring 2D shadow map";
constexpr char kBlurNoTemporary[] =
    "CloudLayerV2::Blur2dShadowMap was unable to create allocate temporary buffer";
constexpr int kMaxMapSize = 32768;

int MapSize(double resolution) {
  const double f = std::floor(resolution);
  if (!(f >= 1.0)) return 1;
  return static_cast<int>(std::min(f, static_cast<double>(kMaxMapSize)));
}

}  // namespace

bool CloudLayerV2::MakeShadowMapTemporary(nxFloatMap& copy) const {
  copy = *mShadowMap;
  return copy.HasPixels() && copy.Width() == mShadowMap->Width() &&
         copy.Height() == mShadowMap->Height();
}

void CloudLayerV2::Generate2dShadowMap(nxRenderState& state) {
  if (!enableSecondary) {
    mShadowMap->Cleanup();
    return;
  }
  const nxString label = nxString(kGenerating) + Name();
  nxOutMsg(label + "..");
  unsigned progress = 0;
  bool stopped = !ReportProgress(progress, label, 0.0f, -1.0f);

  nxRenderState probe(state);
  mGeneratingShadowMap = 1;
  probe.doCo = 0;
  probe.doAo = 0;
  probe.doOo = 1;
  probe.LightDepth = 2;

  const int W = MapSize(shadowMapResolution.x), H = MapSize(shadowMapResolution.y);
  mShadowMap->Init(0, 0, W, H);
  // Rows a stop leaves uncomputed hold zero opacity, not whatever the block held.
  if (mShadowMap->HasPixels()) mShadowMap->Fill(0.0f);
  const nxVector& c = localSphereCentre;
  const double r = localSphereRadius;
  for (int j = 0; j < H && !stopped && mShadowMap->HasPixels(); ++j) {
    if (!ReportProgress(progress, label, static_cast<float>(j) / H, -1.0f)) stopped = true;
    const double z = c.z + (2.0 * r / H) * (j + 0.5 - H / 2.0);
    for (int i = 0; i < W; ++i) {
      const double x = c.x + (2.0 * r / W) * (i + 0.5 - W / 2.0);
      mShadowMap->Pixel(i, j) = Grey(GenerateSampleFor2dShadowMap(probe, nxVector(x, c.y, z)));
    }
  }
  ReportProgress(progress, label, 1.0f, -1.0f);
  if (!stopped) {
    nxOutMsg(kBlurring);
    Blur2dShadowMap(static_cast<float>(shadowMapBlurRadius.x),
                    static_cast<float>(shadowMapBlurRadius.y));
  }
  mGeneratingShadowMap = 0;
  if (stopped) {
    nxOutWarning(kAborted);
  } else {
    nxOutMsg(kFinished);
  }
}

nxFCol CloudLayerV2::GenerateSampleFor2dShadowMap(nxRenderState& state, const nxVector& p) {
  state.Eye = nxVector(p.x, p.y - cloudDepth, p.z);
  state.P = nxVector(p.x, p.y + cloudDepth, p.z);
  state.ResetShadeAttributesCOA();
  ++state.RayRecursionDepth;
  try {
    nxAtmosShader::Shade(state.ShadingInterface());
  } catch (...) {
    --state.RayRecursionDepth;
    throw;
  }
  --state.RayRecursionDepth;
  return state.Oo_atmo;
}

float* CloudLayerV2::MakeBlurKernel(int width, int height, float radiusX, float radiusY) {
  const int hw = width / 2, hh = height / 2;
  const size_t count = static_cast<size_t>(std::max(0, width)) * std::max(0, height);
  float* kernel = new float[count > 0 ? count : 1];
  const float ax = (radiusX + 1.0f) * (radiusX + 1.0f);
  const float ay = (radiusY + 1.0f) * (radiusY + 1.0f);
  float sum = 0.0f;
  size_t k = 0;
  for (int y = -hh; y < height - hh; ++y) {
    for (int x = -hw; x < width - hw; ++x, ++k) {
      const float w = std::max(
          0.0f, 1.0f - std::sqrt(static_cast<float>(x * x) / ax + static_cast<float>(y * y) / ay));
      kernel[k] = w;
      sum += w;
    }
  }
  if (sum != 0.0f) {
    for (size_t i = 0; i < count; ++i) kernel[i] /= sum;
  }
  return kernel;
}

void CloudLayerV2::Blur2dShadowMap(float radiusX, float radiusY) {
  if (radiusX < 0.0f || radiusY < 0.0f || (radiusX == 0.0f && radiusY == 0.0f)) return;
  unsigned progress = 0;
  const nxString label(kBlurProgress);
  ReportProgress(progress, label, 0.0f, -1.0f);
  const int hx = static_cast<int>(std::ceil(radiusX)), hy = static_cast<int>(std::ceil(radiusY));
  const int kw = 2 * hx + 1, kh = 2 * hy + 1;
  nxFloatMap copy;
  if (!mShadowMap->HasPixels() || !MakeShadowMapTemporary(copy)) {
    nxOutError(kBlurNoTemporary);
    ReportProgress(progress, label, 1.0f, -1.0f);
    return;
  }
  std::unique_ptr<float[]> kernel(MakeBlurKernel(kw, kh, radiusX, radiusY));
  const int W = mShadowMap->Width(), H = mShadowMap->Height();
  for (int y = 0; y < H; ++y) {
    if (!ReportProgress(progress, label, static_cast<float>(y) / H, -1.0f)) break;
    for (int x = 0; x < W; ++x) {
      float sum = 0.0f;
      for (int ky = 0; ky < kh; ++ky) {
        const int row = std::min(H - 1, std::max(0, y - hy + ky));
        for (int kx = 0; kx < kw; ++kx) {
          const int column = std::min(W - 1, std::max(0, x - hx + kx));
          sum += kernel[static_cast<size_t>(ky) * kw + kx] * copy.Pixel(column, row);
        }
      }
      mShadowMap->Pixel(x, y) = sum;
    }
  }
  ReportProgress(progress, label, 1.0f, -1.0f);
}

nxFCol CloudLayerV2::Lookup2dShadowMap(nxRenderState&, const nxVector& p) const {
  const int W = mShadowMap->Width(), H = mShadowMap->Height();
  if (W <= 0 || H <= 0 || !mShadowMap->HasPixels()) return nxFCol();
  const double k = nxGuardedReciprocal(2.0 * localSphereRadius);
  const double u = (p.x - localSphereCentre.x) * W * k + W / 2.0;
  const double v = (p.z - localSphereCentre.z) * H * k + H / 2.0;
  // The smooth kernel centred on pixel i at i + 0.5, so a pixel's own world point reads it back;
  // without wrapping the border pixels stand for everything beyond the square.
  return mShadowMap->FColInterpolateSmooth(static_cast<float>(u), static_cast<float>(v), false,
                                           false);
}
