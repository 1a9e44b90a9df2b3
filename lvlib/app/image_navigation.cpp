// The navigation the render view and the image preview pane share.
#include "lvlib/app/image_navigation.h"

#include <iterator>

#include "lvlib/app/image_scroller.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// The render-view domain's actions.
enum : int {
  kScrollLeft = 96,
  kScrollRight = 97,
  kScrollUp = 98,
  kScrollDown = 99,
  kZoomIn = 101,
  kZoomOut = 102,
};

}  // namespace

void apAppendZoomMenuItems(Orvane::OVMenu* menu, Orvane::OVMenu* other) {
  for (const apZoomMenuItem& z : kApZoomMenu) {
    Orvane::OVMenuItem item;
    item.SetItemID(z.id);
    if (z.text)
      item.SetText(z.text);
    else
      item.SetSeparator(true);
    if (menu) menu->AppendAMenuItem(item);
    if (other) other->AppendAMenuItem(item);
  }
}

bool apZoomMenuLevel(uint32_t id, float& zoom) {
  const size_t index = id - kApZoomBestFitItem;
  if (id < kApZoomBestFitItem + 2 || index >= std::size(kApZoomMenu)) return false;
  zoom = kApZoomMenu[index].zoom;
  return true;
}

void apAppendChannelMenuItems(Orvane::OVMenu& menu) {
  for (const apChannelMenuItem& c : kApChannelMenu) {
    Orvane::OVMenuItem item;
    item.SetItemID(c.id);
    item.SetText(c.text);
    menu.AppendAMenuItem(item);
  }
}

void apCheckChannelMenuItem(Orvane::OVMenu& menu, uint32_t id) {
  for (const apChannelMenuItem& c : kApChannelMenu) menu.UncheckMenuItem(c.id, false);
  menu.CheckMenuItem(id, false);
}

int apRenderViewAction(const Orvane::OVMouseEvent& event) {
  return static_cast<int>(
      LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2RenderViewDomain, event));
}

int apRenderViewAction(const Orvane::OVKeyEvent& event) {
  return static_cast<int>(
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2RenderViewDomain, event));
}

bool apZoomModifiersReleased(uint32_t heldModifiers) {
  const LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  return heldModifiers != bindings->GetActionModifierKeys(LV2InputAction(kZoomIn)) &&
         heldModifiers != bindings->GetActionModifierKeys(LV2InputAction(kZoomOut));
}

apNavigationStep apScrollOrZoom(LV2ImageScroller& scroller, int action, int steps) {
  switch (action) {
    case kScrollLeft:
      scroller.ScrollByX(-steps);
      return apNavigationStep::kScrolled;
    case kScrollRight:
      scroller.ScrollByX(steps);
      return apNavigationStep::kScrolled;
    case kScrollUp:
      scroller.ScrollByY(-steps);
      return apNavigationStep::kScrolled;
    case kScrollDown:
      scroller.ScrollByY(steps);
      return apNavigationStep::kScrolled;
    case kZoomIn:
      scroller.ZoomByWheel(steps);
      return apNavigationStep::kZoomed;
    case kZoomOut:
      scroller.ZoomByWheel(-steps);
      return apNavigationStep::kZoomed;
    default:
      return apNavigationStep::kNone;
  }
}
