// The file manager singleton; the file layer adds its platform object and operations.
#pragma once

#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVFileManager : public OVObject, public OVSingleton<OVFileManager> {
 public:
  OVFileManager();
  ~OVFileManager() override;
};

}  // namespace Orvane
