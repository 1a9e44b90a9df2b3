// OVGUIControlObject: the description of one "control" or "tabPanel" element with every
// property the file can set; tabs controls and tab panels hold further controls.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/graphics/rect.h"
#include "orvane/resources/gui_base_object.h"

namespace Orvane::details {

// The control kinds a "type" attribute names; 8 is a tab panel, 5 and 25 are never set.
enum OVGUIControlKind : uint32_t {
  kOVGUIPushButton = 1,
  kOVGUIEditText = 2,
  kOVGUIStaticText = 3,
  kOVGUIRadioButton = 4,
  kOVGUICheckBox = 6,
  kOVGUITabs = 7,
  kOVGUITabPanel = 8,
  kOVGUIPicture = 9,
  kOVGUISlider = 10,
  kOVGUIGroupBox = 11,
  kOVGUIPopupList = 12,
  kOVGUIProgressBar = 13,
  kOVGUISeparatorLine = 14,
  kOVGUIUserRect = 15,
  kOVGUIList = 16,
  kOVGUIList1D = 17,
  kOVGUIListHierarchic = 18,
  kOVGUIDisclosureTriangle = 19,
  kOVGUIPanelButton = 20,
  kOVGUIMenuPanelButton = 21,
  kOVGUIColourButton = 22,
  kOVGUIStepper = 23,
  kOVGUIImageWell = 24,
  kOVGUIURLStaticText = 26,
  kOVGUIMultilineEditText = 27,
};

class OVGUIControlObject : public OVGUIBaseObject {
 public:
  // Also switches the framework's debug messages on for the rest of the process.
  OVGUIControlObject();

  bool IsThisYou(const OVSignature& signature) const {
    return signature.code == this->signature.code && signature.number == this->signature.number;
  }
  // The label recorded for that tab; false and an empty text when there is none.
  bool GetTabPanelName(uint32_t index, std::string& name) const;
  // The window reanimator makes this control, then each child makes itself, depth first;
  // true whatever was made.
  bool CreateYourself() const;

  // Attribute sets of the elements inside a control.
  bool ParseControlTag(const char** attributes);
  // Stores what it can; problems only print their message.
  bool ParseTabPanelTag(const char** attributes);
  bool ParseSignatureTag(const char** attributes);
  bool ParseBoundsTag(const char** attributes);
  bool ParseFontTag(const char** attributes);
  bool ParsePopupMenuIdentifierTag(const char** attributes);
  bool ParseTabInfoTag(const char** attributes);

  // Text properties, one piece of text at a time; a refused piece leaves the value.
  bool ParseTitleTag(const char* text, int length);
  bool ParseInitialValueTag(const char* text, int length);
  bool ParseMaximumValueTag(const char* text, int length);
  bool ParseMinimumValueTag(const char* text, int length);
  bool ParseIsVisibleTag(const char* text, int length);
  bool ParseIsActiveTag(const char* text, int length);
  bool ParseIsDefaultTag(const char* text, int length);
  bool ParseTooltipTag(const char* text, int length);
  bool ParseRadioButtonGroupTag(const char* text, int length);
  bool ParseNumTabPanelsTag(const char* text, int length);
  bool ParseSliderOrientationTag(const char* text, int length);
  bool ParseSliderNumTicksTag(const char* text, int length);
  bool ParseIsLiveTag(const char* text, int length);
  bool ParsePanelButtonBehaviourTag(const char* text, int length);
  bool ParsePanelButtonHasMenuTag(const char* text, int length);
  bool ParsePanelButtonMenuOrientationTag(const char* text, int length);
  bool ParsePanelButtonBevelSizeTag(const char* text, int length);
  bool ParseListTypeTag(const char* text, int length);
  bool ParseListHasColumnHeadersTag(const char* text, int length);
  bool ParseImageNameTag(const char* text, int length);
  bool ParseIsSmallTag(const char* text, int length);
  bool ParseURL(const char* text, int length);

  // What the file described, read by the window builder.
  uint32_t controlKind = 0;
  OVSignature signature{0, 0};
  std::string title;
  OVRect bounds;
  int32_t minimumValue = 0;
  int32_t maximumValue = 0;
  int32_t initialValue = 0;
  int32_t numTabPanels = 0;
  bool visible = true;
  bool active = true;
  bool defaultButton = false;
  std::string tooltip;
  uint32_t radioButtonGroup = 0;
  uint8_t textAlignment = 1;  // 1 left, 2 centre, 3 right
  uint32_t fontType = 1;      // 1 normal, 3 small
  OVSignature popupMenuSignature{0, 0};
  bool live = false;
  std::string imageName;
  bool small = false;
  OVSignature tabPanelOwner{0, 0};
  int32_t tabPanelIndex = 0;  // 1 for the first tab
  std::map<uint32_t, std::string> tabNames;
  uint8_t sliderPointing = 0;  // 0 "noPoint", 1 "down"
  bool sliderHasTicks = false;
  uint32_t sliderTickCount = 0;
  uint8_t panelButtonBehaviour = 0;  // 0 "normal", 1 "toggles", 2 "sticky"
  bool panelButtonHasMenu = false;
  uint8_t panelButtonMenuOrientation = 0;  // 0 "bottom", 1 "right"
  uint8_t panelButtonBevelSize = 0;        // 0 "normal", 1 "small", 2 "large"
  int32_t listType = 1;
  bool listHasColumnHeaders = false;
  std::string url;
};

}  // namespace Orvane::details
