// The file manager singleton.
#include "orvane/file_manager.h"

namespace Orvane {

OVFileManager::OVFileManager() = default;
OVFileManager::~OVFileManager() = default;

}  // namespace Orvane
