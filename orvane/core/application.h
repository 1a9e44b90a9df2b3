// The framework's application object: root of the command chain and owner of the start-up
// sequence that OVMain runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvane/core/application_imp.h"
#include "orvane/core/commander.h"
#include "orvane/core/singleton.h"
#include "orvane/core/thread_communicator.h"

namespace Orvane {

class OVWindow;

using OVArgumentList = std::vector<std::string>;

class OVApplication : public OVCommander, public OVSingleton<OVApplication> {
 public:
  // Makes the event manager (to become the chain's top) and the platform object.
  OVApplication();
  ~OVApplication() override;

  // 12 Undo, 13 Redo and 14 toggling the floating windows; the rest climbs on.
  void HandleCommand(const OVCommand& command) override;
  void EnableMenuItems() override;

  virtual void SetApplicationName(const std::string& name);
  virtual std::string GetApplicationName() const;
  // '-' becomes a space and "--" one '-'.
  virtual std::string GetApplicationNameForDisplay() const;
  // False stops start-up before the framework is set up.
  virtual bool PreFrameworkInit(const OVArgumentList& args);
  virtual void OpenExternallyProvidedFiles(const OVArgumentList& files);
  // Answers whether quitting began.
  virtual bool Quit();
  virtual bool CanYouQuit();
  virtual void CustomEventLoopStep();
  // Makes the window manager and the event manager.
  virtual void InitFramework();
  // False stops start-up before the event loop.
  virtual bool InitApplication(const OVArgumentList& args);
  virtual void CreateImplementation();
  virtual void PostFrameworkInit();

  // PreFrameworkInit, InitFramework, PostFrameworkInit, InitApplication, then the event loop.
  void StartMeUp(const OVArgumentList& args);

  bool DoYouHaveAMainWindow() const;
  OVWindow* GetMainWindow() const;
  // The first call initialises the communicator.
  void InitThreadCommunicator();
  OVThreadCommunicator& GetThreadCommunicator();
  bool IsQuitting() const { return quitting_; }

  details::OVApplicationImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVApplicationImp> imp_;
  std::string name_;
  OVThreadCommunicator threadCommunicator_;
  bool threadCommunicatorInitialised_ = false;
  bool quitting_ = false;
};

}  // namespace Orvane
