// The application preference record, its key tables and its reading and writing.
#include "lvlib/prefs/preferences_data.h"

#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "lvlib/prefs/to_string.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/path_manager.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/resources/resource_manager.h"

namespace {

using Orvane::OVColour;
using Orvane::OVPreferencesManager;
using D = LV2PreferencesData;
using Row = LV2FixedPreference;

constexpr OVColour kOpaqueBlack{0, 0, 0, 255};
// The order must match the component arrays in ReadInterfaceColours and WriteInterfaceColours,
// because the index picks the key.
const char* const kColourComponents[4] = {"Red", "Green", "Blue", "Alpha"};
// Shared by the blob row and by the functions that read, write and remove the project, so that
// they address the same entry.
constexpr char kCustomProjectKey[] = "startup_customProject";
constexpr char kInvalidColourName[] = "!!!INVALID!!!";

// Defaults of all numeric kinds travel in one double; a boolean is 1.0 or 0.0 and is turned back
// by comparing with 0.0.
Row Boolean(const char* key, bool value, bool D::*member) {
  return {key, apPrefsObject::kBoolean, value ? 1.0 : 0.0, {}, false, member};
}
Row Integer(const char* key, int32_t value, int32_t D::*member) {
  return {key, apPrefsObject::kInteger, static_cast<double>(value), {}, false, member};
}
// The 0.0 is a filler. The flag makes ReadFixed fall back on the detected count, and the
// constructor overwrites the 0 after its loop.
Row DetectedCores(const char* key, int32_t D::*member) {
  return {key, apPrefsObject::kInteger, 0.0, {}, true, member};
}
Row Float(const char* key, double value, float D::*member) {
  return {key, apPrefsObject::kFloat, value, {}, false, member};
}
Row Colour(const char* key, OVColour value, OVColour D::*member) {
  return {key, apPrefsObject::kColour, 0.0, value, false, member};
}
// Has no member to point at, so the visitors leave it alone; Load and Save recognise the row by
// its type and handle the start-up project instead.
Row Blob(const char* key) { return {key, apPrefsObject::kBlob, 0.0, {}, false, {}}; }

// After these rows the groups stored beside the fixed keys are read and written.
constexpr char kAfterColoursRow[] = "networkViewConnectionColour";
// These names are compared with the row keys as text. Renaming a row without its constant would
// silently stop the attached step from running.
constexpr char kAfterCoresRow[] = "startup_preferredNumCores";
constexpr char kAfterPathsRow[] = "fileSaving_renderSaveFormat";

// The cores found when the first record was made.
int32_t gDetectedNumCoresDefault = 0;
// A flag of its own, so that any detected number, even 0, counts as known and detection is not
// repeated.
bool gDetectedNumCoresKnown = false;

// Detects on the first call and answers the same number from then on, so records made at different
// times share one default.
int32_t RememberDetectedCores() {
  if (!gDetectedNumCoresKnown) {
    gDetectedNumCoresDefault = nxDetectedNumCores();
    gDetectedNumCoresKnown = true;
  }
  return gDetectedNumCoresDefault;
}

// Holds addresses rather than copies, so the strings are not read while statics are still being
// initialised and the order between source files does not matter.
const nxString* const kPathKeys[] = {&nxTemporaryOutputFilesPathKey, &nxSequenceOutputPathKey,
                                     &nxRenderOutputPathKey};

// The blob under a key, or nothing when missing or empty.
bool ReadBlob(OVPreferencesManager& store, uint32_t setId, const std::string& key,
              std::vector<uint8_t>& bytes) {
  uint32_t size = 0;
  // A size of 0 counts as no blob, so callers never try to build a file from nothing.
  if (!store.GetBlobDataSize(setId, key, size) || size == 0) return false;
  try {
    // The size comes from the store and may be too large to allocate; that is treated like a
    // missing blob instead of ending the load.
    bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return store.GetBlob(setId, key, bytes.data());
}

// A file made from a stored persistent representation.
bool FileFromBlob(const std::vector<uint8_t>& bytes, Orvane::OVFile& file) {
  return file.SetupFromPersistentRepresentation(bytes.data(), bytes.size());
}

// Stores the file's persistent representation; false when it has none.
bool WriteFileBlob(OVPreferencesManager& store, uint32_t setId, const std::string& key,
                   const Orvane::OVFile& file) {
  // GetPersistentRepresentation hands over a buffer that this function has to free. It goes into
  // owned before the checks, so the early return frees it as well as the normal one.
  void* block = nullptr;
  size_t size = 0;
  if (!file.GetPersistentRepresentation(block, size)) return false;
  std::unique_ptr<char[]> owned(static_cast<char*>(block));  // new[]-allocated by the file
  if (!block || size == 0 || size > std::numeric_limits<uint32_t>::max()) return false;
  return store.SetBlob(setId, key, block, static_cast<uint32_t>(size));
}

}  // namespace

// ---- tables ----

const std::vector<LV2FixedPreference>& LV2FixedPreferences() {
  // Load and Save walk these rows in order, and some rows trigger further steps, so the order
  // matters. The start-up flag and the project blob must stay ahead of startup_preferredNumCores,
  // where Load checks them against each other. Each row but the blob also gives the field that the
  // constructor, CopyFrom, ReadFixed and WriteFixed work on; a field without a row is missed by
  // all four.
  static const std::vector<LV2FixedPreference> kRows = {
      Boolean("networkViewTextAAFlag", true, &D::networkViewTextAAFlag),
      Boolean("networkViewAAFlag", true, &D::networkViewAAFlag),
      Boolean("networkViewClipNodeTextFlag", true, &D::networkViewClipNodeTextFlag),
      Boolean("networkViewCentreOnNodesFlag", true, &D::networkViewCentreOnNodesFlag),
      Colour("networkViewBackgroundColour", {102, 102, 102, 255}, &D::networkViewBackgroundColour),
      Boolean("networkViewConnectionColourFlag", true, &D::networkViewConnectionColourFlag),
      Colour("networkViewConnectionColour", {204, 204, 204, 255}, &D::networkViewConnectionColour),
      Integer("input_mousePreset", 4, &D::input_mousePreset),
      Integer("rendering_completionNotification", 0, &D::rendering_completionNotification),
      Boolean("rendering_preventScreenSaveSleepFlag", false,
              &D::rendering_preventScreenSaveSleepFlag),
      Boolean("rendering_promptSaveRenderOnWindowCloseFlag", true,
              &D::rendering_promptSaveRenderOnWindowCloseFlag),
      Boolean("rendering_saveRenderOutputsFlag", false, &D::rendering_saveRenderOutputsFlag),
      Boolean("startup_useDefaultProject", true, &D::startup_useDefaultProject),
      Blob(kCustomProjectKey),
      Boolean("startup_overrideNumCoresDetection", false, &D::startup_overrideNumCoresDetection),
      DetectedCores("startup_preferredNumCores", &D::startup_preferredNumCores),
      Boolean("navPanel_showInPreviews", true, &D::navPanel_showInPreviews),
      Boolean("navPanel_useCustomStepSize", false, &D::navPanel_useCustomStepSize),
      Float("navPanel_customMovementStep", 0.01, &D::navPanel_customMovementStep),
      Float("navPanel_customAngle", 0.05, &D::navPanel_customAngle),
      Boolean("navPanel_showCompassInMainView", true, &D::navPanel_showCompassInMainView),
      Boolean("navPanel_showCompassInShaderView", false, &D::navPanel_showCompassInShaderView),
      Integer("navPanel_defaultCompassStyle", 1, &D::navPanel_defaultCompassStyle),
      Boolean("general_showSpecialTooltips", true, &D::general_showSpecialTooltips),
      Boolean("general_saveNodeChooserWindows", true, &D::general_saveNodeChooserWindows),
      Boolean("general_showWarningsInEWWindow", true, &D::general_showWarningsInEWWindow),
      Boolean("misc_noShowCorePerformanceWarningDialog", false,
              &D::misc_noShowCorePerformanceWarningDialog),
      Integer("misc_splashTicker", 1, &D::misc_splashTicker),
      Boolean("misc_bindingsHelpDialogShowKey", true, &D::misc_bindingsHelpDialogShowKey),
      Boolean("fileSaving_backupProjectFilesOnSave", false,
              &D::fileSaving_backupProjectFilesOnSave),
      Boolean("fileSaving_alwaysIncrementProjectFilesOnSave", false,
              &D::fileSaving_alwaysIncrementProjectFilesOnSave),
      Integer("fileSaving_renderSaveFormat", 2, &D::fileSaving_renderSaveFormat),
      Integer("animation_animButtonShowsParamIn", 2, &D::animation_animButtonShowsParamIn),
      Boolean("showMainWindowTimeline", true, &D::showMainWindowTimeline),
      Integer("TIFFSaving_bitDepth", 8, &D::TIFFSaving_bitDepth),
      Integer("TIFFSaving_compression", 1, &D::TIFFSaving_compression),
  };
  return kRows;
}

const std::vector<LV2GenericPreference>& LV2GenericPreferences() {
  // These have no field in the record: the constructor turns each row into an entry found by key.
  // Booleans are recognised by type, and every other row is added as an integer, so a row of
  // another type would need a new branch there.
  static const std::vector<LV2GenericPreference> kRows = {
      {"library_autoAddClips", apPrefsObject::kBoolean, 0},
      {"library_autoAddHeightfields", apPrefsObject::kBoolean, 0},
      {"library_autoAddImages", apPrefsObject::kBoolean, 0},
      {"library_autoAddObjects", apPrefsObject::kBoolean, 0},
      {"library_autoAddProjects", apPrefsObject::kBoolean, 0},
      {"library_addItemsOnSave", apPrefsObject::kBoolean, 1},
      {"libraryWindow_positionX", apPrefsObject::kInteger, -100000},
      {"libraryWindow_positionY", apPrefsObject::kInteger, -100000},
      {"libraryWindow_sizeX", apPrefsObject::kInteger, -100000},
      {"libraryWindow_sizeY", apPrefsObject::kInteger, -100000},
      {"libraryWindow_displayMode", apPrefsObject::kInteger, 1},
      {"libraryWindow_sortMethod", apPrefsObject::kInteger, 1},
      {"libraryWindow_sortOrder", apPrefsObject::kInteger, 0},
      {"libraryWindow_showFullInfoPanel", apPrefsObject::kBoolean, 0},
      {"objectsNodeList_showObjectPreview", apPrefsObject::kBoolean, 1},
  };
  return kRows;
}

const std::vector<LV2PrefsColourItem>& LV2DefaultInterfaceColours() {
  // The name becomes part of the storage key, so renaming an item loses its stored colour. The
  // two-argument constructor makes each value both the current and the default colour.
  static const std::vector<LV2PrefsColourItem> kItems = {
      {"animTextColour", {0, 160, 240, 255}},
      {"keyedTextColour", {0, 192, 0, 255}},
      {"previewCameraPathColour", {255, 128, 0, 255}},
      {"previewDOFHelperColour", {255, 128, 0, 255}},
      {"previewCropRegionColour", {255, 0, 0, 255}},
  };
  return kItems;
}

std::string LV2InterfaceColourKey(const std::string& name, int component) {
  // For example, animTextColour with component 0 gives "UIColour_animTextColourRed". The mask
  // keeps the index within the four names: 5 becomes 1, Green.
  return "UIColour_" + name + kColourComponents[component & 3];
}

const std::vector<LV2RenderSaveFormat>& LV2RenderSaveFormats() {
  using F = LV2RenderSaveFormat;
  // The first number of a row equals its position, and LV2FindRenderSaveFormat indexes by it. New
  // formats go at the end, since inserting one would change the meaning of stored values.
  static const std::vector<LV2RenderSaveFormat> kFormats = {
      {0, F::kEXR, 0, 0, 1},   {1, F::kSGI, 0, 0, 0},          {2, F::kTIFF, 8, 0, 0},
      {3, F::kTIFF, 8, 1, 0},  {4, F::kTIFF, 8, 2, 0},         {5, F::kTIFF, 16, 0, 0},
      {6, F::kTIFF, 16, 1, 0}, {7, F::kTIFF, 16, 2, 0},        {8, F::kBMP, 0, 0, 0},
      {9, F::kEXR, 0, 0, 2},   {10, F::kRadianceHDR, 0, 0, 0},
  };
  return kFormats;
}

bool LV2FindRenderSaveFormat(int32_t value, LV2RenderSaveFormat& format) {
  const auto& formats = LV2RenderSaveFormats();
  // The sign is tested before the cast, which would turn -1 into a huge index. With 11 rows, 10 is
  // accepted and 11 refused; format is untouched on failure.
  if (value < 0 || static_cast<size_t>(value) >= formats.size()) return false;
  format = formats[static_cast<size_t>(value)];
  return true;
}

// ---- items ----

LV2PrefsColourItem::LV2PrefsColourItem()
    : name(kInvalidColourName), colour{0, 0, 0, 0}, defaultColour{0, 0, 0, 0} {}

// Sets both colours, so ResetInterfaceColours returns to the value given here, whatever is later
// loaded into colour.
LV2PrefsColourItem::LV2PrefsColourItem(const std::string& itemName, const OVColour& value)
    : name(itemName), colour(value), defaultColour(value) {}

// The two prefixes differ after "LibContent_", so removing all keys under one leaves the other
// list alone.
std::string LV2PrefsFolderItem::LibraryKeyPrefix() {
  return std::string("LibContent_") + "Library";
}
std::string LV2PrefsFolderItem::UserKeyPrefix() { return std::string("LibContent_") + "User"; }
std::string LV2PrefsFolderItem::KeyPrefix(bool library) {
  return library ? LibraryKeyPrefix() : UserKeyPrefix();
}
// Gives "LibContent_LibraryNumItems" or "LibContent_UserNumItems".
std::string LV2PrefsFolderItem::CountKey(bool library) { return KeyPrefix(library) + "NumItems"; }
// The user folder at index 3 gets "LibContent_UserContentFolder3". ReadFolderList takes the digits
// off again, so the number must stay at the end, without leading zeros.
std::string LV2PrefsFolderItem::GetPreferenceKey(unsigned index) const {
  return KeyPrefix(isLibraryFolder) + "ContentFolder" + LV2ToString(index);
}

// The short forms use the shared preferences manager and answer false when there is none.
bool LV2PrefsFolderItem::SaveToPreferences(uint32_t setId, unsigned index) const {
  OVPreferencesManager* store = OVPreferencesManager::Instance();
  return store && SaveToPreferences(*store, setId, index);
}

bool LV2PrefsFolderItem::SaveToPreferences(OVPreferencesManager& store, uint32_t setId,
                                           unsigned index) const {
  if (!folder.DoYouExist()) return false;  // gone: it disappears at the next start
  return WriteFileBlob(store, setId, GetPreferenceKey(index), folder);
}

bool LV2PrefsFolderItem::LoadFromPreferences(uint32_t setId, unsigned index) {
  OVPreferencesManager* store = OVPreferencesManager::Instance();
  return store && LoadFromPreferences(*store, setId, index);
}

bool LV2PrefsFolderItem::LoadFromPreferences(OVPreferencesManager& store, uint32_t setId,
                                             unsigned index) {
  // Works on locals and assigns folder at the end, so a missing or unreadable blob leaves the item
  // as it was.
  std::vector<uint8_t> bytes;
  Orvane::OVFile read;
  if (!ReadBlob(store, setId, GetPreferenceKey(index), bytes) || !FileFromBlob(bytes, read))
    return false;
  folder = read;
  return true;
}

// ---- record ----

LV2PreferencesData::LV2PreferencesData() {
  // Gives the fields their starting values from the table. visit calls the lambda with the member
  // pointer held in the row, and if constexpr keeps just the assignment that fits its type.
  for (const Row& row : LV2FixedPreferences()) {
    std::visit(
        [this, &row](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, bool D::*>) this->*member = row.number != 0.0;
          if constexpr (std::is_same_v<M, int32_t D::*>)
            this->*member = static_cast<int32_t>(row.number);
          if constexpr (std::is_same_v<M, float D::*>)
            this->*member = static_cast<float>(row.number);
          // Colour fields start as opaque black here; row.colour comes in later, as the fallback
          // in ReadFixed.
          if constexpr (std::is_same_v<M, OVColour D::*>) this->*member = kOpaqueBlack;
        },
        row.member);
  }
  interfaceColours_ = LV2DefaultInterfaceColours();
  // Has to follow the loop, which has just set this field to the 0 in its row.
  startup_preferredNumCores = RememberDetectedCores();
  for (const LV2GenericPreference& row : LV2GenericPreferences()) {
    if (row.type == apPrefsObject::kBoolean)
      AddBooleanEntry(row.key, row.defaultValue != 0);
    else
      AddIntegerEntry(row.key, row.defaultValue);
  }
}

