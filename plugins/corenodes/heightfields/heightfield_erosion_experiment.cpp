// HeightfieldErosionExperiment: the parameters and the droplet with its growing deviation.
#include "plugins/corenodes/heightfields/heightfield_erosion_experiment.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_frame.h"
#include "plugins/corenodes/registration/node_factory.h"

// Erodes a heightfield by running droplets over it. HfOperateImp hands ChannelErode to
// erosion::SelfEvaluate, and ChannelErode hands Droplet to erosion::SerialRun as a callback that
// receives the generator, the samples, their size, the slope kernel and the slip threshold. A
// droplet edits the samples in place, so its changes to the terrain already affect the slopes it
// reads later. It draws its start and length first and its directions afterwards, from the same
// generator, so the order of draws is part of the result.
HeightfieldErosionExperiment::HeightfieldErosionExperiment() {
  HfSetParamsMayAffectPreviews(false);
  erosion::SetHint(flowHint_, 0.0, 1000.0, 0.0);
  erosion::SetHint(durationHint_, 0.0, 10.0, 2.0);
  erosion::SetHint(focusHint_, 0.0, 0.0, 2.0);
  Gui(kNxGuiBeginHidden);
  Param(erode, "erode", 1);
  Gui(kNxGuiEndHidden);
  Param(flowDistance, "flow_distance", 100.0, &flowHint_);
  Param(duration, "duration", 1.0, &durationHint_);
  erosion::LimitReadDurationAndFlow(*this);
  Param(erosionPower, "erosion_power", 0.25, &focusHint_);
  Param(deposition, "deposition", 0.5);
  Param(diffusion, "diffusion", 0.1);
  Gui(kNxGuiIndent);
  Param(diffusionAdaptsToSlope, "diffusion_adapts_to_slope", 0);
  Gui(kNxGuiUnindent);
  Param(slipAtAngle, "slip_at_angle", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(slipAngle, "slip_angle", 30.0);
}

HeightfieldErosionExperiment::~HeightfieldErosionExperiment() = default;

void HeightfieldErosionExperiment::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer);
}

int HeightfieldErosionExperiment::HfOperateImp() {
  return erosion::SelfEvaluate(*this, [this] { return ChannelErode(); });
}

int HeightfieldErosionExperiment::ChannelErode() {
  return erosion::SerialRun(*this, progressId_, duration, slipAtAngle != 0, slipAngle, false,
                            [this](nxMersenneTwister& r, float* d, int w, int h, const float* k,
                                   float threshold) { Droplet(r, d, w, h, k, threshold); });
}

void HeightfieldErosionExperiment::Droplet(nxMersenneTwister& r, float* d, int w, int h,
                                           const float* kernel, float slipThreshold) const {
  using erosion::Draw;
  const float wf = static_cast<float>(w), hf = static_cast<float>(h);
  // Truncation gives a column from 0 to w - 1, and the minimum catches a product that reaches w.
  // With w = 4, a draw of 0.6 gives 2.4 and so column 2.
  const int x0 = erosion::TruncToInt(std::min(Draw(r) * wf, static_cast<double>(w - 1.0f)));
  const int y0 = erosion::TruncToInt(std::min(Draw(r) * hf, static_cast<double>(h - 1.0f)));
  // The length is spread exponentially around flowDistance. At a flow distance of 100, a draw of
  // 0.75 gives 100 steps, 0.5 gives 8 and 0.25 gives 0.67, which truncates to 0.
  const int steps = erosion::TruncToInt(std::exp((Draw(r) - 0.75) * 10.0) * flowDistance);
  if (steps <= 0) return;
  const erosion::DirectionParams dir{slipThreshold, slipAtAngle != 0, diffusion,
                                     diffusionAdaptsToSlope != 0};
  float px = static_cast<float>(x0), py = static_cast<float>(y0);
  int x = x0, y = y0;
  double sx = 0.0, sy = 0.0;
  float sediment = 0.0f, strength = 1.0f;
  for (int j = 0; j < steps; ++j) {
    // The slope is refreshed on even steps and reused on odd ones. Step 0 computes it, so the
    // initial zeros never steer the droplet.
    if (j % 2 == 0) erosion::Slope(d, w, h, kernel, x, y, sx, sy);
    double vx = 0.0, vy = 0.0;
    // The deviation grows with the step: the first step follows the slope.
    erosion::Direction(r, dir, static_cast<double>(j), sx, sy, vx, vy);
    px = static_cast<float>(px + vx);
    py = static_cast<float>(py + vy);
    // Converting NaN or infinity to int is undefined, so the droplet ends here. What it has
    // already changed stays.
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    int nx = static_cast<int>(std::floor(px + 0.5));
    int ny = static_cast<int>(std::floor(py + 0.5));
    // Index and position shift together so the next step continues from the wrapped place: with w
    // = 8, px = -0.6 rounds to -1 and becomes column 7 at 7.4.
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
    const bool wrapsY = ny >= h;
    if (wrapsY) {
      // Only the position wraps: this step acts on no sample and the droplet stays put.
      py -= hf;
    } else {
      nx = erosion::Clamp(nx, w);
      ny = erosion::Clamp(ny, h);
      float* here = d + static_cast<size_t>(y) * w + x;
      float h0 = *here;
      // The load is spread over the steps left, so the last step divides by 1 and releases all
      // carried into it. Deposition scales what lands: 0.6 with 3 steps left releases 0.2, and at
      // 0.5 adds 0.1.
      const float give = sediment / static_cast<float>(steps - j);
      if (give > 0.0f) {
        sediment -= give;
        h0 = static_cast<float>(h0 + give * deposition);
        // The deposit is ground at once: a droplet that stays on this sample does not take it
        // up again.
        *here = h0;
      }
      const float diff = h0 - d[static_cast<size_t>(ny) * w + nx];
      if (diff > 0.0f) {
        // Power above 1 digs below the next sample: a drop of 2 at power 2 and full strength takes
        // 4.
        const float take = static_cast<float>(diff * erosionPower * strength);
        sediment += take;
        h0 -= take;
      }
      *here = h0;
      x = nx;
      y = ny;
    }
    // Strength falls linearly, also on wrapping steps: with 4 steps it is 1, 0.75, 0.5, 0.25.
    strength = static_cast<float>(strength - 1.0 / steps);
  }
}

nxBase* HeightfieldErosionExperiment_create() { return CreateNode<HeightfieldErosionExperiment>(); }
void HeightfieldErosionExperiment_destroy(nxBase* node) { DestroyNode(node); }
