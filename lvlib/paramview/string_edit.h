// The string editors of parameter rows: one-line and multi-line edit texts and static text,
// each the framework control itself.
#pragma once

#include "lvlib/paramview/param_widget.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/multiline_edit_text.h"
#include "orvane/controls/static_text.h"

class nxBase;

// Writes the text with nxWhoUser on every change; a text the node refuses is replaced at once
// by the parameter's real value. Also the text of file and node-link rows.
class apStringEdit : public Orvane::OVEditText, public apParamWidget {
 public:
  apStringEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
               unsigned int paramIndex);
  ~apStringEdit() override;
  void ValueChanged() override;
  void Enable() override;
  void Disable() override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void UpdateFromParam() override;
  nxBase* GetNode() const { return node_; }
  unsigned int GetParamIndex() const { return paramIndex_; }

 private:
  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int updating_ = 0;
};

// Printable ASCII and tabs.
class apStringMultilineEdit : public Orvane::OVMultilineEditText, public apParamWidget {
 public:
  apStringMultilineEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                        unsigned int paramIndex);
  ~apStringMultilineEdit() override;
  void ValueChanged() override;
  void Enable() override;
  void Disable() override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void UpdateFromParam() override;

 private:
  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int updating_ = 0;
};

class apStringStatic : public Orvane::OVStaticText, public apParamWidget {
 public:
  apStringStatic(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                 unsigned int paramIndex);
  ~apStringStatic() override;
  void Enable() override;
  void Disable() override;
  void UpdateFromParam() override;

 private:
  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int updating_ = 0;
};
