// HeightfieldClipVertical: its parameters and the per-sample clip.
#include "plugins/corenodes/heightfields/heightfield_clip_vertical.h"

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

// Limits each sample to a peak and a valley, both given in metres and each with its own switch.
// HfOperateImp passes ClipVertical to the standard evaluation, and ClipVertical turns the two
// altitudes into raw units once before running over the rows. Both altitudes share one hint for
// their range of -1000 to 1000.
HeightfieldClipVertical::HeightfieldClipVertical() {
  metresHint_.SetParam("min_value", -1000.0, nxWhoSystem, true);
  metresHint_.SetParam("max_value", 1000.0, nxWhoSystem, true);
  Param(clipPeaks, "clip_peaks", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiIndent);
  Gui(kNxGuiNoLabel);
  Param(clipPeaksValue, "clip_peaks_value", 100.0, &metresHint_);
  Gui(kNxGuiUnindent);
  Param(clipValleys, "clip_valleys", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiIndent);
  Gui(kNxGuiNoLabel);
  Param(clipValleysValue, "clip_valleys_value", 0.0, &metresHint_);
  Gui(kNxGuiUnindent);
}

HeightfieldClipVertical::~HeightfieldClipVertical() = default;

void HeightfieldClipVertical::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldClipVertical::HfOperateImp() {
  return HfStandardEvaluate(*this, [this] { return ClipVertical(); });
}

bool HeightfieldClipVertical::ClipVertical() {
  HfDropSamples(*this);
  const double z = HfZScale();
  // Samples are raw, so the limits are converted rather than every sample: 45 m at 10 m per unit
  // is 4.5. The guarded divisor covers a Z scale of zero.
  const float peak = static_cast<float>(clipPeaksValue / HfGuardedDivisor(z));
  const float valley = static_cast<float>(clipValleysValue / HfGuardedDivisor(z));
  const bool peaks = clipPeaks != 0;
  const bool valleys = clipValleys != 0;
  // Peaks first, then valleys: with the valley above the peak every sample ends at the valley.
  return HfMapRows(*this, [=](const float* in, float* out, int w) {
    for (int i = 0; i < w; ++i) {
      // A NaN sample fails both comparisons and is copied through unchanged.
      float v = in[i];
      if (peaks && v > peak) v = peak;
      if (valleys && v < valley) v = valley;
      out[i] = v;
    }
  });
}

nxBase* HeightfieldClipVertical_create() { return CreateNode<HeightfieldClipVertical>(); }
void HeightfieldClipVertical_destroy(nxBase* node) { DestroyNode(node); }
