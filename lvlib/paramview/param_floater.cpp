// The floating parameter window.
#include "lvlib/paramview/param_floater.h"

#include "lvlib/paramview/param_view.h"
#include "orvane/message_ids.h"

namespace {
// A floating, closable window without minimise or maximise.
constexpr uint32_t kFloaterFlags = 24;
}  // namespace

apParamFloater::apParamFloater(Orvane::OVCommander* commander, const Orvane::OVRect& bounds,
                               const std::string& title, Orvane::OVWindow* parent)
    : Orvane::OVWindow(commander, kFloatingWindowType, kFloaterFlags, bounds, title, parent) {}

apParamFloater::~apParamFloater() = default;

void apParamFloater::SetParamView(apParamView* view) {
  if (view == paramView_) return;
  if (paramView_) StopListeningTo(paramView_);
  paramView_ = view;
  if (paramView_)
    ListenTo(paramView_, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<apParamFloater>(this, &apParamFloater::HandleViewDestroyed));
}

void apParamFloater::HandleViewDestroyed() {
  SetParamView(nullptr);
  RequestClose();
}

void apParamFloater::FitToParamView() {
  if (!paramView_) return;
  const Orvane::OVRect content = GetContentBounds();
  Orvane::OVRect fitted;
  Orvane::OVRectSetWidthHeight(fitted, content.top, content.left, paramView_->GetWidth(),
                               paramView_->GetHeight());
  SetContentBounds(fitted, true);
}

void apParamFloater::HandleClose() {
  SetParamView(nullptr);
  Orvane::OVWindow::HandleClose();
}
