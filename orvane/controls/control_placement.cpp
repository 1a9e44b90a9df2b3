// The label placement helpers.
#include "orvane/controls/control_placement.h"

#include "orvane/controls/control_lookup.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window.h"

namespace Orvane {

namespace {

// Gives the label its best width and answers its new right edge.
int32_t FitLabel(OVStaticText& label) {
  OVPoint best(0, 0);
  label.GetBestSize(best);
  OVRect bounds = label.GetBounds();
  bounds.right = bounds.left + best.x;
  label.SetBounds(bounds);
  return bounds.right;
}

}  // namespace

void OVPositionLabelAndSeparator(OVStaticText& label, OVSeparatorLine& separator) {
  const int32_t gap =
      OVMetrics::Instance()->GetMetric(kOVLabelSeparatorGapMetric, kOVLabelSeparatorGapDefault);
  const int32_t right = FitLabel(label);
  OVRect bounds = separator.GetBounds();
  bounds.left = right + gap;
  separator.SetBounds(bounds);
}

void OVPositionLabelAndControl(OVStaticText& label, OVControl& control, unsigned char stretch) {
  const int32_t gap =
      dynamic_cast<OVPopupList*>(&control)
          ? OVMetrics::Instance()->GetMetric(kOVLabelPopupGapMetric, kOVLabelPopupGapDefault)
          : OVMetrics::Instance()->GetMetric(kOVLabelControlGapMetric, kOVLabelControlGapDefault);
  const int32_t right = FitLabel(label);
  OVRect bounds = control.GetBounds();
  if (stretch) {
    bounds.left = right + gap;
    control.SetBounds(bounds);
  } else {
    control.MoveTo(right + gap, bounds.top);
  }
}

void OVPositionLabelAndSeparator(OVSignature label, OVSignature separator, OVWindow& window) {
  OVStaticText* text = OVGetControlAs<OVStaticText>(&window, label);
  OVSeparatorLine* line = OVGetControlAs<OVSeparatorLine>(&window, separator);
  if (text && line) OVPositionLabelAndSeparator(*text, *line);
}

void OVPositionLabelAndControl(OVSignature label, OVSignature control, OVWindow& window,
                               unsigned char stretch) {
  OVStaticText* text = OVGetControlAs<OVStaticText>(&window, label);
  OVControl* other = window.GetControlByID(control);
  if (text && other) OVPositionLabelAndControl(*text, *other, stretch);
}

}  // namespace Orvane
