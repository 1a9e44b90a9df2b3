// LV2PreferencesData: the copyable record of every application preference, its key tables
// (key, type, default) and its reading from and writing to the preference store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "lvlib/prefs/prefs_object.h"
#include "nxlib/foundation/string.h"
#include "orvane/files/file.h"
#include "orvane/graphics/colour.h"

namespace Orvane {
class OVPreferencesManager;
}

// One interface colour with its default.
class LV2PrefsColourItem {
 public:
  // Named "!!!INVALID!!!", both colours (0, 0, 0, 0).
  LV2PrefsColourItem();
  // The colour is both value and default.
  LV2PrefsColourItem(const std::string& name, const Orvane::OVColour& colour);

  std::string name;
  Orvane::OVColour colour;
  Orvane::OVColour defaultColour;
};

// One entry of the library folder list (isLibraryFolder true) or the content folder list.
class LV2PrefsFolderItem {
 public:
  LV2PrefsFolderItem() = default;
  LV2PrefsFolderItem(bool library, const Orvane::OVFile& folderFile)
      : isLibraryFolder(library), folder(folderFile) {}

  // Every key of the item's list starts with one of these.
  static std::string LibraryKeyPrefix();  // "LibContent_Library"
  static std::string UserKeyPrefix();     // "LibContent_User"
  static std::string KeyPrefix(bool library);
  static std::string CountKey(bool library);
  // The blob key of the item at an index of its list, built from the item's own flag.
  std::string GetPreferenceKey(unsigned index) const;

  // Stores the folder's persistent representation under the item's key; a folder that does
  // not exist, or has no representation, is not written and answers false.
  bool SaveToPreferences(uint32_t setId, unsigned index) const;
  bool SaveToPreferences(Orvane::OVPreferencesManager& store, uint32_t setId, unsigned index) const;
  // Sets the folder up from the blob under the item's key; a missing key or a blob that makes
  // no folder answers false and leaves the folder as it was.
  bool LoadFromPreferences(uint32_t setId, unsigned index);
  bool LoadFromPreferences(Orvane::OVPreferencesManager& store, uint32_t setId, unsigned index);

  bool isLibraryFolder = false;
  Orvane::OVFile folder;
};

// Interpretation of the values of "fileSaving_renderSaveFormat".
struct LV2RenderSaveFormat {
  enum FileKind { kEXR, kSGI, kTIFF, kBMP, kRadianceHDR };
  int32_t value;
  FileKind kind;
  int32_t tiffBitsPerChannel;  // TIFF only
  int32_t tiffCompression;     // TIFF only
  int32_t exrPixelType;        // EXR only: 1 half float, 2 float
};
// The 11 formats, in value order (value = index).
const std::vector<LV2RenderSaveFormat>& LV2RenderSaveFormats();
// False (format untouched) for a value outside 0-10.
bool LV2FindRenderSaveFormat(int32_t value, LV2RenderSaveFormat& format);

class LV2PreferencesData;

// A row of the fixed preferences: key, type, read default and the record's member. A colour
// member is constructed opaque black, every other member as its default.
struct LV2FixedPreference {
  using Member =
      std::variant<std::monostate, bool LV2PreferencesData::*, int32_t LV2PreferencesData::*,
                   float LV2PreferencesData::*, Orvane::OVColour LV2PreferencesData::*>;
  const char* key;
  apPrefsObject::Type type;
  double number;              // default of a boolean (0 or 1), integer or float
  Orvane::OVColour colour;    // default of a colour
  bool detectedCoresDefault;  // the default is the number of cores detected at start-up
  Member member;              // none for the blob (the custom start-up project)
};
// In reading and writing order.
const std::vector<LV2FixedPreference>& LV2FixedPreferences();

// A row of the generic entries: key, type (boolean or integer) and default.
struct LV2GenericPreference {
  const char* key;
  apPrefsObject::Type type;
  int64_t defaultValue;
};
// In registration order.
const std::vector<LV2GenericPreference>& LV2GenericPreferences();

