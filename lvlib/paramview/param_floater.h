// apParamFloater: the window that holds one floating parameter view; apParamFloaterList: the
// main window's floating views and where the next floater goes.
#pragma once

#include <string>
#include <vector>

#include "orvane/windows/window.h"

class apApplicationWindow;
class apParamView;
class nxBase;

class apParamFloater : public Orvane::OVWindow {
 public:
  static constexpr Orvane::OVWindowType kWindowType = 4;
  static constexpr uint32_t kWindowFlags = 24;

  apParamFloater(Orvane::OVCommander* commander, const Orvane::OVRect& bounds,
                 const std::string& title, Orvane::OVWindow* parent);
  ~apParamFloater() override;

  // The window has no controls of its own.
  void Setup() override {}
  // Lets the view go, then closes as any window.
  void HandleClose() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // The view is a control of the window and goes with it; when it goes first, the window asks
  // to close.
  void SetParamView(apParamView* view);
  apParamView* GetParamView() const { return paramView_; }
  // Sizes the content to the view and reports the window's moves to it.
  void FitToParamView();

 private:
  apParamView* paramView_ = nullptr;  // not owned
  bool listeningToMoves_ = false;
};

class apParamFloaterList {
 public:
  // The width a new floater is centred with.
  static constexpr int32_t kFloaterWidth = 486;
  static constexpr int32_t kFirstTop = 100;
  // The working-area height assumed without a display.
  static constexpr int32_t kNoDisplayHeight = 1000;

  explicit apParamFloaterList(apApplicationWindow* owner);

  // Nothing when the view is listed already.
  void Add(apParamView* view);
  // The last entry takes the view's place; false when it was not listed.
  bool Remove(apParamView* view);
  // Centred over the main window's content, worked out once.
  int GetNewFloaterLeft();
  // The first floater's top, then the lowest floater's bottom, kept on the display.
  int GetNewFloaterTop(int height);
  void SetNextPosition(int left, int top);

  int GetCount() const { return static_cast<int>(views_.size()); }
  apParamView* GetView(int i) const { return views_[static_cast<size_t>(i)]; }
  const std::vector<apParamView*>& GetViews() const { return views_; }

 private:
  apApplicationWindow* owner_;  // not owned
  std::vector<apParamView*> views_;
  int nextLeft_ = 0;
  int nextTop_ = kFirstTop;
  bool leftKnown_ = false;
};

// Opens the node's parameters in a new floater of the owner: centred over the main window,
// below the open floaters, listed and registered with the parameter-view manager. The parent
// is the owner when null.
apParamView* apOpenFloatingParamView(apApplicationWindow* owner, nxBase* node,
                                     Orvane::OVWindow* parent);
