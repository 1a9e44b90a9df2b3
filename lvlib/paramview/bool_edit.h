// The boolean editors of parameter rows: a check box, or a radio button of a bool group.
#pragma once

#include <cstdint>

#include "lvlib/paramview/param_widget.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/radio_button.h"

class nxBase;

class apBoolEdit : public Orvane::OVCheckBox, public apParamWidget {
 public:
  apBoolEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
             unsigned int paramIndex);
  ~apBoolEdit() override;
  // Writes the box's value (forced) unless it is showing the parameter.
  void ValueChanged() override;
  void Enable() override;
  void Disable() override;
  void UpdateFromParam() override;

 private:
  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int updating_ = 0;
};

// All buttons built with one group variable form one radio group.
class apBoolGroupEdit : public Orvane::OVRadioButton, public apParamWidget {
 public:
  apBoolGroupEdit(Orvane::OVControl* container, Orvane::OVWindow* window, uint32_t& group,
                  nxBase* node, unsigned int paramIndex);
  ~apBoolGroupEdit() override;
  // Commits only this button's own parameter.
  void ValueChanged() override;
  void Enable() override;
  void Disable() override;
  void UpdateFromParam() override;

 private:
  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int updating_ = 0;
};
