// The folder scanner front end.
#include "orvane/files/folder_scanner.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

OVFolderScanner::OVFolderScanner() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  if (factory) imp_.reset(factory->CreateFolderScannerImp(this));
}

OVFolderScanner::~OVFolderScanner() = default;

bool OVFolderScanner::ScanFolder(uint32_t flags, const OVFile& folder,
                                 OVFolderScanPredicate predicate) {
  return imp_ && imp_->ScanFolder(flags, folder, predicate);
}

}  // namespace Orvane
