// The input binding manager: tables, look-ups, changes and descriptions.
#include "lvlib/bindings/input_binding_manager.h"

#include "lvlib/app/core.h"
#include "lvlib/bindings/custom_input_binding_parser.h"
#include "lvlib/bindings/customise_input_bindings_window.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/resources/resource_manager.h"

namespace {

// Returned as plain text, without translation, by the key and name look-ups for a value that is
// not registered. It is a non-empty string, so a caller cannot detect a miss by testing for empty.
constexpr const char* kNotFound = "Not found";
constexpr const char* kActionsTable = "BindingsActions";

std::string DisplayName(const std::string& keyName) {
  std::string text;
  Orvane::OVResourceManager::Instance()->CopyLocalisedString("", kActionsTable, keyName, text);
  return text;
}

// Event and table codes are unsigned while OVKeyCode is built from a signed value, so the cast is
// made here once for the look-ups.
Orvane::OVKeyCode Key(uint32_t code) { return Orvane::OVKeyCode(static_cast<int32_t>(code)); }

}  // namespace

// The bindings can go in before the action table is filled because AddDefaultBindings resolves
// names with the free function LV2InputActionForKeyName. ActionForKey reads actions_ and would
// answer kLV2NoInputAction for every name at this point.
LV2InputBindingManager::LV2InputBindingManager() {
  AddDefaultBindings();
  RegisterDomains();
  RegisterActions();
}

LV2InputBindingManager::~LV2InputBindingManager() {
  // A window still open would be left pointing at a manager that is gone.
  if (customiseWindow_ != nullptr) {
    // Listening ends before the delete, so a closed message sent while the window is torn down
    // cannot call HandleCustomiseWindowClosed on a manager that is being destroyed.
    StopListeningTo(customiseWindow_);
    delete customiseWindow_;
  }
}

// --- Domain and action tables ---

void LV2InputBindingManager::RegisterDomains() {
  // emplace ignores a value that is already present, so running this again adds nothing and
  // changes no name.
  for (const LV2InputDomainRow& row : kLV2InputDomainRows)
    domains_.emplace(static_cast<LV2InputDomain>(row.value), row.keyName);
}

void LV2InputBindingManager::RegisterAction(const LV2InputDomain& domain, const int32_t& group,
                                            const LV2InputAction& action,
                                            const std::string& keyName,
                                            const uint32_t& inputMethods) {
  // LV2InputActionInfo is filled by position, and its order differs from the parameter list:
  // inputMethods comes before keyName. A repeated action is dropped whole, so a second call cannot
  // update only its group or its methods.
  actions_.emplace(action, LV2InputActionInfo{domain, group, inputMethods, keyName});
}

void LV2InputBindingManager::RegisterActions() {
  for (const LV2InputActionRow& row : kLV2InputActionRows)
    RegisterAction(static_cast<LV2InputDomain>(row.domain), row.group,
                   static_cast<LV2InputAction>(row.value), row.keyName, row.inputMethods);
}

std::string LV2InputBindingManager::GetDomainKey(const LV2InputDomain& domain) const {
  const auto it = domains_.find(domain);
  return it != domains_.end() ? it->second : kNotFound;
}

std::string LV2InputBindingManager::GetActionKey(const LV2InputAction& action) const {
  const auto it = actions_.find(action);
  return it != actions_.end() ? it->second.keyName : kNotFound;
}

LV2InputDomain LV2InputBindingManager::DomainForKey(const std::string& keyName) const {
  // The map is walked in ascending order of value, so if two domains shared a key name the lower
  // value would be the answer.
  for (const auto& [domain, name] : domains_)
    if (name == keyName) return domain;
  return kLV2NoInputDomain;
}

LV2InputAction LV2InputBindingManager::ActionForKey(const std::string& keyName) const {
  for (const auto& [action, info] : actions_)
    if (info.keyName == keyName) return action;
  return kLV2NoInputAction;
}

std::string LV2InputBindingManager::GetDomainName(const LV2InputDomain& domain) const {
  const auto it = domains_.find(domain);
  return it != domains_.end() ? DisplayName(it->second) : kNotFound;
}

std::string LV2InputBindingManager::GetActionName(const LV2InputAction& action) const {
  const auto it = actions_.find(action);
  return it != actions_.end() ? DisplayName(it->second.keyName) : kNotFound;
}

