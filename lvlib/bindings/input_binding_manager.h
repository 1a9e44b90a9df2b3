// LV2InputBindingManager: every input binding, and which action an input means in a view.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lvlib/bindings/input_action.h"
#include "lvlib/bindings/input_binding.h"
#include "orvane/core/event.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class LV2CustomiseInputBindingsWindow;

// The application-wide singleton of bindings, the domain and action tables, the defaults and
// the mouse-button presets. Main thread only; nothing is locked. Every query answers copies.
class LV2InputBindingManager : public Orvane::OVMessenger,
                               public Orvane::OVSingleton<LV2InputBindingManager> {
 public:
  using BindingMap = std::map<LV2InputBinding, LV2InputAction>;

  // The default bindings, then the domain and action tables; reads no preference or file.
  LV2InputBindingManager();
  ~LV2InputBindingManager() override;

  // Domain and action tables.
  void RegisterDomains();
  // The first registration of a value stays.
  void RegisterAction(const LV2InputDomain& domain, const int32_t& group,
                      const LV2InputAction& action, const std::string& keyName,
                      const uint32_t& inputMethods);
  void RegisterActions();
  // "Not found" for an unregistered value.
  std::string GetDomainKey(const LV2InputDomain& domain) const;
  std::string GetActionKey(const LV2InputAction& action) const;
  // Exact, case-sensitive; 0 when no key name equals the text.
  LV2InputDomain DomainForKey(const std::string& keyName) const;
  LV2InputAction ActionForKey(const std::string& keyName) const;
  // From the string table "BindingsActions", the key name when the table lacks it.
  std::string GetDomainName(const LV2InputDomain& domain) const;
  std::string GetActionName(const LV2InputAction& action) const;
  int32_t GetActionGroup(const LV2InputAction& action) const;
  uint32_t GetActionInputMethods(const LV2InputAction& action) const;
  // Registered actions of the domain in the group (1: every group), ascending.
  std::set<LV2InputAction> GetRegisteredActionsForDomain(const LV2InputDomain& domain,
                                                         const int32_t& group) const;

  // Look-ups.
  LV2InputAction ActionForMouseEvent(const LV2InputDomain& domain,
                                     const Orvane::OVMouseEvent& event) const;
  LV2InputAction ActionForKeyEvent(const LV2InputDomain& domain,
                                   const Orvane::OVKeyEvent& event) const;
  // The domain's own binding, else the domain's stand-in for the basic action of the input.
  LV2InputAction ActionForBinding(const LV2InputBinding& binding) const;
  LV2InputAction ActionForInput(const LV2InputDomain& domain, const uint32_t& buttons,
                                const uint32_t& modifiers, const Orvane::OVKeyCode& key) const;
  // Without the basic fallback.
  LV2InputAction GetMappedAction(const LV2InputBinding& binding) const;
  // Whatever the modifiers; through the basic actions the domain's stand-ins name.
  bool IsKeyBoundInDomain(const LV2InputDomain& domain, const Orvane::OVKeyCode& key) const;
  std::vector<LV2InputBinding> GetBindingsForAction(const LV2InputAction& action) const;
  // A binding of the action uses the key, whatever its modifiers.
  bool IsKeyBoundToAction(const LV2InputAction& action, const Orvane::OVKeyCode& key) const;
  // The modifiers of the action's last binding in map order; 0 when it has none.
  uint32_t GetActionModifierKeys(const LV2InputAction& action) const;
  // Actions with a stored binding in the domain (placeholders and hidden ones count).
  std::set<LV2InputAction> GetActionsForDomain(const LV2InputDomain& domain,
                                               const int32_t& group) const;
  // Emptied first; true when a text was produced. Basic-domain stand-ins are never expanded,
  // so a chain of basic actions cannot recurse.
  bool GetBindingDescriptions(const LV2InputDomain& domain, const LV2InputAction& action,
                              bool includePlaceholders, bool expandBasicActions,
                              std::vector<std::string>& texts) const;
  // " or " unless the separator is non-empty.
  static std::string JoinDescriptions(const std::vector<std::string>& texts,
                                      const std::string& separator);

  // Changes; each keeps the basic index in step.
  // An equivalent stored binding keeps itself (and its hidden flag) and takes the action.
  void SetBinding(const LV2InputBinding& binding, const LV2InputAction& action);
  void SetBinding(const LV2InputDomain& domain, const uint32_t& buttons, const uint32_t& modifiers,
                  const Orvane::OVKeyCode& key, const LV2InputAction& action, bool hidden);
  void SetBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                  const int32_t& wheelDirection, const int32_t& wheelAxis,
                  const uint32_t& modifiers, const Orvane::OVKeyCode& key,
                  const LV2InputAction& action, bool hidden);
  void SetBinding(const LV2InputDomain& domain, const LV2InputAction& basicAction,
                  const LV2InputAction& action, bool hidden);
  // Nothing changes when an equivalent binding is stored.
  void AddBinding(const LV2InputBinding& binding, const LV2InputAction& action);
  void AddBinding(const LV2InputDomain& domain, const LV2InputAction& action,
                  const uint32_t& buttons, const uint32_t& modifiers, const Orvane::OVKeyCode& key,
                  bool hidden);
  void AddBinding(const LV2InputDomain& domain, const LV2InputAction& action,
                  const uint32_t& buttons, const int32_t& wheelDirection, const int32_t& wheelAxis,
                  const uint32_t& modifiers, const Orvane::OVKeyCode& key, bool hidden);
  void AddBinding(const LV2InputDomain& domain, const LV2InputAction& action,
                  const LV2InputAction& basicAction, bool hidden);
  void AddUnassignedBinding(const LV2InputDomain& domain, const LV2InputAction& action);
  void RemoveBinding(const LV2InputBinding& binding);
  void RemoveBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                     const uint32_t& modifiers, const Orvane::OVKeyCode& key);
  void RemoveBinding(const LV2InputDomain& domain, const uint32_t& buttons,
                     const int32_t& wheelDirection, const int32_t& wheelAxis,
                     const uint32_t& modifiers, const Orvane::OVKeyCode& key);
  void RemoveBindingsForAction(const LV2InputAction& action);
  void ClearBindings();

  // Defaults and presets.
  void AddDefaultBindings();
  void ApplyMouseButtonPreset1();
  void ApplyMouseButtonPreset2();
  void ApplyMouseButtonPreset3();
  void ApplyMouseButtonPreset4();
  // Preset 4 with the custom bindings file over it; preset 4 alone when the file fails.
  void ApplyCustomBindingsPreset();
  // 1 to 5; any other number changes nothing.
  void ApplyMouseButtonPreset(const unsigned int& preset);
  // The preference "input_mousePreset".
  void ApplyMouseButtonPresetFromPreferences();
  // Preset 4, written to the custom bindings file.
  void ResetCustomBindings();

  // The custom bindings file: its full text, and writing it to the application-data folder
  // (silently nothing when the folder or file cannot be had).
  std::string CustomBindingsText() const;
  void WriteCustomBindings() const;

  void Dump() const;

  // The customise window: brought to the front when open, else made over the application
  // window (nothing without one), created and shown.
  void OpenCustomiseWindow();
  // Forgets the window, which deletes itself as it closes.
  void HandleCustomiseWindowClosed();
  LV2CustomiseInputBindingsWindow* GetCustomiseWindow() const { return customiseWindow_; }

  const BindingMap& GetBindingMap() const { return bindings_; }
  const BindingMap& GetBasicIndex() const { return basicIndex_; }

 private:
  void ApplyPresetRows(int preset);
  void WriteDomainBindings(std::string& out, const LV2InputDomain& domain) const;
  void WriteActionBindings(std::string& out, const LV2InputDomain& domain,
                           const LV2InputAction& action) const;

  BindingMap bindings_;
  // Exactly the entries of bindings_ in the basic domain.
  BindingMap basicIndex_;
  std::map<LV2InputDomain, std::string> domains_;
  std::map<LV2InputAction, LV2InputActionInfo> actions_;
  // Deletes itself on closing; deleted with the manager when still open.
  LV2CustomiseInputBindingsWindow* customiseWindow_ = nullptr;
};
