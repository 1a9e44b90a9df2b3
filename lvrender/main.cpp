// Entry point of the command-line renderer: builds the application's core factory and hands
// the command line to the framework.
#include "orvane/core/main.h"
#include "lvlib/app/lvd_core_factory.h"

int main(int argc, char** argv) {
  LVDCoreFactory factory;
  factory.CreateCoreObjects();
  return Orvane::OVMain(argc, argv);
}
