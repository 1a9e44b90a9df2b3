// OVGUIControlObject.
#include "orvane/resources/gui_control_object.h"

#include <cstring>

#include "orvane/core/utilities.h"
#include "orvane/resources/gui_parse_helpers.h"
#include "orvane/windows/window_reanimator.h"

namespace Orvane::details {

namespace {

// Turns the attributes and text of a control's description into fields, which the window
// reanimator then reads from the finished object. Words are looked up in small tables, while
// numbers, booleans, signatures and bounds go through shared parse helpers. Attribute parsers
// check the number of name and value pairs before they read any. Text parsers take a pointer and a
// length; title, tooltip and image name grow with each accepted piece, and the other text
// properties are replaced. CreateYourself uses the stored values and the child list, so it belongs
// after the parsing.
constexpr int kMaxTooltipPiece = 255;

// Pairs a word of the description with the number stored for it, so a further word needs only a
// further row.
struct NamedValue {
  const char* name;
  uint32_t value;
};

// The "type" values of "control", compared whole and case-sensitively.
constexpr NamedValue kControlKinds[] = {
    {"pushButton", kOVGUIPushButton},
    {"editText", kOVGUIEditText},
    {"staticText", kOVGUIStaticText},
    {"radioButton", kOVGUIRadioButton},
    {"checkBox", kOVGUICheckBox},
    {"tabs", kOVGUITabs},
    {"picture", kOVGUIPicture},
    {"slider", kOVGUISlider},
    {"groupBox", kOVGUIGroupBox},
    {"popupList", kOVGUIPopupList},
    {"progressBar", kOVGUIProgressBar},
    {"separatorLine", kOVGUISeparatorLine},
    {"userRect", kOVGUIUserRect},
    {"list", kOVGUIList},
    {"list1D", kOVGUIList1D},
    {"listHierarchic", kOVGUIListHierarchic},
    {"disclosureTriangle", kOVGUIDisclosureTriangle},
    {"panelButton", kOVGUIPanelButton},
    {"menuPanelButton", kOVGUIMenuPanelButton},
    {"colourButton", kOVGUIColourButton},
    {"stepper", kOVGUIStepper},
    {"imageWell", kOVGUIImageWell},
    {"URLStaticText", kOVGUIURLStaticText},
    {"multilineEditText", kOVGUIMultilineEditText},
};

// Both spellings of the middle alignment give 2, so later code sees no difference between them.
constexpr NamedValue kAlignments[] = {{"left", 1}, {"centre", 2}, {"center", 2}, {"right", 3}};
// The numbers are not row positions: "small" is 3 and no word gives 2.
constexpr NamedValue kFontTypes[] = {{"normal", 1}, {"small", 3}};
constexpr NamedValue kSliderPointings[] = {{"noPoint", 0}, {"down", 1}};
constexpr NamedValue kBehaviours[] = {{"normal", 0}, {"toggles", 1}, {"sticky", 2}};
// The same word can mean different numbers: "right" is 1 here but 3 in kAlignments, and "normal"
// is 1 for fonts but 0 for behaviours and bevels. The tables therefore have to stay apart.
constexpr NamedValue kMenuOrientations[] = {{"bottom", 0}, {"right", 1}};
constexpr NamedValue kBevelSizes[] = {{"normal", 0}, {"small", 1}, {"large", 2}};

// Taking the array by reference gives the row count N from its type, so a longer table needs no
// other change. The first matching row wins, and without a match value is not written, which lets
// a caller keep what it had.
template <size_t N>
bool Lookup(const NamedValue (&table)[N], const std::string& name, uint32_t& value) {
  for (const NamedValue& entry : table) {
    if (name != entry.name) continue;
    value = entry.value;
    return true;
  }
  return false;
}

// A whole piece of text from a word list; otherwise the message and the value stays.
template <size_t N>
bool ParseWord(const NamedValue (&table)[N], const char* text, int length, uint8_t& value,
               const char* title, const char* details) {
  uint32_t found = 0;
  // The piece is given by pointer and length, so the string is built from both instead of relying
  // on an ending null. The whole piece has to match: "down" is found, "down " with a trailing
  // space is refused.
  if (!Lookup(table, std::string(text, static_cast<size_t>(length)), found)) {
    OVPrintDebugMessage(title, details);
    return false;
  }
  // The target fields are one byte wide, so a table used here must keep its values at 255 or
  // below; the present ones go no higher than 2.
  value = static_cast<uint8_t>(found);
  return true;
}

int32_t PieceToInt(const char* text, int length) {
  // Starts at 0 so that the result is defined even if the helper stores nothing.
  int32_t value = 0;
  GUIGetSInt32(text, length, value);
  return value;
}

}  // namespace

OVGUIControlObject::OVGUIControlObject() : OVGUIBaseObject(kOVGUIControlKind) { OVSetDebugFlag(1); }

bool OVGUIControlObject::CreateYourself() const {
  OVWindowReanimator::Instance()->CreateControlFromObject(*this);
  // A null argument asks for the first child, and the null after the last sibling ends the walk.
  for (OVGUIBaseObject* child = GetNextChild(nullptr); child; child = GetNextChild(child)) {
    // The kind given at construction is what justifies the static_cast. A child of another kind is
    // skipped together with everything below it.
    if (child->GetKind() == kOVGUIControlKind)
      static_cast<OVGUIControlObject*>(child)->CreateYourself();
  }
  return true;
}

bool OVGUIControlObject::GetTabPanelName(uint32_t index, std::string& name) const {
  // Unlike operator[], find works on the const map and adds no empty label for an index that was
  // asked for but never named.
  auto found = tabNames.find(index);
  if (found == tabNames.end()) {
    name.clear();
    return false;
  }
  name = found->second;
  return true;
}

bool OVGUIControlObject::ParseControlTag(const char** attributes) {
  if (GUICountAttributes(attributes) == 0) {
    OVPrintDebugMessage("Error parsing Control tag", "Missing control attributes.");
    return false;
  }
  // Only the first pair is looked at, so "type" has to come first: an element that starts with
  // another name is refused even if "type" follows, and pairs after "type" are ignored.
  if (std::strcmp(attributes[0], "type") != 0) {
    OVPrintDebugMessage("Error parsing Control tag", "Unrecognised control attributes.");
    return false;
  }
  // Lookup writes controlKind only on a match, so an unknown type leaves the earlier kind in
  // place.
  if (!Lookup(kControlKinds, attributes[1], controlKind)) {
    OVPrintDebugMessage("Error parsing Control tag", "Unrecognised control type.");
    return false;
  }
  return true;
}

bool OVGUIControlObject::ParseTabPanelTag(const char** attributes) {
  // Set ahead of the checks, so the object counts as a tab panel even when its attributes are
  // refused.
  controlKind = kOVGUITabPanel;
  // The loop below reads three pairs, which are array elements 0 to 5, so fewer must be turned
  // away here. Pairs after the third are not read.
  if (GUICountAttributes(attributes) < 3) {
    OVPrintDebugMessage("Error parsing tab panel tag", "Missing tab panel attributes.");
    return false;
  }
  // The pairs may come in any order. Each is stored as soon as it is read, so an unknown name in
  // third place still leaves the first two values set.
  for (int i = 0; i < 3; ++i) {
    const char* name = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(name, "ownerKey") == 0) {
      tabPanelOwner.code = GUIGetFourCharCode(value);
    } else if (std::strcmp(name, "ownerID") == 0) {
      // A negative number wraps round in the unsigned field: -1 becomes 4294967295.
      tabPanelOwner.number = static_cast<uint32_t>(GUIGetSInt32(value));
    } else if (std::strcmp(name, "panelIndex") == 0) {
      tabPanelIndex = GUIGetSInt32(value);
    } else {
      OVPrintDebugMessage("Error parsing Tab panel tag", "Unrecognised Tab panel attributes.");
      return false;
    }
  }
  return true;
}

