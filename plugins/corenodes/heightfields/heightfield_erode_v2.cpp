// HeightfieldErodeV2: the parameters, the manual lifecycle and the nearest-sample droplet.
#include "plugins/corenodes/heightfields/heightfield_erode_v2.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_frame.h"
#include "plugins/corenodes/registration/node_factory.h"

// Erodes a heightfield on one thread by letting droplets walk from sample to sample, picking up
// height on the way down and putting part of it back. A button press and an evaluation both lead
// to OperateNow, which passes ChannelErode to the shared frame code. ChannelErode gives the serial
// runner a callback, and that callback moves one droplet over the raw heights. Droplets share
// nothing but those heights and the generator, so their order decides the result.
HeightfieldErodeV2_CalculateButton::HeightfieldErodeV2_CalculateButton(HeightfieldErodeV2* node)
    : HeightfieldButton<HeightfieldErodeV2>(node, erosion::text::kErodeNow,
                                            &HeightfieldErodeV2::ErodeNowClicked) {}

HeightfieldErodeV2::HeightfieldErodeV2() {
  HfSetParamsMayAffectPreviews(false);
  resultHint_.SetMenuItemTextAndValue(0, "Eroded Heightfield", 0);
  resultHint_.SetMenuItemTextAndValue(1, "Difference (Erosion Field)", 1);
  erosion::SetHint(flowHint_, 0.0, 1000.0, 0.0);
  erosion::SetHint(durationHint_, 0.0, 10.0, 2.0);
  erosion::SetHint(focusHint_, 0.0, 0.0, 2.0);
  erosion::SetHint(rateHint_, 0.0, 100.0, 2.0);
  erosion::SetHint(diffusionHint_, 0.0, 10.0, 2.0);
  erosion::SetHint(angleHint_, 0.0, 90.0, 0.0);

  Gui(kNxGuiBeginHidden);
  Param(erode, "erode", 1);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiSeparator);
  Param(resultMode, "result_mode", 0, &resultHint_);
  Param(flowDistance, "flow_distance", 100.0, &flowHint_);
  Param(duration, "duration", 1.0, &durationHint_);
  erosion::LimitReadDurationAndFlow(*this);
  Param(erosionPower, "erosion_power", 0.25, &focusHint_);
  Param(deposition, "deposition", 0.5);
  Param(depositionRate, "deposition_rate", 0.0, &rateHint_);
  Param(diffusion, "diffusion", 5.0, &diffusionHint_);
  Gui(kNxGuiIndent);
  Param(diffusionAdaptsToSlope, "diffusion_adapts_to_slope", 1);
  Gui(kNxGuiUnindent);
  Param(slipAtAngle, "slip_at_angle", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(slipAngle, "slip_angle", 45.0, &angleHint_);
  Gui(kNxGuiSeparator);
  Param(autoCalculate, "auto_calculate", 0);
  Gui(kNxGuiAlignCentre);
  Gui(kNxGuiSameRow);
  PushButton(calculateButton, "calculate_button");
  Gui(kNxGuiAlignLeft);
}

HeightfieldErodeV2::~HeightfieldErodeV2() = default;

// Overrides the constructor's 0.5 and 0.0 for newly created nodes only. A node made without this
// call keeps the constructor values, so changing either set alters different nodes.
bool HeightfieldErodeV2::OnFirstCreate() {
  nxHeightfield::OnFirstCreate();
  SetParam("deposition", 1.0, this, true);
  SetParam("deposition_rate", 10.0, this, true);
  return true;
}

void HeightfieldErodeV2::OnParamChanged(int index, nxBase* changer) {
  erosion::ManualParamChanged(*this, index, changer, autoCalculate != 0);
}

int HeightfieldErodeV2::HfOperateImp() {
  return erosion::ManualEvaluate(*this, autoCalculate != 0, [this] { return OperateNow(); });
}

int HeightfieldErodeV2::OperateNow() {
  return erosion::OperateNow(*this, [this] { return ChannelErode(); });
}

int HeightfieldErodeV2::ChannelErode() {
  return erosion::SerialRun(*this, progressId_, duration, slipAtAngle != 0, slipAngle,
                            resultMode == 1,
                            [this](nxMersenneTwister& r, float* d, int w, int h, const float* k,
                                   float threshold) { Droplet(r, d, w, h, k, threshold); });
}

