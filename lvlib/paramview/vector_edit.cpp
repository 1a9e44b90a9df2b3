// The vector editor and its coordinate button.
#include "lvlib/paramview/vector_edit.h"

#include <string>

#include "lvlib/app/icon_manager.h"
#include "lvlib/app/value_clipboard.h"
#include "lvlib/paramview/anim_button.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// Edits a vector parameter through a row of text fields with optional steppers and a menu button
// that copies and pastes coordinates. Typing sends a message that makes Commit write the whole
// vector from the fields, while a stepper click makes Step change one component of the node's
// stored value. Paste writes to the node itself and then asks the editor to refresh.
// UpdateFromParam brings the node's value back into the fields, with updating_ raised so that the
// messages it causes are not committed.
Orvane::OVMenuItem CoordItem(const char* text, uint32_t number) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetCommand(Orvane::OVCommand(kApCommandCode, number));
  return item;
}

// A 2-vector travels as (x, 0, y).
bool ReadVector(nxBase* node, int index, nxVector& v, const nxBase* changer) {
  // The 2-vector (3, 7) comes out as (3, 0, 7), so its second component has to be taken from z.
  // When the read fails, v is left untouched and the result is false.
  if (node->ParamType(index) == kNxParam2Vector) {
    nx2Vector w;
    if (!node->GetParam(index, w, changer)) return false;
    v = nxVector(w.x, 0.0, w.y);
    return true;
  }
  return node->GetParam(index, v, changer);
}

}  // namespace

// ---- apCoordCopyPasteButton

apCoordCopyPasteButton::apCoordCopyPasteButton(Orvane::OVControl* container,
                                               Orvane::OVWindow* window, nxBase* node,
                                               unsigned int paramIndex, apVectorEdit* vectorEdit)
    : Orvane::OVMenuPanelButton(Orvane::OVRect{0, 0, 10, 10}, "", nullptr, 0, 1, *window, 0),
      node_(node),
      paramIndex_(paramIndex),
      vectorEdit_(vectorEdit) {
  apContain(this, container);
  auto* menu = new Orvane::OVMenu();
  menu->AppendAMenuItem(CoordItem("Copy coordinates", kApCopyCoordinates));
  menu->AppendAMenuItem(CoordItem("Paste coordinates", kApPasteCoordinates));
  SetMenu(*menu, 1);
  Orvane::OVBitmap icon;
  // If the icon can't be found only the image is left out; menu and tooltip do not depend on it.
  if (LV2IconManager::Instance()->GetIcon("coord_copypaste", icon)) SetImage(icon);
  SetTooltip("Copy/paste coordinates");
}

apCoordCopyPasteButton::~apCoordCopyPasteButton() = default;

// The clipboard can change between two uses of the menu, so the paste item is set anew here, on or
// off, instead of once in the constructor.
void apCoordCopyPasteButton::PrepareMenu() {
  Orvane::OVMenuPanelButton::PrepareMenu();
  Orvane::OVMenu* menu = GetMenu();
  if (!menu) return;
  menu->EnableMenuItem(Orvane::OVCommand(kApCommandCode, kApCopyCoordinates), true);
  const Orvane::OVCommand paste(kApCommandCode, kApPasteCoordinates);
  if (apCoordinatesOnClipboard())
    menu->EnableMenuItem(paste, true);
  else
    menu->DisableMenuItem(paste, true);
}

// The chosen menu item is the button's value, so a choice arrives here and is passed on as a
// command.
void apCoordCopyPasteButton::ValueChanged() {
  Orvane::OVMenuPanelButton::ValueChanged();
  RunCommand(GetMenuValueCommand());
}

