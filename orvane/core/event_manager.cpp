// The event manager singleton.
#include "orvane/core/event_manager.h"

#include <cstring>

#include "orvane/core/application.h"
#include "orvane/core/commander.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/core/thread_communicator.h"
#include "orvane/core/utilities.h"

namespace Orvane {

OVEventManager::OVEventManager() { OVEventManager::CreateImplementation(); }

OVEventManager::~OVEventManager() = default;

void OVEventManager::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateEventManagerImp());
}

void OVEventManager::Run() {
  OVThreadCommunicator& communicator = OVApplication::Instance()->GetThreadCommunicator();
  // One registration only: a second would delete each posted control twice.
  if (!IsTalkingWith(&communicator))
    ListenTo(&communicator, kOVDeleteControlLaterMessage,
             OVMessageRouter<OVEventManager>(this, &OVEventManager::HandleDelayedControlDeletion));
  if (imp_) imp_->Run();
}

void OVEventManager::HandleDelayedControlDeletion(OVMessenger*, OVMessage& message) {
  const void* data = message.GetData();
  if (!data) return;
  OVObject* object = nullptr;
  std::memcpy(&object, data, sizeof(object));
  delete object;
}

void OVEventManager::Quit() {
  if (imp_) imp_->Quit();
}

void OVEventManager::ProcessEvents() {
  if (imp_) imp_->ProcessEvents();
}

void OVEventManager::ProcessPendingEvents() {}

void OVEventManager::RunModalLoopForDialog(OVDialog* dialog) {
  if (imp_) imp_->RunModalLoopForDialog(dialog);
}

void OVEventManager::ProcessEventsForModalDialog(OVDialog* dialog) {
  if (imp_) imp_->ProcessEventsForModalDialog(dialog);
}

void OVEventManager::EndModalLoopForDialog(OVDialog* dialog) {
  if (imp_) imp_->EndModalLoopForDialog(dialog);
}

uint32_t OVEventManager::GetCurrentModifierKeys() {
  return imp_ ? imp_->GetCurrentModifierKeys() : 0;
}

OVPoint OVEventManager::GetGlobalMousePosition() {
  return imp_ ? imp_->GetGlobalMousePosition() : OVPoint();
}

void OVEventManager::SetupCommandChain() {
  OVCommander* top = imp_ ? imp_->FindCommandChainTop() : nullptr;
  SetCommandChainTop(top ? top : OVApplication::Instance());
}

void OVEventManager::SetCommandChainTop(OVCommander* commander) {
  if (commander) gTopCommandChain = commander;
}

bool OVEventManager::VerifyCommandChain() {
  if (gTopCommandChain) return true;
  OVPrintDebugMessage(std::string("Command chain has failed."), std::string());
  return false;
}

void OVEventManager::AddMenuShortcut(const OVKeyEvent& keyEvent) { shortcuts_.push_back(keyEvent); }

bool OVEventManager::IsKeyAMenuShortcut(const OVKeyEvent& keyEvent) {
  for (const OVKeyEvent& shortcut : shortcuts_)
    if (shortcut.modifiers == keyEvent.modifiers && shortcut.keyCode == keyEvent.keyCode)
      return true;
  return false;
}

}  // namespace Orvane
