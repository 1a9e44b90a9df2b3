// The framework's entry.
#include "orvane/core/main.h"

#include <cstdio>
#include <exception>

#include "orvane/core/application.h"
#include "orvane/core/utilities.h"

namespace Orvane {

namespace details {
// Drives one run of the application: takes the singleton, echoes and collects the arguments, and
// hands them to StartMeUp. The exit status travels through this global, so the value stored last
// is what a normal return answers.
int32_t gMainExitCondition = 0;
}  // namespace details

void OVMainSetExitCondition(int32_t code) { details::gMainExitCondition = code; }

namespace {
// A run ended by an exception never reports success.
int32_t FailedExitCondition(const char* what) {
  std::fprintf(stderr, "ERROR: %s\n", what);
  std::fflush(stderr);
  // With 0 stored a failure answers 1; with 3 stored it answers 3.
  return details::gMainExitCondition != 0 ? details::gMainExitCondition : 1;
}
}  // namespace

int32_t OVMain(int argc, char** argv) {
  try {
    OVApplication* application = OVApplication::Instance();
    OVArgumentList args;
    // A negative argc would turn into a huge size_t, so it reserves 0.
    args.reserve(argc > 0 ? static_cast<size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) {
      std::string arg = argv[i] ? argv[i] : "";
      OVPrintMessage(arg);
      args.push_back(std::move(arg));
    }
    application->StartMeUp(args);
  } catch (const std::exception& e) {
    return FailedExitCondition(e.what());
  } catch (...) {
    return FailedExitCondition("unknown exception");
  }
  return details::gMainExitCondition;
}

}  // namespace Orvane
