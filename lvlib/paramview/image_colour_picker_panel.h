// LV2ImageColourPickerPanel: an "Image" panel showing an image preview; the dialog does not add
// it.
#pragma once

#include "lvlib/paramview/colour_picker_panel.h"

class apImagePreviewPane;

class LV2ImageColourPickerPanel : public LV2ColourPickerPanel {
 public:
  static constexpr int32_t kPreviewSize = 260;

  std::string GetName() const override { return "Image"; }
  bool Build(Orvane::OVWindow& window) override;
  bool AllowsRandomVariation() const override { return false; }
  apImagePreviewPane* GetPreview() const { return preview_; }

 private:
  apImagePreviewPane* preview_ = nullptr;  // owned by the window
};
