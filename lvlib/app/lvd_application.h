// LVDApplication: the application object whose start-up runs apMain.
#pragma once

#include <string>

#include "orvane/core/application.h"
#include "orvane/core/timer.h"

class LVDApplication : public Orvane::OVApplication {
 public:
  // The name that selects the application's preference set and resource folder.
  static constexpr const char* kApplicationName = "Lumivale-4";

  // The main routine InitApplication runs; apMain unless a test puts another in its place.
  using MainRoutine = int (*)(int argc, char** argv);

  LVDApplication();
  ~LVDApplication() override;

  // The framework's application as an LVDApplication; null when it is another class.
  static LVDApplication* GetInstance();

  // Prints the run-started line, runs the main routine on copies of the arguments, makes its
  // result the exit condition and starts the remote-control poll timer. True (go on into the
  // event loop) only when the main routine answered 0.
  bool InitApplication(const Orvane::OVArgumentList& args) override;
  // Each event-loop step serves the remote-control server once.
  void CustomEventLoopStep() override;
  void HandleRpcTimer(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // Quitting asks the application's main window, which may hold unsaved changes or a render.
  bool CanYouQuit() override;

  // Files handed over by the system are opened, in order, by the application's main window;
  // until there is one they are kept. Only project extensions are opened, a refused render
  // stop leaves the rest unopened, and unsaved changes are offered for saving first.
  void OpenExternallyProvidedFiles(const Orvane::OVArgumentList& files) override;
  // Called once the main window exists: hands the kept files on and forgets them.
  void ProcessStartupExternallyProvidedFiles();
  const Orvane::OVArgumentList& GetKeptFiles() const { return keptFiles_; }

  const Orvane::OVTimer& GetRpcPollTimer() const { return rpcPollTimer_; }
  void SetMainRoutine(MainRoutine routine) { mainRoutine_ = routine; }

 private:
  Orvane::OVArgumentList keptFiles_;
  Orvane::OVTimer rpcPollTimer_;
  MainRoutine mainRoutine_;
};

// Whether a file with this extension (without the dot) is opened as a project when the system
// hands it over: exactly "lvd", "LVD", "xml" or "XML".
bool LVDIsProjectFileExtension(const std::string& extension);
