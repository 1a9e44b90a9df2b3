// apLibraryManagerFolderScanner, the entry point of a library folder scan, and
// apLibraryManagerFolderScannerFunc, the per-scan object that describes each file found.
#pragma once

#include <cstdint>

#include "lvlib/library/library_item_info.h"
#include "orvane/files/file.h"
#include "orvane/files/folder_scanner_imp.h"
#include "ovmessenger/messenger.h"

// The seven option bytes shared by the scan dialogs and the scanner.
enum apLibraryScanOption : int {
  kScanClips = 0,
  kScanHeightfields = 1,
  kScanImages = 2,  // shown by the dialogs; no extension uses it yet
  kScanObjects = 3,
  kScanProjects = 4,
  kScanFolderScanFlag = 5,
  kScanAccepted = 6,  // written by the dialogs: 1 after the action button, 0 after cancel
  kScanOptionCount = 7
};

class apLibraryManagerFolderScannerFunc {
 public:
  apLibraryManagerFolderScannerFunc();
  // The defaults, then the folder and the seven bytes of `options`.
  apLibraryManagerFolderScannerFunc(const Orvane::OVFile& folder, const unsigned char* options);
  virtual ~apLibraryManagerFolderScannerFunc();

  // Walks the folder with progress reports; nothing happens when it does not exist.
  void Scan();
  // Describes one entry; 1 to go on, 0 when the progress manager asks to stop.
  unsigned char ScanFile(Orvane::OVFile* entry);

  Orvane::OVFile folder;
  unsigned char options[kScanOptionCount] = {1, 1, 0, 1, 1, 0, 0};
  int32_t progressID = 0;

 protected:
  // The framework's walk of the folder; tests walk their own.
  virtual bool WalkFolder(uint32_t flags, const Orvane::OVFolderScanPredicate& predicate);
  // Through the progress manager; false asks the scan to stop.
  virtual bool ReportProgress(const nxString& text, float fraction);
  // Each description made from a file of a chosen kind, just before it is released: nothing
  // in this system takes scanned items in.
  virtual void Described(const apLibraryItemInfo& item);
};

class apLibraryManagerFolderScanner : public Orvane::OVMessenger {
 public:
  apLibraryManagerFolderScanner();
  ~apLibraryManagerFolderScanner() override;

  // Scans `folder` for the kinds `options` (seven bytes) choose.
  void ScanFolder(const Orvane::OVFile& folder, const unsigned char* options);
};
