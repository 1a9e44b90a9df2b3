// The preview pane's camera menu.
#include "lvlib/view3d/see_view.h"

#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"

apSeeViewSwitchCamButton::~apSeeViewSwitchCamButton() = default;

apSeeView::apSeeView(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : Orvane::OVControl(window, 0) {
  CreateImplementation();
  SetBounds(bounds);
}

apSeeView::~apSeeView() = default;

uint32_t apSeeView::CameraMenuItemFor(const nxBase* node) const {
  for (const auto& [id, entry] : menuNodes_)
    if (entry == node && node) return id;
  return 0;
}

void apSeeView::ApplyCameraMenuChoice() {
  if (!canvas_ || !button_) return;
  const uint32_t id = button_->GetMenuValueID();
  if (id >= apSeeViewSwitchCamButton::kFirstChoiceItem &&
      id <= apSeeViewSwitchCamButton::kLastChoiceItem) {
    canvas_->SetCameraChoice(id - apSeeViewSwitchCamButton::kFirstChoiceItem);
    return;
  }
  auto found = menuNodes_.find(id);
  if (found == menuNodes_.end() || !found->second) return;
  nxBase* node = found->second;
  if (node->RegisteredClassName() == nxString("camera"))
    canvas_->LookThroughCamera(node);
  else
    canvas_->LookThroughViewObject(node);
}
