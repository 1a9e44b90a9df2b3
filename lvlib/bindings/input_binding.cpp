// The input binding record.
#include "lvlib/bindings/input_binding.h"

#include <tuple>
#include <vector>

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/core/utilities.h"
#include "orvane/resources/resource_manager.h"

namespace {

constexpr const char* kStringsTable = "BindingsStrings";

uint32_t serialCounter = 1;  // the first placeholder takes 2

std::string Word(const char* key) {
  std::string text;
  Orvane::OVResourceManager::Instance()->CopyLocalisedString("", kStringsTable, key, text);
  return text;
}

void Join(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += "-";
  text += part;
}

struct BitWord {
  int32_t bit;
  const char* key;
};
// Modifiers in display order: system key, alt, control, shift.
const BitWord kModifierWords[] = {
    {8, "systemKey"}, {2, "altKey"}, {4, "controlKey"}, {1, "shiftKey"}};
const BitWord kButtonWords[] = {
    {1, "leftMouseButton"}, {2, "middleMouseButton"}, {4, "rightMouseButton"}};

template <size_t N>
std::string BitWords(int32_t bits, const BitWord (&words)[N]) {
  std::string text;
  for (const BitWord& w : words)
    if (bits & w.bit) Join(text, Word(w.key));
  return text;
}

}  // namespace

uint32_t LV2InputBinding::NextSerial() { return ++serialCounter; }

LV2InputBinding::LV2InputBinding() : unassigned(NextSerial()) {}

LV2InputBinding::LV2InputBinding(const LV2InputDomain& d, const LV2InputAction& basic)
    : domain(d), basicAction(basic) {}

LV2InputBinding::LV2InputBinding(const LV2InputDomain& d, int32_t buttons, int32_t modifiers,
                                 const Orvane::OVKeyCode& key)
    : domain(d), mouseButtons(buttons), modifierKeys(modifiers), keyCode(key) {}

LV2InputBinding::LV2InputBinding(const LV2InputDomain& d, int32_t buttons, int32_t direction,
                                 int32_t axis, int32_t modifiers, const Orvane::OVKeyCode& key)
    : domain(d),
      mouseButtons(buttons),
      mouseWheelDirection(direction),
      mouseWheelAxis(axis),
      modifierKeys(modifiers),
      keyCode(key) {}

void LV2InputBinding::Set(const LV2InputDomain& d, int32_t buttons, int32_t modifiers,
                          const Orvane::OVKeyCode& key) {
  Set(d, buttons, 0, 0, modifiers, key);
}

void LV2InputBinding::Set(const LV2InputDomain& d, int32_t buttons, int32_t direction, int32_t axis,
                          int32_t modifiers, const Orvane::OVKeyCode& key) {
  domain = d;
  basicAction = kLV2NoInputAction;
  mouseButtons = buttons;
  mouseWheelDirection = direction;
  mouseWheelAxis = axis;
  modifierKeys = modifiers;
  keyCode = key;
  unassigned = 0;
}

void LV2InputBinding::Set(const LV2InputDomain& d, const LV2InputAction& basic) {
  Set(d, 0, 0, 0, 0, Orvane::OVKeyCode());
  basicAction = basic;
}

bool LV2InputBinding::operator==(const LV2InputBinding& o) const {
  return !(*this < o) && !(o < *this) && hidden == o.hidden;
}

bool LV2InputBinding::operator<(const LV2InputBinding& o) const {
  const auto key = [](const LV2InputBinding& b) {
    return std::make_tuple(static_cast<int32_t>(b.domain), static_cast<int32_t>(b.basicAction),
                           b.mouseButtons, b.mouseWheelDirection, b.mouseWheelAxis, b.modifierKeys,
                           b.unassigned, b.keyCode.GetValue());
  };
  return key(*this) < key(o);
}

void LV2InputBinding::SetUnassigned(bool flag) { unassigned = flag ? NextSerial() : 0; }

