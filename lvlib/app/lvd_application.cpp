// The application object.
#include "lvlib/app/lvd_application.h"

#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/remote/rpc_server.h"
#include "orvane/core/main.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/windows/window_manager.h"

namespace {
constexpr const char* kRunStartedLine = "<<<### APP RUN STARTED ###>>>";
// Mixed case such as "Lvd" is not a project.
constexpr const char* kProjectFileExtensions[] = {"lvd", "LVD", "xml", "XML"};
constexpr const char* kOpeningProjectFile = "Opening a new project file ";
constexpr const char* kUnsavedBeforeOpening =
    "The current project has unsaved changes. Would you like to save the changes?";

apApplicationWindow* ApplicationMainWindow() {
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  return windows ? dynamic_cast<apApplicationWindow*>(windows->GetBaseMainWindow()) : nullptr;
}
}  // namespace

LVDApplication::LVDApplication() : mainRoutine_(&apMain) { SetApplicationName(kApplicationName); }

LVDApplication::~LVDApplication() = default;

LVDApplication* LVDApplication::GetInstance() {
  return dynamic_cast<LVDApplication*>(Orvane::OVApplication::Instance());
}

bool LVDApplication::InitApplication(const Orvane::OVArgumentList& args) {
  Orvane::OVPrintMessage(kRunStartedLine);

  // The main routine gets its own writable copies, null-terminated like a process's argv.
  std::vector<std::vector<char>> copies;
  copies.reserve(args.size());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) {
    copies.emplace_back(arg.c_str(), arg.c_str() + arg.size() + 1);
    argv.push_back(copies.back().data());
  }
  argv.push_back(nullptr);

  InitThreadCommunicator();
  const int argc = static_cast<int>(args.size());
  const int result = mainRoutine_(argc, argc > 0 ? argv.data() : nullptr);
  Orvane::OVMainSetExitCondition(result);

  ListenTo(&rpcPollTimer_, Orvane::kOVTimerFiredMessage,
           Orvane::OVMessageRouter<LVDApplication>(this, &LVDApplication::HandleRpcTimer));
  rpcPollTimer_.Start(1, Orvane::kOVTimebaseMilliseconds, false);
  return result == 0;
}

void LVDApplication::CustomEventLoopStep() { apRpcServer::Instance().Poll(); }

void LVDApplication::HandleRpcTimer(Orvane::OVMessenger*, Orvane::OVMessage&) {
  apRpcServer::Instance().Poll();
}

bool LVDApplication::CanYouQuit() {
  apApplicationWindow* window = ApplicationMainWindow();
  return window ? window->CanYouClose() : true;
}

void LVDApplication::OpenExternallyProvidedFiles(const Orvane::OVArgumentList& files) {
  if (files.empty()) return;
  apApplicationWindow* window = ApplicationMainWindow();
  if (!window) {
    // Later hand-overs add to the earlier ones, so none is lost before the window exists.
    keptFiles_.insert(keptFiles_.end(), files.begin(), files.end());
    return;
  }
  Orvane::OVFileManager* fileManager = Orvane::OVFileManager::Instance();
  for (const std::string& name : files) {
    Orvane::OVFile file;
    if (!fileManager || fileManager->CreateFileFromPath(name, file, false) != 0) continue;
    std::string extension;
    if (!file.GetExtension(extension) || !LVDIsProjectFileExtension(extension)) continue;
    std::string path;
    if (!file.GetFullPath(path)) continue;
    if (!window->ConfirmStopRendering(kOpeningProjectFile)) return;
    apProject* project = window->GetProject();
    if (project && project->IsModified() != 0) {
      const int answer = apSaveDiscardCancel(window, kUnsavedBeforeOpening);
      if (answer == 2) continue;
      if (answer == 0) {
        window->SaveProject();
        project = window->GetProject();
        if (project && project->IsModified() != 0) continue;
      }
    }
    window->OpenProjectFile(nxString(path.c_str()));
  }
}

void LVDApplication::ProcessStartupExternallyProvidedFiles() {
  if (keptFiles_.empty()) return;
  // Taken out first: files that still cannot be opened are kept again, not dropped.
  Orvane::OVArgumentList files = std::move(keptFiles_);
  keptFiles_.clear();
  OpenExternallyProvidedFiles(files);
}

bool LVDIsProjectFileExtension(const std::string& extension) {
  for (const char* accepted : kProjectFileExtensions)
    if (extension == accepted) return true;
  return false;
}
