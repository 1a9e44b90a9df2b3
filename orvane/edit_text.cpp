// The one-line edit field.
#include "orvane/edit_text.h"

#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Builds the field's platform control in its constructor and announces text changes as messages to
// listeners. The platform object must exist before its setup; without one, the setup and first
// text are skipped. The first text goes straight to the platform object, so ValueChanged is not
// called for it.
OVEditText::OVEditText(const OVRect& bounds, const std::string& text, OVWindow& window,
                       unsigned char visible)
    : OVControl(window, 0) {
  SetKindName("edittext");
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.title = text;
  if (details::OVControlImp* imp = GetImplementation()) {
    imp->SetupNativeControl(&window, params);
    imp->SetText(text);
  }
  if (!visible) Hide();
}

OVEditText::~OVEditText() = default;

void OVEditText::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateEditTextControlImp(this));
}

void OVEditText::SetText(const std::string& text, unsigned char notify) {
  OVControl::SetText(text);
  // Only exactly 1 announces; other nonzero values stay silent.
  if (notify == 1) ValueChanged();
}

void OVEditText::ValueChanged() { SendAMessage(kOVValueChangedMessage, nullptr); }

}  // namespace Orvane
