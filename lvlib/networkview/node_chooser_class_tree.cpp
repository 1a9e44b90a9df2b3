// The node class tree: categories, class and preset entries, ids, menus and favourites.
#include "lvlib/networkview/node_chooser_class_tree.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/app_utilities.h"
#include "lvlib/app/icon_manager.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "orvane/core/natural_order.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Incremented without a lock each time an entry is default-constructed, temporary entries
// included, so serials in the tree are not consecutive.
uint32_t gNextEntrySerial = 1;  // main thread only

constexpr char kHiddenPrefix[] = "hidden";
constexpr char kFavouritesRelativePath[][24] = {"Brightfold Software", "Lumivale 4",
                                                "Favourite Nodes.txt"};
// The reader keeps 1,023 characters of a line and its terminator.
constexpr int kFavouritesLineBuffer = 1024;

struct IconRule {
  const char* parent;  // null: matched by the category's own name
  const char* name;    // null: any name below the parent
  const char* icon;    // null: no icon
};
// First match wins; own names are tried before parents.
constexpr IconRule kIconRules[] = {
    {nullptr, "camera", "viewprojectcameras"},
    {nullptr, "function", "viewprojectshaders"},
    {nullptr, "heightfield_operator", "viewprojectterrain"},
    {nullptr, "lighting", "viewprojectlighting"},
    {nullptr, "micro_handler", nullptr},
    {nullptr, "object", "viewobject"},
    {nullptr, "population", "population_icon"},
    {nullptr, "render", "viewprojectrenderers"},
    {nullptr, "shader", "viewprojectshaders"},
    {nullptr, "water", "viewprojectwater"},
    {"shader", "atmosphere", "viewprojectatmosphere"},
    {"shader", nullptr, "viewprojectshaders"},
    {"function", nullptr, "viewprojectshaders"},
    {"displacement", "heightfield", "viewprojectterrainshaders"},
};

// The prefix is compared without regard to case from the very first character of the type, before
// any leading slash is stripped. Build applies this test twice, once for categories and once for
// entries, and the two must agree.
bool IsHiddenType(const nxString& type) {
  const size_t n = std::strlen(kHiddenPrefix);
  return type.Length() >= n && strncasecmp(type.Str(), kHiddenPrefix, n) == 0;
}

// A component names the entry itself when it equals its name, else its first child of that
// name; null when neither.
LV2NodeChooserEntry* FindComponent(LV2NodeChooserEntry& entry, const nxString& component) {
  // Testing the entry itself first folds repeated components: "shader/shader" ends at one
  // category. It also lets the root's name from SplitPath("/") stay at the root. Class entries
  // carry their category's name, so this test answers before the loop could mistake one of them
  // for a category.
  if (component == entry.name) return &entry;
  for (LV2NodeChooserEntry& child : entry.children)
    if (child.name == component) return &child;
  return nullptr;
}

// The entry a path reaches from the root without creating anything; null when a component
// finds nothing or the path has none.
LV2NodeChooserEntry* Walk(LV2NodeChooserEntry& root, const std::vector<nxString>& components) {
  if (components.empty()) return nullptr;
  LV2NodeChooserEntry* entry = &root;
  for (const nxString& component : components) {
    entry = FindComponent(*entry, component);
    if (!entry) return nullptr;
  }
  // The pointer leads into a children vector, so adding a sibling beside that entry may invalidate
  // it. Adding to the entry's own children, as Build does, is fine.
  return entry;
}

bool EntryBefore(const LV2NodeChooserEntry& a, const LV2NodeChooserEntry& b) {
  // Categories sort ahead of classes: when the kinds differ, a comes first exactly when it is not
  // a class.
  if (a.IsClass() != b.IsClass()) return !a.IsClass();
  // Classes are ordered by class name, not by the display name, so a list showing display names
  // can look out of order.
  if (a.IsClass()) return Orvane::OVNaturalOrderCompare(a.className.Str(), b.className.Str()) < 0;
  return Orvane::OVNaturalOrderCompare(a.name.Str(), b.name.Str()) < 0;
}

void SortChildren(LV2NodeChooserEntry& entry) {
  // Stable, so entries that compare equal keep the order Build added them in, pool classes before
  // presets.
  std::stable_sort(entry.children.begin(), entry.children.end(), EntryBefore);
  for (LV2NodeChooserEntry& child : entry.children) SortChildren(child);
}

