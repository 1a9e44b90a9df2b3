// The folder scanner's platform interface.
#pragma once

#include <cstdint>
#include <functional>

#include "ovmessenger/messenger.h"

namespace Orvane {
class OVFile;
class OVFolderScanner;
// Called with each entry; answers whether the scan goes on.
using OVFolderScanPredicate = std::function<bool(OVFile& entry)>;
}  // namespace Orvane

namespace Orvane::details {

class OVFolderScannerImp : public OVObject {
 public:
  OVFolderScannerImp() = default;
  explicit OVFolderScannerImp(OVFolderScanner* owner) : owner_(owner) {}
  ~OVFolderScannerImp() override = default;

  virtual bool ScanFolder(uint32_t flags, const OVFile& folder,
                          const OVFolderScanPredicate& predicate) = 0;

  OVFolderScanner* GetOwner() const { return owner_; }

 private:
  OVFolderScanner* owner_ = nullptr;
};

}  // namespace Orvane::details
