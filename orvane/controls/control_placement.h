// Placing a label and the separator line or control after it on one line: the label takes its
// best width and the next control starts a fixed gap to its right.
#pragma once

#include "orvane/core/commander.h"

namespace Orvane {

class OVControl;
class OVSeparatorLine;
class OVStaticText;
class OVWindow;

// The layout metrics of the gaps, with their defaults.
constexpr int32_t kOVLabelSeparatorGapMetric = -9957;
constexpr int32_t kOVLabelSeparatorGapDefault = 2;
constexpr int32_t kOVLabelControlGapMetric = -9961;
constexpr int32_t kOVLabelControlGapDefault = 8;
constexpr int32_t kOVLabelPopupGapMetric = -9956;
constexpr int32_t kOVLabelPopupGapDefault = 8;

// The separator keeps its right edge and stretches or shrinks.
void OVPositionLabelAndSeparator(OVStaticText& label, OVSeparatorLine& separator);
// With stretch the control keeps its right edge; without it the control moves, keeping its
// width.
void OVPositionLabelAndControl(OVStaticText& label, OVControl& control, unsigned char stretch);
// Nothing when either is missing or the separator is of another class.
void OVPositionLabelAndSeparator(OVSignature label, OVSignature separator, OVWindow& window);
void OVPositionLabelAndControl(OVSignature label, OVSignature control, OVWindow& window,
                               unsigned char stretch);

}  // namespace Orvane
