// LV2RecentlyOpenedFilesManager: the recently opened projects and clip files, most recent first,
// kept in the application's preference set, and the items of the two menus offering them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/core/commander.h"
#include "orvane/core/singleton.h"
#include "orvane/files/persistent_file.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVFile;
class OVMenu;
class OVPreferencesManager;
}  // namespace Orvane
class apApplicationWindow;
class apProject;

// The commands of the recent menus.
inline constexpr uint32_t kOpenRecentProjectCode = Orvane::OVFourCharCode("OPRP");
inline constexpr uint32_t kInsertRecentClipCode = Orvane::OVFourCharCode("OPRC");
inline constexpr uint32_t kApplicationCommandCode = Orvane::OVFourCharCode("APCM");
inline constexpr uint32_t kClearRecentProjectsNumber = 73;
inline constexpr uint32_t kClearRecentClipsNumber = 74;

// One item of a recent menu as it is appended.
struct LV2RecentMenuItem {
  std::string text;
  Orvane::OVCommand command;
  bool separator = false;
  bool enabled = true;
};

class LV2RecentlyOpenedFilesManager : public Orvane::OVMessenger,
                                      public Orvane::OVSingleton<LV2RecentlyOpenedFilesManager> {
 public:
  using FileList = std::deque<Orvane::OVPersistentFile>;

  static constexpr const char* kProjectKeyPrefix = "recentlyOpenedProject_";
  static constexpr const char* kClipKeyPrefix = "recentlyOpenedClip_";
  static constexpr uint32_t kDefaultLimit = 10;

  // Makes the two menus and listens to each for the message sent before it shows.
  LV2RecentlyOpenedFilesManager();
  ~LV2RecentlyOpenedFilesManager() override;

  // Each sets the flag and answers the one before.
  bool SetSuppressProjects(const bool& suppress);
  bool SetSuppressClips(const bool& suppress);

  // Files that do not exist are never recorded. Every change saves both lists.
  void AddRecentProject(const Orvane::OVFile& file);
  void AddRecentProjectPath(const nxString& path);
  void AddRecentClip(const nxString& path);
  void ClearRecentProjects();
  void ClearRecentClips();

  // The framework's store and the application's preference set.
  void LoadFromPreferences();
  void SaveToPreferences();
  // A given store and application name (tests, tools).
  void LoadFromPreferences(Orvane::OVPreferencesManager& store, const std::string& application);
  void SaveToPreferences(Orvane::OVPreferencesManager& store, const std::string& application);

  // "OPRP" n opens the n-th recent project in the main window once it agrees to close the
  // open one; "OPRC" n inserts the n-th recent clip where the user works. Other commands, and
  // numbers outside the list, do nothing.
  void HandleMenuCommand(const Orvane::OVCommand& command);

  // After dropping files that are gone, fills the projects or clips menu and answers its items.
  std::vector<LV2RecentMenuItem> PrepareRecentProjectsMenu();
  std::vector<LV2RecentMenuItem> PrepareRecentClipsMenu();
  // The menus shown as "Open Recent" and "Insert Recent Clip File"; each is filled again just
  // before it shows.
  const std::shared_ptr<Orvane::OVMenu>& GetRecentProjectsMenu() const { return projectsMenu_; }
  const std::shared_ptr<Orvane::OVMenu>& GetRecentClipsMenu() const { return clipsMenu_; }
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  const FileList& RecentProjects() const { return projects_; }
  const FileList& RecentClips() const { return clips_; }

 private:
  void AddToRecentList(const Orvane::OVFile& file, FileList& list);
  void AddPathToRecentList(const nxString& path, FileList& list);
  static void RemoveMissingFiles(FileList& list);
  static std::vector<LV2RecentMenuItem> FillRecentMenu(const FileList& list, Orvane::OVMenu& menu,
                                                       uint32_t code, uint32_t clearNumber);
  void OpenRecentProject(apApplicationWindow& window, uint32_t number);
  void InsertRecentClip(apApplicationWindow& window, apProject& project, uint32_t number);
  void WriteListToPreferences(Orvane::OVPreferencesManager& store, uint32_t setId,
                              const FileList& list, const std::string& prefix);
  void ReadListFromPreferences(Orvane::OVPreferencesManager& store, uint32_t setId, FileList& list,
                               const std::string& prefix);

  bool suppressProjects_ = false;
  bool suppressClips_ = false;
  FileList projects_;
  FileList clips_;
  uint32_t limit_ = kDefaultLimit;
  std::shared_ptr<Orvane::OVMenu> projectsMenu_;
  std::shared_ptr<Orvane::OVMenu> clipsMenu_;
  // Where changes are saved: the framework's store unless a load named another.
  Orvane::OVPreferencesManager* store_ = nullptr;
  std::string application_;
};
