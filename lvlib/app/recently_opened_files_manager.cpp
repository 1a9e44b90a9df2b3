// The recently opened files.
#include "lvlib/app/recently_opened_files_manager.h"

#include <memory>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/core/application.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {
// Keeps two most-recent-first lists, projects and clips, in memory and mirrors them as numbered
// blobs in a preference set. An addition removes matching entries, goes to the front, trims the
// list and saves; a save prunes both lists before it writes them. Each menu is refilled when its
// prepare message arrives, and the number in a chosen item's command comes back through
// HandleMenuCommand as a list position counted from 1. Load before the first change: a save
// replaces the stored keys with what is in memory, and the last load decides which store it goes
// to.
constexpr uint32_t kUserDomain = 1;
constexpr char kClearMenuText[] = "Clear Menu";
constexpr char kNotFoundText[] = "Not found";

// Prefix and position are joined without padding: position 3 of the clips is stored under
// "recentlyOpenedClip_3".
std::string Key(const std::string& prefix, uint32_t position) {
  return prefix + std::to_string(position);
}

// The full path of the list's n-th entry (from 1) when its file exists.
bool PathOfEntry(const LV2RecentlyOpenedFilesManager::FileList& list, uint32_t n,
                 std::string& path) {
  // Zero is refused before n - 1 could wrap around; n = 1 reads list[0].
  if (n < 1 || n > list.size()) return false;
  Orvane::OVFile file;
  return list[n - 1].CreateFileFrom(file) && file.DoYouExist() && file.GetFullPath(path);
}
}  // namespace

LV2RecentlyOpenedFilesManager::LV2RecentlyOpenedFilesManager()
    : projectsMenu_(std::make_shared<Orvane::OVMenu>()),
      clipsMenu_(std::make_shared<Orvane::OVMenu>()) {
  ListenTo(projectsMenu_.get());
  ListenTo(clipsMenu_.get());
}

LV2RecentlyOpenedFilesManager::~LV2RecentlyOpenedFilesManager() {
  // The getters hand out shared pointers, so a menu may outlive the manager and must not go on
  // sending to it.
  StopListeningTo(projectsMenu_.get());
  StopListeningTo(clipsMenu_.get());
}

void LV2RecentlyOpenedFilesManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                                    Orvane::OVMessage& message) {
  if (message.GetMessageID() == Orvane::kOVPrepareMenuMessage) {
    if (sender == projectsMenu_.get())
      PrepareRecentProjectsMenu();
    else if (sender == clipsMenu_.get())
      PrepareRecentClipsMenu();
  }
  // The base class gets the message in every case, also after a menu was filled.
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

// The answer lets a caller put back the former state. The flag is looked at only when something is
// added: loading, clearing and saving go on as before.
bool LV2RecentlyOpenedFilesManager::SetSuppressProjects(const bool& suppress) {
  const bool before = suppressProjects_;
  suppressProjects_ = suppress;
  return before;
}

bool LV2RecentlyOpenedFilesManager::SetSuppressClips(const bool& suppress) {
  const bool before = suppressClips_;
  suppressClips_ = suppress;
  return before;
}

// Existence is not checked here. A file that is not there enters the list and is taken out again
// by the pruning in the save that follows.
void LV2RecentlyOpenedFilesManager::AddRecentProject(const Orvane::OVFile& file) {
  if (!suppressProjects_) AddToRecentList(file, projects_);
}

void LV2RecentlyOpenedFilesManager::AddRecentProjectPath(const nxString& path) {
  if (!suppressProjects_) AddPathToRecentList(path, projects_);
}

void LV2RecentlyOpenedFilesManager::AddRecentClip(const nxString& path) {
  if (!suppressClips_) AddPathToRecentList(path, clips_);
}

void LV2RecentlyOpenedFilesManager::ClearRecentProjects() {
  // Saving the empty list is what removes the stored keys, since a write first deletes everything
  // under the prefix.
  projects_.clear();
  SaveToPreferences();
}

void LV2RecentlyOpenedFilesManager::ClearRecentClips() {
  clips_.clear();
  SaveToPreferences();
}

void LV2RecentlyOpenedFilesManager::AddPathToRecentList(const nxString& path, FileList& list) {
  Orvane::OVFile file;
  // A result of 0 means the file object was made. A path without a file changes neither the list
  // nor the store.
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path.Str(), file, false) == 0 &&
      file.DoYouExist())
    AddToRecentList(file, list);
}

void LV2RecentlyOpenedFilesManager::AddToRecentList(const Orvane::OVFile& file, FileList& list) {
  Orvane::OVPersistentFile entry;
  // An entry that cannot be made ends the call before the list is touched or saved.
  if (!entry.CreateFromFile(file)) return;
  // Matches leave before the new entry goes in, so re-adding a file to a full list of 10 makes it
  // 9 and then 10 again, and no other entry is pushed out.
  for (auto it = list.begin(); it != list.end();) {
    if (it->DoYouMatch(entry))
      it = list.erase(it);
    else
      ++it;
  }
  list.push_front(entry);
  while (list.size() > limit_) list.pop_back();
  SaveToPreferences();
}