void apCoordCopyPasteButton::RunCommand(const Orvane::OVCommand& command) {
  const Orvane::OVSignature& s = command.GetSignature();
  // Numbers count only together with kApCommandCode; number 86 under another code does nothing.
  if (!node_ || s.code != kApCommandCode) return;
  const int index = static_cast<int>(paramIndex_);
  if (s.number == kApCopyCoordinates) {
    apCopyParamCoordinates(node_, paramIndex_);
  } else if (s.number == kApPasteCoordinates) {
    nxVector v;
    // Without usable coordinates the parameter stays as it is and no refresh follows.
    if (!apPasteCoordinates(v)) return;
    // A 2-vector takes x and z and drops y, the reverse of ReadVector: pasting (3, 5, 7) stores
    // (3, 7). Other parameter types are not written.
    const int type = node_->ParamType(index);
    if (type == kNxParamVector)
      node_->SetParam(index, v, nxWhoUser, true);
    else if (type == kNxParam2Vector)
      node_->SetParam(index, nx2Vector(v.x, v.z), nxWhoUser, true);
    // Reads the value back from the node, so the fields show what it really holds after the paste.
    if (vectorEdit_) vectorEdit_->UpdateFromParam();
  }
}

// ---- apVectorEdit

apVectorEdit::apVectorEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                           unsigned int paramIndex, const unsigned char* noStepper)
    : node_(node), paramIndex_(paramIndex) {
  // Without a node the count stays 3. With a 2-vector the third field and stepper stay null, so
  // loops over them must stop at count_.
  if (node_ && node_->ParamType(static_cast<int>(paramIndex_)) == kNxParam2Vector) count_ = 2;
  for (int k = 0; k < count_; ++k) {
    fields_[k] = new Orvane::OVEditText(Orvane::OVRect{0, 0, 20, 60}, "", *window, 0);
    apContain(fields_[k], container);
  }
  defaultTextColour_ = fields_[0]->GetDefaultTextColour();
  // A null pointer means steppers are wanted; only a pointer to a non-zero value leaves them out.
  // They are made for all components or for none, which Place relies on.
  if (!(noStepper && *noStepper)) {
    for (int k = 0; k < count_; ++k) {
      steppers_[k] = new Orvane::OVStepper(Orvane::OVRect{0, 0, 22, 15}, 0, 0, 0, 1, *window, 0);
      apContain(steppers_[k], container);
    }
    // One click turns a rotation by 0.25; other parameters keep the step set elsewhere.
    if (node_ && node_->ParamName(static_cast<int>(paramIndex_)) == nxString("rotation"))
      step_ = 0.25;
  }
  // The button gets this editor so that it can refresh the fields after a paste.
  coordButton_ = new apCoordCopyPasteButton(container, window, node, paramIndex, this);
  for (int k = 0; k < count_; ++k) {
    ListenTo(fields_[k]);
    if (steppers_[k]) ListenTo(steppers_[k]);
  }
  // The fields are already being listened to, so filling them sends messages here; updating_ keeps
  // Commit from answering them.
  UpdateFromParam();
}

apVectorEdit::~apVectorEdit() = default;

void apVectorEdit::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  for (int k = 0; k < count_; ++k) {
    if (sender == fields_[k] && id == Orvane::kOVValueChangedMessage) {
      Commit();
      return;
    }
    // The null check comes first so that a message without a sender can't match a stepper that was
    // never made.
    if (steppers_[k] && sender == steppers_[k]) {
      if (id == Orvane::kOVStepperIncrementMessage) Step(k, 1);
      if (id == Orvane::kOVStepperDecrementMessage) Step(k, -1);
      return;
    }
  }
}

void apVectorEdit::Commit() {
  // UpdateFromParam fills the fields one after the other. Going from (1, 2, 3) to (4, 5, 6), a
  // commit after the first field would store the mixture (4, 2, 3).
  if (updating_ || !node_) return;
  const int index = static_cast<int>(paramIndex_);
  // The type passed must match the parameter's, 3-vector or 2-vector. The fields are not rewritten
  // here, so Commit itself leaves the user's typing alone.
  if (count_ == 3) {
    node_->SetParam(index,
                    nxVector(fields_[0]->GetTextAsFloat(), fields_[1]->GetTextAsFloat(),
                             fields_[2]->GetTextAsFloat()),
                    nxWhoUser, true);
  } else {
    node_->SetParam(index, nx2Vector(fields_[0]->GetTextAsFloat(), fields_[1]->GetTextAsFloat()),
                    nxWhoUser, true);
  }
}