int32_t LV2InputBindingManager::GetActionGroup(const LV2InputAction& action) const {
  // An unregistered action answers 0, the same as an action registered in group 0.
  // GetActionsForDomain relies on this method, so a bound but unregistered action turns up there
  // when group 0 is asked for.
  const auto it = actions_.find(action);
  return it != actions_.end() ? it->second.group : 0;
}

uint32_t LV2InputBindingManager::GetActionInputMethods(const LV2InputAction& action) const {
  const auto it = actions_.find(action);
  return it != actions_.end() ? it->second.inputMethods : 0;
}

std::set<LV2InputAction> LV2InputBindingManager::GetRegisteredActionsForDomain(
    const LV2InputDomain& domain, const int32_t& group) const {
  std::set<LV2InputAction> result;
  // Reads the action table and not the bindings, so an action with no input at all is still
  // listed. GetActionsForDomain is the counterpart that starts from the stored bindings.
  for (const auto& [action, info] : actions_)
    if (info.domain == domain && (group == kLV2AllActionGroups || info.group == group))
      result.insert(action);
  return result;
}

// --- Look-ups ---

LV2InputAction LV2InputBindingManager::ActionForMouseEvent(
    const LV2InputDomain& domain, const Orvane::OVMouseEvent& event) const {
  LV2InputBinding binding;
  // The event's own button is merged with allButtons, so a chord is looked up as one button set.
  // Button 4 with allButtons 1 gives 5, which with modifiers 2 is the zoom input of preset 2. A
  // button present in both counts once.
  binding.Set(domain, static_cast<int32_t>(event.button | event.allButtons), event.wheelDirection,
              event.wheelAxis, static_cast<int32_t>(event.modifiers), Orvane::OVKeyCode());
  return ActionForBinding(binding);
}

LV2InputAction LV2InputBindingManager::ActionForKeyEvent(const LV2InputDomain& domain,
                                                         const Orvane::OVKeyEvent& event) const {
  LV2InputBinding binding;
  // Modifiers take part in the match. With the default bindings, key 0x10008 in the 3D preview
  // means 3DPreviewDeleteKey without modifiers, reached through basicDeleteKey, but
  // 3DPreviewRestoreInstanceKey with modifiers 1, which is a binding of the preview itself.
  binding.Set(domain, 0, static_cast<int32_t>(event.modifiers), Key(event.keyCode));
  return ActionForBinding(binding);
}

LV2InputAction LV2InputBindingManager::ActionForBinding(const LV2InputBinding& binding) const {
  // The domain's own binding wins over a basic one on the same input. By default key 0x10029 is
  // basicFitView, yet the 3D preview binds it to 3DPreviewCentreOnFocusPoint, and that is the
  // answer there.
  const auto own = bindings_.find(binding);
  if (own != bindings_.end()) return own->second;
  // Only the domain of the copy changes, so the same input is looked up among the basic bindings.
  // When the caller already asked for the basic domain this finds nothing new, since basicIndex_
  // holds only entries that bindings_ has too.
  LV2InputBinding basic = binding;
  basic.domain = kLV2BasicDomain;
  const auto viaBasic = basicIndex_.find(basic);
  if (viaBasic == basicIndex_.end()) return kLV2NoInputAction;
  const auto standIn = bindings_.find(LV2InputBinding(binding.domain, viaBasic->second));
  return standIn != bindings_.end() ? standIn->second : kLV2NoInputAction;
}

LV2InputAction LV2InputBindingManager::ActionForInput(const LV2InputDomain& domain,
                                                      const uint32_t& buttons,
                                                      const uint32_t& modifiers,
                                                      const Orvane::OVKeyCode& key) const {
  LV2InputBinding binding;
  binding.Set(domain, static_cast<int32_t>(buttons), static_cast<int32_t>(modifiers), key);
  return ActionForBinding(binding);
}

LV2InputAction LV2InputBindingManager::GetMappedAction(const LV2InputBinding& binding) const {
  // Tells what is stored under exactly this binding, not what the input does. For the default
  // delete key in the network view this gives kLV2NoInputAction, while ActionForBinding gives
  // networkViewNodeDeleteKey.
  const auto it = bindings_.find(binding);
  return it != bindings_.end() ? it->second : kLV2NoInputAction;
}

