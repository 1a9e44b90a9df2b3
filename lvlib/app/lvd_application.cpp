// The application object.
#include "lvlib/app/lvd_application.h"

#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/remote/rpc_server.h"
#include "orvane/core/main.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"

namespace {
constexpr const char* kRunStartedLine = "<<<### APP RUN STARTED ###>>>";
// Mixed case such as "Lvd" is not a project.
constexpr const char* kProjectFileExtensions[] = {"lvd", "LVD", "xml", "XML"};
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

void LVDApplication::OpenExternallyProvidedFiles(const Orvane::OVArgumentList& files) {
  if (files.empty()) return;
  // Opening needs the application's main window with its project; until it takes over here
  // every file is kept. Later hand-overs add to the earlier ones, so none is lost.
  keptFiles_.insert(keptFiles_.end(), files.begin(), files.end());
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
