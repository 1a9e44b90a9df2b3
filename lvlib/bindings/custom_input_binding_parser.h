// LV2CustomInputBindingParser: reads the custom bindings file into the binding manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "lvlib/bindings/input_binding.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVFile;
}

// The custom bindings file, "Custom Input Bindings.xml" in the application-data folder; made
// empty when missing. False when the folder, the reference or its path cannot be had.
bool LV2GetCustomBindingsPath(std::string& path);

// Every action that has a binding in the file gets exactly the file's bindings; the others
// keep theirs. Not re-entrant; main thread only.
class LV2CustomInputBindingParser : public Orvane::OVMessenger,
                                    public Orvane::OVSingleton<LV2CustomInputBindingParser> {
 public:
  static constexpr const char* kFileName = "Custom Input Bindings.xml";

  LV2CustomInputBindingParser();
  ~LV2CustomInputBindingParser() override;

  // True when the file was found, parsed to its end and raised no error.
  bool ReadCustomBindings();
  // The parse of the file's bytes, in one final call; the same answer as reading them.
  bool ParseCustomBindings(const char* data, size_t size);

  // Parse statuses.
  enum Status : int {
    kNormal = 1,
    kError = 2,  // sticky: the rest is ignored and the read fails
    kReadingWheelAxis = 3,
    kReadingWheelDirection = 4,
    kReadingKeyCode = 5,
    kReadingBasicAction = 6,
  };

  void StartElement(int& status, const char* name, const char** attributes);
  void EndElement(int& status, const char* name);
  void CharacterData(int& status, const std::string& text);

 private:
  void CommitBinding();

  bool insideBindings_ = false;
  LV2InputDomain currentDomain_ = kLV2NoInputDomain;
  LV2InputAction currentAction_ = kLV2NoInputAction;
  // (domain, action) pairs met in this read; an action is cleared at its first pair.
  std::set<std::pair<LV2InputDomain, LV2InputAction>> met_;
  std::unique_ptr<LV2InputBinding> binding_;
};
