// apVectorEdit: the editor of 3-vector and 2-vector parameter rows, one field and stepper per
// component; apCoordCopyPasteButton: its menu button that copies and pastes coordinates.
#pragma once

#include "lvlib/paramview/param_widget.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/graphics/colour.h"
#include "ovmessenger/messenger.h"

class nxBase;
class apVectorEdit;
namespace Orvane {
class OVEditText;
class OVStepper;
class OVWindow;
}  // namespace Orvane

// Command numbers of the coordinate button's menu.
enum apCoordCommand : uint32_t {
  kApCopyCoordinates = 86,
  kApPasteCoordinates = 87,
};

class apCoordCopyPasteButton : public Orvane::OVMenuPanelButton {
 public:
  apCoordCopyPasteButton(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                         unsigned int paramIndex, apVectorEdit* vectorEdit);
  ~apCoordCopyPasteButton() override;
  // Paste only while the clipboard holds coordinates.
  void PrepareMenu() override;
  void ValueChanged() override;
  void RunCommand(const Orvane::OVCommand& command);

 private:
  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  apVectorEdit* vectorEdit_;  // not owned
};

class apVectorEdit : public Orvane::OVMessenger, public apParamWidget {
 public:
  apVectorEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
               unsigned int paramIndex, const unsigned char* noStepper);
  ~apVectorEdit() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void UpdateFromParam() override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void Enable() override;
  void Disable() override;
  void Place(int x, int y, int width, int height);

  int GetCount() const { return count_; }
  Orvane::OVEditText* GetField(int k) const { return k >= 0 && k < 3 ? fields_[k] : nullptr; }
  Orvane::OVStepper* GetStepper(int k) const { return k >= 0 && k < 3 ? steppers_[k] : nullptr; }
  apCoordCopyPasteButton* GetCoordButton() const { return coordButton_; }

 private:
  void Commit();
  void Step(int component, int direction);

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int updating_ = 0;
  int count_ = 3;
  // Controls of the container; they go with it.
  Orvane::OVEditText* fields_[3] = {nullptr, nullptr, nullptr};
  Orvane::OVStepper* steppers_[3] = {nullptr, nullptr, nullptr};
  Orvane::OVColour defaultTextColour_{0, 0, 0, 255};
  apCoordCopyPasteButton* coordButton_ = nullptr;
};