LV2PreferencesData::LV2PreferencesData(const LV2PreferencesData& other) { CopyFrom(other); }

LV2PreferencesData& LV2PreferencesData::operator=(const LV2PreferencesData& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

LV2PreferencesData::~LV2PreferencesData() = default;

// Fields with a row are copied through the table; everything else is listed by hand below. A new
// field without a row has to be added here or copies will silently lack it.
void LV2PreferencesData::CopyFrom(const LV2PreferencesData& other) {
  for (const Row& row : LV2FixedPreferences()) {
    std::visit(
        [this, &other](auto member) {
          // The blob row carries no member pointer; its project is copied separately below.
          if constexpr (!std::is_same_v<decltype(member), std::monostate>)
            this->*member = other.*member;
        },
        row.member);
  }
  selectedPanelIndex = other.selectedPanelIndex;
  animationCanvasBackgroundColour = other.animationCanvasBackgroundColour;
  animationCanvasForegroundColour = other.animationCanvasForegroundColour;
  interfaceColours_ = other.interfaceColours_;
  libraryFolders_ = other.libraryFolders_;
  contentFolders_ = other.contentFolders_;
  // Makes a new file object, so the two records never share one and each can drop its own.
  customStartupProject_.reset(
      other.customStartupProject_ ? new Orvane::OVFile(*other.customStartupProject_) : nullptr);
  defaultPaths_ = other.defaultPaths_;
  entries_ = other.entries_;
}

int32_t LV2PreferencesData::DetectedNumCoresDefault() { return RememberDetectedCores(); }

// ---- reading and writing ----

void LV2PreferencesData::ReadFixed(OVPreferencesManager& store, uint32_t setId, const Row& row) {
  // The type of the member pointer picks the store call. The blob row matches no branch and does
  // nothing here.
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (std::is_same_v<M, bool D::*>) {
          uint8_t value = 0;
          store.GetBooleanValue(setId, row.key, value, row.number != 0.0 ? 1 : 0);
          this->*member = value != 0;
        } else if constexpr (std::is_same_v<M, int32_t D::*>) {
          int64_t value = 0;
          // The core count falls back on what was detected on this machine, not on the number in
          // the row.
          const int64_t fallback =
              row.detectedCoresDefault ? RememberDetectedCores() : static_cast<int64_t>(row.number);
          store.GetIntegerValue(setId, row.key, value, fallback);
          // The store works with 64 bits and the field has 32, so larger stored numbers do not
          // survive the cast.
          this->*member = static_cast<int32_t>(value);
        } else if constexpr (std::is_same_v<M, float D::*>) {
          double value = 0.0;
          store.GetFloatValue(setId, row.key, value, row.number);
          this->*member = static_cast<float>(value);
        } else if constexpr (std::is_same_v<M, OVColour D::*>) {
          store.GetColourValue(setId, row.key, this->*member, row.colour);
        }
      },
      row.member);
}

