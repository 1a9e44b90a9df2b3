// The boolean editors.
#include "lvlib/paramview/bool_edit.h"

#include "nxlib/nodes/base.h"
#include "orvane/windows/window.h"

namespace {

// Shows a node's boolean parameter as a check box or radio button and writes the user's changes
// back. Both editors work alike: ValueChanged writes the control's value, and UpdateFromParam
// reads the parameter and sets the control with updating_ raised, so that this change is not
// written back as if the user had made it.
const Orvane::OVRect kStartBounds{0, 0, 18, 100};

// Any nonzero value is stored as 1.
void Write(nxBase* node, unsigned int index, int value) {
  if (node)
    node->SetParam(static_cast<int>(index), static_cast<unsigned char>(value != 0 ? 1 : 0),
                   nxWhoUser, true);
}

int Read(nxBase* node, unsigned int index) {
  // Starting from 0 makes a missing node, or a read that leaves the value alone, show as off.
  unsigned char value = 0;
  if (node) node->GetParam(static_cast<int>(index), value, nxWhoUser);
  return value != 0 ? 1 : 0;
}

}  // namespace

apBoolEdit::apBoolEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                       unsigned int paramIndex)
    : Orvane::OVCheckBox(kStartBounds, "", 0, *window, 0), node_(node), paramIndex_(paramIndex) {
  apContain(this, container);
  UpdateFromParam();
}

apBoolEdit::~apBoolEdit() = default;

void apBoolEdit::ValueChanged() {
  if (!updating_) Write(node_, paramIndex_, GetValue());
  Orvane::OVCheckBox::ValueChanged();
}

void apBoolEdit::Enable() {
  // Both base classes have their own Enable, so each has to be called by name; Disable does the
  // same.
  apParamWidget::Enable();
  Orvane::OVCheckBox::Enable();
}

void apBoolEdit::Disable() {
  apParamWidget::Disable();
  Orvane::OVCheckBox::Disable();
}

void apBoolEdit::UpdateFromParam() {
  if (!node_) return;
  // The old value is restored, not cleared, so a nested update leaves the outer one still guarded.
  const int saved = updating_;
  updating_ = 1;
  SetValue(Read(node_, paramIndex_), 1);
  updating_ = saved;
}

apBoolGroupEdit::apBoolGroupEdit(Orvane::OVControl* container, Orvane::OVWindow* window,
                                 uint32_t& group, nxBase* node, unsigned int paramIndex)
    : Orvane::OVRadioButton(kStartBounds, "", 0, group, *window, 0),
      node_(node),
      paramIndex_(paramIndex) {
  apContain(this, container);
  UpdateFromParam();
}

apBoolGroupEdit::~apBoolGroupEdit() = default;

void apBoolGroupEdit::ValueChanged() {
  if (!updating_) Write(node_, paramIndex_, GetValue());
  Orvane::OVRadioButton::ValueChanged();
}

void apBoolGroupEdit::Enable() {
  apParamWidget::Enable();
  Orvane::OVRadioButton::Enable();
}

void apBoolGroupEdit::Disable() {
  apParamWidget::Disable();
  Orvane::OVRadioButton::Disable();
}

void apBoolGroupEdit::UpdateFromParam() {
  if (!node_) return;
  const int saved = updating_;
  updating_ = 1;
  SetValue(Read(node_, paramIndex_), 1);
  updating_ = saved;
}
