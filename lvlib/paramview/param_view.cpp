// The parameter view's registration state.
#include "lvlib/paramview/param_view.h"

#include "orvane/window.h"

namespace {
// The pane starts at the top left, one pixel square, until its contents are built.
const Orvane::OVRect kStartBounds{0, 0, 1, 1};
}  // namespace

apParamView::apParamView(apApplicationWindow* owner, nxBase* node, Orvane::OVControl* container,
                         Orvane::OVWindow& window, bool floating)
    : Orvane::OVPane(kStartBounds, window, 0), owner_(owner), node_(node), floating_(floating) {
  if (container)
    SetContainer(container);
  else
    SetContainer(&window);
}

apParamView::apParamView(apApplicationWindow* owner, nxBase* node, bool floating)
    : owner_(owner), node_(node), floating_(floating) {}

apParamView::~apParamView() = default;
