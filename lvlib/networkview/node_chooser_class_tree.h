// LV2NodeChooserClassTree: the catalogue of creatable node classes behind the node palettes and
// the "Node Palette" menu: categories from the classes' type paths, class and preset entries,
// category ids and the user's favourites file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/core/commander.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class nxBase;
class nxClassPool;
namespace Orvane {
class OVCommand;
class OVFile;
class OVMenu;
class OV1DHierarchicList;
}  // namespace Orvane

// The command code of the menu items that open a palette; the command number is a category id.
constexpr uint32_t kNodeChooserCommandCode = Orvane::OVFourCharCode("CLST");
// Stands for the favourites wherever a category id is expected.
constexpr uint32_t kNodeChooserFavouritesID = 8000000;
constexpr uint32_t kNodeChooserRootID = 1;
// The root's name and the component SplitPath gives for "/".
constexpr char kNodeChooserRootName[] = "!#ROOT#!";

// The root, a category, or a class entry (the registered class or a preset).
struct LV2NodeChooserEntry {
  // Takes the next value of the one process-wide serial counter; copies keep the serial.
  LV2NodeChooserEntry();

  bool IsCategory() const { return name.Length() != 0 && className.Length() == 0; }
  bool IsClass() const { return className.Length() != 0; }

  uint32_t serial;
  nxString name;  // a category's own path component; a class entry's category name
  nxString path;  // categories only: "/" for the root, else the parent's path + "/" + name
  nxString className;
  nxString displayName;
  nxString parentName;  // categories only
  std::vector<LV2NodeChooserEntry> children;
  nxString iconName;  // empty when the category has none
};

class LV2NodeChooserClassTree : public Orvane::OVMessenger,
                                public Orvane::OVSingleton<LV2NodeChooserClassTree> {
 public:
  // Makes a preset's nodes and answers them, first the one to select.
  using PresetFunction = std::function<std::vector<nxBase*>()>;
  struct Preset {
    PresetFunction create;
    nxString name;
    nxString path;  // the category path given at registration
  };

  LV2NodeChooserClassTree();
  // Saves the favourites only when they were loaded and changed since: the command line never
  // loads them, and saving an empty set there would wipe the user's file.
  ~LV2NodeChooserClassTree() override;

  // Registers a preset under a category path; a second registration of a name is ignored.
  void AddClassAtPath(const nxString& path, const nxString& name, const PresetFunction& create);
  bool HasPreset(const nxString& name) const;
  // The preset's nodes; empty when there is no such preset or it has no function.
  std::vector<nxBase*> CreatePreset(const nxString& name) const;
  // Null when there is no such preset.
  const Preset* FindPreset(const nxString& name) const;
  // Ordered by byte comparison of the names.
  const std::map<nxString, Preset>& GetPresets() const { return presets_; }

  // Categories, class entries, sorting, icons and ids from the class pool and the presets, then
  // the favourites. Called once; later classes or presets do not appear.
  void Build();
  void Build(const nxClassPool& pool);

  // "" gives nothing, "/" the root's name; a leading "/" is skipped, a trailing one adds
  // nothing, and adjacent ones give an empty component.
  static std::vector<nxString> SplitPath(const nxString& path);

  const LV2NodeChooserEntry& GetRoot() const { return root_; }
  // Empty when no category has the id.
  nxString GetPathForID(uint32_t id) const;
  // 0 when no category has the path.
  uint32_t GetIDForPath(const nxString& path) const;
  // Every category below the root, depth-first, a category before its sub-categories.
  std::vector<LV2NodeChooserEntry> GetAllCategories() const;
  // The category's own class entries, then those of its sub-categories, recursively.
  std::vector<LV2NodeChooserEntry> GetClassesInCategory(const nxString& path) const;
  // One entry per favourite, in the order they were added.
  std::vector<LV2NodeChooserEntry> GetFavouriteEntries() const;
  bool IsFavourite(const nxString& className) const;

  void AddFavourite(const nxString& className, bool save);
  void RemoveFavourite(const nxString& className);
  void LoadFavourites();
  void SaveFavourites();
  bool GetFavouritesFile(bool create, Orvane::OVFile& file) const;

  // The "Node Palette" menu: favourites, all nodes, a separator and the category items.
  void FillNodeMenu(Orvane::OVMenu& menu) const;
  // Appends the "All Nodes" row with the category rows below it.
  void FillCategoryList(Orvane::OV1DHierarchicList& list) const;

  // A new palette for the main window, on the category whose id is the command's number.
  void OpenNodeChooserWindow(const Orvane::OVCommand& command);
  // Reopens every palette remembered in the preferences, then forgets them all: they store
  // themselves again, under new ids, when the main window next closes.
  void RestoreNodeChooserWindows();

 private:
  void FillCategoryItems(const LV2NodeChooserEntry& entry, Orvane::OVMenu& menu) const;
  void AppendCategoryRows(const LV2NodeChooserEntry& entry, uint32_t parentRow,
                          Orvane::OV1DHierarchicList& list) const;

  LV2NodeChooserEntry root_;
  std::map<uint32_t, nxString> categoryIDs_;
  std::map<nxString, Preset> presets_;
  std::map<uint32_t, nxString> favourites_;
  uint32_t nextFavourite_ = 1;
  bool favouritesLoaded_ = false;
  bool favouritesChanged_ = false;  // since the last load or save
  bool favouritesUnread_ = false;   // the last load failed part-way: the file is not saved over
};
