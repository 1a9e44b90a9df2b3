// Placement of new floating parameter views.
#include "lvlib/paramview/param_floater_list.h"

#include <algorithm>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/paramview/param_view.h"
#include "orvane/display_manager.h"

namespace {
// The width a floater is centred for, and the display height assumed without a display.
constexpr int kCentredWidth = 486;
constexpr int kFallbackDisplayHeight = 1000;
}  // namespace

apParamFloaterList::apParamFloaterList(apApplicationWindow* owner) : owner_(owner) {}

void apParamFloaterList::Add(apParamView* view) {
  // Adding a listed view again leaves its place and the count alone.
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

bool apParamFloaterList::Remove(apParamView* view) {
  const auto found = std::find(views_.begin(), views_.end(), view);
  // A view that was not listed leaves the list untouched, so a repeated removal does no harm.
  if (found == views_.end()) return false;
  *found = views_.back();
  views_.pop_back();
  return true;
}

int apParamFloaterList::GetNewFloaterLeft() {
  if (leftKnown_) return nextLeft_;
  const Orvane::OVRect content = owner_ ? owner_->GetContentBounds() : Orvane::OVRect{};
  // Half the spare width goes to the left of the floater. Content narrower than 486 gives an edge
  // left of the content: 400 wide from 0 gives -43.
  nextLeft_ = content.left + (content.right - content.left - kCentredWidth) / 2;
  leftKnown_ = true;
  return nextLeft_;
}

int apParamFloaterList::GetNewFloaterTop(int height) {
  // With nothing listed, the stored top is returned as it is and the height plays no part.
  if (views_.empty()) return nextTop_;
  bool any = false;
  int lowest = 0;
  for (apParamView* view : views_) {
    Orvane::OVWindow* window = view ? view->GetOwningWindow() : nullptr;
    // Null entries and views without a window have no frame to stay below.
    if (!window) continue;
    Orvane::OVRect bounds;
    window->GetStructureBounds(bounds);
    lowest = any ? std::max(lowest, bounds.bottom) : bounds.bottom;
    any = true;
  }
  // If no listed view has a window, the earlier top stands and is still limited below.
  if (any) nextTop_ = lowest;
  int displayHeight = kFallbackDisplayHeight;
  if (owner_) {
    Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
    const uint32_t display = displays->GetDisplayForWindow(*owner_);
    Orvane::OVRect area;
    if (display != 0 && displays->GetDisplayWorkingBounds(display, area))
      displayHeight = area.bottom - area.top;
    // Zero means no display was found, so there is no ID to give back.
    if (display != 0) displays->DisposeDisplayID(display);
  }
  // For a display 1000 high and a floater 300 high, a lowest bottom of 800 becomes 699.
  nextTop_ = std::min(nextTop_, displayHeight - height - 1);
  return nextTop_;
}

void apParamFloaterList::SetNextPosition(int left, int top) {
  nextLeft_ = left;
  nextTop_ = top;
}
