// The framework's application object.
#include "orvane/core/application.h"

#include "orvane/core/event_manager.h"
#include "orvane/core/platform_factory.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {

namespace {
constexpr const char* kDefaultApplicationName = "OrvaneBundle";
}  // namespace

OVApplication::OVApplication() {
  OVEventManager::Instance()->SetCommandChainTop(this);
  name_ = kDefaultApplicationName;
  OVApplication::CreateImplementation();
}

OVApplication::~OVApplication() = default;

void OVApplication::HandleCommand(const OVCommand& command) {
  if (command.IsThisYou(kOVUndoCommand))
    OVUndoManager::Instance()->Undo();
  else if (command.IsThisYou(kOVRedoCommand))
    OVUndoManager::Instance()->Redo();
  else if (command.IsThisYou(kOVToggleFloatingWindowsCommand))
    OVWindowManager::Instance()->ToggleFloatingWindows();
  else
    OVCommander::HandleCommand(command);
}

void OVApplication::EnableMenuItems() {
  OVMenuManager* menus = OVMenuManager::Instance();
  menus->EnableMenuItemsForCommand(OVCommand(kOVApplicationCommand2));
  menus->EnableMenuItemsForCommand(OVCommand(kOVApplicationCommand3));
  menus->EnableMenuItemsForCommand(OVCommand(kOVApplicationCommand1));
  if (OVWindowManager::Instance()->GetNumFloatingWindows() != 0)
    menus->EnableMenuItemsForCommand(OVCommand(kOVToggleFloatingWindowsCommand));
  OVCommander::EnableMenuItems();
}

void OVApplication::SetApplicationName(const std::string& name) { name_ = name; }

std::string OVApplication::GetApplicationName() const { return name_; }

std::string OVApplication::GetApplicationNameForDisplay() const {
  std::string display;
  display.reserve(name_.size());
  for (size_t i = 0; i < name_.size(); ++i) {
    if (name_[i] != '-') {
      display += name_[i];
    } else if (i + 1 < name_.size() && name_[i + 1] == '-') {
      display += '-';
      ++i;
    } else {
      display += ' ';
    }
  }
  return display;
}

bool OVApplication::PreFrameworkInit(const OVArgumentList&) { return true; }

void OVApplication::OpenExternallyProvidedFiles(const OVArgumentList&) {}

bool OVApplication::Quit() {
  if (!CanYouQuit()) return false;
  quitting_ = true;
  if (OVWindow* window = GetMainWindow()) window->RequestClose();
  OVEventManager::Instance()->Quit();
  return true;
}

bool OVApplication::CanYouQuit() { return true; }

void OVApplication::CustomEventLoopStep() {}

void OVApplication::InitFramework() {
  OVWindowManager::Instance();
  OVEventManager::Instance();
}

bool OVApplication::InitApplication(const OVArgumentList&) { return true; }

void OVApplication::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateApplicationImp(this) : nullptr);
  if (imp_) imp_->InitImplementation();
}

void OVApplication::PostFrameworkInit() {}

void OVApplication::StartMeUp(const OVArgumentList& args) {
  if (!PreFrameworkInit(args)) return;
  InitFramework();
  PostFrameworkInit();
  if (!InitApplication(args)) return;
  OVEventManager::Instance()->Run();
}

bool OVApplication::DoYouHaveAMainWindow() const { return GetMainWindow() != nullptr; }

OVWindow* OVApplication::GetMainWindow() const {
  return OVWindowManager::Instance()->GetBaseMainWindow();
}

void OVApplication::InitThreadCommunicator() {
  if (threadCommunicatorInitialised_) return;
  threadCommunicator_.Initialise();
  threadCommunicatorInitialised_ = true;
}

OVThreadCommunicator& OVApplication::GetThreadCommunicator() {
  InitThreadCommunicator();
  return threadCommunicator_;
}

}  // namespace Orvane
