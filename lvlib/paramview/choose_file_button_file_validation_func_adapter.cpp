// The path check behind an open dialog's accept predicate.
#include "lvlib/paramview/choose_file_button_file_validation_func_adapter.h"

#include <string>

#include "orvane/files/file.h"

bool apChooseFileButtonFileValidationFuncAdapter::operator()(Orvane::OVFile* file) const {
  if (!check_ || !file) return true;
  std::string path;
  if (!file->GetFullPath(path) || path.empty()) return true;
  return check_(nxString(path));
}