bool LV2InputBindingManager::IsKeyBoundInDomain(const LV2InputDomain& domain,
                                                const Orvane::OVKeyCode& key) const {
  for (const auto& [binding, action] : bindings_) {
    if (binding.domain != domain) continue;
    // Mouse bindings carry an empty key code, so the question is meaningful only for a real key.
    if (binding.keyCode == key) return true;
    if (binding.basicAction != kLV2NoInputAction)
      for (const LV2InputBinding& basic : GetBindingsForAction(binding.basicAction))
        if (basic.keyCode == key) return true;
  }
  return false;
}

std::vector<LV2InputBinding> LV2InputBindingManager::GetBindingsForAction(
    const LV2InputAction& action) const {
  std::vector<LV2InputBinding> result;
  // Collects from every domain, in map order and not in the order the bindings were added.
  for (const auto& [binding, mapped] : bindings_)
    if (mapped == action) result.push_back(binding);
  return result;
}

bool LV2InputBindingManager::IsKeyBoundToAction(const LV2InputAction& action,
                                                const Orvane::OVKeyCode& key) const {
  for (const LV2InputBinding& binding : GetBindingsForAction(action))
    if (binding.keyCode == key) return true;
  return false;
}

uint32_t LV2InputBindingManager::GetActionModifierKeys(const LV2InputAction& action) const {
  uint32_t modifiers = 0;
  // The loop runs on after a match, so a later binding overwrites an earlier one. A result of 0
  // can mean either no binding or a last binding without modifiers.
  for (const auto& [binding, mapped] : bindings_)
    if (mapped == action) modifiers = static_cast<uint32_t>(binding.modifierKeys);
  return modifiers;
}

std::set<LV2InputAction> LV2InputBindingManager::GetActionsForDomain(const LV2InputDomain& domain,
                                                                     const int32_t& group) const {
  std::set<LV2InputAction> result;
  for (const auto& [binding, action] : bindings_)
    if (binding.domain == domain &&
        (group == kLV2AllActionGroups || GetActionGroup(action) == group))
      result.insert(action);
  return result;
}

bool LV2InputBindingManager::GetBindingDescriptions(const LV2InputDomain& domain,
                                                    const LV2InputAction& action,
                                                    bool includePlaceholders,
                                                    bool expandBasicActions,
                                                    std::vector<std::string>& texts) const {
  texts.clear();
  bool produced = false;
  for (const auto& [binding, mapped] : bindings_) {
    // Both tests are needed, because an action value may be bound in more than one domain and only
    // the requested one is described.
    if (binding.domain != domain || mapped != action) continue;
    // Hidden bindings are left out even when placeholders are asked for.
    if (binding.hidden) continue;
    if (binding.IsUnassigned() && !includePlaceholders) continue;
    if (binding.basicAction != kLV2NoInputAction) {
      // A basic-domain stand-in could lead back to itself; it is named, never expanded.
      if (expandBasicActions && domain != kLV2BasicDomain) {
        std::vector<std::string> basic;
        // The nested call asks for the basic domain, where the expansion test above fails, so the
        // recursion is one level deep. By default networkViewZoomInKey expands to two texts, one
        // for the wheel and one for key 0x1000C.
        if (GetBindingDescriptions(kLV2BasicDomain, binding.basicAction, includePlaceholders,
                                   expandBasicActions, basic)) {
          texts.insert(texts.end(), basic.begin(), basic.end());
          // Set only if the basic action yielded a text. basicWindowedZoomKey has no default
          // binding, so expanding networkViewWindowedZoomKey leaves texts empty and the answer
          // false.
          produced = true;
        }
      } else {
        texts.push_back("Basic: " + GetActionName(binding.basicAction));
        produced = true;
      }
      continue;
    }
    texts.push_back(binding.GetDescription());
    produced = true;
  }
  return produced;
}

std::string LV2InputBindingManager::JoinDescriptions(const std::vector<std::string>& texts,
                                                     const std::string& separator) {
  const std::string between = separator.empty() ? " or " : separator;
  std::string text;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The separator goes before each text but the first, so three texts a, b, c with an empty
    // separator give "a or b or c", and an empty list gives an empty string.
    if (i > 0) text += between;
    text += texts[i];
  }
  return text;
}

