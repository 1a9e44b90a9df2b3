// Fuzzes the favourite node classes reader: any bytes load without a crash into distinct,
// non-empty names of one line each, and the list saved from them loads back the same.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lvlib/networkview/node_chooser_class_tree.h"
#include "orvane/files/file.h"

namespace {

std::vector<std::string> Names(const LV2NodeChooserClassTree& tree) {
  std::vector<std::string> names;
  for (const LV2NodeChooserEntry& entry : tree.GetFavouriteEntries())
    names.push_back(entry.className.Str());
  return names;
}

// The favourites file of a configuration folder of the process's own.
const std::string& FavouritesPath(const LV2NodeChooserClassTree& tree) {
  static const std::string path = [&tree] {
    std::string folder = "/tmp/favourites_fuzz_XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // The application makes its data folder at start-up; the tree never does.
    for (const char* below : {"/Brightfold-Software", "/Brightfold-Software/Lumivale-4"})
      if (mkdir((folder + below).c_str(), 0700) != 0) std::abort();
    Orvane::OVFile file;
    std::string full;
    if (!tree.GetFavouritesFile(true, file) || !file.GetFullPath(full)) std::abort();
    return full;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LV2NodeChooserClassTree tree;
  const std::string& path = FavouritesPath(tree);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  tree.LoadFavourites();
  const std::vector<std::string> loaded = Names(tree);
  for (size_t i = 0; i < loaded.size(); ++i) {
    const std::string& name = loaded[i];
    if (name.empty() || name.size() > 1023) std::abort();
    if (name.find_first_of("\r\n") != std::string::npos) std::abort();
    for (size_t j = 0; j < i; ++j)
      if (loaded[j] == name) std::abort();
  }
  tree.SaveFavourites();
  tree.LoadFavourites();
  if (Names(tree) != loaded) std::abort();
  return 0;
}
