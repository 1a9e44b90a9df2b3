// Command signatures, commands and the commander chain they climb to the application.
#pragma once

#include <cstdint>
#include <vector>

#include "ovmessenger/messenger.h"

namespace Orvane {

// A four-character code as one 32-bit value, the first character in the most significant byte.
constexpr uint32_t OVFourCharCode(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

struct OVSignature {
  uint32_t code = 0;
  uint32_t number = 0;
};

constexpr OVSignature OVCreateSignature(uint32_t code, uint32_t number) { return {code, number}; }

// "****": the code of a command that names nothing.
constexpr uint32_t kOVNoCommandCode = OVFourCharCode("****");
// The code of the framework's standard commands.
constexpr uint32_t kOVStandardCommandCode = OVFourCharCode("orvn");

// Standard commands; 1 to 3 are the application's own, always enabled by the application.
constexpr OVSignature kOVApplicationCommand1 = {kOVStandardCommandCode, 1};
constexpr OVSignature kOVApplicationCommand2 = {kOVStandardCommandCode, 2};
constexpr OVSignature kOVApplicationCommand3 = {kOVStandardCommandCode, 3};
constexpr OVSignature kOVCutCommand = {kOVStandardCommandCode, 4};
constexpr OVSignature kOVCopyCommand = {kOVStandardCommandCode, 5};
constexpr OVSignature kOVPasteCommand = {kOVStandardCommandCode, 6};
constexpr OVSignature kOVDeleteCommand = {kOVStandardCommandCode, 7};
constexpr OVSignature kOVDuplicateCommand = {kOVStandardCommandCode, 8};
constexpr OVSignature kOVSelectAllCommand = {kOVStandardCommandCode, 9};
constexpr OVSignature kOVDeselectCommand = {kOVStandardCommandCode, 10};
constexpr OVSignature kOVCloseWindowCommand = {kOVStandardCommandCode, 11};
constexpr OVSignature kOVUndoCommand = {kOVStandardCommandCode, 12};
constexpr OVSignature kOVRedoCommand = {kOVStandardCommandCode, 13};
constexpr OVSignature kOVToggleFloatingWindowsCommand = {kOVStandardCommandCode, 14};
constexpr OVSignature kOVMinimiseCommand = {kOVStandardCommandCode, 15};
constexpr OVSignature kOVMaximiseCommand = {kOVStandardCommandCode, 16};

class OVCommand : public OVObject {
 public:
  OVCommand() : signature_(OVCreateSignature(kOVNoCommandCode, 0)) {}
  explicit OVCommand(const OVSignature& signature) : signature_(signature) {}
  OVCommand(uint32_t code, uint32_t number) : signature_(OVCreateSignature(code, number)) {}
  OVCommand(const OVCommand&) = default;
  OVCommand& operator=(const OVCommand&) = default;
  ~OVCommand() override;

  virtual bool operator==(const OVCommand& other) const;
  virtual bool IsThisYou(const OVSignature& signature) const;
  virtual bool AreYouValid() const;
  virtual bool CanUndo() const;

  const OVSignature& GetSignature() const { return signature_; }

 private:
  OVSignature signature_;
};

// A link of the command chain. Supervisor and subordinates are not owned; destroying either
// end leaves no dangling link.
class OVCommander : public OVMessenger {
 public:
  OVCommander() = default;
  explicit OVCommander(OVCommander* supervisor);
  OVCommander(const OVCommander&) = delete;
  OVCommander& operator=(const OVCommander&) = delete;
  ~OVCommander() override;

  // Defaults climb to the supervisor; without one nothing happens.
  virtual void HandleCommand(const OVCommand& command);
  virtual void EnableMenuItems();

  void AddSubordinate(OVCommander* commander);
  void RemoveSubordinate(OVCommander* commander);
  void ClearSupervisor() { supervisor_ = nullptr; }
  OVCommander* GetSupervisor() const { return supervisor_; }
  const std::vector<OVCommander*>& GetSubordinates() const { return subordinates_; }

 private:
  OVCommander* supervisor_ = nullptr;
  std::vector<OVCommander*> subordinates_;
};

// The commander at the top of the chain (not owned); set through the event manager.
extern OVCommander* gTopCommandChain;

// Hands a valid command to the top of the chain; answers whether it was handed on.
bool OVFireCommand(const OVCommand& command);

}  // namespace Orvane