// A file in the trash counts as missing although it still exists. Only memory changes here; the
// stored keys stay until the next save.
void LV2RecentlyOpenedFilesManager::RemoveMissingFiles(FileList& list) {
  for (auto it = list.begin(); it != list.end();) {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward only past kept entries.
    if (!it->DoYouExist() || it->AreYouInTheTrash())
      it = list.erase(it);
    else
      ++it;
  }
}

void LV2RecentlyOpenedFilesManager::LoadFromPreferences() {
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  LoadFromPreferences(*Orvane::OVPreferencesManager::Instance(),
                      application ? application->GetApplicationName() : std::string());
}

void LV2RecentlyOpenedFilesManager::SaveToPreferences() {
  // After a load, saves return to the store and name it was given; the application's own store is
  // used only while nothing has been loaded.
  if (store_ != nullptr) {
    SaveToPreferences(*store_, application_);
    return;
  }
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  SaveToPreferences(*Orvane::OVPreferencesManager::Instance(),
                    application ? application->GetApplicationName() : std::string());
}

void LV2RecentlyOpenedFilesManager::LoadFromPreferences(Orvane::OVPreferencesManager& store,
                                                        const std::string& application) {
  // The store is remembered by address and not owned, so it must outlive every later change to the
  // lists.
  store_ = &store;
  application_ = application;
  const uint32_t setId = store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain,
                                                    application, kUserDomain);
  ReadListFromPreferences(store, setId, projects_, kProjectKeyPrefix);
  ReadListFromPreferences(store, setId, clips_, kClipKeyPrefix);
  // Pruning follows the reading, so stored entries whose files are gone never reach a caller;
  // their keys remain until a save.
  RemoveMissingFiles(projects_);
  RemoveMissingFiles(clips_);
}

void LV2RecentlyOpenedFilesManager::SaveToPreferences(Orvane::OVPreferencesManager& store,
                                                      const std::string& application) {
  // Both lists are pruned and written whichever one changed, so adding a clip can also renumber
  // the stored projects.
  RemoveMissingFiles(projects_);
  RemoveMissingFiles(clips_);
  const uint32_t setId = store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain,
                                                    application, kUserDomain);
  WriteListToPreferences(store, setId, projects_, kProjectKeyPrefix);
  WriteListToPreferences(store, setId, clips_, kClipKeyPrefix);
}

void LV2RecentlyOpenedFilesManager::WriteListToPreferences(Orvane::OVPreferencesManager& store,
                                                           uint32_t setId, const FileList& list,
                                                           const std::string& prefix) {
  // With no set selected, nothing is deleted or written.
  if (setId == 0) return;
  // Keys of a longer former list must not survive.
  store.RemoveAllPreferencesWithPrefix(setId, prefix);
  uint32_t position = 1;
  for (const Orvane::OVPersistentFile& entry : list) {
    void* bytes = nullptr;
    size_t size = 0;
    // An entry without a representation is passed over and its number goes to the next one, so the
    // keys written run from 1 without gaps.
    if (!entry.GetPersistentRepresentation(bytes, size)) continue;
    // The caller owns the bytes; holding them here frees them on each way out of the loop step.
    std::unique_ptr<unsigned char[]> owned(static_cast<unsigned char*>(bytes));
    // SetBlob takes a 32-bit size, so a larger blob is skipped rather than cut short by the cast.
    if (size <= UINT32_MAX &&
        store.SetBlob(setId, Key(prefix, position), owned.get(), static_cast<uint32_t>(size)))
      ++position;
  }
  // One synchronise covers the removal and all the new blobs.
  store.Synchronise(setId);
}

void LV2RecentlyOpenedFilesManager::ReadListFromPreferences(Orvane::OVPreferencesManager& store,
                                                            uint32_t setId, FileList& list,
                                                            const std::string& prefix) {
  if (setId == 0 || limit_ == 0) return;
  // Positions beyond the limit are not read, and a missing key does not end the loop: with keys 1,
  // 3 and 11 and a limit of 10, entries 1 and 3 are loaded.
  for (uint32_t position = 1; position <= limit_; ++position) {
    uint32_t size = 0;
    if (!store.GetBlobDataSize(setId, Key(prefix, position), size)) continue;
    std::vector<unsigned char> buffer(size, 0);
    if (!store.GetBlob(setId, Key(prefix, position), buffer.empty() ? nullptr : buffer.data()))
      continue;
    Orvane::OVPersistentFile entry;
    // Entries go to the back in position order, which keeps the newest first. The list is not
    // emptied beforehand, so a second load adds them again.
    if (entry.SetupFromPersistentRepresentation(buffer.empty() ? nullptr : buffer.data(), size))
      list.push_back(entry);
  }
}

