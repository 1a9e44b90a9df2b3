// For tests: a main window made and set up as the application makes it, over a content area of
// the given place and size.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/mainwindow/application_window.h"
#include "orvane/graphics/rect.h"

inline std::unique_ptr<apApplicationWindow> apMakeTestMainWindow(int32_t left, int32_t top,
                                                                 int32_t width, int32_t height) {
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, left, top, width, height);
  auto window =
      std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  window->Create();
  return window;
}
