// Walks a folder's entries through the platform; nothing is scanned on Linux.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/files/folder_scanner_imp.h"

namespace Orvane {

class OVFolderScanner {
 public:
  OVFolderScanner();
  OVFolderScanner(const OVFolderScanner&) = delete;
  OVFolderScanner& operator=(const OVFolderScanner&) = delete;
  virtual ~OVFolderScanner();

  // The predicate sees each entry and answers whether to go on; the result is the platform's.
  virtual bool ScanFolder(uint32_t flags, const OVFile& folder, OVFolderScanPredicate predicate);

 private:
  std::unique_ptr<details::OVFolderScannerImp> imp_;
};

}  // namespace Orvane