void HeightfieldErodeV2::Droplet(nxMersenneTwister& r, float* d, int w, int h, const float* kernel,
                                 float slipThreshold) const {
  using erosion::Draw;
  const int x0 = erosion::TruncToInt(std::min(Draw(r) * w, w - 1.0));
  const int y0 = erosion::TruncToInt(std::min(Draw(r) * h, h - 1.0));
  // The length is spread exponentially around flowDistance: with 100, a draw of 0.75 gives 100
  // steps, a draw of 1 gives 1218, and a draw below about 0.29 gives none.
  const int steps = erosion::TruncToInt(std::exp((Draw(r) - 0.75) * 10.0) * flowDistance);
  // Also keeps a flowDistance of 0 away from the division below, since it yields 0 steps.
  if (steps <= 0) return;
  const float rho = static_cast<float>(depositionRate / flowDistance);
  const erosion::DirectionParams dir{slipThreshold, slipAtAngle != 0, diffusion,
                                     diffusionAdaptsToSlope != 0};
  const float wf = static_cast<float>(w), hf = static_cast<float>(h);
  float px = static_cast<float>(x0), py = static_cast<float>(y0);
  int x = x0, y = y0;
  double sx = 0.0, sy = 0.0;
  float drop = 0.0f, sediment = 0.0f, strength = 1.0f;
  for (int j = 0; j < steps; ++j) {
    // The slope is refreshed on every second step; the odd steps in between reuse sx and sy.
    if (j % 2 == 0) erosion::Slope(d, w, h, kernel, x, y, sx, sy);
    double vx = 0.0, vy = 0.0;
    erosion::Direction(r, dir, 1.0, sx, sy, vx, vy);
    px = px + static_cast<float>(vx);
    py = py + static_cast<float>(vy);
    // Heights that are not numbers leave the droplet nowhere to go: it ends.
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    int nx = static_cast<int>(std::floor(px + 0.5));
    int ny = static_cast<int>(std::floor(py + 0.5));
    // The exact position shifts together with the rounded one, or the next step would start from
    // the wrong side. With w = 16, px = -0.6 rounds to -1 and becomes sample 15 with px = 15.4.
    if (nx < 0) {
      nx += w;
      px += wf;
    }
    if (ny < 0) {
      ny += h;
      py += hf;
    }
    if (nx >= w) {
      nx -= w;
      px -= wf;
    }
    if (ny >= h) {
      ny -= h;
      py -= hf;
    }
    nx = erosion::Clamp(nx, w);
    ny = erosion::Clamp(ny, h);
    float* here = d + static_cast<size_t>(y) * w + x;
    const float* there = d + static_cast<size_t>(ny) * w + nx;
    float h0 = *here;
    // An even share over the steps left: 6 units with 3 steps to go offers 2.
    const float q = sediment / static_cast<float>(steps - j);
    // The drop still holds the value of the previous step. With rho = 0.1, a drop of 0.3 gives f =
    // 0.5. The negated test below also turns 0 / 0 into 0, which happens on the first step when
    // the rate is 0.
    float f = rho / (drop - rho);
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    const float give = q + (sediment - q) * f;
    if (give > 0.0f && drop > 0.0f) {
      sediment -= give;
      // The drop is measured from the sample just left down to this one, so the deposit can fill
      // this sample up to that height but not above it.
      h0 = static_cast<float>(
          h0 + std::min(static_cast<double>(drop), static_cast<double>(give) * deposition));
      *here = h0;
    }
    drop = h0 - *there;
    if (drop > 0.0f) {
      // At most half the drop is taken, so this sample never sinks below the next one. With power
      // 0.25, full strength and a drop of 8, it loses 2 and the remaining drop is 6.
      const float take = std::min(0.5f, static_cast<float>(erosionPower * strength)) * drop;
      sediment += take;
      h0 -= take;
      *here = h0;
      drop -= take;
    }
    x = nx;
    y = ny;
    strength -= 1.0f / static_cast<float>(steps);
  }
}

nxBase* HeightfieldErodeV2_create() { return CreateNode<HeightfieldErodeV2>(); }
void HeightfieldErodeV2_destroy(nxBase* node) { DestroyNode(node); }