std::string LV2InputBinding::GetDescription() const {
  if (unassigned != 0) return "not assigned";
  if (basicAction != kLV2NoInputAction) return "Basic action";
  std::string wheel;
  if (HasMouseWheel()) {
    if (mouseWheelAxis == kWheelAxisX)
      wheel = Word(mouseWheelDirection == kWheelLeft ? "mouseWheelXLeft" : "mouseWheelXRight");
    else
      wheel = Word(mouseWheelDirection == kWheelAway ? "mouseWheelYAway" : "mouseWheelYToward");
  }
  std::string key;
  if (HasKey()) key = Orvane::details::OVKeyMapper::Instance()->GetStringForKey(keyCode);
  std::string text;
  Join(text, BitWords(modifierKeys, kModifierWords));
  Join(text, BitWords(mouseButtons, kButtonWords));
  Join(text, wheel);
  Join(text, key);
  return text;
}

bool LV2InputBinding::Matches(const LV2InputBinding& other) const {
  if (basicAction == kLV2NoInputAction) return *this == other;
  LV2InputBinding probe = other;
  probe.domain = kLV2BasicDomain;
  for (const LV2InputBinding& b :
       LV2InputBindingManager::Instance()->GetBindingsForAction(basicAction))
    if (b == probe) return true;
  return false;
}

void LV2InputBinding::Dump() const {
  Orvane::OVPrintMessage("Dumping binding...");
  Orvane::OVPrintMessage(
      "Domain = " + std::to_string(domain) + ", basic action " + std::to_string(basicAction) +
      ", buttons = " + std::to_string(mouseButtons) + ", wheel direction = " +
      std::to_string(mouseWheelDirection) + ", wheel axis = " + std::to_string(mouseWheelAxis) +
      ", modifiers = " + std::to_string(modifierKeys) +
      ", key = " + std::to_string(keyCode.GetValue()) +
      ", hidden = " + (hidden ? "true" : "false") + ", unassigned = " + std::to_string(unassigned));
}

void LV2InputBinding::WriteXML(std::string& out, const std::string& indent) const {
  const std::string child = indent + "\t";
  const auto bit = [](int32_t bits, int32_t b) { return (bits & b) ? "\"1\"" : "\"0\""; };
  out += indent + "<binding>\n";
  if (basicAction != kLV2NoInputAction) {
    const std::string name = LV2InputBindingManager::Instance()->GetActionKey(basicAction);
    // An unregistered basic action has no key name to write (the manager answers "Not found").
    if (!name.empty() && name != "Not found")
      out += child + "<basicAction>" + name + "</basicAction>\n";
  }
  if (modifierKeys != 0)
    out += child + "<modifierKeys shift=" + bit(modifierKeys, kShift) +
           " altOption=" + bit(modifierKeys, kAlt) + " control=" + bit(modifierKeys, kControl) +
           " commandWindows=" + bit(modifierKeys, kSystemKey) + " />\n";
  if (mouseButtons != 0)
    out += child + "<mouseButtons left=" + bit(mouseButtons, kLeftButton) +
           " middle=" + bit(mouseButtons, kMiddleButton) +
           " right=" + bit(mouseButtons, kRightButton) + " />\n";
  if (mouseWheelAxis != 0) {
    const char* axis = mouseWheelAxis == 1 ? "x" : mouseWheelAxis == 2 ? "y" : "";
    out += child + "<mouseWheelAxis>" + axis + "</mouseWheelAxis>\n";
  }
  if (mouseWheelDirection != 0) {
    static const char* const kWords[] = {"", "toward", "away", "left", "right"};
    const char* word =
        mouseWheelDirection >= 1 && mouseWheelDirection <= 4 ? kWords[mouseWheelDirection] : "";
    out += child + "<mouseWheelDirection>" + word + "</mouseWheelDirection>\n";
  }
  if (HasKey())
    out += child + "<keyCode>" + std::to_string(static_cast<uint32_t>(keyCode.GetValue())) +
           "</keyCode>\n";
  if (hidden) out += child + "<hidden/>\n";
  if (unassigned != 0) out += child + "<unassigned/>\n";
  out += indent + "</binding>\n";
}
