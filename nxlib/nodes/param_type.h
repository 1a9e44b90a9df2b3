// Parameter type codes, the pointer value type and the GUI layout entry values.
#pragma once

#include <cstdint>

// Stored as a 32-bit signed integer. Codes from 1000 up are GUI entries, not values; a layout
// entry with nxGuiHint value v has the code 2000 + v.
enum nxParamType : int32_t {
  kNxParamInt = 0,
  kNxParamDouble = 1,
  kNxParamVector = 2,
  kNxParamFCol = 3,  // nxManRgb
  kNxParamString = 4,
  kNxParamPtr = 5,
  kNxParamBool = 6,  // unsigned char, 0 or 1
  kNxParamFile = 7,  // nxFile: a file path or a node link
  kNxParam2Vector = 8,
  kNxParamFloat = 9,
  kNxParamPushButton = 1000,
  kNxParamGuiTab = 1001,
  kNxParamGuiLayout = 2000,
};

// The value of a pointer parameter.
typedef void* nxPtr;

// GUI layout entry values; the application's parameter editor gives them meaning, except that
// kNxGuiStaticText before a string parameter marks it as static text.
enum nxGuiHint : int32_t {
  kNxGuiIndent = 0,
  kNxGuiUnindent = 1,
  kNxGuiPushIndent = 2,
  kNxGuiPopIndent = 3,
  kNxGuiSameRow = 4,
  kNxGuiSameRowShared = 5,
  kNxGuiSeparator = 6,
  kNxGuiHorizontalSpacer = 7,
  kNxGuiAlignLeft = 8,
  kNxGuiAlignQuarter = 9,
  kNxGuiAlignCentre = 10,
  kNxGuiAlignThreeQuarters = 11,
  kNxGuiAlignRight = 12,
  kNxGuiNoLabel = 13,
  kNxGuiBeginHidden = 14,
  kNxGuiEndHidden = 15,
  kNxGuiEndTab = 16,
  kNxGuiNoAnimButton = 17,
  kNxGuiNoSlider = 18,
  kNxGuiNoStepper = 19,
  kNxGuiEndTabGroup = 22,
  kNxGuiBeginBoolGroup = 23,
  kNxGuiEndBoolGroup = 24,
  kNxGuiBoolAsCheckBox = 25,
  kNxGuiStaticText = 26,
  kNxGuiBeginLabelGroup = 27,
  kNxGuiEndLabelGroup = 28,
  kNxGuiNotInLabelGroup = 29,
  kNxGuiOwnLabelGroup = 30,
  kNxGuiReadOnly = 31,
  kNxGuiSameRow47 = 32,
};

inline bool nxIsGuiParamType(int32_t type) { return type >= kNxParamPushButton; }