// --- Changes ---

void LV2InputBindingManager::SetBinding(const LV2InputBinding& binding,
                                        const LV2InputAction& action) {
  // Since the stored key is kept, a changed hidden flag takes effect only if the old binding is
  // removed before this call.
  bindings_[binding] = action;  // an equivalent key stays as stored
  if (binding.domain == kLV2BasicDomain) basicIndex_[binding] = action;
}

void LV2InputBindingManager::SetBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                                        const uint32_t& modifiers, const Orvane::OVKeyCode& key,
                                        const LV2InputAction& action, bool hidden) {
  SetBinding(domain, buttons, 0, 0, modifiers, key, action, hidden);
}

void LV2InputBindingManager::SetBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                                        const int32_t& wheelDirection, const int32_t& wheelAxis,
                                        const uint32_t& modifiers, const Orvane::OVKeyCode& key,
                                        const LV2InputAction& action, bool hidden) {
  LV2InputBinding binding;
  binding.Set(domain, static_cast<int32_t>(buttons), wheelDirection, wheelAxis,
              static_cast<int32_t>(modifiers), key);
  binding.hidden = hidden;
  SetBinding(binding, action);
}

// The basic action comes before the action here, while the matching AddBinding overload takes them
// the other way round. Both have the same type, so swapped arguments compile and bind the wrong
// pair.
void LV2InputBindingManager::SetBinding(const LV2InputDomain& domain,
                                        const LV2InputAction& basicAction,
                                        const LV2InputAction& action, bool hidden) {
  LV2InputBinding binding;
  binding.Set(domain, basicAction);
  binding.hidden = hidden;
  SetBinding(binding, action);
}

void LV2InputBindingManager::AddBinding(const LV2InputBinding& binding,
                                        const LV2InputAction& action) {
  // Leaving early keeps the two maps in step: a binding refused by bindings_ must not reach the
  // index with another action.
  if (!bindings_.emplace(binding, action).second) return;
  if (binding.domain == kLV2BasicDomain) basicIndex_.emplace(binding, action);
}

void LV2InputBindingManager::AddBinding(const LV2InputDomain& domain, const LV2InputAction& action,
                                        const uint32_t& buttons, const uint32_t& modifiers,
                                        const Orvane::OVKeyCode& key, bool hidden) {
  AddBinding(domain, action, buttons, 0, 0, modifiers, key, hidden);
}

void LV2InputBindingManager::AddBinding(const LV2InputDomain& domain, const LV2InputAction& action,
                                        const uint32_t& buttons, const int32_t& wheelDirection,
                                        const int32_t& wheelAxis, const uint32_t& modifiers,
                                        const Orvane::OVKeyCode& key, bool hidden) {
  LV2InputBinding binding;
  binding.Set(domain, static_cast<int32_t>(buttons), wheelDirection, wheelAxis,
              static_cast<int32_t>(modifiers), key);
  binding.hidden = hidden;
  AddBinding(binding, action);
}

void LV2InputBindingManager::AddBinding(const LV2InputDomain& domain, const LV2InputAction& action,
                                        const LV2InputAction& basicAction, bool hidden) {
  LV2InputBinding binding;
  binding.Set(domain, basicAction);
  binding.hidden = hidden;
  AddBinding(binding, action);
}

void LV2InputBindingManager::AddUnassignedBinding(const LV2InputDomain& domain,
                                                  const LV2InputAction& action) {
  // Only the domain is filled in, so the entry holds no input. It lets GetActionsForDomain list
  // the action, and GetBindingDescriptions reports it only when placeholders are wanted.
  LV2InputBinding binding;
  binding.domain = domain;
  AddBinding(binding, action);
}

void LV2InputBindingManager::RemoveBinding(const LV2InputBinding& binding) {
  bindings_.erase(binding);
  // No domain test is needed: the domain is part of the key, so a binding of another domain
  // matches nothing here, and erasing an absent key does nothing.
  basicIndex_.erase(binding);
}

void LV2InputBindingManager::RemoveBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                                           const uint32_t& modifiers,
                                           const Orvane::OVKeyCode& key) {
  RemoveBinding(
      LV2InputBinding(domain, static_cast<int32_t>(buttons), static_cast<int32_t>(modifiers), key));
}

