// The library's folder scanning.
#include "lvlib/library/library_manager_folder_scanner.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "lvlib/app/library_manager.h"
#include "lvlib/mainwindow/clip_non_node_reader.h"
#include "lvlib/prefs/progress_manager.h"
#include "nxlib/foundation/console.h"
#include "orvane/files/folder_scanner.h"

// Walks a folder and builds a short-lived library description for a file whose extension belongs
// to a switched-on option. Scan hands ScanFile to WalkFolder as the predicate, so the answer of
// ScanFile decides after an entry whether the walk goes on, and a stop comes from ReportProgress.
// A finished description goes to Described and is destroyed when ScanFile returns.
// apLibraryManagerFolderScanner makes a new scan object per call, so neither options nor progress
// carry over from one scan to the next.
apLibraryManagerFolderScannerFunc::apLibraryManagerFolderScannerFunc() = default;

apLibraryManagerFolderScannerFunc::apLibraryManagerFolderScannerFunc(
    const Orvane::OVFile& scanFolder, const unsigned char* source)
    : folder(scanFolder) {
  // A null source keeps the default options. The second test covers being given this object's own
  // array, because std::copy may not start writing inside the range it reads.
  if (source != nullptr && source != options) std::copy(source, source + kScanOptionCount, options);
}

apLibraryManagerFolderScannerFunc::~apLibraryManagerFolderScannerFunc() = default;

void apLibraryManagerFolderScannerFunc::Scan() {
  if (!folder.DoYouExist()) return;
  nxPrintDebugMessage("!!! Started scanning !!!");
  progressID = 0;
  ReportProgress("Library folder scanning started", 0);
  // The walk's result is dropped, so the finishing report with fraction 1 follows a stopped walk
  // as well as a complete one.
  WalkFolder(options[kScanFolderScanFlag] == 1 ? 1 : 0,
             [this](Orvane::OVFile& entry) { return ScanFile(&entry) != 0; });
  ReportProgress("Library folder scanning finished", 1);
  nxPrintDebugMessage("!!! Finished scanning !!!");
}

unsigned char apLibraryManagerFolderScannerFunc::ScanFile(Orvane::OVFile* entry) {
  apLibraryManager::Instance();
  std::string path;
  // An entry without a path is skipped with 1, so it does not end the walk for the entries after
  // it.
  if (entry == nullptr || !entry->GetFullPath(path)) return 1;
  std::string fileName;
  entry->GetFileName(fileName);
  nxPrintDebugMessage(fileName.c_str());
  // The stop request is honoured before the extension is looked at, so the file named in the
  // refused report gets no description.
  if (!ReportProgress(nxString("Scanning ") + fileName.c_str(), 0)) return 0;
  std::string ext;
  if (!entry->GetExtension(ext) || ext.empty()) return 1;
  // Extensions are compared in lower case, so a.LVD counts as lvd. The cast to unsigned char is
  // needed because tolower is undefined for a negative char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  std::unique_ptr<apLibraryItemInfo> item;
  if (ext == "lvc" && options[kScanClips] == 1) {
    auto clip = std::make_unique<apClipLibraryItemInfo>();
    apClipNonNodeReader().Read(path.c_str(), *clip);  // an unreadable clip stays partly filled
    item = std::move(clip);
  } else if (ext == "lvd" && options[kScanProjects] == 1) {
    item = std::make_unique<apLibraryItemInfo>();
    item->itemType = kLibraryItemProject;
  } else if ((ext == "lwo" || ext == "obj" || ext == "lvo") && options[kScanObjects] == 1) {
    item = std::make_unique<apLibraryItemInfo>();
    item->itemType = kLibraryItemObject;
    item->category = kLibraryCategoryObjects;
  } else if (ext == "lvt" && options[kScanHeightfields] == 1) {
    item = std::make_unique<apLibraryItemInfo>();
    item->itemType = kLibraryItemHeightfield;
    item->category = kLibraryCategoryTerrains;
  }
  if (item) {
    // A clip keeps the filePath that the reader left in it; the other kinds are not read at all
    // and get theirs here.
    if (item->itemType != kLibraryItemClip) item->filePath = path.c_str();
    Described(*item);
  }
  return 1;
}

bool apLibraryManagerFolderScannerFunc::WalkFolder(uint32_t flags,
                                                   const Orvane::OVFolderScanPredicate& predicate) {
  Orvane::OVFolderScanner scanner;
  return scanner.ScanFolder(flags, folder, predicate);
}

bool apLibraryManagerFolderScannerFunc::ReportProgress(const nxString& text, float fraction) {
  LV2ProgressManager* progress = LV2ProgressManager::Instance();
  // Without a progress manager the answer is true, so the scan runs to its end.
  return progress == nullptr || progress->ReportProgress(progressID, text, true, true, fraction, 0);
}

void apLibraryManagerFolderScannerFunc::Described(const apLibraryItemInfo&) {}

apLibraryManagerFolderScanner::apLibraryManagerFolderScanner() = default;

apLibraryManagerFolderScanner::~apLibraryManagerFolderScanner() = default;

void apLibraryManagerFolderScanner::ScanFolder(const Orvane::OVFile& folder,
                                               const unsigned char* options) {
  apLibraryManagerFolderScannerFunc(folder, options).Scan();
}
