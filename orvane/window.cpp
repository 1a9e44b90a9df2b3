// The framework window's platform forwarding.
#include "orvane/window.h"

#include "orvane/platform_factory.h"

namespace Orvane {

OVWindow::OVWindow(OVCommander* supervisor, int32_t windowType)
    : OVCommander(supervisor), windowType_(windowType) {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateWindowImp(this));
}

OVWindow::~OVWindow() = default;

void OVWindow::Show() {
  if (imp_) imp_->Show();
}

void OVWindow::Hide() {
  if (imp_) imp_->Hide();
}

void OVWindow::RequestClose() {
  if (imp_) imp_->RequestClose();
}

void OVWindow::Minimise() {
  if (imp_) imp_->Minimise();
}

void OVWindow::Maximise() {
  if (imp_) imp_->Maximise();
}

}  // namespace Orvane
