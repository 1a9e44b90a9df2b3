// The names that older projects stored on every sky paint node.
#include "plugins/corenodes/planet/sky_paint_base.h"

#include <cstring>

bool SkyPaintBase::SetParamFromString(const char* name, const nxString& value, nxBase* who) {
  // Only the enabled state was ever saved; a disabled one has no meaning now and is reported.
  if (std::strcmp(name, "enable") == 0 && std::strcmp(value.Str(), "1") == 0) return true;
  if (std::strcmp(name, "gui_use_preview_patch_size") == 0 ||
      std::strcmp(name, "gui_preview_patch_size") == 0)
    return true;
  return nxBase::SetParamFromString(name, value, who);
}