void LV2InputBindingManager::RemoveBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                                           const int32_t& wheelDirection, const int32_t& wheelAxis,
                                           const uint32_t& modifiers,
                                           const Orvane::OVKeyCode& key) {
  RemoveBinding(LV2InputBinding(domain, static_cast<int32_t>(buttons), wheelDirection, wheelAxis,
                                static_cast<int32_t>(modifiers), key));
}

void LV2InputBindingManager::RemoveBindingsForAction(const LV2InputAction& action) {
  for (BindingMap* map : {&bindings_, &basicIndex_})
    for (auto it = map->begin(); it != map->end();)
      it = it->second == action ? map->erase(it) : std::next(it);
}

void LV2InputBindingManager::ClearBindings() {
  bindings_.clear();
  basicIndex_.clear();
}

// --- Presets by number ---

void LV2InputBindingManager::ApplyMouseButtonPreset(const unsigned int& preset) {
  switch (preset) {
    case 1:
      ApplyMouseButtonPreset1();
      break;
    case 2:
      ApplyMouseButtonPreset2();
      break;
    case 3:
      ApplyMouseButtonPreset3();
      break;
    case 4:
      ApplyMouseButtonPreset4();
      break;
    case 5:
      ApplyCustomBindingsPreset();
      break;
    default:
      break;  // no such preset: the bindings stay
  }
}

void LV2InputBindingManager::ApplyMouseButtonPresetFromPreferences() {
  const int32_t preset = LV2PreferencesManager::Instance()->GetPreferences().input_mousePreset;
  // A negative preference turns into a large unsigned number, such as -1 into 4294967295, and so
  // ends in the default case that changes nothing.
  ApplyMouseButtonPreset(static_cast<unsigned int>(preset));
}

void LV2InputBindingManager::ApplyCustomBindingsPreset() {
  // The custom file is read over preset 4, so an action the file does not change keeps its preset
  // 4 inputs.
  ApplyMouseButtonPreset4();
  // A failed read may have changed some actions already; preset 4 again discards that.
  if (!LV2CustomInputBindingParser::Instance()->ReadCustomBindings()) ApplyMouseButtonPreset4();
}

void LV2InputBindingManager::ResetCustomBindings() {
  // The live bindings are replaced first, because WriteCustomBindings takes no argument and works
  // from what the manager holds. The preset number in the preferences is not touched here.
  ApplyMouseButtonPreset4();
  WriteCustomBindings();
}

void LV2InputBindingManager::OpenCustomiseWindow() {
  // At most one customise window is tracked; a second request reuses it.
  if (customiseWindow_ != nullptr) {
    customiseWindow_->BringToFront();
    return;
  }
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (main == nullptr) return;
  auto* window = new LV2CustomiseInputBindingsWindow(main);
  window->Create();
  if (!window->IsBuilt()) {
    // Its description could not be read: it would never show nor close, and nobody else
    // holds it.
    delete window;
    return;
  }
  customiseWindow_ = window;
  customiseWindow_->Show();
  // This message keeps customiseWindow_ valid. The window deletes itself on closing, so without
  // the handler the next opening would call BringToFront on a deleted object and the destructor
  // would delete it again.
  ListenTo(customiseWindow_, Orvane::kOVWindowClosedMessage,
           Orvane::OVMessageRouter<LV2InputBindingManager>(
               this, &LV2InputBindingManager::HandleCustomiseWindowClosed));
}

// Only the pointer is dropped; a delete here would free the window twice.
void LV2InputBindingManager::HandleCustomiseWindowClosed() { customiseWindow_ = nullptr; }

void LV2InputBindingManager::Dump() const {
  Orvane::OVPrintMessage("");
  Orvane::OVPrintMessage("Dumping Input Binding Manager...");
  Orvane::OVPrintMessage("Num bindings = " + std::to_string(bindings_.size()));
  // The basic index is not printed, since its entries already appear in this map. Actions are
  // shown as numbers, not names.
  for (const auto& [binding, action] : bindings_) {
    Orvane::OVPrintMessage("Binding description strings for " + std::to_string(action));
    Orvane::OVPrintMessage(binding.GetDescription());
    binding.Dump();
    Orvane::OVPrintMessage("");
  }
  Orvane::OVPrintMessage("");
}
