// The multi-line edit field.
#include "orvane/controls/multiline_edit_text.h"

#include <new>

#include "orvane/core/platform_factory.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {

// Connects a multi-line text field to its platform control and to a key filter it owns. Cue text,
// tab acceptance and the read-only state are handed to the platform control, so without one the
// setters do nothing and the getters answer false. Key filtering does not need that control: it
// asks the filter held here, and a field without a filter accepts every key.
OVMultilineEditText::OVMultilineEditText() = default;

OVMultilineEditText::OVMultilineEditText(const OVRect& bounds, OVWindow& window,
                                         unsigned char small)
    : OVControl(window, small) {
  SetKindName("multiedit");
  // Virtual dispatch does not reach a derived class during construction, so this class's platform
  // control is made even for a subclass.
  OVMultilineEditText::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
  // A failed allocation leaves the pointer null instead of throwing, and FilterKey then lets every
  // key through.
  filter_.reset(new (std::nothrow) OVEditTextKeyFilter);
}

OVMultilineEditText::~OVMultilineEditText() { filter_.reset(); }

void OVMultilineEditText::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateMultilineEditTextControlImp(this));
}

// Without a platform control GetAcceptsTabs is false, so the answer here is true.
bool OVMultilineEditText::FilterKeyEventForNavigation(OVKeyEvent&) { return !GetAcceptsTabs(); }

bool OVMultilineEditText::EnableMenuItems() {
  // The answer returned comes from the base class alone; enabling the five commands does not
  // change it, and without a manager that step is skipped.
  if (OVMenuManager* manager = OVMenuManager::Instance()) {
    for (const OVSignature& command :
         {kOVCutCommand, kOVCopyCommand, kOVPasteCommand, kOVDeleteCommand, kOVSelectAllCommand})
      manager->EnableMenuItemsForCommand(OVCommand(command));
  }
  return OVControl::EnableMenuItems();
}

void OVMultilineEditText::SetKeyFilter(OVEditTextKeyFilter* filter) {
  // The filter already installed stays: freeing it would leave the field holding a freed one.
  if (filter && filter == filter_.get()) return;
  filter_.reset();
  // Null gets past the check above even when no filter is installed, so it replaces whatever was
  // there with a fresh base filter.
  filter_.reset(filter ? filter : new (std::nothrow) OVEditTextKeyFilter);
}

void OVMultilineEditText::InstallStandardKeyFilter(OVStandardEditKeyFilter kind) {
  filter_.reset();
  filter_ = OVEditTextKeyFilter::MakeStandard(kind);
}

bool OVMultilineEditText::FilterKey(const std::string& text, const OVKeyCode& key) {
  return !filter_ || filter_->FilterKey(text, key);
}

void OVMultilineEditText::SetCueText(const std::string& text) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetCueText(text);
}

void OVMultilineEditText::SetAcceptsTabs(const unsigned char& accepts) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetAcceptsTabs(accepts != 0);
}

bool OVMultilineEditText::GetAcceptsTabs() {
  details::OVControlImp* imp = GetImplementation();
  return imp && imp->GetAcceptsTabs();
}

void OVMultilineEditText::SetReadOnly(const unsigned char& readOnly) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetReadOnly(readOnly != 0);
}

bool OVMultilineEditText::GetReadOnly() {
  details::OVControlImp* imp = GetImplementation();
  return imp && imp->GetReadOnly();
}

}  // namespace Orvane
