// The register of parameter views.
#include "lvlib/app/param_view_manager.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/paramview/param_view.h"
#include "orvane/windows/window.h"

namespace {

// The window a view lives in, or null.
Orvane::OVWindow* OwningWindow(const apParamView* view) {
  // A null result covers both a null view and a view without a window; the closing methods then
  // delete the view directly.
  return view ? view->GetOwningWindow() : nullptr;
}

}  // namespace

LV2ParamViewManager::LV2ParamViewManager() = default;
// Entries hold plain pointers, so destroying the register destroys no view.
LV2ParamViewManager::~LV2ParamViewManager() = default;

apParamView* LV2ParamViewManager::GetParamView(nxBase* node) const {
  // The docked entry wins over floating ones; these are walked from the back, since new views are
  // appended there.
  if (docked_ && docked_->node == node) return docked_->view;
  for (auto entry = floating_.rbegin(); entry != floating_.rend(); ++entry)
    if (entry->node == node) return entry->view;
  return nullptr;
}

void LV2ParamViewManager::OpenParamView(nxBase* node, apParamView* view, const bool& docked) {
  if (!docked) {
    floating_.push_back(apParamViewEntry{view, node});
    return;
  }
  // Sent while docked_ still holds the former entry; closing that one below sends the same id
  // again.
  LV2SendMessageToCore(nullptr, kParamViewOpenedMessage, nullptr);
  if (docked_) CloseParamView(docked_->node);
  docked_ = std::make_unique<apParamViewEntry>(apParamViewEntry{view, node});
}

bool LV2ParamViewManager::IsParamViewOpen(nxBase* node, const bool& floating, bool& closedDocked) {
  // Cleared first so that no early return leaves the caller's old value in place.
  closedDocked = false;
  apParamView* view = GetParamView(node);
  if (!view) return true;
  if (docked_ && docked_->node == node) {
    if (floating) {
      CloseParamView(node);
      return true;
    }
    if (Orvane::OVWindow* window = OwningWindow(view)) window->BringToFront();
    return false;
  }
  Orvane::OVWindow* window = OwningWindow(view);
  // Without a window nothing is raised and the docked view of another node stays open.
  if (!window) return false;
  window->BringToFront();
  if (Orvane::details::OVWindowImp* imp = window->GetImplementation()) imp->DrawAttentionToWindow();
  if (floating) return false;
  // A docked view was asked for a node that floats: the floating view stands in for it.
  if (docked_) CloseParamView(docked_->node);
  closedDocked = true;
  LV2SendMessageToCore(nullptr, kParamViewClosedMessage, nullptr);
  return false;
}

void LV2ParamViewManager::CloseParamView(nxBase* node) {
  apParamView* view = GetParamView(node);
  if (!view) return;
  // Worked out before RemoveEntry, which resets docked_ and with it the answer.
  const bool docked = docked_ && docked_->node == node && docked_->view == view;
  // The entry goes before the view does, so the register never lists a view that is being
  // destroyed.
  RemoveEntry(node);
  if (!docked) {
    if (Orvane::OVWindow* window = OwningWindow(view))
      window->RequestClose();
    else
      delete view;
    return;
  }
  delete view;
  // By now both entry and view are gone; closing a docked view is announced with the opened id.
  LV2SendMessageToCore(nullptr, kParamViewOpenedMessage, nullptr);
}

void LV2ParamViewManager::CloseCurrent() {
  if (docked_) CloseParamView(docked_->node);
}

void LV2ParamViewManager::CloseLastUnpinned() {
  // With a, b, c, d opened in that order and c and d pinned, the walk passes d and c and closes b.
  for (auto entry = floating_.rbegin(); entry != floating_.rend(); ++entry) {
    if (!entry->view || entry->view->IsPinned()) continue;
    if (entry->node) CloseParamView(entry->node);
    // The walk must end here: CloseParamView erases from floating_, which invalidates the
    // iterator.
    return;
  }
}

void LV2ParamViewManager::CloseAll() {
  while (!floating_.empty()) {
    // Copied because the erase destroys the element; the entry leaves the list before its window
    // closes.
    const apParamViewEntry first = floating_.front();
    floating_.erase(floating_.begin());
    if (Orvane::OVWindow* window = OwningWindow(first.view))
      window->HandleClose();
    else
      delete first.view;
  }
}

void LV2ParamViewManager::FindParamViewWindow(nxBase* node) {
  if (!GetParamView(node)) return;
  RemoveEntry(node);
}

// Drops at most one entry, trying the docked one first, and leaves the view alone; an unknown node
// changes nothing.
void LV2ParamViewManager::RemoveEntry(nxBase* node) {
  if (docked_ && docked_->node == node) {
    docked_.reset();
    return;
  }
  const auto found = std::find_if(floating_.begin(), floating_.end(),
                                  [node](const apParamViewEntry& e) { return e.node == node; });
  if (found != floating_.end()) floating_.erase(found);
}
