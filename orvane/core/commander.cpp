// Commands and the commander chain.
#include "orvane/core/commander.h"

#include <algorithm>

namespace Orvane {

OVCommander* gTopCommandChain = nullptr;

OVCommand::~OVCommand() = default;

bool OVCommand::operator==(const OVCommand& other) const { return IsThisYou(other.signature_); }

bool OVCommand::IsThisYou(const OVSignature& signature) const {
  return signature_.code == signature.code && signature_.number == signature.number;
}

bool OVCommand::AreYouValid() const {
  return signature_.code != kOVNoCommandCode && signature_.number != 0;
}

bool OVCommand::CanUndo() const { return false; }

OVCommander::OVCommander(OVCommander* supervisor) : supervisor_(supervisor) {
  if (supervisor_) supervisor_->AddSubordinate(this);
}

OVCommander::~OVCommander() {
  if (supervisor_) supervisor_->RemoveSubordinate(this);
  for (OVCommander* sub : subordinates_) sub->ClearSupervisor();
  subordinates_.clear();
  // The chain top must not outlive its commander.
  if (gTopCommandChain == this) gTopCommandChain = nullptr;
}

void OVCommander::HandleCommand(const OVCommand& command) {
  if (supervisor_) supervisor_->HandleCommand(command);
}

void OVCommander::EnableMenuItems() {
  if (supervisor_) supervisor_->EnableMenuItems();
}

void OVCommander::AddSubordinate(OVCommander* commander) {
  if (commander) subordinates_.push_back(commander);
}

void OVCommander::RemoveSubordinate(OVCommander* commander) {
  if (!commander) return;
  subordinates_.erase(std::remove(subordinates_.begin(), subordinates_.end(), commander),
                      subordinates_.end());
}

bool OVFireCommand(const OVCommand& command) {
  if (!command.AreYouValid() || !gTopCommandChain) return false;
  gTopCommandChain->HandleCommand(command);
  return true;
}

}  // namespace Orvane