// The interface colours in list order.
const std::vector<LV2PrefsColourItem>& LV2DefaultInterfaceColours();
// "UIColour_", the name and "Red" / "Green" / "Blue" / "Alpha" (component 0 to 3).
std::string LV2InterfaceColourKey(const std::string& name, int component);

class LV2PreferencesData {
 public:
  LV2PreferencesData();
  LV2PreferencesData(const LV2PreferencesData& other);
  LV2PreferencesData& operator=(const LV2PreferencesData& other);
  ~LV2PreferencesData();

  // The cores detected when the first record was made: the default of "startup_preferredNumCores".
  static int32_t DetectedNumCoresDefault();

  // Reading and writing one selected preference set (set id not 0). Save does not synchronise.
  void Load(Orvane::OVPreferencesManager& store, uint32_t setId);
  void Save(Orvane::OVPreferencesManager& store, uint32_t setId) const;

  // Generic entries; a key without entry changes nothing and leaves outputs untouched.
  bool GetEntry(const std::string& key, apPrefsObject*& entry);
  void SetInteger(const std::string& key, long value);
  void SetFloat(const std::string& key, double value);
  void SetBoolean(const std::string& key, const bool& value);
  void SetString(const std::string& key, const std::string& value);
  void SetColour(const std::string& key, const Orvane::OVColour& value);
  void SetBlob(const std::string& key, const void* bytes, uint64_t size);
  void GetInteger(const std::string& key, long& value) const;
  void GetFloat(const std::string& key, double& value) const;
  void GetBoolean(const std::string& key, bool& value) const;
  void GetString(const std::string& key, std::string& value) const;
  void GetColour(const std::string& key, Orvane::OVColour& value) const;
  bool GetBlobSize(const std::string& key, uint64_t& size) const;
  bool GetBlob(const std::string& key, void* buffer) const;
  void ResetEntry(const std::string& key);
  // An existing entry under the key is left unchanged.
  void AddIntegerEntry(const std::string& key, int64_t defaultValue);
  void AddFloatEntry(const std::string& key, double defaultValue);
  void AddBooleanEntry(const std::string& key, bool defaultValue);
  void AddStringEntry(const std::string& key, const std::string& defaultValue);
  void AddColourEntry(const std::string& key, const Orvane::OVColour& defaultValue);
  void AddBlobEntry(const std::string& key);
  // False when the entry is missing.
  bool GetLibraryAutoAddClips() const;
  bool GetLibraryAutoAddHeightfields() const;
  bool GetLibraryAutoAddImages() const;
  bool GetLibraryAutoAddObjects() const;
  bool GetLibraryAutoAddProjects() const;
  bool GetLibraryAddItemsOnSave() const;
  // True when the entry is missing.
  bool GetObjectsNodeListShowObjectPreview() const;

  // Interface colours.
  bool GetInterfaceColour(const std::string& name, Orvane::OVColour& colour) const;
  bool GetInterfaceColourEntry(unsigned index, LV2PrefsColourItem& item) const;
  bool SetInterfaceColourEntry(unsigned index, const LV2PrefsColourItem& item);
  void ResetInterfaceColours();
  size_t GetNumInterfaceColours() const { return interfaceColours_.size(); }

  // Folder lists.
  bool GetLibraryFolder(unsigned index, LV2PrefsFolderItem& item) const;
  bool GetContentFolder(unsigned index, LV2PrefsFolderItem& item) const;
  void SetLibraryFolder(const Orvane::OVFile& folder);
  void AddContentFolder(const Orvane::OVFile& folder);
  bool SetContentFolder(unsigned index, const LV2PrefsFolderItem& item);
  bool RemoveContentFolder(unsigned index);
  void ClearFolderLists();
  size_t GetNumLibraryFolders() const { return libraryFolders_.size(); }
  size_t GetNumContentFolders() const { return contentFolders_.size(); }

  // Start-up project: a file that does not exist (or none) clears the custom project.
  void SetCustomStartupProject(const Orvane::OVFile* project);
  const Orvane::OVFile* GetCustomStartupProject() const { return customStartupProject_.get(); }
  // The custom project when chosen and present, else the "default.xml" resource when found,
  // else the file is left as it was. Always true.
  bool GetStartupProjectFile(Orvane::OVFile& project) const;

