// The Linux folder scanner: nothing is scanned.
#pragma once

#include "orvane/files/folder_scanner_imp.h"

namespace Orvane::details {

class OVLinFolderScannerImp : public OVFolderScannerImp {
 public:
  explicit OVLinFolderScannerImp(OVFolderScanner* owner) : OVFolderScannerImp(owner) {}
  bool ScanFolder(uint32_t, const OVFile&, const OVFolderScanPredicate&) override { return false; }
};

}  // namespace Orvane::details
