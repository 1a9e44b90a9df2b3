// What every heightfield operator shares: the guarded divisor, rounding to a whole sample, the
// standard evaluation, the sample-by-sample frame and the push button that announces its click.
#pragma once

#include <cmath>
#include <functional>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/scene/heightfield.h"

// A divisor of magnitude at most 1e-12 becomes 1e-12 of its sign (zero counts as positive), so
// a zero scale, size or range never divides by 0.
inline double HfGuardedDivisor(double d) {
  if (std::fabs(d) > 1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

// floor(v + 0.5) as an int; values beyond what a grid can index are held at +-2^30 so that sums
// and differences of two of them stay inside int, and NaN reads as 0.
int HfRoundToSample(double v);

// The evaluation of an operator without a switch: valid -> success; the input is computed
// first and its failure is the node's (the node stays invalid); then the operation; on its
// success the node is validated.
int HfStandardEvaluate(nxHeightfield& node, const std::function<bool()>& operation);

// Drops the node's samples and switches its own scale off, so that every scale query answers
// for the input chain.
void HfDropSamples(nxHeightfield& node);

// A 2 x 2 grid of zeros, range 0 to 0: what an operator without input holds. False when the
// grid cannot be allocated.
bool HfMakeZeroGrid(nxHeightfield& node);

// Sizes the node's map to its input's points and hands each row pair (input, output, width) to
// the function. An input chain without samples gives the 2 x 2 zeros as no input does. The
// range is recomputed; false only when the map cannot be allocated.
bool HfMapRows(nxHeightfield& node,
               const std::function<void(const float* in, float* out, int width)>& row);

// A push button of an operator. The click first tells the node's parent (when it has one) that
// the node's state is about to change, with the text "OnClick " + the button's label, then runs
// the node's action.
template <class Owner>
class HeightfieldButton : public nxGuiPushButton {
 public:
  HeightfieldButton(Owner* node, const char* label, bool (Owner::*action)())
      : owner_(node), action_(action) {
    text_ = label;
  }
  const nxString& Label() const { return text_; }
  void OnClick() override {
    if (nxBase* parent = owner_->Parent())
      parent->PreChildStateChange(owner_, nxString("OnClick ") + text_);
    (owner_->*action_)();
  }

 private:
  Owner* owner_;  // the node the button is a member of
  bool (Owner::*action_)();
};