void LV2PreferencesData::WriteFixed(OVPreferencesManager& store, uint32_t setId,
                                    const Row& row) const {
  // Writes the value whether or not it equals the default, so after a save the stored value wins
  // over a later change to the table.
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (std::is_same_v<M, bool D::*>) {
          store.SetBooleanValue(setId, row.key, this->*member ? 1 : 0);
        } else if constexpr (std::is_same_v<M, int32_t D::*>) {
          store.SetIntegerValue(setId, row.key, this->*member);
        } else if constexpr (std::is_same_v<M, float D::*>) {
          // Widening does not restore the decimal value: a field holding 0.01f is stored as about
          // 0.0099999998.
          store.SetFloatValue(setId, row.key, static_cast<double>(this->*member));
        } else if constexpr (std::is_same_v<M, OVColour D::*>) {
          store.SetColourValue(setId, row.key, this->*member);
        }
      },
      row.member);
}

// Reads into the items already in the list, so stored colours under other names are ignored. Each
// colour takes four integer keys, and a missing one falls back on that component of the default
// alone.
void LV2PreferencesData::ReadInterfaceColours(OVPreferencesManager& store, uint32_t setId) {
  for (LV2PrefsColourItem& item : interfaceColours_) {
    // Pointers let one loop fill the four components; their order has to match kColourComponents.
    uint8_t* components[4] = {&item.colour.red, &item.colour.green, &item.colour.blue,
                              &item.colour.alpha};
    const uint8_t defaults[4] = {item.defaultColour.red, item.defaultColour.green,
                                 item.defaultColour.blue, item.defaultColour.alpha};
    for (int c = 0; c < 4; ++c) {
      int64_t value = 0;
      store.GetIntegerValue(setId, LV2InterfaceColourKey(item.name, c), value, defaults[c]);
      *components[c] = static_cast<uint8_t>(value & 0xFF);  // out of range: the low byte
    }
  }
}