void apVectorEdit::Step(int component, int direction) {
  if (!node_) return;
  const int index = static_cast<int>(paramIndex_);
  // direction is 1 or -1, so a rotation of 10 stepped down becomes 9.75.
  const double delta = direction * step_;
  if (count_ == 2) {
    nx2Vector v;
    if (!node_->GetParam(index, v, nxWhoSystem)) return;
    (component == 0 ? v.x : v.y) += delta;
    node_->SetParam(index, v, nxWhoUser, true);
  } else {
    nxVector v;
    if (!node_->GetParam(index, v, nxWhoSystem)) return;
    (component == 0 ? v.x : component == 1 ? v.y : v.z) += delta;
    node_->SetParam(index, v, nxWhoUser, true);
  }
  // The step changed only the node, so the fields have to be read again.
  UpdateFromParam();
}

void apVectorEdit::UpdateFromParam() {
  if (!node_) return;
  const int index = static_cast<int>(paramIndex_);
  const int saved = updating_;
  updating_ = 1;
  nxVector v;
  // A failed read keeps the old texts, but colours and the animation button are still refreshed
  // below.
  if (ReadVector(node_, index, v, nxWhoUser)) {
    // For a 2-vector ReadVector has put the second component in z, so (3, 0, 7) fills the two
    // fields with 3 and 7. The third entry is then not used.
    const double shown[3] = {v.x, count_ == 2 ? v.z : v.y, v.z};
    for (int k = 0; k < count_; ++k) {
      nxString text;
      // Six significant digits: 0.1234567 shows as 0.123457 and 1234567 as 1.23457e+06.
      fields_[k]->SetText(std::string(text.SetDouble(shown[k], "%.6g").Str()), 1);
    }
  }
  updating_ = saved;
  // Colours depend on the component and the current frame, so they are worked out again on each
  // refresh.
  for (int k = 0; k < count_; ++k)
    apColourParamText(node_, index, k, fields_[k], node_->GetCurrentFrame());
  RefreshAnimButton();
}

void apVectorEdit::SetReadOnly(const unsigned char& readOnly) {
  for (int k = 0; k < count_; ++k) fields_[k]->SetReadOnly(readOnly);
}

void apVectorEdit::Enable() {
  apParamWidget::Enable();
  for (int k = 0; k < count_; ++k) {
    fields_[k]->Enable();
    // Steppers may have been left out by the constructor, so each pointer is tested.
    if (steppers_[k]) steppers_[k]->Enable();
  }
  if (coordButton_) coordButton_->Enable();
}

void apVectorEdit::Disable() {
  apParamWidget::Disable();
  for (int k = 0; k < count_; ++k) {
    fields_[k]->Disable();
    if (steppers_[k]) steppers_[k]->Disable();
  }
  if (coordButton_) coordButton_->Disable();
}

void apVectorEdit::Place(int x, int y, int width, int height) {
  const int g = apMetric(1020, 8);
  const int buttonWidth = apMetric(1008, 16);
  const int buttonHeight = apMetric(1007, 20);
  const int fieldHeight = apMetric(1025, 20);
  // Without steppers the width is 0 and the field fills its column.
  const int stepperWidth = steppers_[0] ? apMetric(1031, 15) : 0;
  const int stepperHeight = apMetric(1032, 22);
  // One gap follows each column, the last one before the button. With width 264, a 16 wide button,
  // gaps of 8 and three components, (264 - 16 - 24) / 3 gives 74 and the columns start at x, x +
  // 82 and x + 164. The division's remainder of 2 widens the gap before the button.
  const int column = (width - buttonWidth - count_ * g) / count_;
  const int fieldTop = apCentredTop(y, height, fieldHeight);
  for (int k = 0; k < count_; ++k) {
    const int left = x + k * (column + g);
    fields_[k]->SetBoundsWidthHeight(left, fieldTop, column - stepperWidth, fieldHeight);
    // The stepper takes the right end of the column and is centred on the field. When it is taller
    // the offset is negative: (20 - 22) / 2 = -1 starts it one pixel above the field.
    if (steppers_[k])
      steppers_[k]->SetBoundsWidthHeight(left + column - stepperWidth,
                                         fieldTop + (fieldHeight - stepperHeight) / 2, stepperWidth,
                                         stepperHeight);
  }
  // Placed from the right edge, so the rounding of the columns does not move it.
  if (coordButton_)
    coordButton_->SetBoundsWidthHeight(
        x + width - buttonWidth, apCentredTop(y, height, buttonHeight), buttonWidth, buttonHeight);
}
