// apSuspendProjectViewUpdates: a scope guard that keeps the project views from updating during a
// batch of node changes, then rebuilds them and tells the previews when asked.
#pragma once

class apApplicationWindow;

class apSuspendProjectViewUpdates {
 public:
  // The main window's, or the given window's, updates; nothing without a window.
  apSuspendProjectViewUpdates(bool refresh, bool updatePreview,
                              apApplicationWindow* window = nullptr);
  // Gives the window its former flag back, so that an outer guard keeps the views suspended.
  ~apSuspendProjectViewUpdates();
  apSuspendProjectViewUpdates(const apSuspendProjectViewUpdates&) = delete;
  apSuspendProjectViewUpdates& operator=(const apSuspendProjectViewUpdates&) = delete;

 private:
  apApplicationWindow* window_;
  bool wasSuspended_ = false;
  bool refresh_;
  bool updatePreview_;
};