// Two passes over the rules give own names priority wherever a rule stands in the table.
// "lighting" below "shader" gets the lighting icon, while an unlisted name below "shader" falls to
// the rule with a null name. "micro_handler" returns null in the first pass, which also keeps the
// parent rules from giving it an icon.
const char* IconFor(const LV2NodeChooserEntry& category) {
  for (const IconRule& rule : kIconRules) {
    if (!rule.parent) {
      if (category.name == nxString(rule.name)) return rule.icon;
    }
  }
  for (const IconRule& rule : kIconRules) {
    if (rule.parent && category.parentName == nxString(rule.parent) &&
        (!rule.name || category.name == nxString(rule.name)))
      return rule.icon;
  }
  return nullptr;
}

void AssignIcons(LV2NodeChooserEntry& entry) {
  for (LV2NodeChooserEntry& child : entry.children) {
    if (!child.IsCategory()) continue;
    const char* icon = IconFor(child);
    child.iconName = icon ? icon : "";
    AssignIcons(child);
  }
}

void CollectCategories(const LV2NodeChooserEntry& entry, std::vector<LV2NodeChooserEntry>& out) {
  for (const LV2NodeChooserEntry& child : entry.children) {
    if (!child.IsCategory()) continue;
    // Each copy brings its whole subtree along, so a deep category is copied again inside every
    // ancestor's copy.
    out.push_back(child);
    CollectCategories(child, out);
  }
}

void CollectClasses(const LV2NodeChooserEntry& category, std::vector<LV2NodeChooserEntry>& out) {
  // Two loops are needed because SortChildren puts sub-categories first, while the result must
  // start with the category's own classes.
  for (const LV2NodeChooserEntry& child : category.children)
    if (child.IsClass()) out.push_back(child);
  for (const LV2NodeChooserEntry& child : category.children)
    if (child.IsCategory()) CollectClasses(child, out);
}

const LV2NodeChooserEntry* FindCategory(const LV2NodeChooserEntry& entry, const nxString& path) {
  // Needs the exact stored form: after Build "/shader" is found but "shader" is not, since
  // category paths begin with a slash.
  if (entry.path == path) return &entry;
  for (const LV2NodeChooserEntry& child : entry.children) {
    if (!child.IsCategory()) continue;
    if (const LV2NodeChooserEntry* found = FindCategory(child, path)) return found;
  }
  return nullptr;
}

// Decides whether a category becomes a sub-menu or a plain command in the menu, and whether its
// row gets a node state and child rows in the list. Class entries do not count.
bool HasSubCategory(const LV2NodeChooserEntry& entry) {
  return std::any_of(entry.children.begin(), entry.children.end(),
                     [](const LV2NodeChooserEntry& child) { return child.IsCategory(); });
}

void SetIconWhenFound(const nxString& name, Orvane::OVMenuItem& item) {
  if (name.Length() == 0) return;
  Orvane::OVBitmap icon;
  // An icon the manager cannot supply is no error; the item simply keeps its text alone.
  if (LV2IconManager::Instance()->GetIcon(name.Str(), icon)) item.SetImage(icon);
}

void SetRowIconWhenFound(const nxString& name, uint32_t row, Orvane::OV1DHierarchicList& list) {
  if (name.Length() == 0) return;
  Orvane::OVBitmap icon;
  if (LV2IconManager::Instance()->GetIcon(name.Str(), icon)) list.SetRowImage(row, icon);
}

Orvane::OVMenuItem CommandItem(const std::string& text, uint32_t id) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetCommand(Orvane::OVCommand(kNodeChooserCommandCode, id));
  return item;
}

}  // namespace

LV2NodeChooserEntry::LV2NodeChooserEntry() : serial(gNextEntrySerial++) {}

LV2NodeChooserClassTree::LV2NodeChooserClassTree() = default;

LV2NodeChooserClassTree::~LV2NodeChooserClassTree() {
  if (favouritesLoaded_ && favouritesChanged_) SaveFavourites();
}

void LV2NodeChooserClassTree::AddClassAtPath(const nxString& path, const nxString& name,
                                             const PresetFunction& create) {
  presets_.emplace(name, Preset{create, name, path});
}

bool LV2NodeChooserClassTree::HasPreset(const nxString& name) const {
  return presets_.count(name) != 0;
}

std::vector<nxBase*> LV2NodeChooserClassTree::CreatePreset(const nxString& name) const {
  const Preset* preset = FindPreset(name);
  if (!preset || !preset->create) return {};
  return preset->create();
}

const LV2NodeChooserClassTree::Preset* LV2NodeChooserClassTree::FindPreset(
    const nxString& name) const {
  const auto found = presets_.find(name);
  return found != presets_.end() ? &found->second : nullptr;
}

