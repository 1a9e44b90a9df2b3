// The single-line edit field.
#include "orvane/controls/edit_text.h"

#include <cstdlib>
#include <locale>
#include <new>
#include <sstream>

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {

OVEditText::OVEditText() = default;

OVEditText::OVEditText(const OVRect& bounds, const std::string& text, OVWindow& window,
                       unsigned char small)
    : OVControl(window, small) {
  SetKindName("edittxt");
  OVEditText::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, text));
  filter_.reset(new (std::nothrow) OVEditTextKeyFilter);
}

OVEditText::~OVEditText() { filter_.reset(); }

void OVEditText::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateEditTextControlImp(this));
}

void OVEditText::ValueChanged() { SendAMessage(kOVValueChangedMessage, nullptr); }

bool OVEditText::FilterKeyEventForNavigation(OVKeyEvent&) { return !GetAcceptsTabs(); }

bool OVEditText::EnableMenuItems() {
  if (OVMenuManager* manager = OVMenuManager::Instance()) {
    for (const OVSignature& command :
         {kOVCutCommand, kOVCopyCommand, kOVPasteCommand, kOVDeleteCommand, kOVSelectAllCommand})
      manager->EnableMenuItemsForCommand(OVCommand(command));
  }
  return OVControl::EnableMenuItems();
}

void OVEditText::SetText(const std::string& text, unsigned char notify) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetText(text);
  if (notify) ValueChanged();
}

double OVEditText::GetTextAsFloat() {
  std::string text;
  GetText(text);
  return std::strtod(text.c_str(), nullptr);
}

void OVEditText::SetText(const double& value, unsigned int decimals, unsigned char notify) {
  const double before = GetTextAsFloat();
  // The classic locale: "." whatever the user's locale, so the text reads back everywhere.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed, std::ios::floatfield);
  out.precision(static_cast<std::streamsize>(decimals));
  out << value;
  const std::string text = out.str();
  if (details::OVControlImp* imp = GetImplementation()) imp->SetText(text);
  // The number the field now shows, read as GetTextAsFloat reads it: a value that rounds to
  // the text already there changes nothing a listener could see.
  if (notify && std::strtod(text.c_str(), nullptr) != before) ValueChanged();
}

long OVEditText::GetTextAsLong() {
  std::string text;
  GetText(text);
  return std::strtol(text.c_str(), nullptr, 10);
}

void OVEditText::SetText(const int& value, unsigned char notify) {
  const long before = GetTextAsLong();
  if (details::OVControlImp* imp = GetImplementation()) imp->SetText(std::to_string(value));
  if (notify && value != before) ValueChanged();
}

void OVEditText::SetKeyFilter(OVEditTextKeyFilter* filter) {
  // The filter already installed stays: freeing it would leave the field holding a freed one.
  if (filter && filter == filter_.get()) return;
  filter_.reset();
  filter_.reset(filter ? filter : new (std::nothrow) OVEditTextKeyFilter);
}

void OVEditText::InstallStandardKeyFilter(OVStandardEditKeyFilter kind) {
  filter_.reset();
  filter_ = OVEditTextKeyFilter::MakeStandard(kind);
}

bool OVEditText::FilterKey(const std::string& text, const OVKeyCode& key) {
  return !filter_ || filter_->FilterKey(text, key);
}

void OVEditText::SetTextColour(const OVColour& colour) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetTextColour(colour);
}

OVColour OVEditText::GetDefaultTextColour() {
  if (details::OVControlImp* imp = GetImplementation()) return imp->GetDefaultTextColour();
  return OVColour{0, 0, 0, 255};
}

void OVEditText::SetCueText(const std::string& text) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetCueText(text);
}

void OVEditText::SetAcceptsTabs(const unsigned char& accepts) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetAcceptsTabs(accepts != 0);
}

bool OVEditText::GetAcceptsTabs() {
  details::OVControlImp* imp = GetImplementation();
  return imp && imp->GetAcceptsTabs();
}

void OVEditText::SetReadOnly(const unsigned char& readOnly) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetReadOnly(readOnly != 0);
}

bool OVEditText::GetReadOnly() {
  details::OVControlImp* imp = GetImplementation();
  return imp && imp->GetReadOnly();
}

}  // namespace Orvane