bool OVGUIControlObject::ParseSignatureTag(const char** attributes) {
  return GUIParseSignatureElement(attributes, signature);
}

bool OVGUIControlObject::ParseBoundsTag(const char** attributes) {
  return GUIParseBoundsElement(attributes, bounds);
}

// Reads the same attributes as ParseSignatureTag but fills a separate field, so the control's own
// signature is not touched.
bool OVGUIControlObject::ParsePopupMenuIdentifierTag(const char** attributes) {
  return GUIParseSignatureElement(attributes, popupMenuSignature);
}

bool OVGUIControlObject::ParseFontTag(const char** attributes) {
  if (GUICountAttributes(attributes) < 2) {
    OVPrintDebugMessage("Error parsing Control font tag", "Missing attributes.");
    return false;
  }
  // Both are stored from what the element gave: one named twice leaves the other 0.
  uint32_t alignment = 0, font = 0;
  for (int i = 0; i < 2; ++i) {
    const char* name = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(name, "align") == 0) {
      if (!Lookup(kAlignments, value, alignment)) {
        OVPrintDebugMessage("Error parsing Control font tag", "Unrecognised alignment parameter.");
        return false;
      }
    } else if (std::strcmp(name, "type") == 0) {
      if (!Lookup(kFontTypes, value, font)) {
        OVPrintDebugMessage("Error parsing Control font tag", "Unrecognised font type parameter.");
        return false;
      }
    } else {
      OVPrintDebugMessage("Error parsing Control font tag", "Unrecognised attribute.");
      return false;
    }
  }
  // The fields change only after both pairs were accepted, so a refused element leaves the earlier
  // alignment and font type. With "align" as "centre" and "type" as "small", they become 2 and 3.
  textAlignment = static_cast<uint8_t>(alignment);
  fontType = font;
  return true;
}

