// The colour picker's Image panel.
#include "lvlib/paramview/image_colour_picker_panel.h"

#include "lvlib/mainwindow/image_preview_pane.h"

// Puts a square image preview at the pane's origin and makes the pane as high as the preview.
// Without a pane it creates nothing and fails.
bool LV2ImageColourPickerPanel::Build(Orvane::OVWindow& window) {
  Orvane::OVPane* pane = GetPane();
  if (!pane) return false;
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, kPreviewSize, kPreviewSize);
  preview_ = new apImagePreviewPane(bounds, &window);
  preview_->SetContainer(pane);
  SetPaneHeight(kPreviewSize);
  return true;
}
