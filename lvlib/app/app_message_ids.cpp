// Names of the application's message ids.
#include "lvlib/app/app_message_ids.h"

const char* LV2AppMessageIdName(uint32_t id) {
  for (const LV2AppMessageName& entry : kLV2AppMessageNames)
    if (entry.id == id) return entry.name;
  return nullptr;
}