bool OVGUIControlObject::ParseTabInfoTag(const char** attributes) {
  if (GUICountAttributes(attributes) < 2) {
    OVPrintDebugMessage("Error parsing tab info tag", "Missing tab info attributes.");
    return false;
  }
  // -1 stands for an index not given, as 0 is accepted as a real one.
  int32_t index = -1;
  std::string name;
  for (int i = 0; i < 2; ++i) {
    const char* attribute = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(attribute, "index") == 0) {
      index = GUIGetSInt32(value);
    } else if (std::strcmp(attribute, "name") == 0) {
      name = value;
    } else {
      OVPrintDebugMessage("Error parsing tab info tag", "Unrecognised tab info attributes.");
      return false;
    }
  }
  // Refuses a missing or negative index and an empty label, without a message. Two "index" pairs
  // end here too, since the name is then still empty. The test has to precede the cast, which
  // would turn -1 into the key 4294967295.
  if (index < 0 || name.empty()) return false;
  tabNames.emplace(static_cast<uint32_t>(index), name);  // the first label of an index stays
  return true;
}

bool OVGUIControlObject::ParseTitleTag(const char* text, int length) {
  // An element's text can arrive in several pieces, so they are joined: "Sa" and then "ve" give
  // "Save".
  title.append(text, static_cast<size_t>(length));
  return true;
}

bool OVGUIControlObject::ParseInitialValueTag(const char* text, int length) {
  initialValue = PieceToInt(text, length);
  return true;
}

bool OVGUIControlObject::ParseMaximumValueTag(const char* text, int length) {
  maximumValue = PieceToInt(text, length);
  return true;
}

bool OVGUIControlObject::ParseMinimumValueTag(const char* text, int length) {
  minimumValue = PieceToInt(text, length);
  return true;
}

bool OVGUIControlObject::ParseIsVisibleTag(const char* text, int length) {
  return GUIGetBool(text, length, visible);
}

bool OVGUIControlObject::ParseIsActiveTag(const char* text, int length) {
  return GUIGetBool(text, length, active);
}

