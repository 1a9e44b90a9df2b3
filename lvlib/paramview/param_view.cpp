// The parameter view's registration state.
#include "lvlib/paramview/param_view.h"

#include "lvlib/app/param_view_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/paramview/param_floater_list.h"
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

// The window stops offering the view: it leaves the floater list, the node's record and the
// parameter-view manager.
apParamView::~apParamView() {
  if (!owner_) return;
  if (apParamFloaterList* floaters = owner_->GetParamFloaterList()) floaters->Remove(this);
  if (!node_) return;
  if (owner_->GetNodeParamView(node_) == this) owner_->SetNodeParamView(node_, nullptr);
  // A view the manager never took (or already let go) must not end another view's entry.
  if (LV2ParamViewManager::Instance()->GetParamView(node_) == this) owner_->ForgetParamView(node_);
}
