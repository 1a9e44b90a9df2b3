// The open dialog of a reading object node's first creation.
#include "lvlib/builtinnodes/object_file_choice.h"

#include "lvlib/mainwindow/dialogs.h"

// Builds the type list for an open dialog and asks for a file only when the node has no name yet.
std::vector<apFileFilterItem> apObjectFileFilters(const char* description, const char* extension) {
  std::vector<apFileFilterItem> filters(1);
  filters[0].SetDescription(description);
  filters[0].AddExtension(extension);
  // Pushing an element of the same vector is well defined, even if the call reallocates.
  filters.push_back(filters[0]);
  filters[1].MakeGeneric(0);
  return filters;
}

nxString apObjectFileOrAsk(const nxString& name, std::vector<apFileFilterItem>& filters) {
  if (name.Length() > 0) return name;
  return apGetOpenFilename(nullptr, nxString(), filters, nullptr);
}
