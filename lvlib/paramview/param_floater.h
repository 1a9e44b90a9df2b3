// apParamFloater: the floating window that holds one parameter view and closes when the view
// goes away.
#pragma once

#include <string>

#include "orvane/window.h"

class apParamView;

class apParamFloater : public Orvane::OVWindow {
 public:
  // A floating window (type 4, flags 24) over the bounds, owned by parent.
  apParamFloater(Orvane::OVCommander* commander, const Orvane::OVRect& bounds,
                 const std::string& title, Orvane::OVWindow* parent);
  ~apParamFloater() override;

  // The window has no controls of its own.
  void Setup() override {}
  // The view is let go before the window closes.
  void HandleClose() override;

  // Follows the view's destruction: the floater then asks to close.
  void SetParamView(apParamView* view);
  apParamView* GetParamView() const { return paramView_; }
  // The content takes the view's size at the window's current top-left corner.
  void FitToParamView();

 private:
  void HandleViewDestroyed();

  apParamView* paramView_ = nullptr;  // a control of the window
};
