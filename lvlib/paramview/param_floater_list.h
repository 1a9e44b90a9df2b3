// apParamFloaterList: the main window's floating parameter views and where the next one opens.
#pragma once

#include <vector>

class apApplicationWindow;
class apParamView;

class apParamFloaterList {
 public:
  explicit apParamFloaterList(apApplicationWindow* owner);

  // Appends the view unless it is listed.
  void Add(apParamView* view);
  // The last entry takes the view's place; false when it was not listed.
  bool Remove(apParamView* view);
  int GetCount() const { return static_cast<int>(views_.size()); }
  const std::vector<apParamView*>& GetViews() const { return views_; }

  // Centres a window 486 wide over the main window's content, worked out once.
  int GetNewFloaterLeft();
  // Below the lowest listed floater, kept `height` + 1 above the bottom of the main window's
  // display; the last proposal when none is listed.
  int GetNewFloaterTop(int height);
  void SetNextPosition(int left, int top);

 private:
  apApplicationWindow* owner_;       // not owned
  std::vector<apParamView*> views_;  // not owned
  int nextLeft_ = 0;
  int nextTop_ = 100;
  bool leftKnown_ = false;
};
