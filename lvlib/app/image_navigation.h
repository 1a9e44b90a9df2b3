// The navigation the render view and the image preview pane share over an image scroller: the
// zoom and channel menus, the render-view bindings and the scroll and zoom steps of their actions.
#pragma once

#include <cstddef>
#include <cstdint>

class LV2ImageScroller;

namespace Orvane {
class OVMenu;
class OVKeyEvent;
class OVMouseEvent;
}  // namespace Orvane

struct apZoomMenuItem {
  uint32_t id;
  const char* text;  // null: the separator
  float zoom;        // 1 for "Best Fit" and the separator
};
// Best fit, a separator, then 10 % to 800 %.
inline constexpr apZoomMenuItem kApZoomMenu[] = {
    {2001, "Best Fit", 1.0f}, {2002, nullptr, 1.0f}, {2003, "10%", 0.1f},  {2004, "15%", 0.15f},
    {2005, "25%", 0.25f},     {2006, "50%", 0.5f},   {2007, "100%", 1.0f}, {2008, "150%", 1.5f},
    {2009, "200%", 2.0f},     {2010, "400%", 4.0f},  {2011, "800%", 8.0f},
};
inline constexpr uint32_t kApZoomBestFitItem = 2001;

struct apChannelMenuItem {
  uint32_t id;
  const char* text;
};
inline constexpr apChannelMenuItem kApChannelMenu[] = {
    {3000, "RGB"}, {3001, "Red"}, {3002, "Green"}, {3003, "Blue"}, {3004, "Alpha"},
};

// Every zoom item onto each menu given (either may be null).
void apAppendZoomMenuItems(Orvane::OVMenu* menu, Orvane::OVMenu* other = nullptr);
// The zoom of a level item (2003 to 2011); false for best fit, the separator and other ids.
bool apZoomMenuLevel(uint32_t id, float& zoom);
void apAppendChannelMenuItems(Orvane::OVMenu& menu);
// The channel item alone checked.
void apCheckChannelMenuItem(Orvane::OVMenu& menu, uint32_t id);

// The input action of the render-view domain an event is bound to (0 for none).
int apRenderViewAction(const Orvane::OVMouseEvent& event);
int apRenderViewAction(const Orvane::OVKeyEvent& event);
// True when the modifiers held are those of neither zoom binding: a zoom by the held keys ends.
bool apZoomModifiersReleased(uint32_t heldModifiers);

enum class apNavigationStep { kNone, kScrolled, kZoomed };
// The scroll actions (96 to 99) move a bar by -steps or steps, the zoom actions (101, 102) zoom
// by steps or -steps wheel steps; any other action does nothing.
apNavigationStep apScrollOrZoom(LV2ImageScroller& scroller, int action, int steps);
