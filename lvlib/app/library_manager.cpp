// The content library's manager.
#include "lvlib/app/library_manager.h"

apLibraryManager::apLibraryManager() = default;
apLibraryManager::~apLibraryManager() = default;
