// apViewObject: the base of camera-like nodes, owning their view.
#pragma once

#include <memory>

#include "nxlib/render/view.h"

class apViewObject {
 public:
  virtual ~apViewObject() = default;

  // The node's view, set up by the derived node on first use; null when it has none.
  virtual nxView* View() { return view_.get(); }
  // The unit direction the view looks along; +Z without a view.
  nxVector ForwardVector() {
    const nxView* view = View();
    return view ? view->viewDirection : nxVector(0, 0, 1);
  }

 protected:
  std::unique_ptr<nxView> view_;
};