std::vector<nxString> LV2NodeChooserClassTree::SplitPath(const nxString& path) {
  const std::string text(path.Str(), path.Length());
  if (text.empty()) return {};
  // Without this case the leading slash would be skipped and nothing would be left, so Walk would
  // return null and a class typed "/" would be dropped instead of landing in the root.
  if (text == "/") return {nxString(kNodeChooserRootName)};
  std::vector<nxString> components;
  size_t start = text[0] == '/' ? 1 : 0;
  // For "/a/b/" start goes 1, 3, 5; 5 equals the size, so the trailing slash adds nothing. "a//b"
  // finds a slash right at start 2 and yields an empty component between "a" and "b".
  while (start < text.size()) {
    const size_t slash = text.find('/', start);
    const size_t end = slash == std::string::npos ? text.size() : slash;
    components.emplace_back(text.substr(start, end - start).c_str());
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return components;
}

void LV2NodeChooserClassTree::Build() { Build(nxClasses); }

// Runs in a fixed order: all categories, then class and preset entries, then sorting, icons and
// ids. The root's children are not cleared first, so a second call would add every class entry
// again.
void LV2NodeChooserClassTree::Build(const nxClassPool& pool) {
  root_.name = kNodeChooserRootName;
  root_.path = "/";

  // The set merges types shared by many classes, and creating the categories from it up front
  // means addClass only has to look them up.
  std::set<nxString> paths;
  for (int i = 0; i < pool.NumClasses(); ++i)
    if (!IsHiddenType(pool.ClassType(i))) paths.insert(pool.ClassType(i));
  for (const auto& preset : presets_) paths.insert(preset.second.path);
  for (const nxString& path : paths) {
    LV2NodeChooserEntry* entry = &root_;
    nxString current;
    for (const nxString& component : SplitPath(path)) {
      if (LV2NodeChooserEntry* found = FindComponent(*entry, component)) {
        // The path moves on only when the walk really descends. At the root it stays empty, so a
        // first-level category becomes "/shader" and not "//shader"; for "shader/shader/x" the
        // repeated part is ignored and the result is "/shader/x".
        if (found != entry) current = found->path;
        entry = found;
        continue;
      }
      LV2NodeChooserEntry category;
      category.name = component;
      category.path = current + "/" + component;
      category.parentName = entry->name;
      current = category.path;
      entry->children.push_back(category);
      // push_back stored a copy, so the walk continues in the element inside the vector, not in
      // the local category. Growing that vector may move siblings, but each path starts again from
      // the root and holds no pointer to them.
      entry = &entry->children.back();
    }
  }

  const auto addClass = [this](const nxString& path, const nxString& className,
                               const nxString& displayName) {
    const std::vector<nxString> components = SplitPath(path);
    LV2NodeChooserEntry* category = Walk(root_, components);
    // An empty type splits into no components, so such a class gets no entry in the tree.
    if (!category) return;
    LV2NodeChooserEntry entry;
    entry.name = components.back();
    entry.className = className;
    entry.displayName = displayName;
    category->children.push_back(entry);
  };
  for (int i = 0; i < pool.NumClasses(); ++i)
    if (!IsHiddenType(pool.ClassType(i)))
      addClass(pool.ClassType(i), pool.ClassName(i), pool.ClassDisplayName(i));
  // A preset's registered name serves as its class name, so the entry can be handed to HasPreset
  // or CreatePreset; only the display name is humanized.
  for (const auto& preset : presets_)
    addClass(preset.second.path, preset.second.name, preset.second.name.Humanized());

  // Sorting must come before the ids, which are numbered in tree order.
  SortChildren(root_);
  AssignIcons(root_);

  categoryIDs_.clear();
  categoryIDs_[kNodeChooserRootID] = root_.path;
  // The root is 1 and the first sorted category 2, counting on depth-first. A new category shifts
  // the ids after it, so what must outlast a run should keep the path, not the id. The count has
  // to stay below kNodeChooserFavouritesID.
  uint32_t id = kNodeChooserRootID + 1;
  for (const LV2NodeChooserEntry& category : GetAllCategories()) categoryIDs_[id++] = category.path;

  LoadFavourites();
}

nxString LV2NodeChooserClassTree::GetPathForID(uint32_t id) const {
  const auto found = categoryIDs_.find(id);
  return found != categoryIDs_.end() ? found->second : nxString();
}

uint32_t LV2NodeChooserClassTree::GetIDForPath(const nxString& path) const {
  // Scans the values because the map is keyed by id; 0 is free to mean "not found" since ids begin
  // at 1.
  for (const auto& category : categoryIDs_)
    if (category.second == path) return category.first;
  return 0;
}

std::vector<LV2NodeChooserEntry> LV2NodeChooserClassTree::GetAllCategories() const {
  std::vector<LV2NodeChooserEntry> categories;
  CollectCategories(root_, categories);
  return categories;
}

std::vector<LV2NodeChooserEntry> LV2NodeChooserClassTree::GetClassesInCategory(
    const nxString& path) const {
  std::vector<LV2NodeChooserEntry> classes;
  if (const LV2NodeChooserEntry* category = FindCategory(root_, path))
    CollectClasses(*category, classes);
  return classes;
}

std::vector<LV2NodeChooserEntry> LV2NodeChooserClassTree::GetFavouriteEntries() const {
  std::vector<LV2NodeChooserEntry> entries;
  for (const auto& favourite : favourites_) {
    LV2NodeChooserEntry entry;
    // A favourite is stored as a bare class name, which doubles as the display name. It is not
    // checked against the pool, so a class that is no longer registered still gets an entry.
    entry.className = favourite.second;
    entry.displayName = favourite.second;
    entries.push_back(entry);
  }
  return entries;
}

bool LV2NodeChooserClassTree::IsFavourite(const nxString& className) const {
  return std::any_of(favourites_.begin(), favourites_.end(),
                     [&](const auto& favourite) { return favourite.second == className; });
}

void LV2NodeChooserClassTree::AddFavourite(const nxString& className, bool save) {
  // Also drops blank and repeated lines when LoadFavourites feeds the file through here.
  if (className.Length() == 0 || IsFavourite(className)) return;
  // The key only records the order of adding. It keeps counting up and is not reset by a reload,
  // so a removed favourite that is added again goes to the end.
  favourites_[nextFavourite_++] = className;
  favouritesChanged_ = true;
  // Sent after the list has changed but before it is saved, so listeners read the new list while
  // the file may still hold the old one.
  SendAMessage(kNodeChooserFavouritesChangedMessage, nullptr);
  if (save) SaveFavourites();
}

void LV2NodeChooserClassTree::RemoveFavourite(const nxString& className) {
  for (auto it = favourites_.begin(); it != favourites_.end(); ++it) {
    if (it->second != className) continue;
    favourites_.erase(it);
    favouritesChanged_ = true;
    SendAMessage(kNodeChooserFavouritesChangedMessage, nullptr);
    SaveFavourites();
    // Leaving at once is required, as erase invalidated the iterator; AddFavourite allows no
    // duplicates, so there is no second match to look for.
    return;
  }
}

bool LV2NodeChooserClassTree::GetFavouritesFile(bool create, Orvane::OVFile& file) const {
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile configuration;
  // The file manager's calls answer 0 for success, unlike GetFullPath, which answers true.
  if (files->GetSpecialFolder(Orvane::OVFileManager::kConfigurationFolder,
                              Orvane::OVFileManager::kUserDomain, create, configuration) != 0)
    return false;
  std::string path;
  if (!configuration.GetFullPath(path)) return false;
  std::string separator;
  files->GetStandardPathSeparator(separator);
  std::string relative;
  for (const char* part : kFavouritesRelativePath)
    relative += (relative.empty() ? "" : separator) + part;
  if (!files->CheckPathForTerminatingSeparator(path)) path += separator;
  // Only the relative part is converted; the configuration folder's own path must stay exactly as
  // the system gave it, spaces included.
  path += apSpacesToDashesInString(relative.c_str()).Str();
  return files->CreateFileFromPath(path, file, create) == 0;
}

void LV2NodeChooserClassTree::LoadFavourites() {
  favourites_.clear();
  // Set even when no file exists, so that a user's first favourites can be saved on destruction.
  favouritesLoaded_ = true;
  favouritesUnread_ = false;
  Orvane::OVFile file;
  std::string path;
  // A missing file is not a failure: the list stays empty and later saves are allowed.
  if (GetFavouritesFile(false, file) && file.DoYouExist() && file.GetFullPath(path)) {
    nxBufferedLineReader reader;
    const bool opened = reader.OpenFile(path);
    // Taken straight after the open, before later calls can overwrite errno.
    const int openErrno = errno;
    if (opened) {
      char line[kFavouritesLineBuffer];
      while (reader.GetLine(line, kFavouritesLineBuffer)) {
        const size_t length = std::strlen(line);
        // The last line may lack a newline, so it is cut only when present; otherwise the class
        // name would include it and match nothing.
        if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
        // Passing false keeps each line from rewriting the file that is still being read.
        AddFavourite(nxString(line), false);
      }
    }
    // Saving over a list that was read only in part (or not at all) would drop the rest.
    if (!opened || reader.Failed()) {
      favouritesUnread_ = true;
      const nxString why =
          reader.Failure().Length() > 0
              ? reader.Failure()
              : nxString(path.c_str()) + ": " +
                    (openErrno != 0 ? std::strerror(openErrno) : "cannot be opened");
      nxError(why + "; the favourite nodes are not saved over it");
    }
  }
  // AddFavourite marked the list as changed for every line it took, though it now only mirrors the
  // file.
  favouritesChanged_ = false;
}

void LV2NodeChooserClassTree::SaveFavourites() {
  if (favouritesUnread_) return;
  Orvane::OVFile file;
  std::string path;
  if (!GetFavouritesFile(true, file) || !file.DoYouExist() || !file.GetFullPath(path)) return;
  // Written beside and renamed over, so a failed write keeps the older list whole.
  nxAtomicFile out;
  if (!out.Open(path.c_str())) return;
  // One class name per line in key order, which is the format LoadFavourites reads and restores
  // the order from.
  for (const auto& favourite : favourites_)
    if (!out.Write(favourite.second) || !out.Write("\n", 1)) return;
  // Cleared only after a successful commit, so after any earlier return the destructor tries to
  // save once more.
  if (out.Commit()) favouritesChanged_ = false;
}

void LV2NodeChooserClassTree::FillNodeMenu(Orvane::OVMenu& menu) const {
  Orvane::OVMenuItem favourites = CommandItem("Favourites", kNodeChooserFavouritesID);
  SetIconWhenFound("favourites", favourites);
  menu.AppendAMenuItem(favourites);
  Orvane::OVMenuItem all = CommandItem("All Nodes", GetIDForPath(root_.path));
  SetIconWhenFound("node_chooser_all_nodes", all);
  menu.AppendAMenuItem(all);
  menu.AppendASeparator();
  FillCategoryItems(root_, menu);
  menu.MarkAsButtonMenu();
}

void LV2NodeChooserClassTree::FillCategoryItems(const LV2NodeChooserEntry& entry,
                                                Orvane::OVMenu& menu) const {
  // The root is recognised by its address and skipped, because FillNodeMenu has already added "All
  // Nodes". Elsewhere this line is how a category with sub-categories can be chosen at all, since
  // its own item opens a sub-menu and carries no command.
  if (&entry != &root_)
    menu.AppendAMenuItem(CommandItem(std::string("All ") + entry.name.Humanized().Str() + " nodes",
                                     GetIDForPath(entry.path)));
  // Exempt from the enable-items pass, so the items stay enabled without a commander.
  menu.MarkAsButtonMenu();
  for (const LV2NodeChooserEntry& child : entry.children) {
    if (!child.IsCategory()) continue;
    Orvane::OVMenuItem item;
    item.SetText(child.name.Humanized().Str());
    SetIconWhenFound(child.iconName, item);
    if (HasSubCategory(child)) {
      auto subMenu = std::make_shared<Orvane::OVMenu>();
      FillCategoryItems(child, *subMenu);
      item.SetSubMenu(subMenu);
    } else {
      item.SetCommand(Orvane::OVCommand(kNodeChooserCommandCode, GetIDForPath(child.path)));
    }
    menu.AppendAMenuItem(item);
  }
}

void LV2NodeChooserClassTree::FillCategoryList(Orvane::OV1DHierarchicList& list) const {
  const uint32_t all = list.AppendRow();
  // Row 0 means the row could not be added, so there is nothing to hang the categories under.
  if (all == 0) return;
  list.SetRowText(all, "All Nodes");
  const uint32_t id = GetIDForPath(root_.path);
  // The row stores the id as four raw bytes; a reader must fetch it with the same type and can
  // turn it back into a path with GetPathForID.
  list.SetRowData(all, sizeof id, &id);
  SetRowIconWhenFound("node_chooser_library", all, list);
  AppendCategoryRows(root_, all, list);
}

void LV2NodeChooserClassTree::AppendCategoryRows(const LV2NodeChooserEntry& entry,
                                                 uint32_t parentRow,
                                                 Orvane::OV1DHierarchicList& list) const {
  for (const LV2NodeChooserEntry& child : entry.children) {
    if (!child.IsCategory()) continue;
    const uint32_t row = list.AppendRowUnder(parentRow);
    // A row that could not be added takes its sub-categories with it, while its siblings are still
    // tried.
    if (row == 0) continue;
    list.SetRowText(row, child.name.Humanized().Str());
    const uint32_t id = GetIDForPath(child.path);
    list.SetRowData(row, sizeof id, &id);
    SetRowIconWhenFound(child.iconName, row, list);
    if (HasSubCategory(child)) {
      list.SetRowNodeState(row, 1);
      AppendCategoryRows(child, row, list);
    }
  }
}
