// Entry point of the command-line renderer: builds the application's core factory and hands
// the command line to the framework.
#include <FreeImage.h>

#include "lvlib/app/lvd_core_factory.h"
#include "orvane/main.h"

namespace {

// FreeImage is ready before main runs and shut down after the last image, even when a render
// ends the process with exit(). Its own plug-in folder is not loaded.
struct FreeImageLifetime {
  FreeImageLifetime() { FreeImage_Initialise(FALSE); }
  ~FreeImageLifetime() { FreeImage_DeInitialise(); }
  FreeImageLifetime(const FreeImageLifetime&) = delete;
  FreeImageLifetime& operator=(const FreeImageLifetime&) = delete;
};
const FreeImageLifetime gFreeImage;

}  // namespace

int main(int argc, char** argv) {
  LVDCoreFactory factory;
  factory.CreateCoreObjects();
  return Orvane::OVMain(argc, argv);
}