// Writes four integers per item, under the same keys that ReadInterfaceColours uses. defaultColour
// is not stored.
void LV2PreferencesData::WriteInterfaceColours(OVPreferencesManager& store, uint32_t setId) const {
  for (const LV2PrefsColourItem& item : interfaceColours_) {
    const uint8_t components[4] = {item.colour.red, item.colour.green, item.colour.blue,
                                   item.colour.alpha};
    for (int c = 0; c < 4; ++c)
      store.SetIntegerValue(setId, LV2InterfaceColourKey(item.name, c), components[c]);
  }
}

void LV2PreferencesData::ReadFolderList(OVPreferencesManager& store, uint32_t setId, bool library) {
  std::vector<LV2PrefsFolderItem>& list = library ? libraryFolders_ : contentFolders_;
  int64_t count = 0;
  // Without a stored count this gives 0, and the list ends up empty even if folder keys exist.
  store.GetIntegerValue(setId, LV2PrefsFolderItem::CountKey(library), count, 0);
  list.clear();
  // Only the stored keys are visited: a damaged count must not keep a loop going.
  const std::string blobPrefix = LV2PrefsFolderItem::KeyPrefix(library) + "ContentFolder";
  // Sorted by number, because text order would put folder 10 before folder 2.
  std::map<uint64_t, std::string> keysByIndex;
  for (const std::string& key : store.GetAllPreferencesWithPrefix(setId, blobPrefix)) {
    const std::string digits = key.substr(blobPrefix.size());
    // Accepts only names that GetPreferenceKey can produce: "03" is refused, as it would collide
    // with "3". Nineteen digits are at most 9999999999999999999, which fits 64 bits, so stoull
    // below cannot throw.
    if (digits.empty() || digits.size() > 19 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0'))
      continue;
    const uint64_t index = std::stoull(digits);
    // The sign is checked before the cast, since a negative count would become a huge limit. With
    // a count of 2, keys 0 and 1 are kept and key 5 is dropped.
    if (count > 0 && index < static_cast<uint64_t>(count)) keysByIndex.emplace(index, key);
  }
  for (const auto& entry : keysByIndex) {
    LV2PrefsFolderItem item(library, Orvane::OVFile());
    // A folder that cannot be read is left out and the rest close up: if 0 and 2 can be read, they
    // become items 0 and 1.
    if (item.LoadFromPreferences(store, setId, static_cast<unsigned>(entry.first)))
      list.push_back(item);
  }
}

void LV2PreferencesData::WriteFolderList(OVPreferencesManager& store, uint32_t setId,
                                         bool library) const {
  const std::vector<LV2PrefsFolderItem>& list = library ? libraryFolders_ : contentFolders_;
  // Clears the old keys first; otherwise going from three folders to one would leave the blobs of
  // 1 and 2 in the store. The prefix covers the count as well.
  store.RemoveAllPreferencesWithPrefix(setId, LV2PrefsFolderItem::KeyPrefix(library));
  // An empty list is stored as the absence of its keys, which ReadFolderList reads as a count of
  // 0.
  if (list.empty()) return;
  store.SetIntegerValue(setId, LV2PrefsFolderItem::CountKey(library),
                        static_cast<int64_t>(list.size()));
  // A missing folder still counts but gets no blob.
  for (size_t i = 0; i < list.size(); ++i)
    list[i].SaveToPreferences(store, setId, static_cast<unsigned>(i));
}

void LV2PreferencesData::ReadCustomStartupProject(OVPreferencesManager& store, uint32_t setId) {
  // Dropped before reading, so a store without a project gives a record without one instead of
  // keeping the earlier file.
  customStartupProject_.reset();
  uint32_t size = 0;
  if (!store.GetBlobDataSize(setId, kCustomProjectKey, size)) return;
  std::vector<uint8_t> bytes;
  if (!ReadBlob(store, setId, kCustomProjectKey, bytes)) return;
  // Built apart and moved in on success, so customStartupProject_ never points to a file that
  // could not be set up.
  auto project = std::make_unique<Orvane::OVFile>();
  if (FileFromBlob(bytes, *project)) customStartupProject_ = std::move(project);
}

void LV2PreferencesData::WriteCustomStartupProject(OVPreferencesManager& store,
                                                   uint32_t setId) const {
  // The || removes the key both when there is no project and when its file cannot be written, so
  // an older project does not come back at the next load.
  if (!customStartupProject_ ||
      !WriteFileBlob(store, setId, kCustomProjectKey, *customStartupProject_))
    store.RemovePreference(setId, kCustomProjectKey);
}

void LV2PreferencesData::Load(OVPreferencesManager& store, uint32_t setId) {
  // A set ID of 0 means there is nothing to read from; the record keeps its values.
  if (setId == 0) return;
  for (const Row& row : LV2FixedPreferences()) {
    if (row.type == apPrefsObject::kBlob)
      ReadCustomStartupProject(store, setId);
    else
      ReadFixed(store, setId, row);

    // The grouped values are read when their marker row has been passed. Save uses the same
    // markers for the colours, folders and paths.
    if (std::strcmp(row.key, kAfterColoursRow) == 0) {
      ReadInterfaceColours(store, setId);
      ReadFolderList(store, setId, true);
      ReadFolderList(store, setId, false);
    } else if (std::strcmp(row.key, kAfterCoresRow) == 0) {
      // By this row both the flag and the project blob have been read. If the custom project was
      // chosen but could not be loaded, the record goes back to the default project.
      if (!startup_useDefaultProject && !customStartupProject_) startup_useDefaultProject = true;
    } else if (std::strcmp(row.key, kAfterPathsRow) == 0) {
      // These paths go to the shared path manager, not into defaultPaths_, so loading a record
      // also changes state outside it. Without a manager the paths are skipped.
      if (nxPathManager* paths = nxPathManager::Instance()) {
        for (const nxString* key : kPathKeys) {
          std::string path;
          // A key that is not stored gives nxDefaultFilePath, which is then registered like any
          // other path.
          store.GetString(setId, paths->GeneratePathKeyID(*key).Str(), path,
                          nxDefaultFilePath.Str());
          paths->RegisterPath(*key, nxString(path));
        }
      }
    }
  }
  // Entries are read under their own keys. One added after Load keeps its default until the next
  // Load.
  for (auto& [key, entry] : entries_) entry.Read(store, setId);
}

void LV2PreferencesData::Save(OVPreferencesManager& store, uint32_t setId) const {
  // As in Load, a set ID of 0 makes the call do nothing.
  if (setId == 0) return;
  for (const Row& row : LV2FixedPreferences()) {
    if (row.type == apPrefsObject::kBlob)
      WriteCustomStartupProject(store, setId);
    else
      WriteFixed(store, setId, row);

    if (std::strcmp(row.key, kAfterColoursRow) == 0) {
      WriteInterfaceColours(store, setId);
      WriteFolderList(store, setId, true);
      WriteFolderList(store, setId, false);
    } else if (std::strcmp(row.key, kAfterPathsRow) == 0) {
      // The paths come from the path manager, and defaultPaths_ is not consulted. Edited paths
      // must go through ApplyDefaultPathsToPathManager first, or Save stores the old ones.
      if (const nxPathManager* paths = nxPathManager::Instance()) {
        std::map<std::string, nxString> written;
        paths->GetPathsForWriting(written);
        // Paths whose ID is empty are skipped, as they have no key to be stored under.
        for (const auto& [id, path] : written)
          if (!id.empty()) store.SetString(setId, id, path.Str());
      }
    }
  }
  for (const auto& [key, entry] : entries_) entry.Write(store, setId);
}

// ---- generic entries ----

const apPrefsObject* LV2PreferencesData::FindEntry(const std::string& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}
// The pointer leads into entries_, which CopyFrom overwrites, so it must not be kept across an
// assignment to this record.
apPrefsObject* LV2PreferencesData::FindEntry(const std::string& key) {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

// Entry is written on success only; after false it still holds what the caller put there.
bool LV2PreferencesData::GetEntry(const std::string& key, apPrefsObject*& entry) {
  apPrefsObject* found = FindEntry(key);
  if (!found) return false;
  entry = found;
  return true;
}

// The setters below change existing entries. An unknown key is ignored without notice, so the
// entry has to be added first.
void LV2PreferencesData::SetInteger(const std::string& key, long value) {
  if (apPrefsObject* e = FindEntry(key)) e->SetValue(static_cast<int64_t>(value));
}
void LV2PreferencesData::SetFloat(const std::string& key, double value) {
  if (apPrefsObject* e = FindEntry(key)) e->SetValue(value);
}
void LV2PreferencesData::SetBoolean(const std::string& key, const bool& value) {
  // The cast to uint8_t selects the boolean form of SetValue.
  if (apPrefsObject* e = FindEntry(key)) e->SetValue(static_cast<uint8_t>(value ? 1 : 0));
}
void LV2PreferencesData::SetString(const std::string& key, const std::string& value) {
  if (apPrefsObject* e = FindEntry(key)) e->SetValue(value);
}
void LV2PreferencesData::SetColour(const std::string& key, const OVColour& value) {
  if (apPrefsObject* e = FindEntry(key)) e->SetValue(value);
}
void LV2PreferencesData::SetBlob(const std::string& key, const void* bytes, uint64_t size) {
  if (apPrefsObject* e = FindEntry(key)) e->SetBlob(bytes, size);
}

// Like the other getters, leaves value alone for an unknown key, so callers can preload their
// fallback. The value passes through 64 bits, and where long has 32 a larger one is cut down.
void LV2PreferencesData::GetInteger(const std::string& key, long& value) const {
  if (const apPrefsObject* e = FindEntry(key)) {
    int64_t v = 0;
    e->GetValue(v);
    value = static_cast<long>(v);
  }
}
void LV2PreferencesData::GetFloat(const std::string& key, double& value) const {
  if (const apPrefsObject* e = FindEntry(key)) e->GetValue(value);
}
void LV2PreferencesData::GetBoolean(const std::string& key, bool& value) const {
  if (const apPrefsObject* e = FindEntry(key)) {
    uint8_t v = 0;
    e->GetValue(v);
    value = v != 0;
  }
}
void LV2PreferencesData::GetString(const std::string& key, std::string& value) const {
  if (const apPrefsObject* e = FindEntry(key)) e->GetValue(value);
}
void LV2PreferencesData::GetColour(const std::string& key, OVColour& value) const {
  if (const apPrefsObject* e = FindEntry(key)) e->GetValue(value);
}
// False for an unknown key, in which case size is not touched.
bool LV2PreferencesData::GetBlobSize(const std::string& key, uint64_t& size) const {
  const apPrefsObject* e = FindEntry(key);
  return e && e->GetBlobSize(size);
}
// The buffer comes without a size, so the caller has to ask GetBlobSize first and provide at least
// that many bytes.
bool LV2PreferencesData::GetBlob(const std::string& key, void* buffer) const {
  const apPrefsObject* e = FindEntry(key);
  return e && e->GetBlob(buffer);
}
void LV2PreferencesData::ResetEntry(const std::string& key) {
  if (apPrefsObject* e = FindEntry(key)) e->ResetToDefault();
}

// In this and the other Add functions emplace keeps an entry that already exists: adding a key
// again changes neither its value nor its default.
void LV2PreferencesData::AddIntegerEntry(const std::string& key, int64_t defaultValue) {
  entries_.emplace(key, apPrefsObject::MakeInteger(key, defaultValue));
}
void LV2PreferencesData::AddFloatEntry(const std::string& key, double defaultValue) {
  entries_.emplace(key, apPrefsObject::MakeFloat(key, defaultValue));
}
void LV2PreferencesData::AddBooleanEntry(const std::string& key, bool defaultValue) {
  entries_.emplace(key, apPrefsObject::MakeBoolean(key, defaultValue ? 1 : 0));
}
void LV2PreferencesData::AddStringEntry(const std::string& key, const std::string& defaultValue) {
  entries_.emplace(key, apPrefsObject::MakeString(key, defaultValue));
}
void LV2PreferencesData::AddColourEntry(const std::string& key, const OVColour& defaultValue) {
  entries_.emplace(key, apPrefsObject::MakeColour(key, defaultValue));
}
void LV2PreferencesData::AddBlobEntry(const std::string& key) {
  entries_.emplace(key, apPrefsObject::MakeBlob(key));
}

// GetBoolean writes only when the entry exists, so missing comes back for an unknown key alone; an
// existing entry gives its own value, stored or default.
bool LV2PreferencesData::GetGenericBoolean(const char* key, bool missing) const {
  bool value = missing;
  GetBoolean(key, value);
  return value;
}
bool LV2PreferencesData::GetLibraryAutoAddClips() const {
  return GetGenericBoolean("library_autoAddClips", false);
}
bool LV2PreferencesData::GetLibraryAutoAddHeightfields() const {
  return GetGenericBoolean("library_autoAddHeightfields", false);
}
bool LV2PreferencesData::GetLibraryAutoAddImages() const {
  return GetGenericBoolean("library_autoAddImages", false);
}
bool LV2PreferencesData::GetLibraryAutoAddObjects() const {
  return GetGenericBoolean("library_autoAddObjects", false);
}
bool LV2PreferencesData::GetLibraryAutoAddProjects() const {
  return GetGenericBoolean("library_autoAddProjects", false);
}
// The false applies just when the entry is absent. The constructor adds this entry with a default
// of 1, so a fresh record answers true.
bool LV2PreferencesData::GetLibraryAddItemsOnSave() const {
  return GetGenericBoolean("library_addItemsOnSave", false);
}
bool LV2PreferencesData::GetObjectsNodeListShowObjectPreview() const {
  return GetGenericBoolean("objectsNodeList_showObjectPreview", true);
}

// ---- interface colours ----

bool LV2PreferencesData::GetInterfaceColour(const std::string& name, OVColour& colour) const {
  // Compares exact names and stops at the first match; for an unknown name colour stays unchanged.
  for (const LV2PrefsColourItem& item : interfaceColours_) {
    if (item.name == name) {
      colour = item.colour;
      return true;
    }
  }
  return false;
}

bool LV2PreferencesData::GetInterfaceColourEntry(unsigned index, LV2PrefsColourItem& item) const {
  if (index >= interfaceColours_.size()) return false;
  item = interfaceColours_[index];
  return true;
}

// Replaces the whole item, name and default included. A changed name changes the keys the colour
// is saved under, so callers should start from GetInterfaceColourEntry.
bool LV2PreferencesData::SetInterfaceColourEntry(unsigned index, const LV2PrefsColourItem& item) {
  if (index >= interfaceColours_.size()) return false;
  interfaceColours_[index] = item;
  return true;
}

void LV2PreferencesData::ResetInterfaceColours() {
  // Affects the record alone; the store keeps the old colours until the next Save.
  for (LV2PrefsColourItem& item : interfaceColours_) item.colour = item.defaultColour;
}

// ---- folder lists ----

bool LV2PreferencesData::GetLibraryFolder(unsigned index, LV2PrefsFolderItem& item) const {
  // An index past the end answers false and leaves item as it was, which lets callers count up
  // until the first false.
  if (index >= libraryFolders_.size()) return false;
  item = libraryFolders_[index];
  return true;
}

bool LV2PreferencesData::GetContentFolder(unsigned index, LV2PrefsFolderItem& item) const {
  if (index >= contentFolders_.size()) return false;
  item = contentFolders_[index];
  return true;
}

// Replaces the whole list, so exactly one library folder remains, although ReadFolderList can load
// several.
void LV2PreferencesData::SetLibraryFolder(const Orvane::OVFile& folder) {
  libraryFolders_.clear();
  libraryFolders_.emplace_back(true, folder);
}

// Appends without looking for the same folder in the list, so duplicates are kept.
void LV2PreferencesData::AddContentFolder(const Orvane::OVFile& folder) {
  contentFolders_.emplace_back(false, folder);
}

// Replaces an existing item only; an index equal to the size answers false and does not append.
bool LV2PreferencesData::SetContentFolder(unsigned index, const LV2PrefsFolderItem& item) {
  if (index >= contentFolders_.size()) return false;
  contentFolders_[index] = item;
  return true;
}

bool LV2PreferencesData::RemoveContentFolder(unsigned index) {
  if (index >= contentFolders_.size()) return false;
  // Later folders move down by one: after removing 1 of four, the former 2 is at 1. Indexes held
  // elsewhere have to be adjusted.
  contentFolders_.erase(contentFolders_.begin() + index);
  return true;
}

void LV2PreferencesData::ClearFolderLists() {
  libraryFolders_.clear();
  contentFolders_.clear();
}

// ---- start-up project ----

void LV2PreferencesData::SetCustomStartupProject(const Orvane::OVFile* project) {
  // A project that does not exist on disk clears the current one, just as null does.
  // startup_useDefaultProject is not changed here, so the caller sets it separately.
  if (project && project->DoYouExist())
    customStartupProject_ = std::make_unique<Orvane::OVFile>(*project);
  else
    customStartupProject_.reset();
}

bool LV2PreferencesData::GetStartupProjectFile(Orvane::OVFile& project) const {
  // The custom project is used when the flag asks for it, one is set and it still exists at this
  // moment. Existence is tested again because the file may have gone since it was set or loaded.
  if (!startup_useDefaultProject && customStartupProject_ && customStartupProject_->DoYouExist()) {
    project = *customStartupProject_;
    return true;
  }
  std::string path;
  Orvane::OVResourceManager* resources = Orvane::OVResourceManager::Instance();
  if (resources && resources->GetResourcePath("", "default", "xml", path)) {
    if (Orvane::OVFileManager* files = Orvane::OVFileManager::Instance())
      files->CreateFileFromPath(path, project, false);
  }
  return true;
}

// ---- default output paths ----

nxString LV2PreferencesData::GetDefaultPathForKey(const nxString& key) const {
  // Uses find rather than [], which would insert an empty path; an unknown key answers the general
  // default path.
  const auto found = defaultPaths_.find(key.Str());
  return found == defaultPaths_.end() ? nxDefaultFilePath : found->second;
}

void LV2PreferencesData::SetDefaultPathForKey(const nxString& key, const nxString& path) {
  if (key.Length() == 0) return;
  defaultPaths_[key.Str()] = path;
}

// Stores the default path instead of erasing the key, so ApplyDefaultPathsToPathManager still
// registers it.
void LV2PreferencesData::ResetDefaultPathForKey(const nxString& key) {
  if (key.Length() == 0) return;
  defaultPaths_[key.Str()] = nxDefaultFilePath;
}

// Takes a working copy of the registered paths. Edit it with SetDefaultPathForKey and
// ResetDefaultPathForKey, then hand it back with ApplyDefaultPathsToPathManager. Without a path
// manager the copy ends up empty.
void LV2PreferencesData::CopyDefaultPathsFromPathManager() {
  defaultPaths_.clear();
  const nxPathManager* paths = nxPathManager::Instance();
  if (!paths) return;
  for (int i = 0; i < paths->GetNumPaths(); ++i) {
    nxString key, path;
    // An index that gives no path is skipped, and for a repeated key the first path stays, since
    // emplace does not overwrite.
    if (paths->GetPathInfoAtIndex(i, key, path)) defaultPaths_.emplace(key.Str(), path);
  }
}

void LV2PreferencesData::ApplyDefaultPathsToPathManager() const {
  nxPathManager* paths = nxPathManager::Instance();
  if (!paths) return;
  // Everything registered is removed first, so a path that is not in defaultPaths_ is gone
  // afterwards. Run CopyDefaultPathsFromPathManager before editing, so that the untouched paths
  // are registered again.
  paths->RemoveAllPaths();
  for (const auto& [key, path] : defaultPaths_) paths->RegisterPath(nxString(key), path);
}
