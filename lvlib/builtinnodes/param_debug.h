// ParamDebug: a function node of radio-grouped switches that exercises the GUI actions.
#pragma once

#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/scene/function.h"

// Built into the library but never registered, so no project holds one.
class ParamDebug : public nxFunction {
 public:
  class TestButton : public nxGuiPushButton {
   public:
    TestButton() { text_ = "Test"; }
    void OnClick() override {}
  };

  ParamDebug();
  ~ParamDebug() override;

  void OnParamChanged(int index, nxBase* changer) override;

 private:
  unsigned char bool1_ = 1;
  unsigned char bool2_ = 0;
  unsigned char bool3_ = 0;
  unsigned char boolA1_ = 1;
  unsigned char boolB1_ = 1;
  unsigned char boolB2_ = 0;
  unsigned char boolA2_ = 0;
  TestButton testButton_;  // "Test"; never declared as a parameter
};