bool OVGUIControlObject::ParseIsDefaultTag(const char* text, int length) {
  return GUIGetBool(text, length, defaultButton);
}

bool OVGUIControlObject::ParseTooltipTag(const char* text, int length) {
  // The length is tested before the append, so a refused piece leaves the tooltip collected so far
  // unchanged.
  if (length > kMaxTooltipPiece) {
    OVPrintDebugMessage("Error parsing Control tooltip tag",
                        "The control tooltip string is too long. Must be less than 255 chars.");
    return false;
  }
  tooltip.append(text, static_cast<size_t>(length));
  return true;
}

bool OVGUIControlObject::ParseRadioButtonGroupTag(const char* text, int length) {
  // The group is unsigned, so a negative number in the text wraps round to a large one.
  radioButtonGroup = static_cast<uint32_t>(PieceToInt(text, length));
  return true;
}

bool OVGUIControlObject::ParseNumTabPanelsTag(const char* text, int length) {
  numTabPanels = PieceToInt(text, length);
  return true;
}

bool OVGUIControlObject::ParseSliderOrientationTag(const char* text, int length) {
  return ParseWord(kSliderPointings, text, length, sliderPointing,
                   "Error parsing Control slider orientation tag",
                   "Unrecognised orientation value.");
}

bool OVGUIControlObject::ParseSliderNumTicksTag(const char* text, int length) {
  sliderTickCount = static_cast<uint32_t>(PieceToInt(text, length));
  // The flag follows from the count, so no separate element is needed: 5 sets it, and 0 leaves it
  // as it was.
  if (sliderTickCount != 0) sliderHasTicks = true;
  return true;
}

bool OVGUIControlObject::ParseIsLiveTag(const char* text, int length) {
  return GUIGetBool(text, length, live);
}

// "sticky" stores 2, for example; a word outside the table prints the message, answers false and
// keeps the earlier behaviour.
bool OVGUIControlObject::ParsePanelButtonBehaviourTag(const char* text, int length) {
  return ParseWord(kBehaviours, text, length, panelButtonBehaviour,
                   "Error parsing Control panel button behaviour tag",
                   "Unrecognised behaviour value.");
}

bool OVGUIControlObject::ParsePanelButtonHasMenuTag(const char* text, int length) {
  return GUIGetBool(text, length, panelButtonHasMenu);
}

bool OVGUIControlObject::ParsePanelButtonMenuOrientationTag(const char* text, int length) {
  return ParseWord(kMenuOrientations, text, length, panelButtonMenuOrientation,
                   "Error parsing Control panel button menu orientation tag",
                   "Unrecognised orientation value.");
}

bool OVGUIControlObject::ParsePanelButtonBevelSizeTag(const char* text, int length) {
  return ParseWord(kBevelSizes, text, length, panelButtonBevelSize,
                   "Error parsing Control panel button bevel size tag",
                   "Unrecognised bevel size value.");
}

bool OVGUIControlObject::ParseListTypeTag(const char* text, int length) {
  listType = PieceToInt(text, length);
  // 0 is turned into 1, the field's default, so a reader of the field does not meet 0. Other
  // numbers pass unchanged, negative ones included.
  if (listType == 0) listType = 1;
  return true;
}

bool OVGUIControlObject::ParseListHasColumnHeadersTag(const char* text, int length) {
  return GUIGetBool(text, length, listHasColumnHeaders);
}

bool OVGUIControlObject::ParseImageNameTag(const char* text, int length) {
  // Joined piece by piece like the title, so a name split between two calls comes out whole.
  imageName.append(text, static_cast<size_t>(length));
  return true;
}

bool OVGUIControlObject::ParseIsSmallTag(const char* text, int length) {
  return GUIGetBool(text, length, small);
}

bool OVGUIControlObject::ParseURL(const char* text, int length) {
  url.assign(text, static_cast<size_t>(length));
  return true;
}

}  // namespace Orvane::details
