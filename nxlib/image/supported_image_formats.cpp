// Writes the formats FreeImage reads, with the system's own SGI reader's extensions.
#include "nxlib/image/supported_image_formats.h"

#include <cstdio>
#include <map>

#include "nxlib/foundation/natural_order.h"
#include "nxlib/image/free_image.h"

void nxWriteSupportedImageFormats(const nxString& path) {
  std::FILE* file = std::fopen(path.Str(), "w");
  if (!file) return;
  std::map<nxString, nxString, nxNaturalOrderSort_Less> formats;
  for (const auto& format : nxFreeImageFormatList()) formats.emplace(format.first, format.second);
  // SGI files are read by the system's own reader, which knows more endings.
  formats["SGI Image Format"] = "sgi,rgb,bw,gba";
  for (const auto& format : formats) {
    std::fprintf(file, "%s - %s<br />\n", format.first.Str(), format.second.Str());
  }
  std::fclose(file);
}