std::vector<LV2RecentMenuItem> LV2RecentlyOpenedFilesManager::FillRecentMenu(const FileList& list,
                                                                             Orvane::OVMenu& menu,
                                                                             uint32_t code,
                                                                             uint32_t clearNumber) {
  // The file is kept beside its name so that all names are known before twins are looked for, and
  // the path can still be asked for afterwards.
  struct Kept {
    Orvane::OVFile file;
    std::string name;
  };
  std::vector<Kept> kept;
  for (const Orvane::OVPersistentFile& entry : list) {
    Kept k;
    if (!entry.CreateFileFrom(k.file)) continue;
    // An entry without a readable name stays in the menu; two of them share the empty name and so
    // are shown by path.
    if (!k.file.GetDisplayName(k.name)) k.name.clear();
    kept.push_back(std::move(k));
  }
  std::vector<LV2RecentMenuItem> items;
  for (size_t k = 0; k < kept.size(); ++k) {
    LV2RecentMenuItem item;
    item.text = kept[k].name;
    // Two files of the same name are told apart by their full paths.
    for (size_t other = 0; other < kept.size(); ++other) {
      // The comparison uses the kept names, not the item texts, so a first twin already changed to
      // its path is still recognised by the second.
      if (other != k && kept[other].name == kept[k].name) {
        if (!kept[k].file.GetFullPath(item.text)) item.text = kNotFoundText;
        break;
      }
    }
    item.command = Orvane::OVCommand(code, static_cast<uint32_t>(k + 1));
    items.push_back(item);
  }
  if (!list.empty()) {
    LV2RecentMenuItem separator;
    separator.separator = true;
    items.push_back(separator);
  }
  LV2RecentMenuItem clear;
  clear.text = kClearMenuText;
  // This item has the application's command code, which HandleMenuCommand does not act on;
  // clearing is left to whoever handles that code.
  clear.command = Orvane::OVCommand(kApplicationCommandCode, clearNumber);
  clear.enabled = !list.empty();
  items.push_back(clear);

  // The menu enables its own items: the enable-items pass leaves it alone.
  menu.MarkAsButtonMenu();
  // The same menu is filled at each showing, so the former items must go first or they would pile
  // up.
  menu.DeleteAllMenuItems();
  for (const LV2RecentMenuItem& row : items) {
    if (row.separator) {
      menu.AppendASeparator();
      continue;
    }
    Orvane::OVMenuItem item;
    item.SetText(row.text);
    item.SetCommand(row.command);
    item.SetEnabled(row.enabled);
    menu.AppendAMenuItem(item);
  }
  return items;
}

std::vector<LV2RecentMenuItem> LV2RecentlyOpenedFilesManager::PrepareRecentProjectsMenu() {
  RemoveMissingFiles(projects_);
  return FillRecentMenu(projects_, *projectsMenu_, kOpenRecentProjectCode,
                        kClearRecentProjectsNumber);
}

std::vector<LV2RecentMenuItem> LV2RecentlyOpenedFilesManager::PrepareRecentClipsMenu() {
  RemoveMissingFiles(clips_);
  return FillRecentMenu(clips_, *clipsMenu_, kInsertRecentClipCode, kClearRecentClipsNumber);
}

void LV2RecentlyOpenedFilesManager::HandleMenuCommand(const Orvane::OVCommand& command) {
  apApplicationWindow* window = LV2Core::Instance()->GetApplicationWindow();
  apProject* project = window ? window->GetProject() : nullptr;
  // Both commands need a main window with a project; without one, opening a recent project does
  // nothing either.
  if (!project) return;
  const Orvane::OVSignature& signature = command.GetSignature();
  if (signature.code == kOpenRecentProjectCode)
    OpenRecentProject(*window, signature.number);
  else if (signature.code == kInsertRecentClipCode)
    InsertRecentClip(*window, *project, signature.number);
}

void LV2RecentlyOpenedFilesManager::OpenRecentProject(apApplicationWindow& window,
                                                      uint32_t number) {
  std::string path;
  // The open project may be rendering or hold unsaved changes: the window asks first.
  if (PathOfEntry(projects_, number, path) && window.ConfirmCloseProject())
    window.OpenProjectFile(nxString(path.c_str()));
}

void LV2RecentlyOpenedFilesManager::InsertRecentClip(apApplicationWindow& window,
                                                     apProject& project, uint32_t number) {
  std::string path;
  // The path is settled before any question, so a bad number or a vanished file brings up no
  // prompt.
  if (!PathOfEntry(clips_, number, path)) return;
  apNetworkView* view = LV2SecondaryWindowManager::Instance()->GetActiveNetworkView();
  // The clip goes into the group the active view shows; with no view, or a view showing nothing,
  // it goes to the top of the project.
  nxBase* parent = view && view->GetShownNode() ? view->GetShownNode() : &project;
  const nxString clip(path.c_str());
  unsigned char connect = 1;
  // False means the user cancelled, and the project is left as it was; otherwise connect holds the
  // choice passed on to the insertion.
  if (!project.AskClipConnection(clip, &window, connect)) return;
  project.InsertClipFile(parent, clip, connect, nullptr, nullptr, -1);
  // Zooming by 1 in both directions keeps the scale but makes the view redraw with the new nodes.
  if (view) view->ZoomBy(1.0f, 1.0f);
}
