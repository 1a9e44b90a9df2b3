// lv_resource_probe: looks shipped resources up as the program does, in the resource folder beside
// its own executable, and prints where it found them.
//   lv_resource_probe DESCRIPTION TABLE KEY
// Prints "description DESCRIPTION: PATH" when the GUI description is found and parses, and
// "string TABLE KEY: TEXT" when the string table is found and holds the key. Status 0 when both
// are found, 1 when either is missing, 2 on a usage error.
#include <cstdio>
#include <string>

#include "lvlib/app/lvd_core_factory.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/resource_manager.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lv_resource_probe DESCRIPTION TABLE KEY\n");
    return 2;
  }
  LVDCoreFactory factory;
  factory.CreateCoreObjects();
  Orvane::OVResourceManager* resources = Orvane::OVResourceManager::Instance();
  int status = 0;
  // An empty resource folder is the application's own, as for the program's windows.
  std::string path;
  if (resources->GetResourcePath("", argv[1], "gui", path) &&
      Orvane::details::OVGUIParserManager::Instance()->CreateTreeFromFile("", argv[1]) != 0) {
    std::printf("description %s: %s\n", argv[1], path.c_str());
  } else {
    std::fprintf(stderr, "ERROR: lv_resource_probe: no description %s\n", argv[1]);
    status = 1;
  }
  std::string text;
  if (resources->CopyLocalisedString("", argv[2], argv[3], text)) {
    std::printf("string %s %s: %s\n", argv[2], argv[3], text.c_str());
  } else {
    std::fprintf(stderr, "ERROR: lv_resource_probe: no string %s in %s\n", argv[3], argv[2]);
    status = 1;
  }
  return status;
}
