// The node frame the erosion operators share: their progress texts, the droplet total, the
// copy of the input, the difference map, the manual and automatic evaluations and the
// single-threaded droplet run of the older operators.
#pragma once

#include <functional>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

namespace erosion {

namespace text {
constexpr const char* kEroding = "HeightfieldErode: Eroding";
constexpr const char* kDifferenceMap = "HeightfieldErode: Difference Map";
constexpr const char* kSmoothEroding = "HeightfieldSmoothErode: Eroding";
constexpr const char* kErodeNow = "Erode Now";
}  // namespace text

// Sets the hint's range (when lo < hi) and its focus power (when focus is not 0).
void SetHint(nxDoubleHint& hint, double lo, double hi, double focus);

// Holds "duration" read from a project to ten times the top of its control and "flow_distance"
// to the top of its own, within which a run ends: a droplet a sample every duration unit, each
// walking up to about twelve times the flow distance. A 16 x 16 field at both limits erodes in
// three seconds; at ten times the flow limit, thirty.
void LimitReadDurationAndFlow(nxBase& node);

// trunc(w * h * duration), limited to 0 ... INT_MAX (NaN gives 0).
int DropletTotal(int w, int h, double duration);

// Sizes the node's map to the input's samples and copies them. False when it cannot allocate.
bool CopyInput(nxHeightfield& node, const nxHeightfield& input);

// Replaces every sample by (eroded - input) when the input still has the node's size, with
// progress 0.5 and 1 under a fresh operation id.
void DifferenceMap(nxHeightfield& node);

// The button's and the automatic evaluation's run: invalidate, run, validate; a stopped run
// keeps its partial map with its range found, valid, and answers 0.
int OperateNow(nxHeightfield& node, const std::function<int()>& run);

// Evaluation of the manual operators: valid -> 1; no input or a failing input -> 0; with the
// switch off 1 without computing; else OperateNow.
int ManualEvaluate(nxHeightfield& node, bool autoCalculate, const std::function<int()>& operateNow);

// Parameter changes invalidate only while the switch is on, and never the switch itself.
void ManualParamChanged(nxHeightfield& node, int index, nxBase* changer, bool autoCalculate);

// Evaluation of the operators that compute on every request: valid -> 1; a failing input -> 0;
// else the run (also without input), the range found after a stop, and validation.
int SelfEvaluate(nxHeightfield& node, const std::function<int()>& run);

// One droplet of a single-threaded run: generator, heights, width, height, 5 x 5 kernel, slip
// threshold.
using SerialDroplet =
    std::function<void(nxMersenneTwister&, float*, int, int, const float*, float)>;

// The whole single-threaded run: the 2 x 2 zeros without input; else one generator seeded 0,
// the copied input, trunc(W H duration) droplets with progress every max(1, N / 100), and
// the difference map when asked. 1 on success, 0 when stopped (the droplets run so far stay).
int SerialRun(nxHeightfield& node, unsigned int& progressId, double duration, bool slip,
              double slipAngle, bool difference, const SerialDroplet& droplet);

}  // namespace erosion
