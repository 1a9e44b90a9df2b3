// The string editors.
#include "lvlib/paramview/string_edit.h"

#include <string>

#include "lvlib/app/ascii_key_filter.h"
#include "lvlib/app/name_param_key_filter.h"
#include "nxlib/nodes/base.h"
#include "orvane/windows/window.h"

namespace {

// Binds framework text controls to one string parameter of a node, named by its index. A user's
// change arrives in ValueChanged, which writes it to the node; UpdateFromParam carries the value
// the other way, at construction and after a refused write. The two would feed each other, so
// UpdateFromParam raises updating_ while it sets the text and ValueChanged writes nothing during
// that time. The static text has only the direction from node to control.
const Orvane::OVRect kStartBounds{0, 0, 20, 100};

// Without a node the fresh nxString is returned as it is, so callers need no null check of their
// own.
std::string ReadString(nxBase* node, unsigned int index) {
  nxString text;
  if (node) node->GetParam(static_cast<int>(index), text, nxWhoUser);
  return text.Str();
}

// Writes the text; false when the node refuses it.
bool WriteString(nxBase* node, unsigned int index, const std::string& text) {
  return node && node->SetParam(static_cast<int>(index), nxString(text), nxWhoUser);
}

}  // namespace

// ---- apStringEdit

apStringEdit::apStringEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                           unsigned int paramIndex)
    : Orvane::OVEditText(kStartBounds, "", *window, 0), node_(node), paramIndex_(paramIndex) {
  apContain(this, container);
  // Only a parameter called "name" gets this filter, which refuses keys such as "/"; other strings
  // keep the control's normal input.
  if (node_ && node_->ParamName(static_cast<int>(paramIndex_)) == nxString("name"))
    SetKeyFilter(new LV2NameParamKeyFilter());
  UpdateFromParam();
}

apStringEdit::~apStringEdit() = default;

// A refused write goes straight to UpdateFromParam, whose SetText comes back into this method;
// updating_ is then 1, so the second pass skips the write and the recursion ends. The base call
// runs last and in both cases, after the parameter has been settled.
void apStringEdit::ValueChanged() {
  if (!updating_ && node_) {
    std::string text;
    GetText(text);
    if (!WriteString(node_, paramIndex_, text)) UpdateFromParam();
  }
  Orvane::OVEditText::ValueChanged();
}

// Both bases have their own Enable, and both must run to keep the widget's state and the control's
// in step. The calls are qualified because a plain Enable() would call this override again.
void apStringEdit::Enable() {
  apParamWidget::Enable();
  Orvane::OVEditText::Enable();
}

void apStringEdit::Disable() {
  apParamWidget::Disable();
  Orvane::OVEditText::Disable();
}

void apStringEdit::SetReadOnly(const unsigned char& readOnly) {
  Orvane::OVEditText::SetReadOnly(readOnly);
}

void apStringEdit::UpdateFromParam() {
  // The old value is restored instead of 0, so a nested refresh does not lift the guard of the
  // outer one.
  const int saved = updating_;
  updating_ = 1;
  // The 1 makes the control announce the change, which is why the guard must be up here. Without a
  // node the present text stays.
  if (node_) SetText(ReadString(node_, paramIndex_), 1);
  updating_ = saved;
}

// ---- apStringMultilineEdit

apStringMultilineEdit::apStringMultilineEdit(Orvane::OVControl* container, Orvane::OVWindow* window,
                                             nxBase* node, unsigned int paramIndex)
    : Orvane::OVMultilineEditText(kStartBounds, *window, 0), node_(node), paramIndex_(paramIndex) {
  apContain(this, container);
  // Set for whichever parameter is edited, with no exception for "name" as in the one-line editor.
  SetKeyFilter(new LV2ASCIIKeyFilter());
  SetAcceptsTabs(1);
  UpdateFromParam();
}

apStringMultilineEdit::~apStringMultilineEdit() = default;

// Same round trip as in apStringEdit: write, and on refusal show the node's value again under the
// guard.
void apStringMultilineEdit::ValueChanged() {
  if (!updating_ && node_) {
    std::string text;
    GetText(text);
    if (!WriteString(node_, paramIndex_, text)) UpdateFromParam();
  }
  Orvane::OVMultilineEditText::ValueChanged();
}

void apStringMultilineEdit::Enable() {
  apParamWidget::Enable();
  Orvane::OVMultilineEditText::Enable();
}

void apStringMultilineEdit::Disable() {
  apParamWidget::Disable();
  Orvane::OVMultilineEditText::Disable();
}

void apStringMultilineEdit::SetReadOnly(const unsigned char& readOnly) {
  Orvane::OVMultilineEditText::SetReadOnly(readOnly);
}

void apStringMultilineEdit::UpdateFromParam() {
  const int saved = updating_;
  updating_ = 1;
  // Unlike the one-line editor this has no null check, so without a node the text is replaced by
  // ReadString's fresh string.
  SetText(ReadString(node_, paramIndex_));
  updating_ = saved;
}

// ---- apStringStatic

apStringStatic::apStringStatic(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                               unsigned int paramIndex)
    : Orvane::OVStaticText(Orvane::OVRect{0, 0, 1, 1}, "", *window, 0),
      node_(node),
      paramIndex_(paramIndex) {
  apContain(this, container);
  UpdateFromParam();
}

apStringStatic::~apStringStatic() = default;

void apStringStatic::Enable() {
  apParamWidget::Enable();
  Orvane::OVStaticText::Enable();
}

void apStringStatic::Disable() {
  apParamWidget::Disable();
  Orvane::OVStaticText::Disable();
}

// Nothing is written back from here; the text changes only when this is called, so a caller that
// changes the parameter has to refresh the row.
void apStringStatic::UpdateFromParam() {
  const int saved = updating_;
  updating_ = 1;
  SetText(ReadString(node_, paramIndex_));
  updating_ = saved;
}
