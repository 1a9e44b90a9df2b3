// The one place that speaks to FreeImage for messages and the format list.
#include "nxlib/image/free_image.h"

#include <FreeImage.h>

#include <cstdio>
#include <mutex>

void nxFreeImageErrorHandler(int format, const char* message) {
  if (!message) return;
  std::printf("FreeImage error: %s\n", message);
  std::fflush(stdout);
}

namespace {

// FreeImage's callback type takes its own enum; this keeps the call through a matching type.
void FreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
  nxFreeImageErrorHandler(static_cast<int>(format), message);
}

}  // namespace

void nxInstallFreeImageMessageHandler() {
  // FreeImage keeps the callback in a plain global; setting it once keeps images made on
  // worker threads from racing on it.
  static std::once_flag installed;
  std::call_once(installed, [] { FreeImage_SetOutputMessage(FreeImageMessage); });
}

std::vector<std::pair<nxString, nxString>> nxFreeImageFormatList() {
  std::vector<std::pair<nxString, nxString>> formats;
  const int count = FreeImage_GetFIFCount();
  for (int i = 0; i < count; ++i) {
    const auto format = static_cast<FREE_IMAGE_FORMAT>(i);
    const char* description = FreeImage_GetFIFDescription(format);
    const char* extensions = FreeImage_GetFIFExtensionList(format);
    formats.emplace_back(description ? description : "", extensions ? extensions : "");
  }
  return formats;
}