  // The working copy of the path manager's registered paths.
  nxString GetDefaultPathForKey(const nxString& key) const;
  void SetDefaultPathForKey(const nxString& key, const nxString& path);
  void ResetDefaultPathForKey(const nxString& key);
  void CopyDefaultPathsFromPathManager();
  void ApplyDefaultPathsToPathManager() const;

  // The fixed preferences, named after their keys.
  bool networkViewTextAAFlag;
  bool networkViewAAFlag;
  bool networkViewClipNodeTextFlag;
  bool networkViewCentreOnNodesFlag;
  Orvane::OVColour networkViewBackgroundColour;
  bool networkViewConnectionColourFlag;
  Orvane::OVColour networkViewConnectionColour;
  // The animation editors' GL canvases; kept in memory only, black by default.
  Orvane::OVColour animationCanvasBackgroundColour{0, 0, 0, 255};
  Orvane::OVColour animationCanvasForegroundColour{0, 0, 0, 255};
  int32_t input_mousePreset;
  int32_t rendering_completionNotification;
  bool rendering_preventScreenSaveSleepFlag;
  bool rendering_promptSaveRenderOnWindowCloseFlag;
  bool rendering_saveRenderOutputsFlag;
  bool startup_useDefaultProject;
  bool startup_overrideNumCoresDetection;
  int32_t startup_preferredNumCores;
  bool navPanel_showInPreviews;
  bool navPanel_useCustomStepSize;
  float navPanel_customMovementStep;
  float navPanel_customAngle;
  bool navPanel_showCompassInMainView;
  bool navPanel_showCompassInShaderView;
  int32_t navPanel_defaultCompassStyle;
  bool general_showSpecialTooltips;
  bool general_saveNodeChooserWindows;
  bool general_showWarningsInEWWindow;
  bool misc_noShowCorePerformanceWarningDialog;
  int32_t misc_splashTicker;
  bool misc_bindingsHelpDialogShowKey;
  bool fileSaving_backupProjectFilesOnSave;
  bool fileSaving_alwaysIncrementProjectFilesOnSave;
  int32_t fileSaving_renderSaveFormat;
  int32_t animation_animButtonShowsParamIn;
  bool showMainWindowTimeline;
  int32_t TIFFSaving_bitDepth;
  int32_t TIFFSaving_compression;

  // The dialog's last selected panel, 1-based; never stored.
  uint32_t selectedPanelIndex = 1;

 private:
  void CopyFrom(const LV2PreferencesData& other);
  void ReadFixed(Orvane::OVPreferencesManager& store, uint32_t setId,
                 const LV2FixedPreference& row);
  void WriteFixed(Orvane::OVPreferencesManager& store, uint32_t setId,
                  const LV2FixedPreference& row) const;
  void ReadInterfaceColours(Orvane::OVPreferencesManager& store, uint32_t setId);
  void WriteInterfaceColours(Orvane::OVPreferencesManager& store, uint32_t setId) const;
  void ReadFolderList(Orvane::OVPreferencesManager& store, uint32_t setId, bool library);
  void WriteFolderList(Orvane::OVPreferencesManager& store, uint32_t setId, bool library) const;
  void ReadCustomStartupProject(Orvane::OVPreferencesManager& store, uint32_t setId);
  void WriteCustomStartupProject(Orvane::OVPreferencesManager& store, uint32_t setId) const;
  bool GetGenericBoolean(const char* key, bool missing) const;
  const apPrefsObject* FindEntry(const std::string& key) const;
  apPrefsObject* FindEntry(const std::string& key);

  std::vector<LV2PrefsColourItem> interfaceColours_;
  std::vector<LV2PrefsFolderItem> libraryFolders_;
  std::vector<LV2PrefsFolderItem> contentFolders_;
  std::unique_ptr<Orvane::OVFile> customStartupProject_;
  std::map<std::string, nxString> defaultPaths_;
  std::map<std::string, apPrefsObject> entries_;
};
