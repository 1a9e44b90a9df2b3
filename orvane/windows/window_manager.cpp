// The window manager singleton.
#include "orvane/windows/window_manager.h"

#include <algorithm>

#include "orvane/core/platform_factory.h"
#include "orvane/windows/main_window.h"
#include "orvane/windows/window.h"

namespace Orvane {

namespace {
// Keeps three lists of plain window pointers and tells the platform object about arrivals and
// departures. An added window is listed first and reported afterwards; a removed one is reported
// first and then unlisted. Each window belongs in windows_, and floating and main windows are also
// in a list of their own. ForgetWindow covers all three lists, and DestroyAllWindows depends on
// each window's destructor taking it off them.
void RemoveAll(std::vector<OVWindow*>& list, OVWindow* window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}
}  // namespace

// Without a factory imp_ stays null, which is why each later use tests it first.
OVWindowManager::OVWindowManager() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateWindowManagerImp());
}

// The windows go while imp_ still exists, so the platform object can hear of each removal. The
// call is virtual but runs this class's version, as always in a destructor.
OVWindowManager::~OVWindowManager() {
  DestroyAllWindows();
  imp_.reset();
}

void OVWindowManager::AddWindow(OVMainWindow* mainWindow) { AddMainWindow(mainWindow); }

void OVWindowManager::RemoveWindow(OVMainWindow* mainWindow) { RemoveMainWindow(mainWindow); }

void OVWindowManager::ForgetWindow(OVWindow* window) {
  if (!window) return;
  // The floating list needs no search, because AddWindow puts a floating window in windows_ as
  // well. The result keeps a window that was already removed from being reported a second time.
  const bool listed =
      std::find(windows_.begin(), windows_.end(), window) != windows_.end() ||
      std::find(mainWindows_.begin(), mainWindows_.end(), window) != mainWindows_.end();
  if (listed && imp_) imp_->WindowRemoved(window);
  RemoveAll(windows_, window);
  RemoveAll(floatingWindows_, window);
  RemoveAll(mainWindows_, window);
}

void OVWindowManager::DestroyAllWindows() {
  // A copy: each window's destructor takes it out of the lists while this walks them.
  const std::vector<OVWindow*> windows = windows_;
  for (OVWindow* window : windows) {
    // Gone from the live list means deleted already: listed twice, or deleted by the destructor
    // of a window before it.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) continue;
    delete window;
  }
  windows_.clear();
  mainWindows_.clear();
  floatingWindows_.clear();
}

// The type is read once, here, so it must be settled before the window is added. Nothing checks
// for duplicates: a window added twice is listed twice, and one removal drops both entries.
void OVWindowManager::AddWindow(OVWindow* window) {
  if (!window) return;
  windows_.push_back(window);
  if (window->GetWindowType() == OVWindow::kFloatingWindowType) floatingWindows_.push_back(window);
  if (imp_) imp_->WindowAdded(window);
}

void OVWindowManager::AddMainWindow(OVWindow* mainWindow) {
  if (!mainWindow) return;
  windows_.push_back(mainWindow);
  mainWindows_.push_back(mainWindow);
  if (imp_) imp_->WindowAdded(mainWindow);
}

// Unlike ForgetWindow, this reports the removal without checking that the window was listed.
void OVWindowManager::RemoveWindow(OVWindow* window) {
  if (!window) return;
  if (imp_) imp_->WindowRemoved(window);
  RemoveAll(windows_, window);
  RemoveAll(floatingWindows_, window);
}

void OVWindowManager::RemoveMainWindow(OVWindow* mainWindow) {
  if (!mainWindow) return;
  if (imp_) imp_->WindowRemoved(mainWindow);
  RemoveAll(windows_, mainWindow);
  RemoveAll(mainWindows_, mainWindow);
}

uint32_t OVWindowManager::GetNumWindows() const { return static_cast<uint32_t>(windows_.size()); }

OVWindow* OVWindowManager::GetWindow(uint32_t index) const {
  return index < windows_.size() ? windows_[index] : nullptr;
}

// The main window listed longest; when it leaves, the next in order takes its place.
OVWindow* OVWindowManager::GetBaseMainWindow() const {
  return mainWindows_.empty() ? nullptr : mainWindows_.front();
}

uint32_t OVWindowManager::GetNumFloatingWindows() const {
  return static_cast<uint32_t>(floatingWindows_.size());
}

OVWindow* OVWindowManager::GetFloatingWindow(uint32_t index) const {
  return index < floatingWindows_.size() ? floatingWindows_[index] : nullptr;
}

void OVWindowManager::SetDefaultWindowTitlebarIcon(const std::string& name) {
  if (imp_) imp_->SetDefaultWindowTitlebarIcon(name);
}

void OVWindowManager::ToggleFloatingWindows() {
  const bool wereShown = floatingWindowsShown_;
  // Flipped before the loop, so code run by Show or Hide that asks AreFloatingWindowsShown()
  // already gets the new state.
  floatingWindowsShown_ = !floatingWindowsShown_;
  // A copy: showing or hiding may add or remove windows.
  const std::vector<OVWindow*> floating = floatingWindows_;
  for (OVWindow* window : floating) {
    if (wereShown)
      window->Hide();
    else
      window->Show();
  }
}

}  // namespace Orvane
